// Times the full stock cost recalculation of the cost module (RunPendingCostCalc) against an
// independent reference (one ordered pass per product in memory, prices written back in
// batches), each on its own account set generated from the same seed, and compares what they
// wrote: every issue line's cost, the material-picking amounts and every batch issue row, at the
// stored precision. A difference prints the first ones and exits non-zero. The module's line
// gives the statements its run sent on the shared connection.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_cost [lines] [seed]
//
// Both account sets are made from db/qvdata.bak and dropped again at the end.
#include "qvBenchStatementCount.h"
#include "qvBenchStockGen.h"
#include "qvCostReference.h"
#include "qvCosting.h"
#include "qvDMBase.h"
#include "qvTestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {
// "table.column" of every FID, in FID order.
QStringList column(QSqlDatabase db, const QString& table, const QString& column) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT FID, %1 FROM %2 ORDER BY FID").arg(column, table))) throw std::runtime_error("compare read");
  QStringList rows;
  while (q.next()) rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
  return rows;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TqvStockGenOptions options;
  if (argc > 1) options.lines = QString::fromLocal8Bit(argv[1]).toInt();
  if (argc > 2) options.seed = QString::fromLocal8Bit(argv[2]).toUInt();
  QTextStream out(stdout);
  int differences = 0;
  try {
    TqvTestDatabase moduleSet(QStringLiteral("qvcostm"));
    TqvTestDatabase referenceSet(QStringLiteral("qvcostr"));
    TqvDMBase dm;
    qvDMBase = &dm;
    dm.UniConnection1->Open(moduleSet.connectionParams());
    dm.FUserID = 1;
    TqvConnection reference(QStringLiteral("reference"));
    reference.Open(referenceSet.connectionParams());
    QElapsedTimer clock;
    clock.start();
    const TqvStockGenSummary s = GenerateStockBooks(*dm.UniConnection1, options);
    GenerateStockBooks(reference, options);
    out << QStringLiteral("two sets of %1 products, %2 documents, %3 lines, %4 batch issue rows generated in %5 s\n")
               .arg(s.products).arg(s.documents).arg(s.lines).arg(s.batchRows).arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    out.flush();

    clock.restart();
    TqvStatementCount count(*dm.UniConnection1);
    RunPendingCostCalc();
    const qint64 moduleMs = clock.elapsed();
    const int statements = count.Sent();
    clock.restart();
    RunReferenceCost(reference.database());
    const qint64 referenceMs = clock.elapsed();
    out << QStringLiteral("module %1 s (%4 statements), reference %2 s, ratio %3 (goal: at most 2)\n")
               .arg(moduleMs / 1000.0, 0, 'f', 2).arg(referenceMs / 1000.0, 0, 'f', 2)
               .arg(double(moduleMs) / double(std::max<qint64>(1, referenceMs)), 0, 'f', 2)
               .arg(statements);

    const QList<QPair<QString, QString>> compared{
        {"t_SaleOutList", "FCostPrice"},   {"t_SaleForList", "FCostPrice"},   {"t_OtherOutInList", "FCostPrice"},
        {"t_AssemblyForm", "FCostPrice"},  {"t_AssemblyList", "FCostPrice"},  {"t_TransferList", "FCostPrice"},
        {"t_InventoryList", "FCostPrice"}, {"t_LossGainList", "FCostPrice"},  {"t_outpickingList", "FPrice"},
        {"t_outpickingList", "FAmount"},   {"t_comProductOutBatchNo", "FCostPrice"}};
    for (const auto& [table, col] : compared) {
      const QStringList a = column(dm.UniConnection1->database(), table, col);
      const QStringList b = column(reference.database(), table, col);
      int shown = 0, count = 0, priced = 0;
      for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i), y = b.value(i);
        if (TqvDecimal::fromString(x.section(QLatin1Char('='), 1).isEmpty() ? QStringLiteral("0") : x.section(QLatin1Char('='), 1)) != TqvDecimal())
          ++priced;
        if (x == y) continue;
        ++count;
        if (shown++ < 5) out << QStringLiteral("  %1.%2: module %3, reference %4\n").arg(table, col, x, y);
      }
      out << QStringLiteral("%1.%2: %3 rows (%4 not 0), %5 differ\n").arg(table, col).arg(a.size()).arg(priced).arg(count);
      differences += count;
    }
    reference.Close();
    dm.UniConnection1->Close();
    qvDMBase = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_cost: %s\n", e.what());
    return 1;
  }
  return differences == 0 ? 0 : 2;
}
