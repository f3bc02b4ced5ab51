#pragma once
// The client's own settings file: where the server listens and the line-protocol key. It is
// QUORVEL_CLIENT_SETTINGS when set, else "quorvel-client.conf" in the program folder, mode 0600
// like the server's, and it holds no database account: the client reaches an account set only
// with the account the server hands out for it.
//
//   [Server]
//   Host=127.0.0.1
//   Port=1566
//   [Protocol]
//   Key=...
#include <QString>

inline constexpr int kqvDefaultServerPort = 1566;

struct TqvClientSettings {
  QString serverHost = QStringLiteral("127.0.0.1");
  int serverPort = kqvDefaultServerPort;
  QString protocolKey;
  QString path;
  bool loaded = false;
  QString error;  // why they could not be used, in Chinese
};

QString qvClientSettingsPath();
// Refuses a file that others may read or write, and one without a key or with a bad port.
TqvClientSettings qvLoadClientSettings(const QString& path = qvClientSettingsPath());
