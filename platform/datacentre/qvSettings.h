#pragma once
// Where the programs keep their files, and the client-side settings written at set-up.
//
// The program folder holds log/, KWIniFile/, Reports/, Help/, quor.ini and data.db. It is the
// folder of the running program unless QUORVEL_HOME names another writable folder. Code that runs
// (modules, the MySQL tools) comes only from the folder of the running program itself, never from
// QUORVEL_HOME: a writable data folder must not be able to plant a program.
//
// The settings file (mode 0600, written by scripts/mariadb at first set-up) holds the database
// address, the line-protocol key and, read by the server alone, the database administrator's
// account. It is QUORVEL_SETTINGS when set, else "quorvel.conf" in the program folder. Its secrets
// never go into a log, a command line or the server's data.db.
#include <QString>

// Where the account sets' MariaDB listens unless the settings file says otherwise.
inline const QString kqvDefaultDatabaseHost = QStringLiteral("127.0.0.1");
inline constexpr int kqvDefaultDatabasePort = 3302;

QString qvProgramFolder();
// The folder of the running program's executable; QUORVEL_HOME does not move it.
QString qvExecutableFolder();
// A path below the program folder ("log/20261216.txt").
QString qvProgramPath(const QString& relative);

// The settings a client needs: where the database server is and the line-protocol key.
struct TqvSettings {
  QString host = kqvDefaultDatabaseHost;
  int port = kqvDefaultDatabasePort;
  QString protocolKey;
  QString path;   // where they were read from
  bool loaded = false;
  QString error;  // why they could not be read
};

QString qvSettingsPath();
// Reads the settings file; refuses one that others may read or write.
TqvSettings qvLoadSettings(const QString& path = qvSettingsPath());
