#pragma once
// Helpers of the server's tests: a settings file, waiting on the main thread, free ports. The
// line-protocol client is the protocol library's TqvLineClient.
#include "qvLineClient.h"
#include "qvProtocolTestKit.h"

#include <QMap>
#include <QString>

#include <functional>

// Writes a settings file with mode 0600 (administrator account, password, protocol key). The MySQL
// port is `mysqlPort`, or, when 0, a free port where no database answers.
void WriteSettingsFile(const QString& path, const QString& protocolKey, const QString& adminPassword = QStringLiteral("s3cret-pw"),
                       int mysqlPort = 0);

// Writes a file that no database can open (4 KiB of text).
void WriteNotADatabase(const QString& path);

// Processes events of the calling (main) thread until `done` answers true or `ms` passed.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// Runs `work` on another thread while the calling thread keeps processing its events (the
// listener and the grid live there); answers what `work` answered.
template <class R>
R OffMainThread(std::function<R()> work);

// A TCP port on 127.0.0.1 that is free right now.
int FreeTcpPort();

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
