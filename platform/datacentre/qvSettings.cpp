/*
 * Resolves the program's folders and settings path from environment variables with fallbacks, and
 * loads the settings file. The default settings path is built on the program folder, so
 * QUORVEL_HOME moves it too unless QUORVEL_SETTINGS is set. Loading reports a failure through the
 * returned error text, with loaded left false.
 */
#include "qvSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString qvProgramFolder() {
  const QString home = qEnvironmentVariable("QUORVEL_HOME");
  if (!home.isEmpty()) {
    QDir().mkpath(home);
    return QDir(home).absolutePath();
  }
  return qvExecutableFolder();
}

QString qvExecutableFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Before the application object exists: the kernel's link to the running executable.
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString qvProgramPath(const QString& relative) { return QDir(qvProgramFolder()).filePath(relative); }

QString qvSettingsPath() {
  const QString explicitPath = qEnvironmentVariable("QUORVEL_SETTINGS");
  if (!explicitPath.isEmpty()) return explicitPath;
  return qvProgramPath(QStringLiteral("quorvel.conf"));
}

TqvSettings qvLoadSettings(const QString& path) {
  TqvSettings s;
  s.path = path;
  QFileInfo info(path);
  if (!info.exists()) {
    s.error = QStringLiteral("设置文件不存在: %1").arg(path);
    return s;
  }
  // Tested before the file is parsed: 0600 passes, 0640 is refused for its group read bit.
  const auto loose = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  if (QFile::permissions(path) & loose) {
    s.error = QStringLiteral("设置文件的权限过宽(应为0600): %1").arg(path);
    return s;
  }
  QSettings ini(path, QSettings::IniFormat);
  // The struct's defaults serve as fallbacks, so a file without a port gives 3302.
  s.host = ini.value(QStringLiteral("MySQL/Host"), s.host).toString();
  s.port = ini.value(QStringLiteral("MySQL/Port"), s.port).toInt();
  s.protocolKey = ini.value(QStringLiteral("Protocol/Key")).toString();
  s.loaded = true;
  return s;
}
