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
// without the key holds no slot for long. At most
// MaxConnections connections are served at once, and at most MaxConnectionsPerPeer from one
// peer address, so that one peer cannot hold every slot; further ones are closed at once.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QThread>

#include <atomic>

struct TqvServerContext;

// The limits one connection is served under.
struct TqvConnectionLimits {
  qint64 MaxLineBytes = 64 * 1024;
  int IdleTimeoutMs = 10 * 60 * 1000;
  int FirstRequestTimeoutMs = 30 * 1000;
  int LineTimeoutMs = 30 * 1000;
  int WriteTimeoutMs = 5000;
};

class TqvConnectionThread : public QThread {
  Q_OBJECT

public:
  // `peer` is the peer's address (one text per machine).
  TqvConnectionThread(TqvServerContext& context, qintptr socket, const QString& peer, const TqvConnectionLimits& limits,
                      QObject* parent);
  void RequestStop() { m_stop = true; }

protected:
  void run() override;

private:
  void serve(int fd);

  TqvServerContext& m_ctx;
  qintptr m_socket;
  QString m_peer;
  TqvConnectionLimits m_limits;
  std::atomic<bool> m_stop{false};
};

class TqvServerListener : public QTcpServer {
  Q_OBJECT

public:
  explicit TqvServerListener(TqvServerContext& context, QObject* parent = nullptr);
  ~TqvServerListener() override;

  // Limits of the connections accepted from now on.
  TqvConnectionLimits Limits;
  int MaxConnections = 256;
  int MaxConnectionsPerPeer = 16;

  // Listens on `port` (0: any free port); nothing happens when it already listens there.
  bool StartListener(int port);
  // Stops listening, ends every connection and waits for their threads.
  void StopListener();
  int ActiveConnections() const { return m_active.load(); }

protected:
  void incomingConnection(qintptr socketDescriptor) override;

private:
  TqvServerContext& m_ctx;
  QList<QPointer<TqvConnectionThread>> m_threads;
  std::atomic<int> m_active{0};
  QHash<QString, int> m_perPeer;  // open connections by peer address (main thread only)
};
