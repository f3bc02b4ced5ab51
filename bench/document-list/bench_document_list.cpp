// Times the purchase list (3002) of generated purchases through the offscreen list window: opening
// it for "全部", a find and a refresh, each against the same statement with the same bound values
// issued bare through a forward-only QSqlQuery that reads every value, in the same run; prints
// both times and the ratio.
//
//   QT_QPA_PLATFORM=offscreen QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_document_list [purchases] [rounds]
//
// The account set is made for the run and dropped at the end.
#include "controls/qvGridDataController.h"
#include "qvBillType.h"
#include "qvBenchPurchases.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_BillList.h"
#include "qvRecordingShell.h"
#include "qvBenchDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {
qint64 timed(const std::function<void()>& work) {
  QElapsedTimer clock;
  clock.start();
  work();
  return clock.nsecsElapsed();
}

// The list's statement bare: forward only, every value read. Answers the row count.
int bare(const QString& sql, const TqvParams& params) {
  QSqlQuery q(qvDMBase->UniConnection1->database());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw std::runtime_error(q.lastError().text().toStdString());
  for (const auto& [name, value] : params) q.bindValue(QLatin1Char(':') + name, value);
  if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
  int rows = 0;
  const int columns = q.record().count();
  while (q.next()) {
    for (int c = 0; c < columns; ++c) (void)q.value(c);
    ++rows;
  }
  return rows;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TqvPurchaseGenOptions options;
  if (argc > 1) options.purchases = QString::fromLocal8Bit(argv[1]).toInt();
  const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
  QTextStream out(stdout);
  try {
    TqvBenchDatabase bench(QStringLiteral("qvbenchlist"));
    TqvDMBase& dm = bench.dm;
    dm.FUseCheck = true;
    TqvDialogScript dialogs;
    const qint64 generation = timed([&] { GeneratePurchases(*dm.UniConnection1, options); });
    out << options.purchases << " purchases of " << options.lines << " lines generated in "
        << QString::number(generation / 1e9, 'f', 1) << " s; best of " << rounds << " rounds\n";

    TqvRecordingShell shell;
    shell.show();
    TFBaseForm_BillList list(nullptr, shell.SheelHandle());
    list.FBillTypeID = qvBillType::InPurchase;
    list.FMainHandle = shell.MainHandle();
    list.show();
    list.cxComboBox1->SetItemIndex(4);  // 全部

    struct Step {
      const char* name;
      QString findText;
      bool refresh;
    };
    const Step steps[] = {{"open 全部", QString(), false}, {"find", QStringLiteral("供应商0042"), false}, {"refresh", QString(), true}};
    for (const Step& step : steps) {
      if (!step.refresh) list.edt_Find->setText(step.findText);
      qint64 window = std::numeric_limits<qint64>::max(), direct = window;
      int rows = 0;
      for (int r = 0; r < rounds; ++r) {
        window = std::min(window, timed([&] {
                            if (step.refresh) list.actRefreshExecute();
                            else list.btn_FindClick();
                          }));
        direct = std::min(direct, timed([&] { rows = bare(list.FormTableSQL, list.FormTableParams); }));
      }
      if (rows != list.GTVList->DataController()->RecordCount())
        throw std::runtime_error(QStringLiteral("the window lists %1 rows, the statement %2")
                                     .arg(list.GTVList->DataController()->RecordCount())
                                     .arg(rows)
                                     .toStdString());
      out << QStringLiteral("%1: %2 rows, window %3 ms, bare %4 ms, ratio %5\n")
                 .arg(QString::fromUtf8(step.name), -10)
                 .arg(rows, 7)
                 .arg(window / 1e6, 9, 'f', 1)
                 .arg(direct / 1e6, 9, 'f', 1)
                 .arg(double(window) / double(direct), 0, 'f', 2);
      out.flush();
    }
    if (dialogs.Count() > 0) throw std::runtime_error(dialogs.Texts().join('|').toStdString());
    dm.UniConnection1->Close();
    qvDMBase = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_document_list: %s\n", e.what());
    return 1;
  }
  return 0;
}
