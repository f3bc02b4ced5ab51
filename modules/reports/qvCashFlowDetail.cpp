/*
 * Builds a line-by-line voucher list in work tables and answers the select that reads it. The
 * conditions first pick voucher ids into one table. All lines of those vouchers, joined to the
 * cash-flow assignments of their accounts, then go into an unordered staging table and are copied
 * from there in voucher order into the final list. Later updates blank repeated text and amounts
 * and append item names, so their order matters. The staging table stays unchanged after it is
 * filled, because the search for first assignments still needs its account ids.
 */
#include "qvCashFlowDetail.h"

#include "qvLedgerItemKinds.h"
#include "qvReportKinds.h"
#include "qvUnpostedCopy.h"

namespace {

// The report kind's number ends the name, so the same stem gives another table name under another
// kind.
QString name(const char* stem) { return QString::fromLatin1(stem) + QString::number(qvBillType::ReportCashFlowDetail); }

// A line condition only when its start code is given; codes compare as text.
TqvSqlFragment ranged(const QString& from, const QString& to, const QString& head, const QString& column, const QString& tail) {
  // Without a start code the result is an empty fragment that adds nothing to the where clause, so
  // an end code given alone has no effect.
  if (from.trimmed().isEmpty()) return {};
  // The head opens the parenthesis of its subquery and the tail closes it, so a caller must pass
  // the two as a matching pair.
  return TqvSqlFragment(head) + qvCodeRange(column, from, to) + TqvSqlFragment(tail);
}

}  // namespace

TqvSqlFragment qvBuildCashFlowDetail(TqvReportRunner& runner, const TqvCashFlowDetailConditions& c) {
  // Statements use the name that Table answers, while CreateTable takes the bare one.
  const QString forms = runner.Table(name("tmp_vouchercfForm"));
  const QString list = runner.Table(name("tmp_vouchercflist"));
  // The key allows each voucher once across all sources: a voucher selected from two of them would
  // fail the second insert.
  runner.CreateTable(name("tmp_vouchercfForm"), QStringLiteral("FFormID int(11) NOT NULL primary key"), TqvWorkEngine::Disk);
  // FID numbers the rows as they are inserted, and the final select sorts by it.
  runner.CreateTable(name("tmp_vouchercflist"),
                     QStringLiteral("FID int(11) NOT NULL auto_increment primary key, FFormID int(11) default 0, FLSID int(11) default 0, "
                                    "FCFID int(11) default 0, FCustomerID int(11) default 0, FSupplierID int(11) default 0, FDeptID int(11) "
                                    "default 0, FEmployeeID int(11) default 0, Fdate varchar(20), Fperiod varchar(20), Fnumber varchar(200), "
                                    "Fnote varchar(500), FaccountNo varchar(200), FAccountName varchar(1000), FDebitAmount decimal(28,6) "
                                    "default 0, FCreditAmount decimal(28,6) default 0, Famount decimal(28,6) default 0, FcashName "
                                    "varchar(200), FsubcaseName varchar(200)"),
                     TqvWorkEngine::Disk);

  // The unposted vouchers of the range with their assignments, copied once.
  QList<TqvVoucherSource> sources{TqvVoucherSource()};
  if (c.unposted)
    sources = qvVoucherSources(
        runner, qvCopyUnpostedLinesAndCashFlows(runner, name("tmp_cfd_unposted"), c.range.LastPeriod(), c.range.FirstPeriod()));

  // The vouchers.
  for (const TqvVoucherSource& source : sources) {
    // The range condition follows the bare "where" of the insert below, so it comes first; the
    // conditions added after it bring their own " and".
    TqvSqlFragment where = c.range.Vouchers(QStringLiteral("f")) + TqvSqlFragment(source.Posted(QStringLiteral("f")));
    // Tested for the voucher as a whole: one assignment on whichever account is enough for With,
    // and Without demands that there is none.
    if (c.assigned != TqvCashFlowDetailConditions::Any)
      where += QStringLiteral(" and %1 exists(select 1 from %2 bal where f.FID=bal.FVoucherID)")
                   .arg(c.assigned == TqvCashFlowDetailConditions::With ? QString() : QStringLiteral("not"), source.cashFlows);
    // The subquery has its own line alias cl, so a cash line anywhere in the voucher counts, not
    // just the line l that the account and item ranges test.
    if (c.cashAccount != TqvCashFlowDetailConditions::Any)
      where += QStringLiteral(" and %1 exists(select 1 from %2 cl join t_voucheraccount ca on ca.FID=cl.FAccountID where "
                              "cl.FFormID=f.FID and (ca.FIsCAE=1 or ca.FIsCash=1 or ca.FIsBank=1))")
                   .arg(c.cashAccount == TqvCashFlowDetailConditions::With ? QString() : QStringLiteral("not"), source.lines);
    where += ranged(c.accountFrom, c.accountTo, QStringLiteral(" and exists(select 1 from t_voucheraccount la where la.FID=l.FAccountID"),
                    QStringLiteral("la.FNo"), QStringLiteral(")"));
    // The account, item and cash-flow item ranges all test the same line l, so one single line has
    // to meet all that are given.
    if (c.itemKind >= 0 && !c.itemFrom.trimmed().isEmpty())
      where += TqvSqlFragment(QStringLiteral(" and l.%1 in (select it.FID from (").arg(LedgerItemKind(c.itemKind).lineColumn)) +
               LedgerItemSelect(c.itemKind, c.itemFrom, c.itemTo) + TqvSqlFragment(QStringLiteral(") it)"));
    // An assignment is tied to a line by voucher and account, not by line id. The main and the
    // supplementary range each have their own exists, so two different assignments may satisfy
    // them.
    for (auto [from, to, column] : {std::tuple{c.mainFrom, c.mainTo, "FCashItemID"}, std::tuple{c.subFrom, c.subTo, "FSubCashItemID"}})
      where += ranged(from, to,
                      QStringLiteral(" and exists(select 1 from %2 cb join t_VoucherCash cc on cc.FID=cb.%1 where "
                                     "cb.FVoucherID=f.FID and cb.FListAccountID=l.FAccountID")
                          .arg(QString::fromLatin1(column), source.cashFlows),
                      QStringLiteral("cc.FNo"), QStringLiteral(")"));
    // A voucher with several matching lines must yield its id once, hence the distinct. From here
    // on the line conditions no longer apply: one matching line brings in the whole voucher.
    runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FFormID) select distinct f.FID from %2 f join %3 l on l.FFormID=f.FID where")
                                   .arg(forms, source.forms, source.lines)) +
                where);
  }

  // Their lines with the assignments of each line's account, from each source, then in the
  // voucher order.
  const QString lines = runner.Table(name("tmp_cfd_lines"));
  // Holds the list's columns plus sort keys and the account id, which the list itself lacks.
  runner.CreateTable(name("tmp_cfd_lines"),
                     QStringLiteral("FSortDate date, FSortFormID int, FLineID int, FCFOrder int, FAccountID int, FFormID int, FLSID int, FCFID int, "
                                    "FCustomerID int, "
                                    "FSupplierID int, FDeptID int, FEmployeeID int, Fdate varchar(20), Fperiod varchar(20), "
                                    "Fnumber varchar(200), Fnote varchar(500), FaccountNo varchar(200), FAccountName varchar(1000), "
                                    "FDebitAmount decimal(28,6), FCreditAmount decimal(28,6), Famount decimal(28,6), FcashName varchar(200), "
                                    "FsubcaseName varchar(200)"),
                     TqvWorkEngine::Disk);
  // The insert below fills these by position, so its select must keep this order after the five
  // leading columns.
  const QString columns = QStringLiteral("FFormID,FLSID,FCFID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,Fdate,Fperiod,Fnumber,Fnote,"
                                         "FaccountNo,FAccountName,FDebitAmount,FCreditAmount,Famount,FcashName,FsubcaseName");
  // A line repeats for each assignment of its account: two lines on one account with assignments
  // 11 and 12 give four rows. A line without any stays as one row with FCFID 0. The posted
  // condition is applied again so that each source adds just its own vouchers, and "1=1" gives it
  // something to follow.
  for (const TqvVoucherSource& source : sources)
    runner.Exec(QStringLiteral(
                    "insert into %1 (FSortDate,FSortFormID,FLineID,FCFOrder,FAccountID,%2) select f.FDate,f.FID,l.FID,cf.FID,l.FAccountID,f.FID,"
                    "l.FSID,ifnull(cf.FID,0),"
                    "ifnull(l.FCustomerID,0),ifnull(l.FSupplierID,0),ifnull(l.FDeptID,0),ifnull(l.FEmployeeID,0),date_format(f.FDate,'%Y-%m-%d'),"
                    "concat(f.FYear,'.',f.FPeriod),concat(ifnull(T.FName,''),'  -  ',f.FNumber),l.FNote,a.FNo,a.FName,ifnull(l.FDebitAmount,0),"
                    "ifnull(l.FCreditAmount,0),ifnull(cf.FAmount,0),c1.FName,c2.FName from %3 s join %4 f on f.FID=s.FFormID "
                    "join %5 l on l.FFormID=f.FID left join t_VoucherType T on T.FID=f.FVoucherTypeID left join t_voucheraccount a "
                    "on a.FID=l.FAccountID left join %7 cf on cf.FVoucherID=f.FID and cf.FListAccountID=l.FAccountID "
                    "left join t_VoucherCash c1 on c1.FID=cf.FCashItemID left join t_VoucherCash c2 on c2.FID=cf.FSubCashItemID where 1=1%6")
                    .arg(lines, columns, forms, source.forms, source.lines, source.Posted(QStringLiteral("f")), source.cashFlows));
  runner.Exec(QStringLiteral("insert into %1 (%2) select %2 from %3 order by FSortDate,FSortFormID,FLineID,FCFOrder").arg(list, columns, lines));
  // Date, period and number once per voucher; the line's items after the account's name; a line's
  // amounts only beside its first assignment.
  runner.Exec(QStringLiteral("update %1 set Fdate='',Fperiod='',Fnumber='' where FLSID>1").arg(list));
  // The items' names and each assignment's first through copies: an update joined to a table of
  // the books would hold the rows it reads until the build ends.
  const QString names = runner.Table(QStringLiteral("tmp_cfd_names"));
  // Each pass appends to the account name, so this order is the order shown, as in
  // "Receivables/C01 - Client/D02 - Sales". It has to run before the repeated rows are blanked, or
  // those would end up with item names alone.
  for (auto [column, table] : {std::pair{"FCustomerID", "t_comclient"}, std::pair{"FSupplierID", "t_comclient"},
                               std::pair{"FDeptID", "t_comdepartment"}, std::pair{"FEmployeeID", "t_comemployee"}}) {
    // Ids of different item tables can coincide, so each kind needs the table fresh.
    runner.CreateTable(QStringLiteral("tmp_cfd_names"), QStringLiteral("FID int NOT NULL PRIMARY KEY, FText varchar(500)"), TqvWorkEngine::Disk);
    runner.Exec(QStringLiteral("insert into %1 select c.FID,concat('/',c.FNo,' - ',c.FName) from %2 c where c.FID in (select %3 from %4 "
                               "where %3>0)")
                    .arg(names, QString::fromLatin1(table), QString::fromLatin1(column), list));
    // The account is left joined and its name may be null; without ifnull the concat would lose
    // the item too.
    runner.Exec(QStringLiteral("update %1 r join %2 c on c.FID=r.%3 set r.FAccountName=concat(ifnull(r.FAccountName,''),c.FText) where r.%3>0")
                    .arg(list, names, QString::fromLatin1(column)));
  }
  // Maps each listed assignment to the lowest assignment id of its voucher and account: 11 and 12
  // both map to 11. Two lines on one account list the same assignment twice, and "insert ignore"
  // drops the second.
  const QString firsts = runner.Table(QStringLiteral("tmp_cfd_firsts"));
  runner.CreateTable(QStringLiteral("tmp_cfd_firsts"), QStringLiteral("FID int NOT NULL PRIMARY KEY, FFirstID int"), TqvWorkEngine::Disk);
  // The first assignment of a voucher's account among those its lines were listed with, read in
  // the state of the lines.
  runner.Exec(QStringLiteral("insert ignore into %1 select l.FCFID,x.m from %2 l join (select FFormID,FAccountID,min(FCFID) m from %2 "
                             "where FCFID>0 group by FFormID,FAccountID) x on x.FFormID=l.FFormID and x.FAccountID=l.FAccountID "
                             "where l.FCFID>0")
                  .arg(firsts, lines));
  // With 11 as the first, the rows of 12 lose their text, debit and credit but keep their own
  // assignment amount and cash-flow item names. Rows with FCFID 0 find no match here and stay
  // whole.
  runner.Exec(QStringLiteral("update %1 r join %2 x on x.FID=r.FCFID set r.Fnote='',r.FaccountNo='',r.FAccountName='',r.FDebitAmount=0,"
                             "r.FCreditAmount=0 where r.FCFID<>x.FFirstID")
                  .arg(list, firsts));
  return QStringLiteral("select * from %1 order by FID").arg(list);
}
