/*
 * Loads the shared settings first and returns their error unchanged if that fails; then adds the
 * administrator's keys, where an empty user name marks the result as not loaded.
 */
#include "qvAdminSettings.h"

#include <QSettings>

TqvAdminSettings qvLoadAdminSettings(const QString& path) {
  TqvAdminSettings s;
  static_cast<TqvSettings&>(s) = qvLoadSettings(path);
  if (!s.loaded) return s;
  QSettings ini(path, QSettings::IniFormat);
  s.adminUser = ini.value(QStringLiteral("MySQL/AdminUser")).toString();
  s.adminPassword = ini.value(QStringLiteral("MySQL/AdminPassword")).toString();
  if (s.adminUser.isEmpty()) {
    s.loaded = false;
    s.error = QStringLiteral("设置文件缺少数据库管理员帐号: %1").arg(path);
  }
  return s;
}
