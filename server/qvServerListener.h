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
// Slots: at most MaxConnections connections at once. A connection that has not yet been served a
// request is "unserved"; those share a pool of MaxUnserved slots, at most MaxUnservedPerPeer of
// them from one peer address (an IPv6 peer counts by its /64 network), so that peers without the
// key, however often they reconnect, never hold the slots of the workstations that have been
// served. A newcomer that finds the pool full takes the oldest unserved slot of the address that
// holds the most of them when that address holds at least two more than its own; otherwise it is
// closed at once. Served connections count toward no address's share: a workstation behind a
// shared address (NAT, a terminal server) is limited by the online registry (128 per address).
#include <QHostAddress>
#include <QList>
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
};

class TqvConnectionThread : public QThread {
  Q_OBJECT

public:
  // `peer` is the peer's address (qvPeerKey).
  TqvConnectionThread(TqvServerContext& context, qintptr socket, const QString& peer, const TqvConnectionLimits& limits,
                      QObject* parent);
  void RequestStop() { m_stop = true; }
  bool StopRequested() const { return m_stop; }
  // Whether a request was served on the connection.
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
  int MaxConnections = 256;
  int MaxUnserved = 32;
  int MaxUnservedPerPeer = 16;

  // Listens on `port` (0: any free port); nothing happens when it already listens there.
  bool StartListener(int port);
  // Stops listening, ends every connection and waits for their threads.
  void StopListener();
  int ActiveConnections() const { return m_active.load(); }
  // Open connections that have not been served a request (main thread).
  int UnservedConnections() const;

protected:
  void incomingConnection(qintptr socketDescriptor) override;

private:
  // Whether a newcomer from `peer` gets a slot; may end the oldest unserved connection of the
  // address that holds the most unserved slots to make room.
  bool admit(const QString& peer);

  TqvServerContext& m_ctx;
  QList<QPointer<TqvConnectionThread>> m_threads;  // in the order they were accepted
  std::atomic<int> m_active{0};
};
