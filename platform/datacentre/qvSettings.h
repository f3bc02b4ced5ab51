#pragma once
// Where the programs keep their files, and the settings written at set-up.
//
// The program folder holds log/, KWIniFile/, Reports/, Help/, quor.ini and data.db. It is the
// folder of the running program unless QUORVEL_HOME names another writable folder. Code that
// runs (module libraries, tools) never comes from there: it comes from the executable folder,
// where the running program itself lies.
//
// The settings file (mode 0600, written by scripts/mariadb at first set-up) holds the database
// administrator account and password and the line-protocol key. It is QUORVEL_SETTINGS when set,
// else "quorvel.conf" in the program folder. Its values never go into a log, a command line or
// the server's data.db.
#include <QString>

QString qvProgramFolder();
// The folder of the running program's executable; QUORVEL_HOME does not move it.
QString qvExecutableFolder();
// A path below the program folder ("log/20261216.txt").
QString qvProgramPath(const QString& relative);

struct TqvSettings {
  QString host = QStringLiteral("127.0.0.1");
  int port = 3302;
  QString adminUser;
  QString adminPassword;
  QString protocolKey;
  QString path;   // where they were read from
  bool loaded = false;
  QString error;  // why they could not be read
};

QString qvSettingsPath();
// Reads the settings file; refuses one that others may read or write.
TqvSettings qvLoadSettings(const QString& path = qvSettingsPath());
