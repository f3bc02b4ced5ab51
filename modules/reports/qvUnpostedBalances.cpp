/*
 * Rebuilds account and item balances for the months from the open period on, as if their vouchers
 * were posted. BuildUnpostedBalances settles the range of months, CreateTables copies the posted
 * balances before it and the voucher lines within it, and Month then runs once per period. Each
 * month starts from the closing balances of the month before, adds its lines, sums accounts into
 * their parents and is appended to tmp_Balance and tmp_balanceitem. The months must therefore run
 * in ascending order without gaps. The state passed between the steps lives in the work tables,
 * not in the class.
 */
#include "qvUnpostedBalances.h"

#include "qvAccountDirection.h"
#include "qvReportPeriods.h"

namespace {

// The zero defaults matter: a new row states only its period and account, so it opens at 0, and a
// carried row without lines keeps 0 for debit and credit. FID is never null in a stored row, which
// is why the left joins below test "FID is null" to find what has no row yet.
const QString BalanceColumns = QStringLiteral(
    "FID int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, FYear int(11), Fperiod int(11), FAccountID int(11), "
    "FBeginAmount decimal(28,6) DEFAULT 0, FDebitAmount decimal(28,6) DEFAULT 0, FCreditAmount decimal(28,6) DEFAULT 0, "
    "FEndAmount decimal(28,6) DEFAULT 0");
const QString ItemColumns = QStringLiteral(
    ", FCustomerID int(11) DEFAULT NULL, FSupplierID int(11) DEFAULT NULL, FDeptID int(11) DEFAULT NULL, "
    "FEmployeeID int(11) DEFAULT NULL");
const QString ItemIds = QStringLiteral("FCustomerID,FSupplierID,FDeptID,FEmployeeID");

class Rebuild {
public:
  // Accounts sets neither flag, AccountsAndItems sets withItems alone, and Items sets both, so the
  // account tables are skipped under itemsOnly and the item tables are built whenever withItems is
  // set. The runner is held by reference and must outlive the rebuild.
  Rebuild(TqvReportRunner& runner, TqvUnpostedParts parts)
      : r(runner), itemsOnly(parts == TqvUnpostedParts::Items), withItems(parts != TqvUnpostedParts::Accounts) {}

  QString T(const char* name) { return r.Table(QString::fromLatin1(name)); }

  // tmp_Acount decides which accounts take part, so it is filled first: the posted balances and
  // the voucher lines are both joined to it. The account condition is appended to a select on
  // t_voucheraccount alone, so its columns need no alias.
  void CreateTables(const TqvSqlFragment& accountCondition, const TqvSqlFragment& itemCondition, int open, int last) {
    r.CreateTable(QStringLiteral("tmp_Acount"), QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FDetailID int DEFAULT 0, Fno varchar(200)"));
    r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FAccountID,FDetailID,Fno) select FID as FAccountID,FDetailID,Fno "
                                         "from t_voucheraccount  where FID>0 ").arg(T("tmp_Acount"))) +
           accountCondition);
    if (!itemsOnly) {
      // The accounts' descendants belong to the rebuild too (all accounts are in it already when
      // no condition narrows them).
      r.CreateTable(QStringLiteral("tmp_Acount1"), QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FDetailID int DEFAULT 0, Fno varchar(200)"));
      // tmp_Acount1 keeps the accounts the condition picked, so the next statement can read them
      // while it adds their descendants to tmp_Acount. The insert ignores duplicates because an
      // account can be reached twice: if "1001" and "1001.01" were both picked, "1001.01.02" is
      // below each, and "1001.01" is in the table already.
      r.Exec(QStringLiteral("insert into %1 select * from %2").arg(T("tmp_Acount1"), T("tmp_Acount")));
      if (!accountCondition.IsEmpty())
        r.Exec(QStringLiteral("insert ignore into %1 (FAccountID,FDetailID,Fno) select a.FID,a.FDetailID,a.Fno from t_voucheraccount a "
                              "join %2 b on left(a.Fno,char_length(b.Fno)+1)=concat(b.Fno,'.') where a.FID>0")
                   .arg(T("tmp_Acount"), T("tmp_Acount1")));
      // The month tables carry no period key: every reader picks months by FYear*100+Fperiod, which
      // cannot use one, and keeping it costs each appended month a keyed insert per row.
      r.CreateTable(QStringLiteral("tmp_Balance"), BalanceColumns, TqvWorkEngine::Disk);
      r.CreateTable(QStringLiteral("tmp_Balance_one"), BalanceColumns + QStringLiteral(", KEY (FAccountID)"), TqvWorkEngine::Disk);
      // Only months before the open period are taken from the posted balances. The last of them
      // supplies the opening balances of the first rebuilt month, and the earlier ones let a
      // reader find the whole history in one table.
      r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) "
                            "select B.FYear,B.FPeriod,B.FAccountID,B.FBeginAmount,B.FDebitAmount,B.FCreditAmount,B.FEndAmount "
                            "from t_voucherbalance B join %2 A on A.FAccountID=B.FAccountID where B.FYear*100+B.FPeriod<%3")
                 .arg(T("tmp_Balance"), T("tmp_Acount"))
                 .arg(open));
    }
    CopyLines(itemCondition, open, last);
    if (!withItems) return;
    r.CreateTable(QStringLiteral("tmp_balanceitem"), BalanceColumns + ItemColumns, TqvWorkEngine::Disk);
    r.CreateTable(QStringLiteral("tmp_balanceitem_one"), BalanceColumns + ItemColumns + QStringLiteral(", KEY (FAccountID)"), TqvWorkEngine::Disk);
    // The item condition is added here and to the voucher lines alike, so opening balances and
    // movements cover the same items. Missing item ids are copied as they are, null included,
    // which ItemMonth has to allow for.
    r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID,%3,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) "
                                         "select B.FYear,B.FPeriod,B.FAccountID,%4,B.FBeginAmount,B.FDebitAmount,B.FCreditAmount,"
                                         "B.FEndAmount from t_VoucherBalanceItem B join %2 A on A.FAccountID=B.FAccountID "
                                         "where B.FID>0 and B.FYear*100+B.FPeriod<%5")
                              .arg(T("tmp_balanceitem"), T("tmp_Acount"), ItemIds,
                                   QStringLiteral("B.FCustomerID,B.FSupplierID,B.FDeptID,B.FEmployeeID"))
                              .arg(open)) +
           itemCondition);
  }

  // The lines of the months rebuilt, whatever their vouchers' state, read once in one statement:
  // a voucher saved at another workstation meanwhile is in every month's figures or in none, also
  // when its save moved it to another month. From the months' vouchers to their lines, as the
  // period index finds them: left to itself the optimiser walks from the accounts to every line of
  // the year. With it, each account's side, which the month sums take by a join (a join to
  // t_voucheraccount itself would hold its rows until the build ends).
  void CopyLines(const TqvSqlFragment& itemCondition, int open, int last) {
    r.CreateTable(QStringLiteral("tmp_unLines"),
                  QStringLiteral("Fperiod int, FAccountID int, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int, "
                                 "FDebitAmount decimal(28,6), FCreditAmount decimal(28,6), KEY (Fperiod)"),
                  TqvWorkEngine::Disk);
    // The range is given twice. The bare FYear can be served by an index, while the computed
    // period cannot but cuts to the exact months: for 202411 to 202502 the first keeps 2024 and
    // 2025, the second drops what lies outside the four months. Null item ids become 0, so that
    // lines without an item group together and compare with "=". The insert names no columns, so
    // the select must keep the table's column order.
    r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 select VF.FYear*100+VF.FPeriod,VL.FAccountID,ifnull(VL.FCustomerID,0),"
                                         "ifnull(VL.FSupplierID,0),ifnull(VL.FDeptID,0),ifnull(VL.FEmployeeID,0),ifnull(VL.FDebitAmount,0),"
                                         "ifnull(VL.FCreditAmount,0) from t_VoucherForm VF FORCE INDEX (idx_Period) STRAIGHT_JOIN "
                                         "t_VoucherList VL FORCE INDEX (idx_FormID) on VL.FFormID=VF.FID STRAIGHT_JOIN %2 A on "
                                         "A.FAccountID=VL.FAccountID where VF.FYear between %3 and %4 and VF.FYear*100+VF.FPeriod "
                                         "between %5 and %6")
                              .arg(T("tmp_unLines"), T("tmp_Acount"))
                              .arg(qvPeriodYear(open))
                              .arg(qvPeriodYear(last))
                              .arg(open)
                              .arg(last)) +
           itemCondition);
    r.CreateTable(QStringLiteral("tmp_unSide"), QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FSide int"));
    // FSide is the factor a movement is multiplied by in the closing balance. From an opening of
    // 100 with debit 30 and credit 50, a side of 1 gives 100+30-50=80 and a side of -1 gives
    // 100-30+50=120.
    r.Exec(QStringLiteral("insert into %1 select a.FID,%2 from t_voucheraccount a").arg(T("tmp_unSide"), AccountDirectionSql(QStringLiteral("a"))));
  }

  // Builds one period in the "_one" tables and appends it to the full ones. It finds its opening
  // balances among the rows of the period before, which are posted rows for the first month and
  // rows appended by the previous call for the others. Calling it twice for a period would append
  // that period twice.
  void Month(int period) {
    const int y = qvPeriodYear(period), m = qvPeriodMonth(period);
    const int prev = qvPeriodAdd(period, -1);
    // Carry the closing balances of the month before.
    if (!itemsOnly) {
      r.Exec(QStringLiteral("delete from %1").arg(T("tmp_Balance_one")));
      // The closing balance is written as both opening and closing, so an account without movement
      // is already finished. Accounts that closed at zero are not carried; they get a row again
      // only when the month has lines for them or for accounts below them.
      r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID,FBeginAmount,FEndAmount) select %3,%4,FAccountID,FEndAmount,"
                            "FEndAmount from %2 where FYear*100+Fperiod=%5 and ifnull(FEndAmount,0)<>0")
                 .arg(T("tmp_Balance_one"), T("tmp_Balance"))
                 .arg(y)
                 .arg(m)
                 .arg(prev));
    }
    if (withItems) {
      r.Exec(QStringLiteral("delete from %1").arg(T("tmp_balanceitem_one")));
      r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID,%3,FBeginAmount,FEndAmount) select %4,%5,FAccountID,%3,"
                            "FEndAmount,FEndAmount from %2 where FYear*100+Fperiod=%6 and ifnull(FEndAmount,0)<>0")
                 .arg(T("tmp_balanceitem_one"), T("tmp_balanceitem"), ItemIds)
                 .arg(y)
                 .arg(m)
                 .arg(prev));
    }

    // The month's voucher lines.
    r.CreateTable(QStringLiteral("tmp_BillAct"),
                  QStringLiteral("FAccountID int, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int, "
                                 "FDebitAmount decimal(28,6), FCreditAmount decimal(28,6), KEY (FAccountID)"),
                  TqvWorkEngine::Disk);
    // One month's lines are set apart because the account sums, the search for new accounts and
    // the item sums all read them. tmp_unLines stores the period as year and month together, so
    // the number is compared directly.
    r.Exec(QStringLiteral("insert into %1 select FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,FDebitAmount,FCreditAmount "
                          "from %2 where Fperiod=%3")
               .arg(T("tmp_BillAct"), T("tmp_unLines"))
               .arg(period));
    if (!itemsOnly) {
      r.CreateTable(QStringLiteral("tmp_unAct"), QStringLiteral("FAccountID int NOT NULL PRIMARY KEY"));
      // The month's accounts first, once each: matching every line with the carried rows costs a
      // second a month at 200,000 vouchers.
      r.Exec(QStringLiteral("insert ignore into %1 select b.FAccountID from (select distinct FAccountID from %2) b left join %3 o "
                            "on o.FAccountID=b.FAccountID where o.FID is null")
                 .arg(T("tmp_unAct"), T("tmp_BillAct"), T("tmp_Balance_one")));
      r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID) select %3,%4,FAccountID from %2")
                 .arg(T("tmp_Balance_one"), T("tmp_unAct"))
                 .arg(y)
                 .arg(m));
      // The closing balance is computed from the sums in s, not from the debit and credit columns
      // being set, so it does not depend on the order in which the server makes the assignments.
      r.Exec(QStringLiteral("update %1 o join (select FAccountID,sum(FDebitAmount) d,sum(FCreditAmount) c from %2 group by FAccountID) s "
                            "on s.FAccountID=o.FAccountID join %3 a on a.FAccountID=o.FAccountID set o.FDebitAmount=s.d,"
                            "o.FCreditAmount=s.c,o.FEndAmount=ifnull(o.FBeginAmount,0)+s.d*a.FSide-s.c*a.FSide")
                 .arg(T("tmp_Balance_one"), T("tmp_BillAct"), T("tmp_unSide")));
    }
    if (withItems) ItemMonth(y, m);
    // The drop has to follow ItemMonth, which still reads tmp_BillAct. It also comes before
    // RollUp, whose tmp_UnAct differs from tmp_unAct only in case and is the same table on a
    // server that ignores case in table names.
    for (const char* t : {"tmp_BillAct", "tmp_unAct", "tmp_unActItem"}) r.DropTable(QString::fromLatin1(t));

    // RollUp needs the accounts' own movements in place and must finish before the month is
    // appended, since the next month takes the parents' opening balances from the appended rows.
    // Item balances are not rolled up.
    if (!itemsOnly) RollUp(y, m);

    // Append the month.
    if (!itemsOnly)
      r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) "
                            "select %3,%4,FAccountID,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount from %2")
                 .arg(T("tmp_Balance"), T("tmp_Balance_one"))
                 .arg(y)
                 .arg(m));
    if (withItems)
      r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID,%3,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) "
                            "select %4,%5,FAccountID,%3,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount from %2")
                 .arg(T("tmp_balanceitem"), T("tmp_balanceitem_one"), ItemIds)
                 .arg(y)
                 .arg(m));
  }

  // The month's item rows: the carried ones take the month's lines of their combination, new
  // combinations get a row.
  void ItemMonth(int y, int m) {
    // The ids in s are never null, but a row copied from the posted balances may hold null for an
    // item it does not have. Without ifnull on that side, a carried row with customer 7 and no
    // supplier would not match the lines summed as (7,0,0,0), and a second row would be opened for
    // the same combination.
    const QString match = QStringLiteral("o.FAccountID=s.FAccountID and ifnull(o.FCustomerID,0)=s.FCustomerID and "
                                         "ifnull(o.FSupplierID,0)=s.FSupplierID and ifnull(o.FDeptID,0)=s.FDeptID and "
                                         "ifnull(o.FEmployeeID,0)=s.FEmployeeID");
    // The month's lines summed per account and item combination, for accounts with FDetailID above
    // 0 only. The text is used twice, first to find combinations without a row and then to fill
    // the amounts, so both steps see the same groups.
    const QString itemSums = QStringLiteral("(select b.FAccountID,%1,sum(b.FDebitAmount) d,sum(b.FCreditAmount) c from %2 b "
                                            "join %3 A on A.FAccountID=b.FAccountID where A.FDetailID>0 group by b.FAccountID,%1)")
                                 .arg(ItemIds, T("tmp_BillAct"), T("tmp_Acount"));
    r.CreateTable(QStringLiteral("tmp_unActItem"),
                  QStringLiteral("FAccountID int, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int"), TqvWorkEngine::Disk);
    r.Exec(QStringLiteral("insert into %1 select s.FAccountID,s.FCustomerID,s.FSupplierID,s.FDeptID,s.FEmployeeID from %2 s "
                          "left join %3 o on %4 where o.FID is null")
               .arg(T("tmp_unActItem"), itemSums, T("tmp_balanceitem_one"), match));
    r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID,%3) select %4,%5,FAccountID,%3 from %2")
               .arg(T("tmp_balanceitem_one"), T("tmp_unActItem"), ItemIds)
               .arg(y)
               .arg(m));
    // Runs after the new combinations have their rows, so carried and new ones are filled by the
    // same statement; a new one starts from an opening of 0.
    r.Exec(QStringLiteral("update %1 o join %2 s on %3 join %4 a on a.FAccountID=o.FAccountID set o.FDebitAmount=s.d,"
                          "o.FCreditAmount=s.c,o.FEndAmount=ifnull(o.FBeginAmount,0)+s.d*a.FSide-s.c*a.FSide")
               .arg(T("tmp_balanceitem_one"), itemSums, match, T("tmp_unSide")));
  }

  // Parents take the sums of their children, from the deepest level up.
  void RollUp(int y, int m) {
    const int deepest = r.Value(QStringLiteral("select ifnull(max(a.FLevel),0) from %1 o join t_voucheraccount a on a.FID=o.FAccountID")
                                    .arg(T("tmp_Balance_one")))
                            .toInt();
    // Each level is summed into the one above, so a parent's figures are complete before they are
    // summed in turn. Level 1 has no parent, which is why the loop stops at 2; an empty month
    // gives a deepest level of 0 and skips it.
    for (int level = deepest; level >= 2; --level) {
      r.CreateTable(QStringLiteral("tmp_Balance_one1"),
                    QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FDebitAmount decimal(28,6), FCreditAmount decimal(28,6)"));
      r.Exec(QStringLiteral("insert into %1 select a.FParentID,sum(o.FDebitAmount),sum(o.FCreditAmount) from %2 o join t_voucheraccount a "
                            "on a.FID=o.FAccountID where a.FLevel=%3 and ifnull(a.FParentID,0)>0 group by a.FParentID")
                 .arg(T("tmp_Balance_one1"), T("tmp_Balance_one"))
                 .arg(level));
      r.CreateTable(QStringLiteral("tmp_UnAct"), QStringLiteral("FAccountID int NOT NULL PRIMARY KEY"));
      // A parent may have had neither a carried balance nor lines of its own. It gets a row here,
      // and being in tmp_Balance_one it is then counted when its own level is summed.
      r.Exec(QStringLiteral("insert into %1 select s.FAccountID from %2 s left join %3 o on o.FAccountID=s.FAccountID where o.FID is null")
                 .arg(T("tmp_UnAct"), T("tmp_Balance_one1"), T("tmp_Balance_one")));
      r.Exec(QStringLiteral("insert into %1 (FYear,Fperiod,FAccountID) select %3,%4,FAccountID from %2")
                 .arg(T("tmp_Balance_one"), T("tmp_UnAct"))
                 .arg(y)
                 .arg(m));
      // Debit and credit are replaced by the children's sums, not added to: children with debits
      // of 30 and 20 give their parent 50. The opening stays the parent's own carried balance, so
      // the children's openings are not summed, and the closing follows from it with the parent's
      // side.
      r.Exec(QStringLiteral("update %1 o join %2 s on s.FAccountID=o.FAccountID join %3 a on a.FAccountID=o.FAccountID "
                            "set o.FDebitAmount=s.FDebitAmount,o.FCreditAmount=s.FCreditAmount,"
                            "o.FEndAmount=ifnull(o.FBeginAmount,0)+s.FDebitAmount*a.FSide-s.FCreditAmount*a.FSide")
                 .arg(T("tmp_Balance_one"), T("tmp_Balance_one1"), T("tmp_unSide")));
    }
  }

private:
  TqvReportRunner& r;
  bool itemsOnly;  // no account balances
  bool withItems;  // item balances too
};

}  // namespace

// A false answer comes before any work table is made, so the caller must then read the posted
// balance tables and not tmp_Balance or tmp_balanceitem.
bool BuildUnpostedBalances(TqvReportRunner& runner, TqvUnpostedParts parts, const TqvSqlFragment& accountCondition,
                           const TqvSqlFragment& itemCondition, const QDate& endDate, const QDate& accDate) {
  const int open = qvPeriodOf(accDate);
  const int end = qvPeriodOf(endDate);
  if (qvPeriodAdd(open, -1) >= end) return false;  // the range ends before the open period
  const QVariant latest = runner.Value(QStringLiteral("select max(FDate) from t_VoucherForm"));
  // Without a voucher date the last month is set just before the open one, which the test below
  // turns into false. Otherwise the earlier of the latest voucher's month and the report's end
  // wins: open 202411, end 202502 and a latest voucher in 202501 rebuild three months, 202411 to
  // 202501.
  int last = latest.isNull() || !latest.toDate().isValid() ? qvPeriodAdd(open, -1) : qvPeriodOf(latest.toDate());
  if (end < last) last = end;
  if (open > last) return false;
  Rebuild rebuild(runner, parts);
  rebuild.CreateTables(accountCondition, itemCondition, open, last);
  // Stepping goes through qvPeriodAdd because periods are not consecutive numbers: 202412 is
  // followed by 202501.
  for (int period = open; period <= last; period = qvPeriodAdd(period, 1)) rebuild.Month(period);
  return true;
}
