#include "qvServerListener.h"

#include "qvLineFraming.h"
#include "qvLineProtocol.h"
#include "qvServerContext.h"
#include "qvServerData.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often a waiting connection looks at the stop request.
constexpr int StopCheckMs = 200;

// Writes all of `bytes` within `timeoutMs`; false when the peer broke off or does not read.
bool sendAll(int fd, const QByteArray& bytes, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, int(std::max<qint64>(0, deadline.remainingTime()))) > 0) continue;
    }
    return false;
  }
  return true;
}

// The peer's address as qvPeerKey counts it.
QString peerKey(qintptr socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(int(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return QString();
  return qvPeerKey(QHostAddress(reinterpret_cast<const sockaddr*>(&address)));
}

}  // namespace

QString qvPeerKey(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4) return QHostAddress(v4).toString();
  if (address.protocol() != QAbstractSocket::IPv6Protocol) return address.toString();
  Q_IPV6ADDR network = address.toIPv6Address();
  for (int i = 8; i < 16; ++i) network[i] = 0;
  return QHostAddress(network).toString() + QStringLiteral("/64");
}

TqvConnectionThread::TqvConnectionThread(TqvServerContext& context, qintptr socket, const QString& peer,
                                         const TqvConnectionLimits& limits, QObject* parent)
    : QThread(parent), m_ctx(context), m_socket(socket), m_peer(peer), m_limits(limits) {}

void TqvConnectionThread::run() {
  const int fd = int(m_socket);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  serve(fd);
  ::close(fd);
  if (m_ctx.DataModule) m_ctx.DataModule->CloseThreadConnection();
}

// Plain socket calls rather than QTcpSocket: the peer may end its sending side and still wait
// for the reply, and a QTcpSocket closes both directions when it reads the end of the stream.
void TqvConnectionThread::serve(int fd) {
  TqvRequestHandler handler(m_ctx, m_peer);
  TqvLineBuffer buffer(m_limits.MaxLineBytes);
  QElapsedTimer idle;  // since the start, then since the last request served
  idle.start();
  bool served = false;
  QElapsedTimer lineBegun;  // runs while a line has begun and not ended
  bool peerEnded = false;
  while (!m_stop) {
    bool tookLine = false;
    QByteArray line;
    while (buffer.TakeLine(line)) {
      tookLine = true;
      const TqvRequestOutcome outcome = handler.Handle(line);
      if (outcome.Kind == TqvRequestOutcome::Close) return;
      if (outcome.Served) {
        served = true;
        m_served = true;
        idle.restart();
      }
      // A reply the peer does not take in time ends the connection: half a line is no reply.
      if (outcome.Kind == TqvRequestOutcome::Reply && !sendAll(fd, outcome.Line, m_limits.WriteTimeoutMs)) return;
      if (m_stop) return;
    }
    if (buffer.Overflow() || peerEnded) return;  // longer than a request line may be; or all served
    if (buffer.PartialBytes() == 0) {
      lineBegun.invalidate();
    } else if (!lineBegun.isValid() || tookLine) {
      lineBegun.start();  // the unfinished line began with what arrived last
    }

    const int idleLimit = served ? m_limits.IdleTimeoutMs : std::min(m_limits.IdleTimeoutMs, m_limits.FirstRequestTimeoutMs);
    qint64 wait = idleLimit - idle.elapsed();
    if (lineBegun.isValid()) wait = std::min(wait, m_limits.LineTimeoutMs - lineBegun.elapsed());
    if (wait <= 0) return;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, int(std::min<qint64>(wait, StopCheckMs)));
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    char chunk[16 * 1024];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      buffer.Append(chunk, n);
    } else if (n == 0) {
      peerEnded = true;  // answer the complete lines that came before the end, then close
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return;
    }
  }
}

TqvServerListener::TqvServerListener(TqvServerContext& context, QObject* parent) : QTcpServer(parent), m_ctx(context) {}

TqvServerListener::~TqvServerListener() { StopListener(); }

bool TqvServerListener::StartListener(int port) {
  if (isListening() && port != 0 && serverPort() == port) return true;
  close();
  // Room for a burst of connections (peers reconnecting without end among them): each one is
  // taken at once, refused or served, and a workstation's connect never waits behind them.
  setListenBacklogSize(1024);
  return listen(QHostAddress::Any, quint16(port));
}

void TqvServerListener::StopListener() {
  close();
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t) t->RequestStop();
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t) t->wait();
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t) delete t.data();
  m_threads.clear();
  m_active = 0;
}

int TqvServerListener::UnservedConnections() const {
  int unserved = 0;
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t && !t->StopRequested() && !t->Served()) ++unserved;
  return unserved;
}

bool TqvServerListener::admit(const QString& peer) {
  // Connections told to stop leave within a moment and count no more.
  int open = 0, unserved = 0;
  QHash<QString, int> unservedBy;
  for (const QPointer<TqvConnectionThread>& t : m_threads) {
    if (!t || t->StopRequested()) continue;
    ++open;
    if (t->Served()) continue;
    ++unserved;
    ++unservedBy[t->Peer()];
  }
  const int own = unservedBy.value(peer);
  if (own >= MaxUnservedPerPeer) return false;
  if (open < MaxConnections && unserved < MaxUnserved) return true;
  QString fullest;
  for (auto it = unservedBy.cbegin(); it != unservedBy.cend(); ++it)
    if (fullest.isEmpty() || it.value() > unservedBy.value(fullest)) fullest = it.key();
  // Taking a slot from an address with only one more than the newcomer's would just swap them.
  if (fullest.isEmpty() || unservedBy.value(fullest) < own + 2) return false;
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t && !t->StopRequested() && !t->Served() && t->Peer() == fullest) {
      t->RequestStop();  // the oldest of that address
      return true;
    }
  return false;
}

void TqvServerListener::incomingConnection(qintptr socketDescriptor) {
  const QString peer = peerKey(socketDescriptor);
  m_threads.removeAll(nullptr);
  if (!admit(peer)) {
    ::close(int(socketDescriptor));
    return;
  }
  auto* thread = new TqvConnectionThread(m_ctx, socketDescriptor, peer, Limits, this);
  ++m_active;
  // The thread itself is the context: a stopped and deleted thread leaves no call behind.
  connect(thread, &QThread::finished, thread, [this, thread]() {
    --m_active;
    m_threads.removeAll(thread);
    thread->deleteLater();
  });
  m_threads.append(thread);
  thread->start();
}
