// Times saving, checking and unchecking a document of 500 lines through the offscreen numbered
// document window (the test gain document on t_LossGainForm, approval workflow on), against the
// same statements issued bare through QSqlQuery in the same run, and prints both times and the
// ratio.
//
//   QT_QPA_PLATFORM=offscreen QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_document_save [lines] [rounds]
//
// The bare statements are read from the server's general log of a recording run, so the bare run
// repeats exactly what the window sent on this connection: it measures the window's overhead
// around its own statements (dataset work, prepares, the grid, keys drawn on the second
// connection), not whether a statement is slow. A new document is saved in every round; the
// check, uncheck and the save of an unchanged stored document work on one committed document,
// so the bare statements touch the same rows as the window did. Every timed run is rolled back;
// the account set is dropped.
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"
#include "qvTestDatabase.h"
#include "../qvBenchStatementLog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace qvTestKit;

namespace {
QSqlDatabase db() { return qvDMBase->UniConnection1->database(); }

void execBare(const QString& sql) {
  QSqlQuery q(db());
  if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + " in " + sql).toStdString());
}

enum class Step { Save, Resave, Check, UnCheck };

using Window = TFBaseForm_BillBase_BillNo_LossGainTest;

// A shown window holding a new document of `lines` lines.
std::unique_ptr<Window> newDocument(int lines) {
  auto w = std::make_unique<Window>(3021);
  w->show();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  w->FDC->SetRecordCount(lines);
  for (int r = 0; r < lines; ++r) {
    const auto put = [&](TqvGridColumn* c, const QVariant& v) { w->FDC->SetValues(r, c->Index(), v); };
    put(w->R_FProductName, QStringLiteral("商品%1").arg(r));
    put(w->R_FUnitName, QStringLiteral("个"));
    put(w->R_FNumber, 3);
    put(w->R_FPrice, QStringLiteral("7.5"));
    put(w->R_FAmount, QStringLiteral("22.5"));
    put(w->R_FDiscountRate, 100);
    put(w->R_FDiscountPrice, QStringLiteral("7.5"));
    put(w->R_FDiscountAmount, QStringLiteral("22.5"));
  }
  w->SetModified();
  return w;
}

// A shown window on the stored document.
std::unique_ptr<Window> storedDocument(int billID) {
  auto w = std::make_unique<Window>(3021);
  w->FBillStatusID = 2;
  w->FBillID = billID;
  w->show();
  return w;
}

// The window the step starts from: a new document for a save; the stored one otherwise, checked
// first for an uncheck, marked changed for a save again.
std::unique_ptr<Window> prepare(Step step, int lines, int storedID) {
  if (step == Step::Save) return newDocument(lines);
  auto w = storedDocument(storedID);
  if (w->FDC->RecordCount() < lines) throw std::runtime_error("the stored document did not load");
  if (step == Step::Resave) w->SetModified();
  if (step == Step::UnCheck) {
    w->actChecked->trigger();
    if (w->FBillStatusID != 3) throw std::runtime_error("preparing check failed");
  }
  return w;
}

bool perform(Step step, Window& w) {
  switch (step) {
    case Step::Save:
    case Step::Resave: w.actSave->trigger(); return w.FSaveIsFinish;
    case Step::Check: w.actChecked->trigger(); return w.FBillStatusID == 3;
    case Step::UnCheck: w.actUnChecked->trigger(); return w.FBillStatusID == 2;
  }
  return false;
}

// Prepares (untimed) and times one step inside a transaction that is rolled back.
qint64 timed(Step step, int lines, int storedID, const std::function<void(Window&)>& work) {
  TqvTransaction guard(*qvDMBase->UniConnection1);
  auto w = prepare(step, lines, storedID);
  QElapsedTimer clock;
  clock.start();
  work(*w);
  return clock.nsecsElapsed();
}

QStringList record(Step step, int lines, int storedID) {
  TqvStatementLog log(db());
  timed(step, lines, storedID, [&](Window& w) {
    log.Start();
    if (!perform(step, w)) throw std::runtime_error("the window's run failed");
    log.Stop();
  });
  return log.Statements();
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
  const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
  QTextStream out(stdout);
  try {
    TqvTestDatabase database(QStringLiteral("qvbenchsave"));
    TqvDMBase dm;
    qvDMBase = &dm;
    dm.UniConnection1->Open(database.connectionParams());
    dm.FUserID = 1;
    dm.FUseCheck = true;
    TqvDialogScript dialogs;
    {
      TqvTransaction guard(*dm.UniConnection1);
      for (int i = 0; i < lines; ++i) AddProduct(QStringLiteral("商品%1").arg(i), false);
      guard.commit();
    }
    // The stored document of the steps after the save, committed by its own save.
    int storedID = 0;
    {
      auto w = newDocument(lines);
      w->actSave->trigger();
      if (!w->FSaveIsFinish) throw std::runtime_error("storing the document failed");
      storedID = w->FBillID;
    }
    out << lines << " lines, best of " << rounds << " rounds\n";
    const std::pair<Step, const char*> steps[] = {
        {Step::Save, "save"}, {Step::Resave, "resave"}, {Step::Check, "check"}, {Step::UnCheck, "uncheck"}};
    for (const auto& [step, name] : steps) {
      const QStringList statements = record(step, lines, storedID);
      qint64 window = std::numeric_limits<qint64>::max(), bare = window;
      for (int r = 0; r < rounds; ++r) {
        window = std::min(window, timed(step, lines, storedID, [&](Window& w) {
                            if (!perform(step, w)) throw std::runtime_error("the window's run failed");
                          }));
        bare = std::min(bare, timed(step, lines, storedID, [&](Window&) {
                          for (const QString& sql : statements) execBare(sql);
                        }));
      }
      out << QStringLiteral("%1: %2 statements, window %3 ms, bare %4 ms, ratio %5\n")
                 .arg(QString::fromLatin1(name), -8)
                 .arg(statements.size(), 5)
                 .arg(window / 1e6, 8, 'f', 1)
                 .arg(bare / 1e6, 8, 'f', 1)
                 .arg(double(window) / double(bare), 0, 'f', 2);
      out.flush();
      if (dialogs.Count() > 0) throw std::runtime_error(dialogs.Texts().join('|').toStdString());
    }
    dm.UniConnection1->Close();
    qvDMBase = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_document_save: %s\n", e.what());
    return 1;
  }
  return 0;
}
