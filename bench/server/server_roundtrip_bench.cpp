// Request round trips per second of the server's line protocol over loopback, with 1 and 50
// concurrent clients. The listener runs in this process exactly as in the server (one thread per
// connection, each with its own data.db connection); the clients are the protocol library's
// blocking client, as the client workstations use it.
//
//   server_roundtrip_bench [seconds per measurement, default 3]
#include "qvLineClient.h"
#include "qvOnlineUsers.h"
#include "qvServerContext.h"
#include "qvServerData.h"
#include "qvServerListener.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

namespace {

// Polls the future while running this thread's event loop, because the listener was created on
// this thread and its events are delivered here. A plain get() would block the loop for as long as
// the clients wait. The final get() passes on an exception from the task.
template <class F>
auto waitServing(std::future<F>& f) {
  while (f.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return f.get();
}

struct Result {
  long long trips = 0;
  long long failures = 0;
  double seconds = 0;
};

// Runs the whole measurement on another thread, so the caller's thread is free for waitServing.
// Capturing by reference works because waitServing returns only after the task has ended.
Result measure(const QString& key, int port, int clients, double seconds, const QString& kind) {
  auto run = std::async(std::launch::async, [&]() {
    std::atomic<long long> trips{0}, failures{0};
    std::atomic<bool> go{false};
    std::vector<std::future<void>> workers;
    for (int i = 0; i < clients; ++i) {
      // The index is copied because the loop changes it while the worker runs; the other captures
      // outlive the workers, which are joined below.
      workers.push_back(std::async(std::launch::async, [&, i] {
        // Each client from a loopback address of its own, like workstations of a network.
        TqvLineClient c(key);
        if (!c.Connect(QStringLiteral("127.0.0.1"), port, TqvLineClient::DefaultTimeoutMs, QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250))) {
          ++failures;
          return;
        }
        // Drops the four characters of the reply prefix "161:"; without a reply the sequence
        // number is empty.
        const QString seq = c.Ask(QStringLiteral("61:")).value_or(QString()).mid(4);
        const QString who = QStringLiteral("%1@***@10.9.%2.%3@***@bench-%4@***@").arg(seq).arg(i / 250).arg(i % 250).arg(i);
        // Sent before the timed loop with the same sequence number, address and host name that the
        // 65 request repeats.
        c.Ask(QStringLiteral("74:%1@***@1@***@1@***@10.9.%2.%3@***@bench-%4@***@").arg(seq).arg(i / 250).arg(i % 250).arg(i));
        const QString request = kind == "65" ? QStringLiteral("65:") + who : kind + QStringLiteral(":");
        const QString expect = kind == "65" ? QStringLiteral("163:0") : kind == "61" ? QStringLiteral("161:") : QStringLiteral("121:");
        while (!go) std::this_thread::yield();
        // The deadline is tested between requests, so the last one may finish after it. That is
        // why the rate is divided by the measured time and not by the requested seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
          if (c.Ask(request).value_or(QString()).startsWith(expect)) ++trips;
          else ++failures;
        }
      }));
    }
    const auto start = std::chrono::steady_clock::now();
    go = true;
    for (auto& w : workers) w.get();
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.trips = trips;
    r.failures = failures;
    return r;
  });
  return waitServing(run);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  QTemporaryDir home;
  // Set before the data module is constructed, and the directory is declared before it, so the
  // directory is removed after the module is gone.
  qputenv("QUORVEL_HOME", home.path().toUtf8());

  TServerDataModule dm;
  dm.InitLocalStore(QStringLiteral("bench-host"));
  {
    QSqlQuery q(dm.Connection());
    for (int i = 0; i < 3; ++i)
      dm.ExecSQLData(q, QStringLiteral("insert into t_ServerList(DataCNName, DataName, ServerName, UserName, Password, Port, IsActive, IsSystem) "
                                       "values(:cn, :db, 'bench-host', 'u', 'p', 3302, 1, 0)"),
                     {{QStringLiteral(":cn"), QStringLiteral("帐套%1").arg(i)},
                      {QStringLiteral(":db"), QStringLiteral("qv_20250101000%1").arg(i)}});
  }
  QString key;
  // Fourteen random capital letters, new for each run; the server context and the clients must
  // hold the same key.
  for (int i = 0; i < 14; ++i) key += QChar(char16_t('A' + QRandomGenerator::global()->bounded(26)));

  TqvServerContext ctx;
  ctx.DataModule = &dm;
  ctx.DesKey = key;
  TqvUser users(&ctx.ServerLock, NullHWND);
  ctx.MyUser = &users;
  TqvServerListener listener(ctx);
  // Port 0 lets the system choose a free port, which is read back below for the clients.
  if (!listener.StartListener(0)) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }
  const int port = listener.serverPort();

  std::printf("request round trips per second over loopback (%.1f s per measurement)\n", seconds);
  std::printf("%-28s %8s %12s %10s %9s\n", "request", "clients", "round trips", "per second", "failures");
  const struct {
    const char* kind;
    const char* name;
  } kinds[] = {{"61", "61 sequence number"}, {"65", "65 heartbeat"}, {"21", "21 account sets (data.db)"}};
  for (const auto& k : kinds) {
    for (int clients : {1, 50}) {
      const Result r = measure(key, port, clients, seconds, QString::fromLatin1(k.kind));
      std::printf("%-28s %8d %12lld %10.0f %9lld\n", k.name, clients, r.trips, double(r.trips) / r.seconds, r.failures);
      std::fflush(stdout);
    }
  }
  // Stopped while the context, the user list and the data module it works with still exist.
  listener.StopListener();
  return 0;
}
