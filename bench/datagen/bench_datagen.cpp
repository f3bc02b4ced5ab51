// Makes an account set from db/qvdata.bak, fills it with generated books and prints what it made.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_datagen [vouchers] [seed]
//
// The account set is dropped again at the end: the program shows how long generation takes.
#include "qvBenchDatagen.h"
#include "qvTestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TqvGenOptions options;
  if (argc > 1) options.vouchers = QString::fromLocal8Bit(argv[1]).toInt();
  if (argc > 2) options.seed = QString::fromLocal8Bit(argv[2]).toUInt();
  try {
    TqvTestDatabase database(QStringLiteral("qvgen"));
    TqvConnection connection;
    connection.Open(database.connectionParams());
    QElapsedTimer clock;
    clock.start();
    const TqvGenSummary s = GenerateBooks(connection, options);
    QTextStream(stdout) << QStringLiteral("%1 accounts (%2 detail), %3 openings, %4 vouchers, %5 lines from %6 in %7 s\n")
                               .arg(s.accounts).arg(s.leaves).arg(s.openings).arg(s.vouchers).arg(s.lines)
                               .arg(s.firstMonth.toString(QStringLiteral("yyyy-MM"))).arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    connection.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
