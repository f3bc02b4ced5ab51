#include "qvServerTestKit.h"

#include "KWEncry.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray RunTool(const QString& program, const QStringList& args, const QByteArray& input) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "cannot start " << program.toStdString();
    return {};
  }
  p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput();
}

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

TqvLineClient::TqvLineClient(QString key, int port) : m_key(std::move(key)) {
  m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(quint16(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

TqvLineClient::~TqvLineClient() {
  if (m_fd >= 0) ::close(m_fd);
}

bool TqvLineClient::SendRaw(const QByteArray& line) {
  if (m_fd < 0) return false;
  const QByteArray data = line + "\r\n";
  qsizetype sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(m_fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

bool TqvLineClient::Send(const QString& request) { return SendRaw(EncryptString(request, m_key, 128).toUtf8()); }

std::optional<QString> TqvLineClient::Receive(int ms) {
  if (m_fd < 0) return std::nullopt;
  QDeadlineTimer deadline(ms);
  for (;;) {
    const auto nl = m_buffer.find('\n');
    if (nl != std::string::npos) {
      std::string line = m_buffer.substr(0, nl);
      m_buffer.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return DecryptString(QString::fromStdString(line), m_key, 128);
    }
    pollfd p{m_fd, POLLIN, 0};
    const int left = int(std::max<qint64>(0, deadline.remainingTime()));
    if (::poll(&p, 1, left) <= 0) return std::nullopt;
    char buf[4096];
    const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0) return std::nullopt;
    m_buffer.append(buf, size_t(n));
  }
}

std::optional<QString> TqvLineClient::Ask(const QString& request, int ms) {
  if (!Send(request)) return std::nullopt;
  return Receive(ms);
}

bool TqvLineClient::ClosedByPeer(int ms) {
  if (m_fd < 0) return true;
  QDeadlineTimer deadline(ms);
  bool gotData = !m_buffer.empty();
  for (;;) {
    pollfd p{m_fd, POLLIN, 0};
    const int left = int(std::max<qint64>(0, deadline.remainingTime()));
    if (::poll(&p, 1, left) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0) return !gotData;  // end of stream or reset; a reply before it does not count
    gotData = true;
  }
}
