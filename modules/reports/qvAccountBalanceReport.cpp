/*
 * Computes opening, period, year and closing amounts per account and, on request, per item
 * combination, on a debit and a credit side. The selected accounts and any copy of unposted
 * vouchers are prepared first. Each later step then inserts partial rows into tmp_table that fill
 * only its own pair of columns, so those steps just add up. Finish must come last: it sums the
 * partial rows into tmp_table2, derives the closing amounts and returns the footer totals with the
 * text of a select over that table.
 */
#include "qvAccountBalanceReport.h"

#include "qvAccountDirection.h"
#include "qvQuery.h"
#include "qvReportFormat.h"
#include "qvUnpostedCopy.h"
#include "qvVoucherMovements.h"

namespace {

// Paired by position with ItemValues in the inserts, so the two lists must keep the same order.
const QString Items = QStringLiteral("FCustomerID,FSupplierID,FDeptID,FEmployeeID");
// Tells an item row from an account's own row. NULL and 0 both mean no item; %1 is the table
// alias.
const QString HasItem = QStringLiteral("(ifnull(%1.FCustomerID,0)<>0 or ifnull(%1.FSupplierID,0)<>0 or ifnull(%1.FDeptID,0)<>0 or "
                                       "ifnull(%1.FEmployeeID,0)<>0)");
// Turns NULL into 0, so that rows differing only in that fall into one group.
const QString ItemValues = QStringLiteral("ifnull(%1.FCustomerID,0),ifnull(%1.FSupplierID,0),ifnull(%1.FDeptID,0),ifnull(%1.FEmployeeID,0)");

class Build {
public:
  Build(TqvReportRunner& r, const TqvAccountBalanceConditions& c, const TqvReportPeriods& p, int firstYear)
      : r(r), c(c), p(p), firstYear(firstYear) {}

  TqvReportResult Run() {
    // The primary key allows one row per account, so joining this table narrows a statement to the
    // selected accounts without ever doubling an amount.
    r.CreateTable(QStringLiteral("tmp_ab_accounts"),
                  QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FDC int, FLevel int, FNo varchar(100)"));
    // The direction as posting counts it, so every statement below reads 1 or -1.
    r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 select ACC.FID,%2,ACC.FLevel,ACC.FNo from t_voucheraccount ACC "
                                         "where ACC.FLevel <= %3")
                              .arg(T("tmp_ab_accounts"), AccountDirectionSql(QStringLiteral("ACC")))
                              .arg(c.depth)) +
           qvCodeRange(QStringLiteral("ACC.FNo"), c.codeFrom, c.codeTo));
    // The defaults of 0 let a step name only the two columns it fills; item columns left out make
    // the row an account row.
    const QString amounts = QStringLiteral("FDBeginAmount decimal(28,6) default 0, FCBeginAmount decimal(28,6) default 0, "
                                           "FDPeriodAmount decimal(28,6) default 0, FCPeriodAmount decimal(28,6) default 0, "
                                           "FDYearAmount decimal(28,6) default 0, FCYearAmount decimal(28,6) default 0, "
                                           "FDEndAmount decimal(28,6) default 0, FCEndAmount decimal(28,6) default 0, "
                                           "FCustomerID int default 0, FSupplierID int default 0, FDeptID int default 0, "
                                           "FEmployeeID int default 0");
    r.CreateTable(QStringLiteral("tmp_table"), QStringLiteral("FID int(11) NOT NULL AUTO_INCREMENT primary key, FAccountID int default 0, ") + amounts,
                  TqvWorkEngine::Disk);
    r.CreateTable(QStringLiteral("tmp_table2"), QStringLiteral("FID int(11) NOT NULL AUTO_INCREMENT primary key, FAccountID int default 0, ") + amounts,
                  TqvWorkEngine::Disk);
    // One row of zeros per selected account, so that an account without balances or vouchers still
    // appears if the filters keep it.
    r.Exec(QStringLiteral("insert into %1 (FAccountID) select FAccountID from %2").arg(T("tmp_table"), T("tmp_ab_accounts")));
    if (c.unposted) {
      // Has to precede Opening and Movements, which hand this copy on to the voucher queries.
      unpostedLines = qvCopyUnpostedLines(r, QStringLiteral("tmp_ab_unposted"), p.E);
      // The item rows read the lines once per source; the accounts' movements read the copy itself.
      if (c.itemDetail) sources = qvVoucherSources(r, unpostedLines);
    }

    Opening();
    Movements(p.S, QStringLiteral("FDPeriodAmount"), QStringLiteral("FCPeriodAmount"));
    // Movements leaves period p.O out when it reads the balance tables, so its amounts are added
    // separately here.
    if (p.S <= p.O) InitRows(QStringLiteral("FBeginAmount"), true);
    Movements(p.J, QStringLiteral("FDYearAmount"), QStringLiteral("FCYearAmount"));
    // Only for a range ending in the first year. With range false the column name is not used, so
    // none is given.
    if (qvPeriodYear(p.E) == firstYear) InitRows(QString(), false);
    return Finish();
  }

private:
  QString T(const char* name) { return r.Table(QString::fromLatin1(name)); }
  QString T(const QString& name) { return r.Table(name); }
  // The range's voucher lines of a source as VL, their vouchers as VF.
  static QString Lines(const TqvVoucherSource& source, int from, int to) {
    // Year x 100 + period makes one sortable number: period 3 of 2026 is 202603, so a range may
    // cross a year's end. All conditions sit in the ON clause, which lets the caller append
    // another join and its own where.
    return QStringLiteral("%1 VL join %2 VF on VF.FID=VL.FFormID and VF.FYear*100+VF.FPeriod between %3 and %4%5")
        .arg(source.lines, source.forms)
        .arg(from)
        .arg(to)
        .arg(source.Posted());
  }

  // Balance-table rows of the selected accounts (and, for items, rows with an item) into columns.
  void FromBalances(bool items, const QString& where, const QString& debitExpr, const QString& creditExpr, const QString& debitColumn,
                    const QString& creditColumn) {
    const QString table = items ? QStringLiteral("t_VoucherBalanceItem") : QStringLiteral("t_voucherbalance");
    // The first arg call fills %1 to %9 and the second %10 to %12, so no value put in first may
    // contain a marker of its own. Without items the group is the account alone; with items it is
    // the account and its item combination.
    r.Exec(QStringLiteral("insert into %1 (FAccountID,%2%3,%4) select B.FAccountID,%5%6,%7 from %8 B join %9 A on A.FAccountID=B.FAccountID "
                          "where %10%11 group by B.FAccountID%12")
               .arg(T("tmp_table"), items ? Items + QLatin1Char(',') : QString(), debitColumn, creditColumn,
                    items ? ItemValues.arg(QStringLiteral("B")) + QLatin1Char(',') : QString(),
                    QStringLiteral("sum(%1)").arg(debitExpr), QStringLiteral("sum(%1)").arg(creditExpr), table, T("tmp_ab_accounts"))
               .arg(where, items ? QStringLiteral(" and ") + HasItem.arg(QStringLiteral("B")) : QString(),
                    items ? QLatin1Char(',') + ItemValues.arg(QStringLiteral("B")) : QString()));
  }

  // Voucher lines of the range: per account rolled up (and, for items, per item combination).
  void FromVouchers(int from, int to, bool net, const QString& debitColumn, const QString& creditColumn) {
    // Every call uses the same table name, so its rows must be consumed before FromVouchers runs
    // again, as the insert below does.
    qvBuildVoucherMovements(r, QStringLiteral("tmp_AccountBalance"), from, to, c.unposted, {}, unpostedLines);
    // Net mode puts the difference on the account's own side. For a credit account (-1) with debit
    // 30 and credit 100, (30 - 100) x -1 = 70 goes to the credit column and 0 to the debit column.
    // Otherwise both amounts are kept in full.
    const QString d = net ? QStringLiteral("case when A.FDC=1 then (M.FDebitAmount-M.FCreditAmount)*A.FDC else 0 end")
                          : QStringLiteral("M.FDebitAmount");
    const QString cr = net ? QStringLiteral("case when A.FDC=-1 then (M.FDebitAmount-M.FCreditAmount)*A.FDC else 0 end")
                           : QStringLiteral("M.FCreditAmount");
    r.Exec(QStringLiteral("insert into %1 (FAccountID,%2,%3) select M.FAccountID,%4,%5 from %6 M join %7 A on A.FAccountID=M.FAccountID")
               .arg(T("tmp_table"), debitColumn, creditColumn, d, cr, T("tmp_AccountBalance"), T("tmp_ab_accounts")));
    if (!c.itemDetail) return;
    // The same netting, but over sums, because these rows come straight from voucher lines; A.FDC
    // is in the group by since it is used outside the sums.
    const QString di = net ? QStringLiteral("case when A.FDC=1 then sum(ifnull(VL.FDebitAmount,0)-ifnull(VL.FCreditAmount,0))*A.FDC else 0 end")
                           : QStringLiteral("sum(ifnull(VL.FDebitAmount,0))");
    const QString ci = net ? QStringLiteral("case when A.FDC=-1 then sum(ifnull(VL.FDebitAmount,0)-ifnull(VL.FCreditAmount,0))*A.FDC else 0 end")
                           : QStringLiteral("sum(ifnull(VL.FCreditAmount,0))");
    // One insert per source; rows of the same account and items from different sources are merged
    // later in Finish.
    for (const TqvVoucherSource& source : sources)
      r.Exec(QStringLiteral("insert into %1 (FAccountID,%2,%3,%4) select VL.FAccountID,%5,%6,%7 from %8 join %9 A on A.FAccountID=VL.FAccountID "
                            "where %10 group by VL.FAccountID,A.FDC,%11")
                 .arg(T("tmp_table"), Items, debitColumn, creditColumn, ItemValues.arg(QStringLiteral("VL")), di, ci, Lines(source, from, to),
                      T("tmp_ab_accounts"))
                 .arg(HasItem.arg(QStringLiteral("VL")), ItemValues.arg(QStringLiteral("VL"))));
  }

  void Opening() {
    // The balance holds one closing amount per row; the account's direction decides whether it
    // counts as debit or credit opening, and the other side gets 0.
    const QString onSide = QStringLiteral("case when A.FDC=%1 then ifnull(B.FEndAmount,0) else 0 end");
    // Either one period's closing amount is the whole opening, or it is the base to which the net
    // vouchers from p.A to p.P are added below.
    const int from = p.S <= p.A ? p.P : p.L;
    for (bool items : {false, true}) {
      if (items && !c.itemDetail) continue;
      FromBalances(items, QStringLiteral("B.FYear*100+B.FPeriod=%1").arg(from), onSide.arg(1), onSide.arg(-1), QStringLiteral("FDBeginAmount"),
                   QStringLiteral("FCBeginAmount"));
    }
    if (p.S > p.A) FromVouchers(p.A, p.P, true, QStringLiteral("FDBeginAmount"), QStringLiteral("FCBeginAmount"));
  }

  void Movements(int from, const QString& debitColumn, const QString& creditColumn) {
    // Beyond p.L the whole stretch is taken from vouchers, and the return keeps balance rows from
    // being added on top of the same movements.
    if (p.E > p.L) {
      FromVouchers(from, p.E, false, debitColumn, creditColumn);
      return;
    }
    for (bool items : {false, true}) {
      if (items && !c.itemDetail) continue;
      // Movements are summed on both sides without netting. Period p.O is skipped because InitRows
      // supplies it.
      FromBalances(items, QStringLiteral("B.FYear*100+B.FPeriod between %1 and %2 and B.FYear*100+B.FPeriod<>%3").arg(from).arg(p.E).arg(p.O),
                   QStringLiteral("ifnull(B.FDebitAmount,0)"), QStringLiteral("ifnull(B.FCreditAmount,0)"), debitColumn, creditColumn);
    }
  }

  // The opening-balance period's rows: its opening into the opening columns and its movements into
  // the range's columns (range), or its movements into the year's columns (year).
  void InitRows(const QString& beginColumn, bool range) {
    for (bool items : {false, true}) {
      if (items && !c.itemDetail) continue;
      const QString where = QStringLiteral("B.FYear*100+B.FPeriod=%1").arg(p.O);
      if (range) {
        // arg fills the lowest marker first, so the side goes in before the column name.
        const QString onSide = QStringLiteral("case when A.FDC=%1 then ifnull(B.%2,0) else 0 end");
        FromBalances(items, where, onSide.arg(1).arg(beginColumn), onSide.arg(-1).arg(beginColumn), QStringLiteral("FDBeginAmount"),
                     QStringLiteral("FCBeginAmount"));
      }
      FromBalances(items, where, QStringLiteral("ifnull(B.FDebitAmount,0)"), QStringLiteral("ifnull(B.FCreditAmount,0)"),
                   range ? QStringLiteral("FDPeriodAmount") : QStringLiteral("FDYearAmount"),
                   range ? QStringLiteral("FCPeriodAmount") : QStringLiteral("FCYearAmount"));
    }
  }

  // The closing amount follows the account's direction. A credit account opening at 100 with
  // period debit 30 and credit 50 closes at 100 - (50 - 30) x -1 = 120 in the credit column, with
  // 0 in the debit column.
  TqvReportResult Finish() {
    const QString columns = QStringLiteral("FDBeginAmount,FCBeginAmount,FDPeriodAmount,FCPeriodAmount,FDYearAmount,FCYearAmount");
    // Merges the partial rows into one per account and item combination. With item detail the
    // account's own row still holds the full amount, and its item rows break that amount down.
    r.Exec(QStringLiteral("insert into %1 (FAccountID,%3,%4) select FAccountID,%5,%4 from %2 group by FAccountID,%4")
               .arg(T("tmp_table2"), T("tmp_table"), columns, Items,
                    QStringLiteral("sum(ifnull(FDBeginAmount,0)),sum(ifnull(FCBeginAmount,0)),sum(ifnull(FDPeriodAmount,0)),"
                                   "sum(ifnull(FCPeriodAmount,0)),sum(ifnull(FDYearAmount,0)),sum(ifnull(FCYearAmount,0))")));
    // Each account closes on its own side.
    r.Exec(QStringLiteral("update %1 T join %2 A on A.FAccountID=T.FAccountID set "
                          "T.FDEndAmount=case when A.FDC=1 then T.FDBeginAmount+(T.FDPeriodAmount-T.FCPeriodAmount)*A.FDC else 0 end,"
                          "T.FCEndAmount=case when A.FDC=-1 then T.FCBeginAmount-(T.FCPeriodAmount-T.FDPeriodAmount)*A.FDC else 0 end")
               .arg(T("tmp_table2"), T("tmp_ab_accounts")));

    // Used for both the totals and the returned rows, so the footer leaves out whatever the list
    // leaves out. Each filter tests a single row, so an item row can drop out while its account
    // stays.
    QString filters;
    if (!c.keepZeroBalance) filters += QStringLiteral(" and (IfNull(T1.FDEndAmount,0) <> 0 or IfNull(T1.FCEndAmount,0) <> 0) ");
    if (!c.keepNoPeriodMovement) filters += QStringLiteral(" and (IfNull(T1.FDPeriodAmount,0) <> 0 or IfNull(T1.FCPeriodAmount,0) <> 0) ");
    if (!c.keepNoYearMovement) filters += QStringLiteral(" and (IfNull(T1.FDYearAmount,0) <> 0 or IfNull(T1.FCYearAmount,0) <> 0) ");
    // "没有业务发生" (期初、本年累计): neither an opening balance nor any movement this year; an
    // account with this year's movement stays, whatever its opening.
    if (!c.keepNoOpening)
      filters += QStringLiteral(" and (IfNull(T1.FDBeginAmount,0) <> 0 or IfNull(T1.FCBeginAmount,0) <> 0 or IfNull(T1.FDYearAmount,0) <> 0"
                                " or IfNull(T1.FCYearAmount,0) <> 0 or IfNull(T1.FDPeriodAmount,0) <> 0 or IfNull(T1.FCPeriodAmount,0) <> 0) ");

    TqvReportResult result;
    // The order ties three things together: the summed columns, the result fields read by index
    // and the parameter names.
    static const char* totals[] = {"DBegin", "CBegin", "DPeriod", "CPeriod", "DYear", "CYear", "DEnd", "CEnd"};
    QStringList sums;
    for (const char* t : totals) sums << QStringLiteral("sum(T1.F%1Amount)").arg(QLatin1String(t));
    TqvQuery q(r.Query()->Connection());
    // Only level 1 rows without an item are added: the amounts of lower levels are already rolled
    // up into them, and item rows repeat part of their account.
    r.Open(&q, QStringLiteral("select %1 from %2 T1 join t_voucheraccount T2 on T2.FID=T1.FAccountID where T2.FLevel=1 and not %3%4")
                   .arg(sums.join(QLatin1Char(',')), T("tmp_table2"), HasItem.arg(QStringLiteral("T1")), filters));
    // The footer's totals in the money format of the rows above them.
    for (int i = 0; i < 8; ++i)
      result.parameters << qMakePair(QStringLiteral("p%1Amount").arg(QLatin1String(totals[i])),
                                     qvFormatDecimal(TqvDecimal::fromVariant(q.FieldValue(0, i)), QStringLiteral("#,##0.00")));

    // Three blanks for every three levels begun below the first: level 1 gets none, levels 2 to 4
    // one step, levels 5 to 7 two.
    const QString indent = QStringLiteral("repeat('   ',ceiling((T2.FLevel-1)/3))");
    // A part whose join found no row becomes an empty string, since concat with a NULL would make
    // the whole text NULL. Customers and suppliers both come from t_comClient, under two aliases.
    const QString item = QStringLiteral("concat(if(C.FID is null,'',concat('[',C.FNo,']',C.FName)),if(S.FID is null,'',concat(' [',S.FNo,']',S.FName)),"
                                        "if(D.FID is null,'',concat(' [',D.FNo,']',D.FName)),if(E.FID is null,'',concat(' [',E.FNo,']',E.FName)))");
    // Sorting by the item test after number and level puts an account's own row (0) before its
    // item rows (1).
    result.select = QStringLiteral(
                        "select T1.FAccountID,T1.FDBeginAmount,T1.FCBeginAmount,T1.FDPeriodAmount,T1.FCPeriodAmount,T1.FDYearAmount,"
                        "T1.FCYearAmount,T1.FDEndAmount,T1.FCEndAmount,T2.FNo as FAccountNo,"
                        "case when %1 then concat('  ',%2,ltrim(%3)) else concat(%2,T2.FName) end as FAccountName "
                        "from %4 T1 join t_voucheraccount T2 on T2.FID=T1.FAccountID left join t_comClient C on C.FID=T1.FCustomerID "
                        "left join t_comClient S on S.FID=T1.FSupplierID left join t_comDepartment D on D.FID=T1.FDeptID "
                        "left join t_comEmployee E on E.FID=T1.FEmployeeID where 1=1 %5 order by T2.FNo, T2.FLevel, %1, FAccountName")
                        .arg(HasItem.arg(QStringLiteral("T1")), indent, item, T("tmp_table2"), filters);
    result.condition = qvAccountBalanceCondition(p.S, p.E);
    return result;
  }

  // References, not copies: the objects passed to the constructor must outlive the Run call.
  TqvReportRunner& r;
  const TqvAccountBalanceConditions& c;
  const TqvReportPeriods& p;
  int firstYear;
  QString unpostedLines;  // the copy of the unposted vouchers' lines, when they are shown
  // Starts as one default source and is replaced only when unposted vouchers and item detail are
  // both asked for.
  QList<TqvVoucherSource> sources{TqvVoucherSource()};
};

}  // namespace

QString qvAccountBalanceCondition(int s, int e) { return QStringLiteral("期间:") + qvReportConditionText(s, e); }

TqvReportResult qvBuildAccountBalance(TqvReportRunner& runner, const TqvAccountBalanceConditions& conditions,
                                      const TqvReportPeriods& periods, int firstYear) {
  // The Build object ends with this statement, but the returned select still reads tmp_table2, so
  // the runner's work tables must stay until the select has been run.
  return Build(runner, conditions, periods, firstYear).Run();
}
