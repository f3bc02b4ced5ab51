#include "qvItemSummaryLedger.h"

#include "qvAccountDirection.h"
#include "qvLargeTempTables.h"
#include "qvLedgerItemKinds.h"
#include "qvQuery.h"
#include "qvReportKinds.h"
#include "qvReportPeriods.h"
#include "qvUnpostedBalances.h"

namespace {

// The in-memory size the rows' grouping and window sorts may take before they spill to disk: a
// year of many items' balances overflows the report window's session limits many times over.
constexpr qint64 LargeTempTables = 256LL * 1024 * 1024;

const QString itemColumns = QStringLiteral(
    "FItemID int NOT NULL primary key, FItemName varchar(300), FNo varchar(200), FName varchar(200), FGroupLevel int default 0, "
    "FisGroup int default 0");

QString name(const char* stem) { return QString::fromLatin1(stem) + QString::number(qvBillType::ReportItemSummaryLedger); }

TqvSqlFragment periodRange(const QString& alias, int from, int to) {
  return QStringLiteral(" %1.FYear*100+%1.FPeriod between %2 and %3").arg(alias).arg(from).arg(to);
}

}  // namespace

QString TqvItemSummaryLedger::ItemPrefix(int kind) { return LedgerItemKind(kind).caption + QStringLiteral(" - "); }

QString TqvItemSummaryLedger::DrillPrefix(const TqvItemLedgerConditions& c, const QString& itemNo) {
  auto word = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
  return QStringLiteral("cb_item=%1;cb_NoNulll=%2;cb_uncheck=%3;FNo=%4").arg(c.kind).arg(word(c.noNull), word(c.unposted), itemNo);
}

int TqvItemSummaryLedger::CollectItems(const TqvItemLedgerConditions& c, TqvQuery* items) {
  const QString column = LedgerItemKind(c.kind).lineColumn;
  const QString item = m_runner.Table(name("tmp_Item"));
  const QString accounts = m_runner.Table(name("tmp_Voucher"));
  m_runner.CreateTable(name("tmp_Item"), itemColumns, TqvWorkEngine::Disk);
  m_runner.CreateTable(name("tmp_Voucher"),
                       QStringLiteral("FID int NOT NULL primary key, FName varchar(200), FNo varchar(200), FDC int, FDetailID int"));
  // The direction as posting counts it: the rows' side word is read from this copy.
  m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 select FID,FName,FNo,%2,FDetailID from t_voucheraccount a where FDetailID>0")
                                   .arg(accounts, AccountDirectionSql(QStringLiteral("a")))) +
                qvCodeRange(QStringLiteral("FNo"), c.accountFrom, c.accountTo));
  // Where the items' pairs of account and item are read: the balances, and with the unposted
  // vouchers the posted lines and the rebuild's copy of the unposted ones.
  QList<TqvSqlFragment> pairs{TqvSqlFragment(QStringLiteral("select B.FAccountID,B.%1 FItemID from t_VoucherBalanceItem B where").arg(column)) +
                              periodRange(QStringLiteral("B"), c.startPeriod, c.endPeriod)};
  TqvSqlFragment range = TqvSqlFragment(QStringLiteral("(")) + LedgerItemSelect(c.kind, c.itemFrom, c.itemTo) + TqvSqlFragment(QStringLiteral(")"));
  if (c.unposted) {
    // The unposted months' balances of the range's items are rebuilt before the items are listed,
    // and the list reads the lines the rebuild copied: a voucher saved meanwhile is then in the
    // list and in the figures (Build reads this rebuild), or in neither. The posted books stay
    // still while the build reads; unposted lines of the months before the open one are in no
    // figure and list no item.
    const QString ranged = m_runner.Table(RangeName());
    m_runner.CreateTable(RangeName(), QStringLiteral("FID int NOT NULL primary key, FNo varchar(200), FName varchar(200), FLevel int"),
                         TqvWorkEngine::Disk);
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FID,FNo,FName,FLevel) ").arg(ranged)) +
                  LedgerItemSelect(c.kind, c.itemFrom, c.itemTo));
    range = TqvSqlFragment(ranged);
    pairs << TqvSqlFragment(QStringLiteral("select VL.FAccountID,VL.%1 FItemID from t_VoucherList VL join t_VoucherForm VF on "
                                           "VF.FID=VL.FFormID where ifnull(VF.FIsPost,0)=1 and")
                                .arg(column)) +
                 periodRange(QStringLiteral("VF"), c.startPeriod, c.endPeriod);
    if (RebuildUnposted(c, ranged, QStringLiteral("FID")))
      pairs << TqvSqlFragment(QStringLiteral("select U.FAccountID,U.%1 FItemID from %2 U where U.Fperiod between %3 and %4")
                                  .arg(column, m_runner.Table(QStringLiteral("tmp_unLines")))
                                  .arg(c.startPeriod)
                                  .arg(c.endPeriod));
  }
  // The range's items with a pair on a listed account, one statement per source of the pairs.
  for (const TqvSqlFragment& source : pairs)
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert ignore into %1 (FItemID,FItemName,FNo,FName,FGroupLevel) select it.FID,it.FName,"
                                                "it.FNo,it.FName,it.FLevel from ")
                                     .arg(item)) +
                  range + TqvSqlFragment(QStringLiteral(" it where it.FID in (select p.FItemID from (")) + source +
                  TqvSqlFragment(QStringLiteral(") p join %1 v on v.FID=p.FAccountID)").arg(accounts)));
  return m_runner.Open(items, QStringLiteral("select * from %1 order by FGroupLevel,FNo").arg(item));
}

QString TqvItemSummaryLedger::RangeName() { return name("tmp_ItemRange"); }

bool TqvItemSummaryLedger::RebuildUnposted(const TqvItemLedgerConditions& c, const QString& items, const QString& idColumn) {
  const QString column = LedgerItemKind(c.kind).lineColumn;
  const QString accounts = m_runner.Table(name("tmp_Voucher"));
  const TqvSqlFragment accountWhere(QStringLiteral(" and exists(select 1 from %1 a where a.FID=t_voucheraccount.FID)").arg(accounts));
  const TqvSqlFragment itemWhere(QStringLiteral(" and exists(select 1 from %1 where %1.%2=%3)").arg(items, idColumn, column));
  return BuildUnpostedBalances(m_runner, TqvUnpostedParts::Items, accountWhere, itemWhere, qvPeriodFirstDay(c.endPeriod), c.accDate);
}

TqvSqlFragment TqvItemSummaryLedger::Build(const TqvItemLedgerConditions& c, int itemId) {
  const QString column = LedgerItemKind(c.kind).lineColumn;
  const char* listStem = itemId > 0 ? "temp_ItemList" : "alltemp_ItemList";
  const QString list = m_runner.Table(name(listStem));
  const QString accounts = m_runner.Table(name("tmp_Voucher"));
  m_runner.CreateTable(name(listStem), itemColumns, TqvWorkEngine::Disk);
  m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 select * from %2").arg(list, m_runner.Table(name("tmp_Item")))) +
                TqvSqlFragment(itemId > 0 ? QStringLiteral(" where FItemID=%1").arg(itemId) : QString()));
  m_runner.Exec(TqvSqlFragment(QStringLiteral("update %1 set FItemName=concat(").arg(list)) + qvBind(ItemPrefix(c.kind)) +
                TqvSqlFragment(QStringLiteral(",'[',FNo,']',FName)")));

  const char* stem = itemId > 0 ? "tmp_itembalace" : "alltmp_itembalace";
  const QString result = m_runner.Table(name(stem));
  m_runner.CreateTable(name(stem),
                       QStringLiteral("FID int(11) NOT NULL auto_increment primary key, FItemID int, FNo varchar(200), FAccountID int(11) "
                                      "default 0, FAccountNo varchar(200), FAccountName varchar(200), FDC varchar(200), FYear int(11) "
                                      "default 0, Fperiod int(11) default 0, FBeginAmount decimal(28,6) default 0, FDebitAmount "
                                      "decimal(28,6) default 0, FCreditAmount decimal(28,6) default 0, FEndAmount decimal(28,6) default 0, "
                                      "FYearCreditAmount decimal(28,6) default 0, FYearDebitAmount decimal(28,6) default 0"),
                       itemId > 0 ? TqvWorkEngine::Memory : TqvWorkEngine::Disk);

  // With the unposted vouchers: the rebuild the item list was made from in this read, or else one
  // of the items shown.
  QString source = QStringLiteral("t_VoucherBalanceItem");
  if (c.unposted) {
    const bool rebuilt = m_runner.MadeInRead(RangeName()) ? m_runner.MadeInRead(QStringLiteral("tmp_balanceitem"))
                                                          : RebuildUnposted(c, list, QStringLiteral("FItemID"));
    if (rebuilt) source = m_runner.Table(QStringLiteral("tmp_balanceitem"));
  }

  // One row per item, account and period (an item's balance rows of one period may differ in the
  // other item columns); the year-to-date sums start with January of the start period's year.
  // The windows run over the grouped rows in the same statement, so the grouping's result is not
  // copied into a derived table first; the grouping sorts the balance rows (SQL_BIG_RESULT)
  // instead of looking every row up in a temporary table of all groups. The first period of the
  // range an item has on an account shows the account's code and name.
  const int january = qvPeriod(qvPeriodYear(c.startPeriod), 1);
  const QString period = QStringLiteral("B.FYear*100+B.FPeriod");
  const TqvSqlFragment running =
      TqvSqlFragment(QStringLiteral("select SQL_BIG_RESULT B.%1 FItemID,B.FAccountID,B.FYear,B.FPeriod,sum(ifnull(B.FBeginAmount,0)) b,"
                                    "sum(ifnull(B.FDebitAmount,0)) d,sum(ifnull(B.FCreditAmount,0)) cr,sum(ifnull(B.FEndAmount,0)) e,"
                                    "sum(sum(ifnull(B.FDebitAmount,0))) over (partition by B.%1,B.FAccountID,B.FYear order by B.FPeriod) yd,"
                                    "sum(sum(ifnull(B.FCreditAmount,0))) over (partition by B.%1,B.FAccountID,B.FYear order by B.FPeriod) yc,"
                                    "min(case when %2>=%3 then %2 end) over (partition by B.%1,B.FAccountID) firstShown from %4 B "
                                    "where B.%1 in (select FItemID from %5) and")
                         .arg(column, period)
                         .arg(c.startPeriod)
                         .arg(source, list)) +
      periodRange(QStringLiteral("B"), january, c.endPeriod) + TqvSqlFragment(QStringLiteral(" group by B.%1,B.FAccountID,B.FYear,B.FPeriod").arg(column));
  // The periods drive the join (one account lookup each), not the accounts. The result table is
  // made above: no MEMORY work table is created while the larger limits hold.
  const TqvLargeTempTables inMemory(m_runner, LargeTempTables);
  m_runner.Exec(
      TqvSqlFragment(QStringLiteral("insert into %1 (FItemID,FNo,FAccountID,FAccountNo,FAccountName,FDC,FYear,Fperiod,FBeginAmount,"
                                    "FDebitAmount,FCreditAmount,FEndAmount,FYearDebitAmount,FYearCreditAmount) select z.FItemID,v.FNo,"
                                    "z.FAccountID,case when z.FYear*100+z.FPeriod=z.firstShown then v.FNo else '' end,case when "
                                    "z.FYear*100+z.FPeriod=z.firstShown then v.FName else '' end,case when v.FDC=1 then '借' else '贷' end,"
                                    "z.FYear,z.FPeriod,z.b,z.d,z.cr,z.e,z.yd,z.yc from (")
                         .arg(result)) +
      running +
      TqvSqlFragment(QStringLiteral(") z straight_join %1 v on v.FID=z.FAccountID where z.FYear*100+z.FPeriod>=%2").arg(accounts).arg(c.startPeriod)));

  return QStringLiteral(
             "select i.FID,i.FItemID,i.FNo,i.FAccountID,i.FAccountNo,i.FAccountName,i.FYear,i.Fperiod,i.FBeginAmount,i.FDebitAmount,"
             "i.FCreditAmount,i.FEndAmount,i.FYearDebitAmount,i.FYearCreditAmount,a.FItemName,concat(i.FYear,'.',i.Fperiod) Fdate,"
             "case when ifnull(i.FBeginAmount,0)=0 then '平' else i.FDC end FSDC,case when ifnull(i.FEndAmount,0)=0 then '平' else "
             "i.FDC end FEDC,case when i.FDC='借' then 1 else -1 end FDC from %1 i join %2 a on a.FItemID=i.FItemID order by "
             "a.FItemID,i.FNo,i.FYear,i.Fperiod,i.FID")
      .arg(result, list);
}
