#pragma once
// Helpers of the server's tests: a settings file, waiting on the main thread, ports held so that
// nothing else takes them. The line-protocol client is the protocol library's TqvLineClient.
#include "qvLineClient.h"
#include "qvProtocolTestKit.h"

#include <QMap>
#include <QString>

#include <functional>

// Writes a settings file with mode 0600 (administrator account, password, protocol key). The MySQL
// port is `mysqlPort`, or, when 0, ClosedTcpPort(): no database answers there.
void WriteSettingsFile(const QString& path, const QString& protocolKey, const QString& adminPassword = QStringLiteral("s3cret-pw"),
                       int mysqlPort = 0);

// Writes a file that no database can open (4 KiB of text).
void WriteNotADatabase(const QString& path);

// Makes `dataDb` the data.db of an older server that holds only its listening port: the next start
// is still a first start. Port 0 lets the system hand the listener a port nothing else holds.
void StoreListenPort(const QString& dataDb, int port);

// Processes events of the calling (main) thread until `done` answers true or `ms` passed.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// Runs `work` on another thread while the calling thread keeps processing its events (the
// listener and the grid live there); answers what `work` answered.
template <class R>
R OffMainThread(std::function<R()> work);

// A TCP port bound on every address by this process, without listening, while the object lives: a
// connection to it is refused at once, and no other socket takes it (the system hands a bound port
// to no outgoing connection either). A port found free and let go could be taken by another test
// program's connection before it is used; a held one cannot. With `letListenerIn`, a listener that
// asks for the port too (SO_REUSEADDR, as Qt's does) may listen on it meanwhile: a test that stops
// a server keeps its port this way until the server listens there again.
class TqvHeldPort {
public:
  explicit TqvHeldPort(int port = 0, bool letListenerIn = false);
  ~TqvHeldPort();
  TqvHeldPort(const TqvHeldPort&) = delete;
  TqvHeldPort& operator=(const TqvHeldPort&) = delete;

  bool Held() const { return m_fd >= 0; }
  int Port() const { return m_port; }

private:
  int m_fd = -1;
  int m_port = 0;
};

// A port where nothing listens for as long as the test program runs: one TqvHeldPort of the
// program's, the same port at every call.
int ClosedTcpPort();

// The server's status file in `folder` (quorvelServer.status) as key -> value, read the way the
// start scripts read it; empty when there is none.
QMap<QString, QString> ReadServerStatus(const QString& folder);

#include <future>
#include <QCoreApplication>
#include <QThread>

template <class R>
R OffMainThread(std::function<R()> work) {
  auto future = std::async(std::launch::async, std::move(work));
  while (future.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return future.get();
}
