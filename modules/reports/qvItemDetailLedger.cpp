/*
 * Builds the detail ledger of one account, split by the items of a chosen kind, with voucher
 * lines, totals and a running balance. CollectItems finds the account and fills tmp_Item with the
 * items that have balances or, on request, voucher lines in the range; Build copies one or all of
 * them from there, so it must run afterwards. Build writes lines and frame rows on the server,
 * reads them back item by item to set openings and run the balances, and stores the figures before
 * it returns the report's select. With unposted vouchers both methods read the one copy that
 * Sources makes.
 */
#include "qvItemDetailLedger.h"

#include "qvAccountDirection.h"
#include "qvLedgerItemKinds.h"
#include "qvLedgerOpening.h"
#include "qvLedgerRows.h"
#include "qvQuery.h"
#include "qvReportKinds.h"

#include <algorithm>
#include <map>

namespace {

// The type number keeps these work tables apart from tables made with the same stem for another
// report type.
QString name(const char* stem) { return QString::fromLatin1(stem) + QString::number(qvBillType::ReportItemDetailLedger); }

// tmp_Item and the list table of Build are both made from this text, which is what makes the
// insert with select * between them work. The primary key lets insert ignore drop an item that is
// found twice.
const QString itemColumns = QStringLiteral(
    "FItemID int NOT NULL primary key, FItemName varchar(300), FNo varchar(200), FName varchar(200), FGroupLevel int default 0, "
    "FisGroup int default 0, FItemInitDate date null");

}  // namespace

QString TqvItemDetailLedger::ConditionCaption(const TqvItemDetailConditions& c, const TqvItemDetailAccount& account) {
  // Both values go into one arg call, so a %1 inside an account number or name stays plain text.
  // Number 1122 and name Receivables give "科目:[1122] - Receivables" and a line break, then the
  // range's text.
  return QStringLiteral("科目:[%1] - %2\n").arg(account.no, account.name) + c.range.ConditionText();
}

int TqvItemDetailLedger::CollectItems(const TqvItemDetailConditions& c, TqvQuery* items, TqvItemDetailAccount* account) {
  const QString column = LedgerItemKind(c.kind).lineColumn;
  const QString item = m_runner.Table(name("tmp_Item"));
  m_runner.CreateTable(name("tmp_Item"), itemColumns, TqvWorkEngine::Disk);
  *account = {};
  TqvQuery act(m_runner.Query()->Connection());
  // The code must match exactly apart from outer blanks, and FDetailID must be above 0. If no
  // account matches, account keeps the defaults set above and the selects below run with that
  // default id.
  m_runner.Open(&act, TqvSqlFragment(QStringLiteral("select FID,FNo,FName,%1 FDC,case when (FIsBank=1 or FIsCash=1) then 1 else 0 end "
                                                    "FisDay from t_voucheraccount a where FDetailID>0 and FNo=")
                                         .arg(AccountDirectionSql(QStringLiteral("a")))) +
                          qvBind(c.accountNo.trimmed()));
  if (!act.IsEmpty()) {
    account->id = act.FieldByName(QStringLiteral("FID")).AsInteger();
    account->no = act.FieldByName(QStringLiteral("FNo")).AsString();
    account->name = act.FieldByName(QStringLiteral("FName")).AsString();
    // Whatever isn't -1 counts as the debit side, so side is either 1 or -1 and can serve as a
    // factor on amounts.
    account->side = act.FieldByName(QStringLiteral("FDC")).AsInteger() == -1 ? -1 : 1;
    account->byDay = act.FieldByName(QStringLiteral("FisDay")).AsInteger() == 1;
  }
  // The range's items among those of the ids' select.
  auto list = [&](const TqvSqlFragment& ids) {
    // An item with both a balance and voucher lines, or with lines in two sources, arrives more
    // than once; ignore keeps that from failing on the primary key. The inner select limits the
    // kind and the item range, so ids outside it are dropped.
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert ignore into %1 (FItemID,FItemName,FNo,FName,FGroupLevel) select it.FID,it.FName,"
                                                "it.FNo,it.FName,it.FLevel from (")
                                     .arg(item)) +
                  LedgerItemSelect(c.kind, c.itemFrom, c.itemTo) + TqvSqlFragment(QStringLiteral(") it where it.FID in (")) + ids +
                  TqvSqlFragment(QStringLiteral(")")));
  };
  // Without unposted vouchers this is the whole list: an item needs a balance row in the range to
  // appear.
  list(TqvSqlFragment(QStringLiteral("select B.%1 from t_VoucherBalanceItem B where B.FAccountID=%2 and B.FYear*100+B.FPeriod between %3 and %4")
                          .arg(column)
                          .arg(account->id)
                          .arg(c.range.FirstPeriod())
                          .arg(c.range.LastPeriod())));
  // With the unposted vouchers, the items with lines in each source: the copy is the one the build
  // reads (made here), so a voucher saved meanwhile is in the list and in the figures, or in neither.
  for (const TqvVoucherSource& source : c.unposted ? Sources(c, account->id) : QList<TqvVoucherSource>())
    list(TqvSqlFragment(QStringLiteral("select VL.%1 from %5 VL join %6 VF on VF.FID=VL.FFormID where VL.FAccountID=%2 and "
                                       "VF.FYear*100+VF.FPeriod between %3 and %4%7")
                            .arg(column)
                            .arg(account->id)
                            .arg(c.range.FirstPeriod())
                            .arg(c.range.LastPeriod())
                            .arg(source.lines, source.forms, source.Posted())));
  return m_runner.Open(items, QStringLiteral("select * from %1 order by FGroupLevel,FNo").arg(item));
}

QList<TqvVoucherSource> TqvItemDetailLedger::Sources(const TqvItemDetailConditions& c, int accountId) {
  // The unposted lines of the account over the periods read (openings from A, year totals from
  // January), copied once per read: the item list and the rows built in one read read one copy.
  if (!m_runner.MadeInRead(name("tmp_unposted"))) {
    const TqvReportPeriods periods = TqvReportPeriods::From(c.range.FirstPeriod(), c.range.LastPeriod(), c.accDate, c.voucherStartDate);
    // The copy starts at the earlier of A and January of S's year: with S = 202305 and A = 202303
    // that is 202301. The table name carries no account, so all calls within one read must be for
    // the same account.
    qvCopyUnpostedLines(m_runner, name("tmp_unposted"), periods.E, std::min(periods.A, qvPeriod(qvPeriodYear(periods.S), 1)),
                        QStringLiteral(" and VL.FAccountID=%1").arg(accountId));
  }
  return qvVoucherSources(m_runner, m_runner.Table(name("tmp_unposted")));
}

TqvSqlFragment TqvItemDetailLedger::Build(const TqvItemDetailConditions& c, const TqvItemDetailAccount& account, int itemId) {
  using namespace qvLedgerKind;
  const QString column = LedgerItemKind(c.kind).lineColumn;
  // An item id above 0 builds that item alone, any other value the whole list. The two cases use
  // different tables, so building one leaves the tables behind the other's select in place.
  const char* listStem = itemId > 0 ? "temp_ItemList" : "alltemp_ItemList";
  const char* resultStem = itemId > 0 ? "tmp_itembalace" : "alltmp_itembalace";
  const QString list = m_runner.Table(name(listStem));
  const QString result = m_runner.Table(name(resultStem));
  const QString copy = m_runner.Table(name("tmp_List1"));
  m_runner.CreateTable(name(listStem), itemColumns, TqvWorkEngine::Disk);
  m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 select * from %2").arg(list, m_runner.Table(name("tmp_Item")))) +
                TqvSqlFragment(itemId > 0 ? QStringLiteral(" where FItemID=%1").arg(itemId) : QString()));
  // Number C01 and name North become "[C01]-North" in this copy; tmp_Item keeps the plain name.
  m_runner.Exec(QStringLiteral("update %1 set FItemName=concat('[',FNo,']-',FName)").arg(list));
  m_runner.CreateTable(name(resultStem),
                       QStringLiteral("FID int(11) NOT NULL auto_increment primary key, FItemID int NOT NULL, FDate date, FDateStr varchar(20), "
                                      "Ftype int default 21, FFormID int default 0, FListID int default 0, FListDC int default 1, "
                                      "Fnumber varchar(200), FNote varchar(500), FDebitAmount decimal(28,6) default 0, FCreditAmount "
                                      "decimal(28,6) default 0, FDC varchar(10), FEndAmount decimal(28,6) default 0, KEY (FItemID)"),
                       TqvWorkEngine::Disk);

  const TqvReportPeriods periods = TqvReportPeriods::From(c.range.FirstPeriod(), c.range.LastPeriod(), c.accDate, c.voucherStartDate);
  // Without unposted vouchers the list holds one default source, so the code below runs the same
  // way in both cases.
  const QList<TqvVoucherSource> sources = c.unposted ? Sources(c, account.id) : QList<TqvVoucherSource>{TqvVoucherSource()};

  // The voucher lines.
  const QString sideWord = account.side == -1 ? QStringLiteral("贷") : QStringLiteral("借");
  // Voucher lines get Ftype 21, the value the final select tests to show a date. FDC starts as the
  // account's own word and FEndAmount as 0; both are settled in the walk further down.
  for (const TqvVoucherSource& source : sources)
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FItemID,FDate,FDateStr,Ftype,FFormID,FListID,FListDC,Fnumber,FNote,"
                                                "FDebitAmount,FCreditAmount,FDC) select VL.%2,VF.FDate,date_format(VF.FDate,'%Y-%m-%d'),21,"
                                                "VF.FID,VL.FID,VL.FDC,concat(ifnull(T.FName,''),'  -  ',VF.FNumber),VL.FNote,"
                                                "ifnull(VL.FDebitAmount,0),ifnull(VL.FCreditAmount,0),'%3' from %6 VL join "
                                                "%7 VF on VF.FID=VL.FFormID left join t_VoucherType T on T.FID=VF.FVoucherTypeID "
                                                "where VL.FAccountID=%4 and VL.%2 in (select FItemID from %5)")
                                     .arg(result, column, sideWord)
                                     .arg(account.id)
                                     .arg(list, source.lines, source.forms)) +
                  TqvSqlFragment(QStringLiteral(" and")) + c.range.Vouchers(QStringLiteral("VF")) + TqvSqlFragment(source.Posted()) +
                  TqvSqlFragment(QStringLiteral(" order by VF.FDate,VF.FID,VL.FSID")));

  // The frame rows: opening at the first line, totals at each month's (and, by day, each day's)
  // last line; items without lines get theirs on the first day of the range.
  m_runner.CreateTable(name("tmp_List1"), QStringLiteral("FItemID int, FDate date, KEY (FItemID)"), TqvWorkEngine::Disk);
  // Taken while the result holds nothing but voucher lines. Grouping the result itself would count
  // the frame rows added before, and the search for items without lines relies on this copy having
  // lines only.
  m_runner.Exec(QStringLiteral("insert into %1 select FItemID,FDate from %2").arg(copy, result));
  // For lines on 5 March, 20 March and 2 April the opening is dated 5 March and the totals 20
  // March and 2 April. Rows of one date are ordered by Ftype, so the numbers of the kinds decide
  // on which side of that date's lines a frame row falls.
  auto frame = [&](int kind, const char* note, const QString& groupBy, const QString& dateOf) {
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FItemID,FDate,Ftype,FNote) select FItemID,%2,%3,").arg(result, dateOf).arg(kind)) +
                  qvBind(QString::fromUtf8(note)) + TqvSqlFragment(QStringLiteral(" from %1 group by %2").arg(copy, groupBy)));
  };
  frame(Opening, "期初余额", QStringLiteral("FItemID"), QStringLiteral("min(FDate)"));
  frame(PeriodTotal, "本期合计", QStringLiteral("FItemID,year(FDate),month(FDate)"), QStringLiteral("max(FDate)"));
  frame(YearTotal, "本年累计", QStringLiteral("FItemID,year(FDate),month(FDate)"), QStringLiteral("max(FDate)"));
  if (account.byDay) frame(DayTotal, "本日合计", QStringLiteral("FItemID,FDate"), QStringLiteral("FDate"));
  const QDate first = c.range.byDate ? c.range.startDate : qvPeriodFirstDay(c.range.startPeriod);
  // An item without lines gets these three rows on one date and no day total, even when the
  // account is kept by day.
  for (auto [kind, note] : {std::pair{Opening, "期初余额"}, std::pair{PeriodTotal, "本期合计"}, std::pair{YearTotal, "本年累计"}})
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FItemID,FDate,Ftype,FNote) select FItemID,").arg(result)) + qvBind(first) +
                  TqvSqlFragment(QStringLiteral(",%1,").arg(kind)) + qvBind(QString::fromUtf8(note)) +
                  TqvSqlFragment(QStringLiteral(" from %1 where FItemID not in (select FItemID from %2)").arg(list, copy)));
  // This is the date of the item's first line, or the first day of the range when it has none; it
  // later picks the period of the year-to-date preset.
  m_runner.Exec(QStringLiteral("update %1 l join (select FItemID,min(FDate) d from %2 group by FItemID) r on r.FItemID=l.FItemID "
                               "set l.FItemInitDate=r.d")
                    .arg(list, result));

  // Openings, year-to-date presets and the running balances, item by item.
  TqvQuery listed(m_runner.Query()->Connection());
  m_runner.Open(&listed, QStringLiteral("select FItemID,FItemInitDate from %1 order by FItemID").arg(list));
  std::vector<TqvLedgerRow> all;
  for (listed.First(); !listed.Eof(); listed.Next()) {
    const int item = listed.FieldByName(QStringLiteral("FItemID")).AsInteger();
    TqvLedgerMatch match;
    match.balanceTable = QStringLiteral("t_VoucherBalanceItem");
    match.balanceWhere = QStringLiteral(" and B.FAccountID=%1 and B.%2=%3").arg(account.id).arg(column).arg(item);
    match.lineWhere = QStringLiteral(" and VL.FAccountID=%1 and VL.%2=%3").arg(account.id).arg(column).arg(item);
    match.side = account.side;
    TqvDecimal opening = qvOpeningAtStart(m_runner, periods, match, sources);
    TqvLedgerMatch yearMatch = match;
    if (c.range.byDate) {
      // The lines of the start month dated before the start date belong to the opening.
      TqvLedgerMatch before = match;
      // For a start on 15 March the opening covers the time up to the beginning of March, and the
      // lines of 1 to 14 March are added to it. The limit goes on a copy, so match stays usable
      // without it.
      before.lineWhere += TqvSqlFragment(QStringLiteral(" and VF.FDate<")) + qvBind(c.range.startDate);
      const TqvDebitCredit net = qvVoucherSums(m_runner, before, periods.S, periods.S, sources);
      // The factor turns the net amount to the account's own side: debit 100 and credit 30 add 70
      // to a debit account's opening and take 70 off a credit account's.
      opening += net.debit * TqvDecimal(account.side) - net.credit * TqvDecimal(account.side);
      // Without this limit, lines of the end month dated after the range could enter the year's
      // totals.
      yearMatch.lineWhere += TqvSqlFragment(QStringLiteral(" and VF.FDate<=")) + qvBind(c.range.endDate);
    }
    const QDate init = listed.FieldByName(QStringLiteral("FItemInitDate")).AsDate();
    // The preset is asked for the period of the item's first row, not for the start of the range:
    // with a range from January and a first line in April, it is April's.
    const TqvDebitCredit preset = qvYearToDatePreset(m_runner, periods, yearMatch, qvPeriodOf(init), sources);

    std::vector<TqvLedgerRow> rows =
        qvReadLedgerRows(m_runner, name(resultStem), QStringLiteral(" and FItemID=%1").arg(item), QStringLiteral("FDate,Ftype,FFormID,FListID,FID"));
    if (rows.empty()) continue;
    // This relies on the sort order above: the opening has the item's earliest date, and its Ftype
    // has to sort before that of the lines on the same date.
    rows.front().end = opening;
    // The first year total alone takes the preset; the loop stops there and leaves the later ones
    // to the walk.
    for (TqvLedgerRow& r : rows)
      if (r.kind == YearTotal) {
        r.debit = preset.debit;
        r.credit = preset.credit;
        break;
      }
    TqvLedgerWalk walk;
    walk.side = account.side;
    walk.startPeriod = periods.S;
    // Every row whose balance is 0 reads "平", the opening too.
    walk.afterRow = [](TqvLedgerRow& r, const TqvDecimal&) {
      if (r.end.isZero()) r.dc = QStringLiteral("平");
    };
    qvWalkLedger(rows, walk);
    // Until here the opening carries the date of the item's first line. With a range from March
    // and a first line in May it now shows period 2023.3, not 2023.5, and it still sorts first, as
    // no line is dated before the range.
    rows.front().date = first;
    all.insert(all.end(), rows.begin(), rows.end());
  }
  qvWriteBackLedgerRows(m_runner, name(resultStem), all);

  // The order after FItemID repeats the one the walk used; any other would show the running
  // balances out of sequence. Frame rows get an empty Fdate and are recognised by their Fperiod
  // and note.
  return QStringLiteral(
             "select i.FItemID FitemID,a.FItemName,concat(year(i.FDate),'.',month(i.FDate)) Fperiod,case when i.Ftype=21 then "
             "date_format(i.FDate,'%Y-%m-%d') else '' end Fdate,i.Ftype,i.FFormID,i.FListID,i.FListDC,i.Fnumber,i.FNote,i.FDebitAmount,"
             "i.FCreditAmount,i.FDC,i.FEndAmount from %1 i join %2 a on a.FItemID=i.FItemID order by i.FItemID,i.FDate,i.Ftype,"
             "i.FFormID,i.FListID,i.FID")
      .arg(result, list);
}
