#pragma once
// The TCP listener of the line protocol: all local addresses, one thread per connection, each
// thread with its own connection to data.db. A connection ends when the peer closes it, when a
// line cannot be read or deciphered, when a request line grows beyond MaxLineBytes, or after
// IdleTimeoutMs without data. At most MaxConnections connections are served at once; further
// ones are closed at once.
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QThread>

#include <atomic>

struct TqvServerContext;

class TqvConnectionThread : public QThread {
  Q_OBJECT

public:
  TqvConnectionThread(TqvServerContext& context, qintptr socket, qint64 maxLine, int idleMs, QObject* parent);
  void RequestStop() { m_stop = true; }

protected:
  void run() override;

private:
  TqvServerContext& m_ctx;
  qintptr m_socket;
  qint64 m_maxLine;
  int m_idleMs;
  std::atomic<bool> m_stop{false};
};

class TqvServerListener : public QTcpServer {
  Q_OBJECT

public:
  explicit TqvServerListener(TqvServerContext& context, QObject* parent = nullptr);
  ~TqvServerListener() override;

  qint64 MaxLineBytes = 64 * 1024;
  int IdleTimeoutMs = 10 * 60 * 1000;
  int MaxConnections = 256;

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
};
