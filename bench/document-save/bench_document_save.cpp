// Times saving, checking and unchecking a document of 500 lines through the offscreen numbered
// document window (the test gain document on t_LossGainForm, approval workflow on), against the
// benchmarks' own reference of each step in the same run, and prints both times, the ratio and the
// statements each sent on the shared connection.
//
//   QT_QPA_PLATFORM=offscreen QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_document_save [lines] [rounds]
//
// The references work the same figures out another way, in a few bare statements: the save reads
// the products and the storehouse once and writes the header and the lines with multi-row INSERTs;
// saving the unchanged stored document again reads it once and finds nothing to write; check and
// uncheck are qvBenchStockReference.h. Before timing, each step is run both ways and what it leaves
// behind is compared. A new document is saved in every round; the other steps work on one
// committed document. Every timed run is rolled back; the account set is dropped.
//
// With a third argument "loss" the document is a loss with negative stock forbidden and every
// product in stock: the check then runs the quick stock test and the one under lock, and the
// reference's check reads the document's balances once, locked.
#include "controls/qvEditors.h"
#include "qvBillType.h"
#include "controls/qvGridDataController.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"
#include "qvBenchDatabase.h"
#include "qvBenchStatementCount.h"
#include "qvBenchStockReference.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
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

QSqlQuery bare(const QString& sql, const QVariantList& binds = {}) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  bool ok = q.prepare(sql);
  for (int i = 0; ok && i < binds.size(); ++i) q.bindValue(i, binds[i]);
  if (!ok || !q.exec()) throw std::runtime_error((q.lastError().text() + " in " + sql.left(200)).toStdString());
  return q;
}

// What every line of the benchmark's document holds.
QString productName(int r) { return QStringLiteral("商品%1").arg(r); }
const char* const kUnit = "个";
const char* const kStore = "总仓";

enum class Step { Save, Resave, Check, UnCheck };

// The gain (receives stock) or, with "loss", the loss under forbidden negative stock.
bool gLoss = false;
int billType() { return gLoss ? qvBillType::OutLoss : qvBillType::InGain; }
qvBenchReference::StockKind stockKind() { return gLoss ? qvBenchReference::LossKind() : qvBenchReference::GainKind(); }

using Window = TFBaseForm_BillBase_BillNo_LossGainTest;

// A shown window holding a new document of `lines` lines.
std::unique_ptr<Window> newDocument(int lines) {
  auto w = std::make_unique<Window>(billType());
  w->show();
  w->edt_FStorehouseName->SetText(QString::fromUtf8(kStore));
  w->FDC->SetRecordCount(lines);
  for (int r = 0; r < lines; ++r) {
    const auto put = [&](TqvGridColumn* c, const QVariant& v) { w->FDC->SetValues(r, c->Index(), v); };
    put(w->R_FProductName, productName(r));
    put(w->R_FUnitName, QString::fromUtf8(kUnit));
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
  auto w = std::make_unique<Window>(billType());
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

// The reference save of a new document of `lines` lines: the storehouse and every product with
// its base unit (the benchmark's unit) found in one read each, keys drawn from the tables, the header and the lines written
// with multi-row INSERTs. Answers the new document's key.
int referenceSave(int lines) {
  QSqlQuery k = bare(QStringLiteral("SELECT (SELECT IFNULL(MAX(FID),0) + 1 FROM t_LossGainForm), "
                                    "(SELECT IFNULL(MAX(FID),0) + 1 FROM t_LossGainList), "
                                    "(SELECT FID FROM t_comStorehouse WHERE FName = ? ORDER BY FID LIMIT 1), "
                                    "(SELECT FID FROM t_BillType WHERE FBillTypeID = ? ORDER BY FID LIMIT 1)"),
                     {QString::fromUtf8(kStore), billType()});
  k.next();
  const int bill = k.value(0).toInt();
  int line = k.value(1).toInt();
  const QVariant store = k.value(2), type = k.value(3);
  QHash<QString, QPair<int, int>> products;  // name -> product, unit
  QSqlQuery p = bare(QStringLiteral("SELECT P.FName, P.FID, IFNULL(PU.FUnitID,0) FROM t_comProducts P "
                                    "LEFT JOIN t_comProductUnit PU ON PU.FProductID = P.FID AND PU.FSID = 1 "
                                    "WHERE P.FName LIKE ? ORDER BY P.FID"),
                     {QStringLiteral("商品%")});
  while (p.next())
    if (!products.contains(p.value(0).toString())) products.insert(p.value(0).toString(), {p.value(1).toInt(), p.value(2).toInt()});
  const TqvDecimal number(3), price = TqvDecimal::fromString(QStringLiteral("7.5")), amount = number * price;
  bare(QStringLiteral("INSERT INTO t_LossGainForm (FID, FTypeID, FBillNo, FBillDate, FBillerID, FBillerDate, FIsChecked, "
                      "FStorehouseID) VALUES (?, ?, ?, CURDATE(), ?, NOW(), 0, ?)"),
       {bill, type, QStringLiteral("R%1").arg(bill), qvDMBase->FUserID, store});
  constexpr int kRows = 250;
  for (int first = 0; first < lines; first += kRows) {
    QStringList rows;
    QVariantList binds;
    for (int r = first; r < std::min(lines, first + kRows); ++r) {
      const auto found = products.value(productName(r));
      if (found.first == 0) throw std::runtime_error("reference: no product");
      rows << QStringLiteral("(?,?,?,?,?,?,?,?,0,100,?,?,?,?,NULL,NULL)");
      binds << line++ << r + 1 << bill << found.first << found.second << number.toString() << price.toString()
            << amount.toString() << price.toString() << amount.toString() << price.toString() << amount.toString();
    }
    bare(QStringLiteral("INSERT INTO t_LossGainList (FID, FSID, FFormID, FProductID, FUnitID, FNumber, FPrice, FAmount, "
                        "FIsPresent, FDiscountRate, FDiscountPrice, FDiscountAmount, FTobeDiscountPrice, FTobeDiscountAmount, "
                        "FBatchNo1, FNote) "
                        "VALUES ") +
             rows.join(QLatin1Char(',')),
         binds);
  }
  return bill;
}

// The reference of saving the unchanged stored document again: its state and lines read once
// under the header's lock, every line compared with what the window shows; nothing to write.
void referenceResave(int bill, int lines) {
  QSqlQuery h = bare(QStringLiteral("SELECT FIsChecked, FIsCreateVoucher FROM t_LossGainForm WHERE FID = ? FOR UPDATE"), {bill});
  if (!h.next() || h.value(0).toInt() != 0 || h.value(1).toInt() != 0) throw std::runtime_error("reference: refused");
  QSqlQuery l = bare(QStringLiteral("SELECT L.FSID, P.FName, L.FNumber, L.FPrice, L.FAmount FROM t_LossGainList L "
                                    "JOIN t_comProducts P ON P.FID = L.FProductID WHERE L.FFormID = ? ORDER BY L.FSID"),
                     {bill});
  int n = 0;
  const TqvDecimal number(3), price = TqvDecimal::fromString(QStringLiteral("7.5"));
  for (; l.next(); ++n)
    if (l.value(0).toInt() != n + 1 || l.value(1).toString() != productName(n) || TqvDecimal::fromVariant(l.value(2)) != number ||
        TqvDecimal::fromVariant(l.value(3)) != price || TqvDecimal::fromVariant(l.value(4)) != number * price)
      throw std::runtime_error("reference: a stored line differs");
  if (n != lines) throw std::runtime_error("reference: lines missing");
}

// What a save left of the document `bill` (its keys, number and times left out).
QStringList savedFigures(int bill) {
  QStringList out = qvTestKit::Rows(
      QStringLiteral("SELECT FTypeID, FBillDate, FBillerID, FIsChecked, FStorehouseID, FAmount FROM t_LossGainForm WHERE FID = :id"),
      {{"id", bill}});
  out << qvTestKit::Rows(QStringLiteral("SELECT L.FSID, P.FName, L.FUnitID, L.FNumber, L.FPrice, L.FAmount, L.FIsPresent, "
                                        "L.FDiscountRate, L.FDiscountPrice, L.FDiscountAmount, L.FTobeDiscountPrice, "
                                        "L.FTobeDiscountAmount, L.FBatchNo1, L.FKFDate, L.FKFPeriod, L.FPeriodDate, L.FNote "
                                        "FROM t_LossGainList L JOIN t_comProducts P ON P.FID = L.FProductID "
                                        "WHERE L.FFormID = :id ORDER BY L.FSID"),
                         {{"id", bill}});
  return out;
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

// The reference's stock test of a loss: the balances its lines take from, summed per product, in
// one locked read, against the lines' quantities.
void referenceStockTest(int bill) {
  QSqlQuery q = bare(QStringLiteral("SELECT N.FProductID, N.FNeed, IFNULL(SUM(B.FNumber),0) FROM (SELECT H.FStorehouseID, "
                                    "L.FProductID, SUM(L.FNumber) AS FNeed FROM t_LossGainForm H JOIN t_LossGainList L ON "
                                    "L.FFormID = H.FID WHERE H.FID = ? GROUP BY 1, 2) N LEFT JOIN t_Balance B ON B.FStorehouseID = "
                                    "N.FStorehouseID AND B.FProductID = N.FProductID GROUP BY 1, 2 FOR UPDATE"),
                     {bill});
  while (q.next())
    if (TqvDecimal::fromVariant(q.value(2)) < TqvDecimal::fromVariant(q.value(1))) throw std::runtime_error("reference: short");
}

// The step done by the reference.
int referenceStep(Step step, int lines, int storedID) {
  switch (step) {
    case Step::Save: return referenceSave(lines);
    case Step::Resave: referenceResave(storedID, lines); break;
    case Step::Check:
      if (gLoss) referenceStockTest(storedID);
      qvBenchReference::CheckStockDocument(stockKind(), storedID, 1);
      break;
    case Step::UnCheck: qvBenchReference::CheckStockDocument(stockKind(), storedID, -1); break;
  }
  return storedID;
}

// What the step leaves behind done by the window or by the reference, and how many statements it
// sent on the shared connection.
QStringList outcome(Step step, int lines, int storedID, bool window, int& statements) {
  QStringList figures;
  timed(step, lines, storedID, [&](Window& w) {
    TqvStatementCount count(*qvDMBase->UniConnection1);
    int bill = storedID;
    if (window) {
      if (!perform(step, w)) throw std::runtime_error("the window's run failed");
      bill = w.FBillID;
    } else {
      bill = referenceStep(step, lines, storedID);
    }
    statements = count.Sent();
    figures = savedFigures(bill) + qvBenchReference::Figures(stockKind());
  });
  return figures;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
  const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
  gLoss = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("loss");
  QTextStream out(stdout);
  try {
    TqvBenchDatabase bench(QStringLiteral("qvbenchsave"));
    TqvDMBase& dm = bench.dm;
    dm.FUseCheck = true;
    TqvDialogScript dialogs;
    {
      TqvTransaction guard(*dm.UniConnection1);
      for (int i = 0; i < lines; ++i) AddProduct(QStringLiteral("商品%1").arg(i), false);
      if (gLoss) {
        dm.FNoNegativeStock = true;
        bare(QStringLiteral("INSERT INTO t_Balance (FStorehouseID, FProductID, FNumber, FBatchNo1, FBatchNo2, FBatchNo3) "
                            "SELECT S.FID, P.FID, 1000000, '', '', '' FROM t_comProducts P JOIN t_comStorehouse S ON S.FName = ? "
                            "WHERE P.FName LIKE ?"),
             {QString::fromUtf8(kStore), QStringLiteral("商品%")});
      }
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
    out << lines << " lines" << (gLoss ? " (loss, negative stock forbidden)" : "") << ", best of " << rounds << " rounds\n";
    const std::pair<Step, const char*> steps[] = {
        {Step::Save, "save"}, {Step::Resave, "resave"}, {Step::Check, "check"}, {Step::UnCheck, "uncheck"}};
    for (const auto& [step, name] : steps) {
      int windowStatements = 0, referenceStatements = 0;
      const QStringList expected = outcome(step, lines, storedID, false, referenceStatements);
      const QStringList got = outcome(step, lines, storedID, true, windowStatements);
      qvBenchReference::CompareFigures(QString::fromLatin1(name), expected, got);
      qint64 window = std::numeric_limits<qint64>::max(), reference = window;
      for (int r = 0; r < rounds; ++r) {
        window = std::min(window, timed(step, lines, storedID, [&](Window& w) {
                            if (!perform(step, w)) throw std::runtime_error("the window's run failed");
                          }));
        reference = std::min(reference, timed(step, lines, storedID, [&](Window&) { referenceStep(step, lines, storedID); }));
      }
      out << QStringLiteral("%1: window %2 ms (%3 statements), reference %4 ms (%5 statements), ratio %6\n")
                 .arg(QString::fromLatin1(name), -8)
                 .arg(window / 1e6, 8, 'f', 1)
                 .arg(windowStatements, 5)
                 .arg(reference / 1e6, 8, 'f', 1)
                 .arg(referenceStatements, 4)
                 .arg(double(window) / double(reference), 0, 'f', 2);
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
