#pragma once
// Helpers of the server's tests: outside tools, a settings file, and a line-protocol client that
// enciphers like the client workstations do, over a plain blocking socket.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <optional>
#include <string>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Runs an outside program with the arguments, feeding `input`; answers its standard output.
// Fails the current test (and answers empty) when it does not run or ends with an error.
QByteArray RunTool(const QString& program, const QStringList& args, const QByteArray& input = {});

// Writes a settings file with mode 0600 (administrator account, password, protocol key). The MySQL
// port is `mysqlPort`, or, when 0, a free port where no database answers.
void WriteSettingsFile(const QString& path, const QString& protocolKey, const QString& adminPassword = QStringLiteral("s3cret-pw"),
                       int mysqlPort = 0);

// Processes events of the calling (main) thread until `done` answers true or `ms` passed.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// Runs `work` on another thread while the calling thread keeps processing its events (the
// listener and the grid live there); answers what `work` answered.
template <class R>
R OffMainThread(std::function<R()> work);

// A TCP port on 127.0.0.1 that is free right now.
int FreeTcpPort();

class TqvLineClient {
public:
  TqvLineClient(QString key, int port);
  ~TqvLineClient();
  TqvLineClient(const TqvLineClient&) = delete;
  TqvLineClient& operator=(const TqvLineClient&) = delete;

  bool Connected() const { return m_fd >= 0; }
  // Sends a raw line (CR LF added).
  bool SendRaw(const QByteArray& line);
  // Enciphers the request text and sends it.
  bool Send(const QString& request);
  // Reads one reply line and deciphers it; nothing when the connection closed or no line came
  // within `ms`.
  std::optional<QString> Receive(int ms = 3000);
  // Send + Receive.
  std::optional<QString> Ask(const QString& request, int ms = 3000);
  // True when the peer closed the connection within `ms` (no data arriving).
  bool ClosedByPeer(int ms = 3000);

private:
  QString m_key;
  int m_fd = -1;
  std::string m_buffer;
};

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
