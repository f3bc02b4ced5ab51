#pragma once
// The server's part of the settings file: the database administrator's account, which only the
// server and the test kits read (clients get the database address and the protocol key from
// qvLoadSettings).
#include "qvSettings.h"

// One MySQL account and where its server listens.
struct TqvMySqlAccount {
  QString host = kqvDefaultDatabaseHost;
  int port = kqvDefaultDatabasePort;
  QString user;
  QString password;
};

struct TqvAdminSettings : TqvSettings {
  QString adminUser;
  QString adminPassword;
  TqvMySqlAccount adminAccount() const { return {host, port, adminUser, adminPassword}; }
};

// Reads the settings file like qvLoadSettings and the administrator's account [MySQL] AdminUser /
// AdminPassword; not loaded when the account is missing.
TqvAdminSettings qvLoadAdminSettings(const QString& path = qvSettingsPath());
