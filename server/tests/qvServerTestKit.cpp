/*
 * Prepares files and ports for the server's tests and reads back the status file. Where no
 * database is to answer, one port stays bound without listening until the program ends, and
 * WriteSettingsFile uses it when the caller gives none. Waiting runs the event loop, so objects
 * living on the calling thread go on working meanwhile.
 */
#include "qvServerTestKit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

void WriteSettingsFile(const QString& path, const QString& protocolKey, const QString& adminPassword, int mysqlPort) {
  if (mysqlPort == 0) mysqlPort = ClosedTcpPort();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Rights are narrowed before the write, so the password is not on disk under wider ones.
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

void StoreListenPort(const QString& dataDb, int port) {
  {
    // The inner block ends the query and the handle first: removeDatabase must not find the
    // connection in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
    db.setDatabaseName(dataDb);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE [t_Port]( [iPort] int(11) PRIMARY KEY)")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into t_Port(iPort) values(%1)").arg(port)));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("older"));
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  // The condition is asked before the deadline, so 0 ms still gives it one try.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

TqvHeldPort::TqvHeldPort(int port, bool letListenerIn) {
  // Close-on-exec: a program a test starts must not inherit the port.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const int on = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(quint16(port));
  socklen_t length = sizeof address;
  // SO_REUSEADDR counts only when set before bind. getsockname then tells the port the system
  // chose for 0.
  if ((letListenerIn && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
  m_port = ntohs(address.sin_port);
}

TqvHeldPort::~TqvHeldPort() {
  if (m_fd >= 0) ::close(m_fd);
}

int ClosedTcpPort() {
  // A function-local static: the first call binds, later calls answer the same port.
  static const TqvHeldPort held;
  EXPECT_TRUE(held.Held()) << "no port could be bound";
  return held.Port();
}


QMap<QString, QString> ReadServerStatus(const QString& folder) {
  QMap<QString, QString> values;
  QFile f(QDir(folder).filePath(QStringLiteral("quorvelServer.status")));
  if (!f.open(QIODevice::ReadOnly)) return values;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const qsizetype eq = line.indexOf('=');
    // The first '=' splits, so a value may hold more of them; lines without a key are left out.
    if (eq > 0) values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
  }
  return values;
}
