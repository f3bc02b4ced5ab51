#include "qvServerListener.h"

#include "qvLineFraming.h"
#include "qvLineProtocol.h"
#include "qvProtocolRequests.h"
#include "qvServerContext.h"
#include "qvServerData.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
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

// Raises the soft limit of open files to `wanted` (as far as the hard limit allows); never lowers it.
void raiseOpenFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

bool TqvServedSlots::Take(TqvConnectionThread* connection, const QString& peer, int maxTotal, int maxPerPeer) {
  QMutexLocker lock(&m_lock);
  const bool ownShare = m_byPeer.value(peer) >= maxPerPeer;
  if (ownShare || m_slots.size() >= maxTotal) {
    const int victim = yielding(peer, ownShare);
    if (victim < 0) return false;
    const Slot gone = m_slots.takeAt(victim);
    if (--m_byPeer[gone.peer] == 0) m_byPeer.remove(gone.peer);
    gone.connection->RequestStop();
    ++m_yielded;
  }
  m_slots.append({connection, peer, false});
  ++m_byPeer[peer];
  return true;
}

int TqvServedSlots::yielding(const QString& peer, bool ownShare) const {
  int victim = -1;
  for (int i = 0; i < m_slots.size(); ++i) {  // oldest first
    const Slot& slot = m_slots.at(i);
    if (slot.signedIn || (ownShare && slot.peer != peer)) continue;
    if (victim < 0 || m_byPeer.value(slot.peer) > m_byPeer.value(m_slots.at(victim).peer)) victim = i;
  }
  return victim;
}

bool TqvServedSlots::Keep(const TqvConnectionThread* connection, bool signIn) {
  QMutexLocker lock(&m_lock);
  for (Slot& slot : m_slots)
    if (slot.connection == connection) {
      slot.signedIn = slot.signedIn || signIn;
      return true;
    }
  return false;
}

void TqvServedSlots::Release(const TqvConnectionThread* connection) {
  QMutexLocker lock(&m_lock);
  for (int i = 0; i < m_slots.size(); ++i)
    if (m_slots.at(i).connection == connection) {
      if (--m_byPeer[m_slots.at(i).peer] == 0) m_byPeer.remove(m_slots.at(i).peer);
      m_slots.removeAt(i);
      return;
    }
}

int TqvServedSlots::Count() const {
  QMutexLocker lock(&m_lock);
  return int(m_slots.size());
}

int TqvServedSlots::Yielded() const {
  QMutexLocker lock(&m_lock);
  return m_yielded;
}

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
                                         const TqvConnectionLimits& limits, TqvServedSlots& served, QObject* parent)
    : QThread(parent), m_ctx(context), m_socket(socket), m_peer(peer), m_limits(limits), m_servedSlots(served) {
  m_accepted.start();
}

void TqvConnectionThread::run() {
  const int fd = int(m_socket);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  serve(fd);
  if (m_served) m_servedSlots.Release(this);
  // Ended before the peer can see it: a peer that reconnects at once finds its slot free.
  m_stop = true;
  ::close(fd);
  if (m_ctx.DataModule) m_ctx.DataModule->CloseThreadConnection();
}

// Plain socket calls rather than QTcpSocket: the peer may end its sending side and still wait
// for the reply, and a QTcpSocket closes both directions when it reads the end of the stream.
void TqvConnectionThread::serve(int fd) {
  TqvRequestHandler handler(m_ctx, m_peer);
  handler.MayServe = [this](int code) {
    // A connection that signs a user in is marked so before the request is served: from then on
    // it keeps its slot, and one that has just yielded it serves nothing more.
    const bool signIn = code == qvRequest::Register;
    if (m_served) return m_servedSlots.Keep(this, signIn);
    if (!m_servedSlots.Take(this, m_peer, m_limits.MaxServed, m_limits.MaxServedPerPeer)) return false;
    m_served = true;
    return !signIn || m_servedSlots.Keep(this, true);
  };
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
  // Every connection holds a socket, a served one also data.db; connections told to stop hold
  // theirs for a moment more, and the program has its own files.
  raiseOpenFileLimit(rlim_t(2 * (Limits.MaxServed + MaxUnserved) + 1024));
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

QSet<const TqvConnectionThread*> TqvServerListener::inGrace(const QHash<QString, int>& unservedBy) const {
  QSet<const TqvConnectionThread*> out;
  QHash<QString, int> younger;  // per address, the unserved connections younger than the one looked at
  for (auto it = m_threads.crbegin(); it != m_threads.crend(); ++it) {  // youngest first
    const TqvConnectionThread* t = it->data();
    if (!t || t->StopRequested() || t->Served()) continue;
    int& rank = younger[t->Peer()];
    if (t->AgeMs() < EvictionGraceMs && rank < GraceSharePerPeer && unservedBy.value(t->Peer()) < MaxUnservedPerPeer)
      out.insert(t);
    ++rank;
  }
  return out;
}

bool TqvServerListener::admit(const QString& peer) {
  // Connections told to stop leave within a moment and count no more.
  int unserved = 0;
  QHash<QString, int> unservedBy;
  for (const QPointer<TqvConnectionThread>& t : m_threads) {
    if (!t || t->StopRequested() || t->Served()) continue;
    ++unserved;
    ++unservedBy[t->Peer()];
  }
  const int own = unservedBy.value(peer);
  if (own >= MaxUnservedPerPeer) return false;
  if (unserved < MaxUnserved) {
    m_peakUnserved = std::max(m_peakUnserved, unserved + 1);
    return true;
  }
  // The oldest connection that may go of the fullest address that holds at least two more than the
  // newcomer's: taking one from an address with only one more would just swap them.
  const QSet<const TqvConnectionThread*> guarded = inGrace(unservedBy);
  TqvConnectionThread* oldest = nullptr;
  for (const QPointer<TqvConnectionThread>& t : m_threads) {  // oldest first
    if (!t || t->StopRequested() || t->Served() || guarded.contains(t)) continue;
    const int held = unservedBy.value(t->Peer());
    if (held >= own + 2 && (!oldest || held > unservedBy.value(oldest->Peer()))) oldest = t;
  }
  if (!oldest) return false;
  oldest->RequestStop();
  ++m_evicted;
  m_peakUnserved = std::max(m_peakUnserved, unserved);  // the newcomer takes the ended one's place
  return true;
}

void TqvServerListener::incomingConnection(qintptr socketDescriptor) {
  const QString peer = peerKey(socketDescriptor);
  m_threads.removeAll(nullptr);
  ++m_incoming;
  if (!admit(peer)) {
    ++m_refused;
    ::close(int(socketDescriptor));
    return;
  }
  auto* thread = new TqvConnectionThread(m_ctx, socketDescriptor, peer, Limits, m_served, this);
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
