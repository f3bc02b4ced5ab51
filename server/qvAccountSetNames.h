#pragma once
// Names around account sets: database names, backup file names and paths, the proposed name of a
// restored set, the default backup folder.
#include <QDateTime>
#include <QString>

// The database name of the system's work account set.
inline const QString kqvWorkDataName = QStringLiteral("qvWorkQuor");
// Its name as users see it.
inline const QString kqvWorkDataCNName = QStringLiteral("工作帐套");

// The trimmed text with "0" put in front while it is shorter than two characters.
QString PadZero2(const QString& text);
// Year (four digits), month, day, hour and minute of `moment`, two digits each after the year.
QString qvStamp12(const QDateTime& moment);
// "qv_" followed by the twelve digits of `moment`: the database name of a new account set.
QString qvNewDataName(const QDateTime& moment);
// Whether `name` is a database name this server makes: "qv_" and twelve digits, or the work set's.
// Only such names ever go into a statement.
bool qvIsAccountSetDataName(const QString& name);

// A text usable as one file name: path separators and control characters become "_".
QString qvPlainFileName(const QString& text);
// "B" + set name + "_" + stamp + ".qdb", as one plain file name.
QString qvBackupFileName(const QString& dataCNName, const QDateTime& moment);
// The backup file without its ".qdb": what the backup dialog proposes.
QString qvBackupFileBase(const QString& dataCNName, const QDateTime& moment);
// The file `fileBase` + ".qdb" inside `folder`; the result always lies directly in that folder.
QString qvBackupTargetPath(const QString& folder, const QString& fileBase);

// The name proposed for a set restored from `filePath`: the file name without ".qdb", or, when it
// holds "B", the text after the first "B" up to the first "_" after it (when there is one).
QString qvProposedRestoreName(const QString& filePath);

// The folder for backups when none was chosen: the backup root of the settings file
// (Backup/Root) or "Quorvel软件帐套备份" in the user's home; when that cannot be created, the same
// folder under the program folder. Created when missing; empty when neither can be made.
QString qvDefaultBackupFolder(const QString& preferredRoot = QString());
