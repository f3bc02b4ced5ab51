// Times checking and unchecking a 500-line purchase (3002) and a 500-line loss of batch products
// spread over several batches (3022) through qvUpdateData, against the same statements issued
// bare through QSqlQuery on the same data, and prints both times and the ratio.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_effects [lines] [rounds]
//
// The statements are taken from the server's general log of a recording run (with their values
// in place), so the bare run repeats exactly what the library sent, without the library's own
// work around them. Every run is rolled back; the account set is dropped at the end.
#include "qvDocumentTestKit.h"
#include "qvBillType.h"
#include "qvTestDatabase.h"
#include "../qvBenchStatementLog.h"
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

QSqlDatabase db() { return qvDMBase->UniConnection1->database(); }

void execBare(const QString& sql) {
  QSqlQuery q(db());
  if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + " in " + sql).toStdString());
}

struct Scenario {
  QString name;
  int billType;
  int bill;
  QString table;
  bool uncheck;  // time the uncheck of a checked document
};

bool runLibrary(const Scenario& s) {
  int code = 0;
  return s.uncheck ? UpdateDataOnUnCheck(s.billType, s.bill, s.table, code) : UpdateDataOnCheck(s.billType, s.bill, s.table, code);
}

// Runs the preparation (untimed) and the timed part in one transaction that is rolled back.
qint64 timed(const Scenario& s, const std::function<void()>& work) {
  TqvTransaction guard(*qvDMBase->UniConnection1);
  int code = 0;
  if (s.uncheck && !UpdateDataOnCheck(s.billType, s.bill, s.table, code)) throw std::runtime_error("preparing check failed");
  QElapsedTimer clock;
  clock.start();
  work();
  return clock.nsecsElapsed();
}

// The statements the library sends for the scenario, read back from the general log.
QStringList record(const Scenario& s) {
  TqvStatementLog log(db());
  timed(s, [&] {
    log.Start();
    if (!runLibrary(s)) throw std::runtime_error("the library run failed");
    log.Stop();
  });
  return log.Statements();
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
  scenarios = {{"check purchase 3002", qvBillType::InPurchase, purchase, "t_PurForm", false},
               {"uncheck purchase 3002", qvBillType::InPurchase, purchase, "t_PurForm", true},
               {"check loss 3022", qvBillType::OutLoss, loss, "t_LossGainForm", false},
               {"uncheck loss 3022", qvBillType::OutLoss, loss, "t_LossGainForm", true}};
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
  const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
  QTextStream out(stdout);
  try {
    TqvTestDatabase database(QStringLiteral("qvbench"));
    TqvDMBase dm;
    qvDMBase = &dm;
    dm.UniConnection1->Open(database.connectionParams());
    dm.FUserID = 1;
    QList<Scenario> scenarios;
    seed(lines, scenarios);
    out << lines << " lines, best of " << rounds << " rounds\n";
    for (const Scenario& s : scenarios) {
      const QStringList statements = record(s);
      qint64 library = std::numeric_limits<qint64>::max(), bare = library;
      for (int r = 0; r < rounds; ++r) {
        library = std::min(library, timed(s, [&] {
                             if (!runLibrary(s)) throw std::runtime_error("the library run failed");
                           }));
        bare = std::min(bare, timed(s, [&] {
                          for (const QString& sql : statements) execBare(sql);
                        }));
      }
      out << QStringLiteral("%1: %2 statements, library %3 ms, bare %4 ms, ratio %5\n")
                 .arg(s.name, -24)
                 .arg(statements.size(), 5)
                 .arg(library / 1e6, 8, 'f', 1)
                 .arg(bare / 1e6, 8, 'f', 1)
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
