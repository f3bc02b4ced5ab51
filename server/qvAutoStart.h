#pragma once
// The desktop's auto-start entry of the server: "quorvelServer.desktop" in the user's autostart
// folder ($XDG_CONFIG_HOME/autostart, normally ~/.config/autostart). An entry whose program has
// the same file name (compared without regard to case; the folder is not compared) is left alone;
// one that names another program, or none, is written with the running program's path.
#include <QString>

QString AutoStartEntryPath();
// Answers true when the entry was (re)written.
bool RegisterAutoStart(const QString& programPath);
// The program an entry starts (its Exec line's first word), "" when there is none.
QString AutoStartProgram(const QString& entryPath = AutoStartEntryPath());
