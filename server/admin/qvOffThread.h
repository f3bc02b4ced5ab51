#pragma once
// Runs database work of the administration on a thread of its own while the calling thread's
// events go on being processed, as the tools' runs do: the server's window thread also accepts the
// line protocol's connections, and a statement that waits for a lock must not freeze it. The work
// opens its own connections (a connection is used only on the thread that opened it) and touches
// nothing of the caller's but what it was given.
#include <QEventLoop>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

template <class R>
R qvRunOffThread(std::function<R()> work) {
  std::optional<R> result;
  const std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
  QEventLoop loop;
  // Queued to this thread: a quit sent before exec() starts still ends the loop.
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  thread->start();
  loop.exec();
  thread->wait();
  return std::move(*result);
}
