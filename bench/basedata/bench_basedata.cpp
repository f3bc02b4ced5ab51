// Times, on a fresh account set with 5,000 generated accounts and 100,000 balance and item rows:
// the chart of accounts window building its five pages and the account picker (through
// libCalvetta.so, driven to close at once) against the five class queries run bare; and both
// carries over every account against their own statements run bare through the driver. Prints
// each time and the ratios.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf QT_QPA_PLATFORM=offscreen build/bin/bench_basedata
#include "loading/qvCallComm.h"
#include "qvBillType.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvFBaseForm_TreeList_Account.h"
#include "qvBenchDatabase.h"
#include "qvVoucher.h"
#include "qvWindowDriver.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <functional>

namespace {

constexpr int kTopPerClass = 100;
constexpr int kChildren = 9;  // 5 classes x 100 x (1 + 9) = 5,000 accounts
// Written as FGroupID, one group for each class index. The class queries reach the class through
// the group table, so an account whose group has no row there would appear in none of the five.
const int kClassGroups[] = {1, 3, 5, 6, 7};

void exec(const QString& sql) {
  QSqlQuery q(qvDMBase->UniConnection1->database());
  if (!q.exec(sql)) throw EDatabaseError(q.lastError().text());
}

// Sends at most 1000 rows in one insert, which bounds the statement's length. mid cuts the last
// batch short, so 2,500 rows go as 1000, 1000 and 500, and an empty list sends nothing.
void insertRows(const QString& head, const QStringList& rows) {
  for (int i = 0; i < rows.size(); i += 1000) exec(head + rows.mid(i, 1000).join(QLatin1Char(',')));
}

// Accounts 100001.. in five classes, each top-level account with nine children; balances of every
// account for the sixteen months up to the carry's target month (2024-01), and two item rows per
// account in the source and the target month: 100,000 balance and item rows.
void generate() {
  // Balances that came with the account set must go first, or the row count printed by main would
  // be wrong.
  exec(QStringLiteral("delete from t_voucherbalance; delete from t_voucherbalanceitem"));
  QStringList accounts, balances, items;
  // Raised before each use, so the accounts run from 100001 to 105000 without gaps; the balance
  // loop below relies on that.
  int id = 100000;
  for (int cls = 0; cls < 5; ++cls) {
    for (int top = 0; top < kTopPerClass; ++top) {
      const int topId = ++id;
      // Class index 2 and top 7 give 82007. Four digits leave room for 1000 top-level accounts in
      // a class before numbers of two classes would collide.
      const QString topNo = QStringLiteral("8%1").arg(cls * 1000 + top, 4, 10, QLatin1Char('0'));
      // A top-level account has parent 0 and is its own root, which is why its id fills both the
      // first and the root column.
      accounts << QStringLiteral("(%1,'%2','科目%1','科目%1',1,0,%1,0,%3)").arg(topId).arg(topNo).arg(kClassGroups[cls]);
      for (int c = 1; c <= kChildren; ++c) {
        ++id;
        // The child's number extends its parent's, as in 82007.03, and parent and root are both
        // the top-level id, since there are just two levels.
        accounts << QStringLiteral("(%1,'%2.%3','科目%1','科目%4_科目%1',2,%4,%4,1,%5)")
                        .arg(id)
                        .arg(topNo)
                        .arg(c, 2, 10, QLatin1Char('0'))
                        .arg(topId)
                        .arg(kClassGroups[cls]);
      }
    }
  }
  // 5,000 accounts with 3 + 12 + 1 = 16 months make 80,000 balance rows, and two months with two
  // customers make 20,000 item rows. Every balance row closes as it opened, with no debit or
  // credit in between.
  for (int a = 100001; a <= id; ++a) {
    for (QDate month(2022, 10, 1); month <= QDate(2024, 1, 1); month = month.addMonths(1))
      balances << QStringLiteral("(%1,%2,%3,1,1,%4,0,0,%4,%4,0,0,%4)").arg(month.year()).arg(month.month()).arg(a).arg(a % 997);
    // The loop variable is the month alone; 12 belongs to the source year and 1 to the following
    // one.
    for (int m : {12, 1})
      for (int customer : {1, 2})
        items << QStringLiteral("(%1,%2,%3,%4,0,null,0,%5,%5)").arg(m == 12 ? 2023 : 2024).arg(m).arg(a).arg(customer).arg(a % 89);
  }
  insertRows(QStringLiteral("insert into t_VoucherAccount (FID, FNo, FName, FFullName, FLevel, FParentID, FRootID,"
                            " FDetail, FGroupID) values "),
             accounts);
  insertRows(QStringLiteral("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDetail, FCurrencyID,"
                            " FBeginAmountFor, FDebitAmountFor, FCreditAmountFor, FEndAmountFor, FBeginAmount,"
                            " FDebitAmount, FCreditAmount, FEndAmount) values "),
             balances);
  insertRows(QStringLiteral("insert into t_voucherbalanceitem (FYear, FPeriod, FAccountID, FCustomerID, FSupplierID,"
                            " FDeptID, FEmployeeID, FEndAmountFor, FEndAmount) values "),
             items);
}

// Keeps the fastest repeat and not the mean, so a cold cache or a disturbance in one repeat does
// not count. An exception from run passes through and ends the measurement.
double timeMs(const std::function<void()>& run, int repeats = 3) {
  double best = 1e18;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    best = qMin(best, double(t.nsecsElapsed()) / 1e6);
  }
  return best;
}

// The rows are stepped through although nothing is done with them, so that fetching is part of the
// bare time as it is for the windows.
void bareClassQueries() {
  for (int cls = 1; cls <= 5; ++cls) {
    QSqlQuery q(qvDMBase->UniConnection1->database());
    q.prepare(QStringLiteral("select T1.FNo, T1.FName, concat(T1.FNo, ' - ', T1.FName) as FCNo, T1.FID, T1.FParentID,"
                             " ifnull(T1.FDetail, 0) as FDetail, T1.FRefNumber from t_VoucherAccount T1"
                             " left join t_VoucherAccountgroup T2 on T1.FGroupID = T2.FGroupID"
                             " where T2.FGroupClassID = ? order by T1.FNo"));
    q.addBindValue(cls);
    if (!q.exec()) throw EDatabaseError(q.lastError().text());
    while (q.next()) {
    }
  }
}

// Runs the statements with the carry's values, bare, inside a transaction that is rolled back.
void bareCarry(const QStringList& statements) {
  // The same connection as the carry's, so both sides are measured under equal settings.
  QSqlDatabase db = qvDMBase->UniConnection1->database();
  db.transaction();
  for (const QString& sql : statements) {
    QSqlQuery q(db);
    // The values are put into the text of a copy, as the list is const. They must stay equal to
    // the arguments in carry: source month 12 of 2023, target month 1 of 2024, and -1 for the
    // account.
    q.prepare(QString(sql).replace(QStringLiteral(":sy"), QStringLiteral("2023")).replace(QStringLiteral(":sm"), QStringLiteral("12"))
                  .replace(QStringLiteral(":ty"), QStringLiteral("2024")).replace(QStringLiteral(":tm"), QStringLiteral("1"))
                  .replace(QStringLiteral(":acc"), QStringLiteral("-1")));
    if (!q.exec()) throw EDatabaseError(q.lastError().text());
  }
  // Undone, so that each repeat and the other measurements meet the same rows.
  db.rollback();
}

// Rolls back as bareCarry does; without it the second repeat would run on balances already
// carried.
void carry(bool items) {
  TqvTransaction guard(*qvDMBase->UniConnection1);
  const bool ok = items ? CarryItemBalance(-1, QDate(2023, 12, 1)) : CarryAccountBalance(-1, QDate(2023, 12, 1));
  if (!ok) throw EDatabaseError(QStringLiteral("carry failed"));
  guard.rollback();
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, because Qt chooses the platform plugin when that is
  // built. A value set by the caller is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TqvApplication app(argc, argv);
  QTextStream out(stdout);
  try {
    TqvBenchDatabase bench(QStringLiteral("qvbench"));
    generate();
    out << "accounts 5000, balance and item rows 100000\n";

    const double bare = timeMs(bareClassQueries);
    // Building, showing and destroying the window all lie inside the measured call, so each repeat
    // starts with a new one.
    const double window = timeMs([] {
      TFBaseForm_TreeList_Account w;
      w.OperationTypeID = 21;
      w.BillType = qvBillType::VoucherAccount;
      w.show();
    });
    const double picker = timeMs([] {
      // Registered before the picker is opened, since the call that opens it waits for the dialog
      // to be closed.
      WhenShown<QDialog>([](QDialog* d) { d->reject(); });
      PickFromCommonModule(qvBillType::VoucherAccount, 22, QString(), QStringLiteral("Calvetta.dll"));
    });
    out << QStringLiteral("five class queries bare %1 ms; chart window %2 ms (x%3); picker %4 ms (x%5)\n")
               .arg(bare, 0, 'f', 1)
               .arg(window, 0, 'f', 1)
               .arg(window / bare, 0, 'f', 2)
               .arg(picker, 0, 'f', 1)
               .arg(picker / bare, 0, 'f', 2);

    const double accountBare = timeMs([] { bareCarry(CarryAccountStatements()); });
    const double accountCarry = timeMs([] { carry(false); });
    // The item carry is held against both statement lists, the item statements first and the
    // account statements after them.
    const double itemBare = timeMs([] { bareCarry(CarryItemStatements() + CarryAccountStatements()); });
    const double itemCarry = timeMs([] { carry(true); });
    out << QStringLiteral("account carry %1 ms against %2 ms bare (x%3); item carry %4 ms against %5 ms bare (x%6)\n")
               .arg(accountCarry, 0, 'f', 1)
               .arg(accountBare, 0, 'f', 1)
               .arg(accountCarry / accountBare, 0, 'f', 2)
               .arg(itemCarry, 0, 'f', 1)
               .arg(itemBare, 0, 'f', 1)
               .arg(itemCarry / itemBare, 0, 'f', 2);
  } catch (const std::exception& e) {
    QTextStream(stderr) << "bench_basedata: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
