// Times, on a fresh account set with 5,000 generated accounts in three levels and openings on
// every leaf: the account openings window (load, roll-up of an edit on a deepest leaf, save of all
// rows with the carry) and the trial balance, against the same statements run bare through the
// driver. Prints each time and the ratios.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf QT_QPA_PLATFORM=offscreen build/bin/bench_openings
#include "qvAccountOpenings.h"
#include "qvBillType.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalance.h"
#include "qvBenchDatabase.h"
#include "qvVoucher.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <functional>

namespace {

// generate and bareSave write this month, and the month after it, as literals in their SQL; a
// change here must be made there too.
const QDate kPeriod(2023, 12, 1);

// Reads any result to its end, so fetching counts in the bare times; for a statement without a
// result the loop ends at once.
void run(const QString& sql) {
  QSqlQuery q(qvDMBase->UniConnection1->database());
  if (!q.exec(sql)) throw EDatabaseError(q.lastError().text());
  while (q.next()) {
  }
}

// Works on its own copy of the text. The replacement is plain text, so a statement passed here
// must have no other placeholder that begins with :y or :m.
QString withPeriod(QString sql) {
  return sql.replace(QStringLiteral(":y"), QString::number(kPeriod.year())).replace(QStringLiteral(":m"), QString::number(kPeriod.month()));
}

// 100 top-level accounts, each with 7 children of 6 leaves: 5,000 accounts, 4,200 leaves with openings.
QStringList generate() {
  // Accounts are deleted too, which lets the ids start at 1, and both voucher date parameters move
  // to the month after the opening period.
  run(QStringLiteral("delete from t_voucherbalance; delete from t_VoucherAccount;"
                     " update t_comParameters set FDatetimeValue = '2024-01-01' where FName in ('FVoucherStartDate', 'FVoucherAccDate')"));
  QStringList accounts, openings;
  // Ids are given depth first: top 1, its first child 2, that child's leaves 3 to 8, the next
  // child 9. One top-level account takes 1 + 7 + 42 = 50 ids, so 100 of them end at 5000.
  int id = 0;
  for (int top = 1; top <= 100; ++top) {
    const int topId = ++id;
    const QString topNo = QString::number(7000 + top);
    accounts << QStringLiteral("(%1,'%2','科目%1',1,0,0,1,1)").arg(topId).arg(topNo);
    for (int child = 1; child <= 7; ++child) {
      const int childId = ++id;
      const QString childNo = QStringLiteral("%1.%2").arg(topNo).arg(child, 2, 10, QLatin1Char('0'));
      accounts << QStringLiteral("(%1,'%2','科目%1',2,%3,0,1,1)").arg(childId).arg(childNo).arg(topId);
      for (int leaf = 1; leaf <= 6; ++leaf) {
        ++id;
        // Odd leaves get FDC 1 and even ones -1, so the roll-up meets both signs under every
        // parent.
        accounts << QStringLiteral("(%1,'%2.%3','科目%1',3,%4,1,1,%5)").arg(id).arg(childNo).arg(leaf, 2, 10, QLatin1Char('0')).arg(childId).arg(leaf % 2 ? 1 : -1);
        // The amounts vary with the id: 100 gives begin 13, debit 9, credit 2 and end 3. The same
        // four fill the plain and the For columns.
        openings << QStringLiteral("(2023,12,%1,1,1,%2,%3,%4,%5,%2,%3,%4,%5)").arg(id).arg(id % 97 + 10).arg(id % 13).arg(id % 7).arg(id % 97);
      }
    }
  }
  for (int i = 0; i < accounts.size(); i += 1000)
    run(QStringLiteral("insert into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC) values ") +
        accounts.mid(i, 1000).join(QLatin1Char(',')));
  const QString head = QStringLiteral("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDetail, FCurrencyID,"
                                      " FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount, FBeginAmountFor,"
                                      " FDebitAmountFor, FCreditAmountFor, FEndAmountFor) values ");
  for (int i = 0; i < openings.size(); i += 1000) run(head + openings.mid(i, 1000).join(QLatin1Char(',')));
  QStringList inserts;
  // The openings again, cut for bareSave into statements of 400 rows: 4,200 rows make 11
  // statements, the last with 200. They are built here so that joining the text is not timed.
  for (int i = 0; i < openings.size(); i += 400) inserts << head + openings.mid(i, 400).join(QLatin1Char(','));
  return inserts;
}

// The fastest repeat counts, so a first run on a cold cache does not distort the ratio.
double bestMs(const std::function<void()>& step, int repeats = 3) {
  double best = 1e18;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer t;
    t.start();
    step();
    best = qMin(best, double(t.nsecsElapsed()) / 1e6);
  }
  return best;
}

// The save's statements bare: the period written anew in batches of 400 rows, then the carry.
void bareSave(const QStringList& inserts) {
  QSqlDatabase db = qvDMBase->UniConnection1->database();
  db.transaction();
  // The join limits the delete to balances whose account exists. It has to precede the inserts,
  // which write the same period again on every repeat.
  run(withPeriod(QStringLiteral("delete b from t_voucherbalance b join t_VoucherAccount a on a.FID = b.FAccountID"
                                " where b.FYear = :y and b.FPeriod = :m")));
  for (const QString& sql : inserts) run(sql);
  // Each statement is taken by value because replace changes the string itself.
  for (QString sql : CarryAccountStatements())
    run(sql.replace(QStringLiteral(":sy"), QStringLiteral("2023")).replace(QStringLiteral(":sm"), QStringLiteral("12"))
            .replace(QStringLiteral(":ty"), QStringLiteral("2024")).replace(QStringLiteral(":tm"), QStringLiteral("1"))
            .replace(QStringLiteral(":acc"), QStringLiteral("-1")));
  // Committed, so the cost of the commit is in the bare time; repeating is possible because each
  // round deletes the period before writing it.
  db.commit();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TqvApplication app(argc, argv);
  QTextStream out(stdout);
  try {
    TqvBenchDatabase bench(QStringLiteral("qvbenchopen"));
    const QStringList inserts = generate();
    out << "accounts 5000, openings on 4200 leaves\n";

    const double loadBare = bestMs([] { run(withPeriod(AccountOpeningsSql())); });
    TFBaseForm_ListBaseInit_VoucherBalance w;
    w.BillType = qvBillType::AccountOpening;
    // The window is built and shown once outside the timing; load then measures LoadData alone.
    w.show();
    const double load = bestMs([&] { w.LoadData(); });
    // In number order the last account is 7100.07.06, a leaf on the third level, so an edit has
    // two levels above it to roll up. The index fits only while the rows come in that order.
    const int deepest = int(w.Rows.size()) - 1;
    int step = 0;
    // The amount rises with each of the ten repeats, so no call sets the value that is already
    // there.
    const double rollUp = bestMs([&] { w.SetAmount(deepest, TqvOpeningColumn::Debit, TqvDecimal(++step)); }, 10);
    const double save = bestMs([&] {
      if (!w.SaveRecord()) throw EDatabaseError(QStringLiteral("save failed"));
    });
    // Runs after the window's save and puts the generated openings back, so both trial balance
    // measurements read the same rows.
    const double saveBare = bestMs([&] { bareSave(inserts); });
    const double trialBare = bestMs([] { run(withPeriod(TrialBalanceSql())); });
    TqvTrialBalance balance;
    const double trial = bestMs([&] { ReadTrialBalance(kPeriod, balance); });
    out << QStringLiteral("load %1 ms against %2 ms bare (x%3); roll-up of one edit %4 ms (no statement)\n")
               .arg(load, 0, 'f', 1).arg(loadBare, 0, 'f', 1).arg(load / loadBare, 0, 'f', 2).arg(rollUp, 0, 'f', 2);
    out << QStringLiteral("save with carry %1 ms against %2 ms bare (x%3); trial balance %4 ms against %5 ms bare (x%6)\n")
               .arg(save, 0, 'f', 1).arg(saveBare, 0, 'f', 1).arg(save / saveBare, 0, 'f', 2)
               .arg(trial, 0, 'f', 2).arg(trialBare, 0, 'f', 2).arg(trial / trialBare, 0, 'f', 2);
  } catch (const std::exception& e) {
    QTextStream(stderr) << "bench_openings: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
