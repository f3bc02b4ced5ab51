#include "qvServerTestKit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

void WriteSettingsFile(const QString& path, const QString& protocolKey, const QString& adminPassword, int mysqlPort) {
  if (mysqlPort == 0) mysqlPort = FreeTcpPort();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString text = QStringLiteral("[MySQL]\nHost=127.0.0.1\nPort=%3\nAdminUser=root\nAdminPassword=%1\n\n[Protocol]\nKey=%2\n")
                           .arg(adminPassword, protocolKey)
                           .arg(mysqlPort);
  f.write(text.toUtf8());
  f.close();
  ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void WriteNotADatabase(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

int FreeTcpPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}


QMap<QString, QString> ReadServerStatus(const QString& folder) {
  QMap<QString, QString> values;
  QFile f(QDir(folder).filePath(QStringLiteral("quorvelServer.status")));
  if (!f.open(QIODevice::ReadOnly)) return values;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
  }
  return values;
}
