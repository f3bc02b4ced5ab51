/*
 * Talks to a line server over one non-blocking TCP socket and makes it look blocking by polling
 * against a deadline. Connect sets m_fd, SendRaw writes a line with its CR LF, and Receive
 * collects bytes in m_buffer until a line feed completes a reply. Send and Receive add the
 * enciphering and deciphering, and Ask joins the two under one time limit. Failures leave their
 * text in m_error.
 */
#include "qvLineClient.h"

#include "KWEncry.h"
#include "qvLineFraming.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket address of `address` and `port`; false for an address of another kind.
bool toSockAddr(const QHostAddress& address, int port, sockaddr_storage& out, socklen_t& length) {
  // Zeroes the whole storage first, so the fields not set below hold no stray bytes.
  out = {};
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  // Tested before the protocol because an IPv6 address that merely maps an IPv4 one also converts,
  // and is then reached over AF_INET.
  if (isV4) {
    auto* a = reinterpret_cast<sockaddr_in*>(&out);
    a->sin_family = AF_INET;
    a->sin_port = htons(quint16(port));
    a->sin_addr.s_addr = htonl(v4);
    length = sizeof(sockaddr_in);
    return true;
  }
  if (address.protocol() == QAbstractSocket::IPv6Protocol) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&out);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(quint16(port));
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    memcpy(&a->sin6_addr, v6.c, sizeof v6.c);
    length = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

// Waits for `events` on the socket until the deadline; true when they came.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The remaining time is worked out anew on each round, so a signal that interrupts poll does
    // not extend the wait. An expired deadline still polls once with 0 ms and notices what is
    // already there.
    const int r = ::poll(&p, 1, int(std::max<qint64>(0, deadline.remainingTime())));
    // Also true for an error or hang-up on the socket, which poll reports unasked; the caller's
    // next socket call finds out which it was.
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

// An address in text form needs no look-up. Among the results for a name the first IPv4 address
// wins, then the first of any kind; a failed look-up gives a null address, which Connect rejects.
QHostAddress resolve(const QString& host) {
  QHostAddress address;
  if (address.setAddress(host)) return address;
  const QHostInfo info = QHostInfo::fromName(host);
  for (const QHostAddress& a : info.addresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
  return info.addresses().value(0);
}

}  // namespace

TqvLineClient::TqvLineClient(QString key) : m_key(std::move(key)) {}

TqvLineClient::TqvLineClient(QString key, const QString& host, int port, int timeoutMs) : m_key(std::move(key)) {
  Connect(host, port, timeoutMs);
}

TqvLineClient::~TqvLineClient() { Close(); }

// Always returns false, so that a caller can record the reason and leave in one statement. A later
// success does not clear the text; only Connect does, so read it only after a failure.
bool TqvLineClient::fail(const QString& why) {
  m_error = why;
  return false;
}

// May be called repeatedly: m_fd goes to -1, so the descriptor is closed once. Clearing the buffer
// keeps a half-read reply from being joined to data of the next connection.
void TqvLineClient::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_buffer.clear();
}

bool TqvLineClient::Connect(const QString& host, int port, int timeoutMs, const QString& localAddress) {
  Close();
  m_error.clear();
  const QDeadlineTimer deadline(timeoutMs);
  sockaddr_storage remote;
  socklen_t remoteLength = 0;
  const QHostAddress address = resolve(host);
  if (address.isNull() || !toSockAddr(address, port, remote, remoteLength))
    return fail(QStringLiteral("找不到服务器: %1").arg(host));
  const int fd = ::socket(remote.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(QStringLiteral("无法建立网络连接"));
  if (!localAddress.isEmpty()) {
    sockaddr_storage local;
    socklen_t localLength = 0;
    // Port 0 lets the system pick a free local port.
    if (!toSockAddr(QHostAddress(localAddress), 0, local, localLength) ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), localLength) != 0) {
      ::close(fd);
      return fail(QStringLiteral("无法使用本机地址: %1").arg(localAddress));
    }
  }
  int r = ::connect(fd, reinterpret_cast<sockaddr*>(&remote), remoteLength);
  if (r != 0 && errno == EINPROGRESS) {
    // Preset so that a time-out, where SO_ERROR is never read, counts as a failure. A writable
    // socket alone proves nothing, since a refused connection also becomes writable; SO_ERROR
    // holds the real outcome.
    int error = ETIMEDOUT;
    if (waitFor(fd, POLLOUT, deadline)) {
      socklen_t len = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    }
    r = error == 0 ? 0 : -1;
  }
  if (r != 0) {
    ::close(fd);
    return fail(QStringLiteral("无法连接服务器 %1:%2").arg(host).arg(port));
  }
  // Stored only now, so every failed attempt leaves the client unconnected with its descriptor
  // closed.
  m_fd = fd;
  return true;
}

bool TqvLineClient::SendRaw(const QByteArray& line, int timeoutMs) {
  if (m_fd < 0) return fail(QStringLiteral("未连接服务器"));
  const QDeadlineTimer deadline(timeoutMs);
  const QByteArray data = line + "\r\n";
  qsizetype sent = 0;
  while (sent < data.size()) {
    // May take only part of the data, so the loop goes on from `sent`. MSG_NOSIGNAL turns a
    // connection closed by the peer into an error return instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = ::send(m_fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!waitFor(m_fd, POLLOUT, deadline)) return fail(QStringLiteral("发送请求超时"));
    } else {
      return fail(QStringLiteral("发送请求失败"));
    }
  }
  return true;
}

bool TqvLineClient::Send(const QString& request, int timeoutMs) {
  try {
    return SendRaw(EncryptString(request, m_key, 128).toUtf8(), timeoutMs);
  } catch (const EqvCipherError& e) {
    return fail(e.Message());
  }
}

int TqvLineClient::readSome(qint64 ms) {
  if (!waitFor(m_fd, POLLIN, QDeadlineTimer(ms))) return -1;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      m_buffer.append(chunk, n);
      return 1;
    }
    if (n == 0) return 0;
    if (errno != EINTR) return 0;  // reset: the connection ended as well
  }
}

std::optional<QString> TqvLineClient::Receive(int timeoutMs) {
  if (m_fd < 0) {
    fail(QStringLiteral("未连接服务器"));
    return std::nullopt;
  }
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // Looks in the buffer before reading the socket: one read may bring several replies, and each
    // call hands out one of them.
    const qsizetype end = m_buffer.indexOf('\n');
    if (end >= 0) {
      const QByteArray line = m_buffer.left(end);
      // Removed before deciphering, so a line that fails to decipher is not met again by the next
      // call.
      m_buffer.remove(0, end + 1);
      try {
        // A blank line gives an empty text, which is a reply and differs from std::nullopt.
        return qvDecodeLine(line, m_key);
      } catch (const EqvCipherError& e) {
        fail(e.Message());
        return std::nullopt;
      }
    }
    // Reached only when no line feed is in the buffer. The rest of the oversized line could not be
    // told from the next reply, so the connection is given up.
    if (m_buffer.size() > MaxReplyBytes) {
      Close();
      fail(QStringLiteral("服务器的回答过长"));
      return std::nullopt;
    }
    // One deadline covers all rounds, so a peer that sends byte by byte cannot stretch the wait.
    const int r = readSome(deadline.remainingTime());
    if (r <= 0) {
      fail(r == 0 ? QStringLiteral("服务器断开了连接") : QStringLiteral("等待服务器回答超时"));
      return std::nullopt;
    }
  }
}

std::optional<QString> TqvLineClient::Ask(const QString& request, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  if (!Send(request, timeoutMs)) return std::nullopt;
  // Receive gets what Send left over: if sending took 1200 of 5000 ms, 3800 remain.
  return Receive(int(std::max<qint64>(0, deadline.remainingTime())));
}

bool TqvLineClient::ShutdownSending() {
  if (m_fd < 0) return fail(QStringLiteral("未连接服务器"));
  return ::shutdown(m_fd, SHUT_WR) == 0 || fail(QStringLiteral("无法结束发送"));
}

bool TqvLineClient::ClosedByPeer(int timeoutMs) {
  if (m_fd < 0) return true;
  const QDeadlineTimer deadline(timeoutMs);
  // Bytes received earlier but not yet taken count as data as well, so the answer is then false
  // even if the peer closes.
  bool gotData = !m_buffer.isEmpty();
  for (;;) {
    const qsizetype before = m_buffer.size();
    const int r = readSome(deadline.remainingTime());
    if (r < 0) return false;
    if (r == 0) return !gotData;
    if (m_buffer.size() > before) gotData = true;
    // Whatever arrives is thrown away, so replies still wanted must be fetched with Receive first.
    m_buffer.clear();
  }
}
