// Times checking and unchecking a 500-line purchase (3002) and a 500-line loss of batch products
// spread over several batches (3022) through qvUpdateData, against the benchmarks' own reference
// (qvBenchStockReference.h: the same figures worked out another way, in a few bare statements), and
// prints both times, the ratio and how many statements each sent. Before timing, each scenario is
// run both ways and every figure it leaves behind is compared.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_effects [lines] [rounds]
//
// Every run is rolled back; the account set is dropped at the end.
#include "qvDocumentTestKit.h"
#include "qvBillType.h"
#include "qvBenchDatabase.h"
#include "qvBenchStatementCount.h"
#include "qvBenchStockReference.h"
#include "qvUpdateData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace qvTestKit;

namespace {
constexpr int kStore = 1;

struct Scenario {
  QString name;
  qvBenchReference::StockKind kind;
  int bill;
  bool uncheck;  // time the uncheck of a checked document
};

bool runLibrary(const Scenario& s) {
  int code = 0;
  return s.uncheck ? UpdateDataOnUnCheck(s.kind.billType, s.bill, s.kind.header, code)
                   : UpdateDataOnCheck(s.kind.billType, s.bill, s.kind.header, code);
}

void runLibraryOrThrow(const Scenario& s) {
  if (!runLibrary(s)) throw std::runtime_error("the library run failed");
}

void runReference(const Scenario& s) { qvBenchReference::CheckStockDocument(s.kind, s.bill, s.uncheck ? -1 : 1); }

// Runs the preparation (untimed) and the timed part in one transaction that is rolled back.
qint64 timed(const Scenario& s, const std::function<void()>& work) {
  TqvTransaction guard(*qvDMBase->UniConnection1);
  int code = 0;
  if (s.uncheck && !UpdateDataOnCheck(s.kind.billType, s.bill, s.kind.header, code)) throw std::runtime_error("preparing check failed");
  QElapsedTimer clock;
  clock.start();
  work();
  return clock.nsecsElapsed();
}

// What one way leaves behind, and how many statements it sent.
QStringList outcome(const Scenario& s, const std::function<void()>& work, int& statements) {
  QStringList figures;
  timed(s, [&] {
    TqvStatementCount count(*qvDMBase->UniConnection1);
    work();
    statements = count.Sent();
    figures = qvBenchReference::Figures(s.kind);
  });
  return figures;
}

void seed(int lines, QList<Scenario>& scenarios) {
  TqvTransaction guard(*qvDMBase->UniConnection1);
  const int supplier = AddClient("供应商", 0, 0);
  const int cash = AddCash("现金", 100000);
  QList<QVariantMap> purchaseLines, lossLines;
  for (int i = 0; i < lines; ++i) {
    const int plain = AddProduct(QStringLiteral("商品%1").arg(i), false, {{1, 1}, {2, 12}});
    purchaseLines << Line(plain, i % 2 ? 2 : 1, "3", "7.5");
    // Each batch product holds three small batches; the loss of 5 draws on all of them.
    const int batched = AddProduct(QStringLiteral("批次%1").arg(i), true);
    for (int b = 0; b < 3; ++b) AddBatch(kStore, batched, QStringLiteral("B%1").arg(b), QDate(2026, 1, 1 + b), 2);
    QVariantMap l = Line(batched, 1, "5", "1");
    l.insert("FBatchNo1", "B0");
    l.insert("FKFDate", QDate(2026, 1, 1));
    lossLines << l;
  }
  const int purchase = StoreDocument(qvBillType::InPurchase,
                                     {{"FClientID", supplier}, {"FCashID", cash}, {"FStorehouseID", kStore},
                                      {"FAmount", 100}, {"FPayAmount", 40}},
                                     purchaseLines);
  const int loss = StoreDocument(qvBillType::OutLoss, {{"FStorehouseID", kStore}}, lossLines);
  guard.commit();
  using namespace qvBenchReference;
  scenarios = {{"check purchase 3002", PurchaseKind(), purchase, false},
               {"uncheck purchase 3002", PurchaseKind(), purchase, true},
               {"check loss 3022", LossKind(), loss, false},
               {"uncheck loss 3022", LossKind(), loss, true}};
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
  const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
  QTextStream out(stdout);
  try {
    TqvBenchDatabase bench(QStringLiteral("qvbench"));
    TqvDMBase& dm = bench.dm;
    QList<Scenario> scenarios;
    seed(lines, scenarios);
    out << lines << " lines, best of " << rounds << " rounds\n";
    for (const Scenario& s : scenarios) {
      int libraryStatements = 0, referenceStatements = 0;
      const QStringList expected = outcome(s, [&] { runReference(s); }, referenceStatements);
      const QStringList got = outcome(s, [&] { runLibraryOrThrow(s); }, libraryStatements);
      qvBenchReference::CompareFigures(s.name, expected, got);
      qint64 library = std::numeric_limits<qint64>::max(), bare = library;
      for (int r = 0; r < rounds; ++r) {
        library = std::min(library, timed(s, [&] { runLibraryOrThrow(s); }));
        bare = std::min(bare, timed(s, [&] { runReference(s); }));
      }
      out << QStringLiteral("%1: library %2 ms (%3 statements), reference %4 ms (%5 statements), ratio %6\n")
                 .arg(s.name, -24)
                 .arg(library / 1e6, 8, 'f', 1)
                 .arg(libraryStatements, 5)
                 .arg(bare / 1e6, 8, 'f', 1)
                 .arg(referenceStatements, 3)
                 .arg(double(library) / double(bare), 0, 'f', 2);
      out.flush();
    }
    dm.UniConnection1->Close();
    qvDMBase = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_effects: %s\n", e.what());
    return 1;
  }
  return 0;
}
