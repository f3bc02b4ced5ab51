/*
 * Reads the client's settings file, from the path in the environment variable or else from the
 * program folder. The shared reader runs first, and its error ends the load. Host and port are
 * then read and checked, and loaded stays false until nothing is left to refuse.
 */
#include "qvClientSettings.h"

#include "qvSettings.h"

#include <QSettings>

QString qvClientSettingsPath() {
  const QString explicitPath = qEnvironmentVariable("QUORVEL_CLIENT_SETTINGS");
  if (!explicitPath.isEmpty()) return explicitPath;
  return qvProgramPath(QStringLiteral("quorvel-client.conf"));
}

TqvClientSettings qvLoadClientSettings(const QString& path) {
  TqvClientSettings s;
  s.path = path;
  // The shared reader checks existence and permissions and reads the key.
  const TqvSettings common = qvLoadSettings(path);
  if (!common.loaded) {
    s.error = common.error;
    return s;
  }
  QSettings ini(path, QSettings::IniFormat);
  s.serverHost = ini.value(QStringLiteral("Server/Host"), s.serverHost).toString().trimmed();
  bool portOk = false;
  // A missing port takes the default, but one that is present and not a number clears portOk and
  // is refused.
  s.serverPort = ini.value(QStringLiteral("Server/Port"), kqvDefaultServerPort).toString().trimmed().toInt(&portOk);
  s.protocolKey = common.protocolKey;
  if (!portOk || s.serverPort <= 0 || s.serverPort > 65535) {
    s.error = QStringLiteral("设置文件中的服务器端口无效: %1").arg(path);
    return s;
  }
  if (s.serverHost.isEmpty()) {
    s.error = QStringLiteral("设置文件中没有服务器地址: %1").arg(path);
    return s;
  }
  if (s.protocolKey.isEmpty()) {
    s.error = QStringLiteral("设置文件中没有通讯密钥: %1").arg(path);
    return s;
  }
  s.loaded = true;
  return s;
}
