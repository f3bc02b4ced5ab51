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
// them when that address holds at least two more than its own (one more would only swap them).
// The GraceSharePerPeer youngest of an address are not taken while younger than EvictionGraceMs
// (their first requests are on their way: two workstations behind one NAT router that start
// together), unless the address holds its whole share: a peer that reconnects its 16 before each
// grace runs out keeps none of them that way. Otherwise the newcomer is closed at once. A connection becomes served with its first request, which takes one of MaxServed
// served slots, at most MaxServedPerPeer from one address (the online registry's share, half the
// slots). When they run out, a served connection that has not signed a user in yields its slot
// (TqvServedSlots): signed-in workstations keep theirs, and a newcomer from another address is
// served whoever holds the rest. A first request that finds no served slot ends the connection
// without a reply.
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSet>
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

class TqvConnectionThread;

// The served slots, shared by the connection threads. A connection's first request takes one.
// When none is left, in all or of its address, a served connection that has not signed a user in
// (request 74) yields its slot and ends: the oldest of the address that holds the most slots (of
// its own address when that one is at its share). A connection that has signed a user in is never
// ended for a newcomer: when every slot is such a one, the newcomer gets none.
class TqvServedSlots {
public:
  // Takes a served slot for `connection` from `peer`; false when `maxTotal` are taken, or
  // `maxPerPeer` by that peer, and none of them yields.
  bool Take(TqvConnectionThread* connection, const QString& peer, int maxTotal, int maxPerPeer);
  // Whether `connection` still holds its slot (it may have yielded it); with `signIn` it is then
  // marked as signed in, so that it never yields.
  bool Keep(const TqvConnectionThread* connection, bool signIn);
  void Release(const TqvConnectionThread* connection);
  int Count() const;
  // Slots that served connections yielded to newcomers since the start.
  int Yielded() const;

private:
  struct Slot {
    TqvConnectionThread* connection;
    QString peer;
    bool signedIn;
  };
  // The place of the slot that is yielded to a newcomer from `peer`, -1 when none may be.
  int yielding(const QString& peer, bool ownShare) const;

  mutable QMutex m_lock;
  QList<Slot> m_slots;  // in the order they were taken
  QHash<QString, int> m_byPeer;
  int m_yielded = 0;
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
  // The GraceSharePerPeer youngest unserved connections of an address that holds less than its
  // share are not ended to make room while younger than EvictionGraceMs.
  int EvictionGraceMs = 2000;
  int GraceSharePerPeer = 2;

  // Listens on `port` (0: any free port); nothing happens when it already listens there.
  bool StartListener(int port);
  // Stops listening, ends every connection and waits for their threads.
  void StopListener();
  int ActiveConnections() const { return m_active.load(); }
  // Open connections that have not been served a request (main thread).
  int UnservedConnections() const;
  int ServedConnections() const { return m_served.Count(); }
  // Served connections ended to make room for a newcomer's first request.
  int YieldedConnections() const { return m_served.Yielded(); }
  // Since the start: connections that came in, those closed at once, and unserved ones ended to
  // make room (main thread).
  int IncomingConnections() const { return m_incoming; }
  int RefusedConnections() const { return m_refused; }
  int EvictedConnections() const { return m_evicted; }
  // The most unserved connections held at once since the start (main thread).
  int PeakUnserved() const { return m_peakUnserved; }

protected:
  void incomingConnection(qintptr socketDescriptor) override;

private:
  // Whether a newcomer from `peer` gets an unserved slot; may end the oldest unserved connection
  // of the address that holds the most of them to make room.
  bool admit(const QString& peer);
  // The unserved connections in their grace; `unservedBy` counts the unserved ones by address.
  QSet<const TqvConnectionThread*> inGrace(const QHash<QString, int>& unservedBy) const;

  TqvServerContext& m_ctx;
  QList<QPointer<TqvConnectionThread>> m_threads;  // in the order they were accepted
  std::atomic<int> m_active{0};
  TqvServedSlots m_served;
  int m_incoming = 0;
  int m_refused = 0;
  int m_evicted = 0;
  int m_peakUnserved = 0;
};
