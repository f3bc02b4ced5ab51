#pragma once
// The TCP listener of the line protocol: all local addresses, one thread per connection, each
// thread with its own connection to data.db.
//
// A connection ends when the peer closes it (after the requests it sent before its end are
// answered: a peer may shut down its sending side right after a request), when a line cannot be
// read or deciphered, when a request line grows beyond MaxLineBytes, when a begun line is not
// complete LineTimeoutMs after its first byte, when no request was served within
// FirstRequestTimeoutMs of its start, or after IdleTimeoutMs without a request served. Only a
// served request keeps a connection: blank lines, unknown codes and other data do not, so a peer
// without the key holds no slot for long.
//
// Slots. A connection that has not yet been served a request is "unserved"; those share a pool of
// MaxUnserved slots, at most MaxUnservedPerPeer of them from one peer address (an IPv6 peer counts
// by its /64 network), so that peers without the key, however often they reconnect, never hold the
// slots of the workstations. The pool is sized for a flood from a few hundred addresses at once,
// one connection each: a workstation from another address still finds a free slot. A newcomer
// that finds the pool full takes the oldest unserved slot of the address that holds the most of
// them when that address holds at least two more than its own (one more would only swap them);
// a connection younger than EvictionGraceMs is never taken (its first request is on its way), so
// that a flood cannot end a workstation that has just connected. Otherwise the newcomer is closed
// at once. A connection becomes served with its first request, which takes one of MaxServed
// served slots, at most MaxServedPerPeer from one address (the online registry's share, half the
// slots): no address holds every served slot. A first request that finds no served slot ends the
// connection without a reply.
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QThread>

#include <atomic>

struct TqvServerContext;

// The address a peer is counted under: an IPv4 address (also one on a dual-stack socket) as
// itself, an IPv6 address by its /64 network ("2001:db8:1:2::/64"): one machine gets a whole /64.
QString qvPeerKey(const QHostAddress& address);

// The limits one connection is served under.
struct TqvConnectionLimits {
  qint64 MaxLineBytes = 64 * 1024;
  int IdleTimeoutMs = 10 * 60 * 1000;
  int FirstRequestTimeoutMs = 5 * 1000;
  int LineTimeoutMs = 30 * 1000;
  int WriteTimeoutMs = 5000;
  // Served connections at once, and from one peer address (the online registry's 128).
  int MaxServed = 256;
  int MaxServedPerPeer = 128;
};

// The served connections by peer address, shared by the connection threads.
class TqvServedSlots {
public:
  // Takes a served slot for `peer`; false when `maxTotal` are taken, or `maxPerPeer` by that peer.
  bool Take(const QString& peer, int maxTotal, int maxPerPeer);
  void Release(const QString& peer);
  int Count() const;

private:
  mutable QMutex m_lock;
  QHash<QString, int> m_byPeer;
  int m_total = 0;
};

class TqvConnectionThread : public QThread {
  Q_OBJECT

public:
  // `peer` is the peer's address (qvPeerKey); its first request takes a slot of `served`.
  TqvConnectionThread(TqvServerContext& context, qintptr socket, const QString& peer, const TqvConnectionLimits& limits,
                      TqvServedSlots& served, QObject* parent);
  void RequestStop() { m_stop = true; }
  // Whether the connection was told to stop or has ended (it counts toward no slot then).
  bool StopRequested() const { return m_stop; }
  // Milliseconds since the connection was accepted.
  qint64 AgeMs() const { return m_accepted.elapsed(); }
  // Whether the connection holds a served slot (its first request took one).
  bool Served() const { return m_served; }
  const QString& Peer() const { return m_peer; }

protected:
  void run() override;

private:
  void serve(int fd);

  TqvServerContext& m_ctx;
  qintptr m_socket;
  QString m_peer;
  TqvConnectionLimits m_limits;
  TqvServedSlots& m_servedSlots;
  QElapsedTimer m_accepted;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_served{false};
};

class TqvServerListener : public QTcpServer {
  Q_OBJECT

public:
  explicit TqvServerListener(TqvServerContext& context, QObject* parent = nullptr);
  ~TqvServerListener() override;

  // Limits of the connections accepted from now on.
  TqvConnectionLimits Limits;
  // Unserved connections at once: room for a flood from 256 addresses, one connection each, and
  // for the workstations that connect beside it.
  int MaxUnserved = 384;
  int MaxUnservedPerPeer = 16;
  // An unserved connection younger than this is never ended to make room.
  int EvictionGraceMs = 2000;

  // Listens on `port` (0: any free port); nothing happens when it already listens there.
  bool StartListener(int port);
  // Stops listening, ends every connection and waits for their threads.
  void StopListener();
  int ActiveConnections() const { return m_active.load(); }
  // Open connections that have not been served a request (main thread).
  int UnservedConnections() const;
  int ServedConnections() const { return m_served.Count(); }
  // Since the start: connections that came in, those closed at once, and unserved ones ended to
  // make room (main thread).
  int IncomingConnections() const { return m_incoming; }
  int RefusedConnections() const { return m_refused; }
  int EvictedConnections() const { return m_evicted; }

protected:
  void incomingConnection(qintptr socketDescriptor) override;

private:
  // Whether a newcomer from `peer` gets an unserved slot; may end the oldest unserved connection
  // of the address that holds the most of them to make room.
  bool admit(const QString& peer);

  TqvServerContext& m_ctx;
  QList<QPointer<TqvConnectionThread>> m_threads;  // in the order they were accepted
  std::atomic<int> m_active{0};
  TqvServedSlots m_served;
  int m_incoming = 0;
  int m_refused = 0;
  int m_evicted = 0;
};
