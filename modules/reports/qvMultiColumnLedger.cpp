#include "qvMultiColumnLedger.h"

#include "qvAccountDirection.h"
#include "qvItemKinds.h"
#include "qvLedgerRows.h"
#include "qvQuery.h"
#include "qvReportKinds.h"
#include "qvReportPeriods.h"
#include "qvUnpostedCopy.h"

#include <algorithm>
#include <map>

namespace {

QString name(const char* stem) { return QString::fromLatin1(stem) + QString::number(qvBillType::ReportMultiColumnLedger); }

// Sums by column of a statement answering (column id, amount).
std::map<int, TqvDecimal> byColumn(TqvReportRunner& runner, const TqvSqlFragment& statement) {
  TqvQuery q(runner.Query()->Connection());
  runner.Open(&q, statement);
  std::map<int, TqvDecimal> sums;
  for (int i = 0; i < q.RecordCount(); ++i) sums[q.FieldValue(i, 0).toInt()] += TqvDecimal::fromVariant(q.FieldValue(i, 1));
  return sums;
}

}  // namespace

TqvMultiDefinition TqvMultiColumnLedger::Definition(const QString& definition) {
  TqvMultiDefinition d;
  TqvQuery q(m_runner.Query()->Connection());
  m_runner.Open(&q, TqvSqlFragment(QStringLiteral("select f.FID,f.FName,f.FAccountID,f.FItemType,%1 FDC,case when (a.FIsBank=1 or "
                                                  "a.FIsCash=1) then 1 else 0 end FisDay from t_vouchermulform f join t_voucheraccount a "
                                                  "on f.FAccountID=a.FID where f.FName=")
                                       .arg(AccountDirectionSql(QStringLiteral("a")))) +
                        qvBind(definition.trimmed()));
  if (q.IsEmpty()) return d;
  d.id = q.FieldByName(QStringLiteral("FID")).AsInteger();
  d.name = q.FieldByName(QStringLiteral("FName")).AsString();
  d.accountId = q.FieldByName(QStringLiteral("FAccountID")).AsInteger();
  d.itemType = qBound(0, q.FieldByName(QStringLiteral("FItemType")).AsInteger(), 4);
  d.side = q.FieldByName(QStringLiteral("FDC")).AsInteger() == -1 ? -1 : 1;
  d.byDay = q.FieldByName(QStringLiteral("FisDay")).AsInteger() == 1;
  m_runner.Open(&q, QStringLiteral("select FItemID,FName,FDC from t_vouchermullist where FFormID=%1 order by FDC desc,FID asc").arg(d.id));
  for (q.First(); !q.Eof(); q.Next())
    d.columns << TqvMultiColumn{q.FieldByName(QStringLiteral("FItemID")).AsInteger(), q.FieldByName(QStringLiteral("FName")).AsString(),
                                q.FieldByName(QStringLiteral("FDC")).AsInteger() == 1 ? 1 : -1};
  return d;
}

TqvSqlFragment TqvMultiColumnLedger::Build(const TqvMultiColumnConditions& c, const TqvMultiDefinition& d) {
  using namespace qvLedgerKind;
  const QString result = m_runner.Table(name("tmp_AcountMul"));
  const QString items = m_runner.Table(name("tmpmul_Item"));
  const QString copy = m_runner.Table(name("tmp_table1"));
  QStringList mul, mulDefs;
  for (const TqvMultiColumn& col : d.columns) {
    mul << col.Name();
    mulDefs << QStringLiteral(", %1 decimal(28,6) default 0").arg(col.Name());
  }
  m_runner.CreateTable(name("tmp_AcountMul"),
                       QStringLiteral("FID int(11) NOT NULL auto_increment primary key, FDate date, Ftype int default 21, FFormID int "
                                      "default 0, Fnumber varchar(200), FNote varchar(500), FDebitAmount decimal(28,6) default 0, "
                                      "FCreditAmount decimal(28,6) default 0, FDC varchar(5), FEndAmount decimal(28,6) default 0") +
                           mulDefs.join(QString()),
                       TqvWorkEngine::Disk);
  m_runner.CreateTable(name("tmpmul_Item"),
                       QStringLiteral("FID int(11) NOT NULL primary key, FNo varchar(200), FDC int(11), FAccountFDC int(11), FitemID int(11)"));

  // The ids a voucher line must carry, and how lines meet them.
  const TqvItemKind& kind = ItemKind(d.itemType);
  const QString column = kind.known() ? kind.lineColumn : QStringLiteral("FAccountID");
  QString lineMatch;
  if (d.itemType == 0) {
    m_runner.Exec(QStringLiteral("insert into %1 (FID,FNo,FDC,FAccountFDC,FitemID) select a.FID,a.FNo,l.FDC,%2,l.FItemID from "
                                 "t_vouchermullist l join t_voucheraccount a on a.FID=l.FItemID where l.FFormID=%3")
                      .arg(items, AccountDirectionSql(QStringLiteral("a")))
                      .arg(d.id));
    lineMatch = QStringLiteral("i.FID=l.FAccountID");
  } else {
    TqvSqlFragment range;
    if (!c.itemFrom.trimmed().isEmpty() || !c.itemTo.trimmed().isEmpty())
      range = TqvSqlFragment(QStringLiteral(" and l.FItemID in (select FID from %1 where 1=1 %2").arg(kind.table, kind.TypeCondition())) +
              qvCodeRange(QStringLiteral("FNo"), c.itemFrom, c.itemTo) + TqvSqlFragment(QStringLiteral(")"));
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FID,FNo,FDC,FAccountFDC,FitemID) select l.FItemID,'',l.FDC,%2,l.FItemID "
                                                "from t_vouchermullist l where l.FFormID=%3")
                                     .arg(items)
                                     .arg(d.side)
                                     .arg(d.id)) +
                  range);
    lineMatch = QStringLiteral("l.FAccountID=%1 and i.FID=l.%2").arg(d.accountId).arg(column);
  }
  const int S = c.startPeriod, A = qvPeriodOf(c.accDate);
  // The unposted lines of the definition's accounts over the periods read (openings from A, year
  // totals from January), copied once.
  QList<TqvVoucherSource> sources{TqvVoucherSource()};
  if (c.unposted)
    sources = qvVoucherSources(
        m_runner, qvCopyUnpostedLines(m_runner, name("tmp_mul_unposted"), c.endPeriod, std::min(A, qvPeriod(qvPeriodYear(S), 1)),
                                      d.itemType == 0 ? QStringLiteral(" and VL.FAccountID in (select FID from %1)").arg(items)
                                                      : QStringLiteral(" and VL.FAccountID=%1").arg(d.accountId)));
  const QString sideWord = d.side == 1 ? QStringLiteral("借") : QStringLiteral("贷");
  const QString inRange = QStringLiteral(" f.FYear*100+f.FPeriod between %1 and %2").arg(c.startPeriod).arg(c.endPeriod);
  // The lines l of their vouchers f in the source.
  auto linesIn = [&](const TqvVoucherSource& source) {
    return QStringLiteral("%1 l join %2 f on f.FID=l.FFormID join %3 i on %4").arg(source.lines, source.forms, items, lineMatch);
  };

  // One row per voucher, then its column amounts.
  for (const TqvVoucherSource& source : sources)
    m_runner.Exec(QStringLiteral("insert into %1 (FDate,Ftype,FFormID,Fnumber,FNote,FDebitAmount,FCreditAmount,FDC) select f.FDate,21,f.FID,"
                                 "concat(ifnull(T.FName,''),'  -  ',f.FNumber),max(l.FNote),sum(ifnull(l.FDebitAmount,0)),"
                                 "sum(ifnull(l.FCreditAmount,0)),'%2' from %3 left join t_VoucherType T on T.FID=f.FVoucherTypeID "
                                 "where%4%5 group by f.FDate,f.FID,f.FNumber,T.FName")
                      .arg(result, sideWord, linesIn(source), inRange, source.Posted(QStringLiteral("f"))));
  if (!d.columns.isEmpty()) {
    QStringList sums, sets, columns;
    for (const TqvMultiColumn& col : d.columns) {
      sums << QStringLiteral("sum(case when i.FitemID=%1 then (ifnull(l.FDebitAmount,0)-ifnull(l.FCreditAmount,0))*i.FDC else 0 end) %2")
                  .arg(col.itemId)
                  .arg(col.Name());
      sets << QStringLiteral("r.%1=s.%1").arg(col.Name());
      columns << QStringLiteral("%1 decimal(28,6)").arg(col.Name());
    }
    // The sums into a table of their own first: an update joined to the voucher lines themselves
    // would hold them, and every save of those vouchers would wait, until the build ends.
    const QString voucherSums = m_runner.Table(name("tmp_mul_sums"));
    m_runner.CreateTable(name("tmp_mul_sums"), QStringLiteral("FFormID int NOT NULL PRIMARY KEY,") + columns.join(QLatin1Char(',')),
                         TqvWorkEngine::Disk);
    for (const TqvVoucherSource& source : sources)
      m_runner.Exec(QStringLiteral("insert into %1 select l.FFormID,%2 from %3 where%4%5 group by l.FFormID")
                        .arg(voucherSums, sums.join(QLatin1Char(',')), linesIn(source), inRange, source.Posted(QStringLiteral("f"))));
    m_runner.Exec(QStringLiteral("update %1 r join %2 s on s.FFormID=r.FFormID set %3").arg(result, voucherSums, sets.join(QLatin1Char(','))));
  }

  // The frame rows: an opening per year at its first voucher, totals at each month's (and, for
  // cash and bank, each day's) last voucher; without vouchers on the first day of the range.
  m_runner.CreateTable(name("tmp_table1"), QStringLiteral("FDate date"), TqvWorkEngine::Disk);
  m_runner.Exec(QStringLiteral("insert into %1 select FDate from %2").arg(copy, result));
  const int vouchers = m_runner.Value(QStringLiteral("select count(*) from %1").arg(copy)).toInt();
  auto frame = [&](int kind, const char* note, const QString& dateOf, const QString& groupBy) {
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FDate,Ftype,FNote,FDC) select %2,%3,").arg(result, dateOf).arg(kind)) +
                  qvBind(QString::fromUtf8(note)) + TqvSqlFragment(QStringLiteral(",'%1' from %2 %3").arg(sideWord, copy, groupBy)));
  };
  if (vouchers > 0) {
    frame(Opening, "期初余额", QStringLiteral("min(FDate)"), QStringLiteral("group by year(FDate)"));
    frame(PeriodTotal, "本期合计", QStringLiteral("max(FDate)"), QStringLiteral("group by year(FDate),month(FDate)"));
    frame(YearTotal, "本年累计", QStringLiteral("max(FDate)"), QStringLiteral("group by year(FDate),month(FDate)"));
    if (d.byDay) frame(DayTotal, "本日合计", QStringLiteral("FDate"), QStringLiteral("group by FDate"));
  } else {
    for (auto [kind, note] : {std::pair{Opening, "期初余额"}, std::pair{PeriodTotal, "本期合计"}, std::pair{YearTotal, "本年累计"}})
      m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FDate,Ftype,FNote,FDC) values (").arg(result)) +
                    qvBind(qvPeriodFirstDay(c.startPeriod)) + TqvSqlFragment(QStringLiteral(",%1,").arg(kind)) + qvBind(QString::fromUtf8(note)) +
                    TqvSqlFragment(QStringLiteral(",'%1')").arg(sideWord)));
  }

  // Openings of the total and of each column: the balances at S (or at A when S is later) on
  // the debit side (by each account's direction, as posting signed them), plus the net lines from
  // A up to S; then each on its own side.
  const QString direction = AccountDirectionSql(QStringLiteral("a"));
  const QString balances =
      d.itemType == 0
          ? QStringLiteral("t_voucherbalance B join %1 i on i.FID=B.FAccountID").arg(items)
          : QStringLiteral("t_VoucherBalanceItem B join %1 i on B.FAccountID=%2 and i.FID=B.%3").arg(items).arg(d.accountId).arg(column);
  std::map<int, TqvDecimal> open =
      byColumn(m_runner, QStringLiteral("select i.FitemID,sum(ifnull(B.FBeginAmount,0)*%2) from %1 join t_voucheraccount a on "
                                        "a.FID=B.FAccountID where B.FYear*100+B.FPeriod=%3 group by i.FitemID")
                             .arg(balances, direction)
                             .arg(S <= A ? S : A));
  if (S > A)
    for (const TqvVoucherSource& source : sources)
      for (const auto& [id, net] :
           byColumn(m_runner, QStringLiteral("select i.FitemID,sum(ifnull(l.FDebitAmount,0)-ifnull(l.FCreditAmount,0)) from %1 where "
                                             "f.FYear*100+f.FPeriod between %2 and %3%4 group by i.FitemID")
                                  .arg(linesIn(source))
                                  .arg(A)
                                  .arg(qvPeriodAdd(S, -1))
                                  .arg(source.Posted(QStringLiteral("f")))))
        open[id] += net;
  TqvDecimal total;
  std::vector<TqvDecimal> openColumns;
  for (const TqvMultiColumn& col : d.columns) openColumns.push_back(open[col.itemId] * TqvDecimal(col.side));
  for (const auto& [id, amount] : open) total += amount * TqvDecimal(d.side);

  // The first year total's preset: the lines of the earliest row's year up to its month, and in
  // the books' first year the movements stored with the opening balances.
  const QDate earliest = m_runner.Value(QStringLiteral("select min(FDate) from %1").arg(result)).toDate();
  const int first = qvPeriodOf(earliest);
  TqvQuery q(m_runner.Query()->Connection());
  TqvDecimal presetDebit, presetCredit;
  for (const TqvVoucherSource& source : sources) {
    m_runner.Open(&q, QStringLiteral("select sum(ifnull(l.FDebitAmount,0)),sum(ifnull(l.FCreditAmount,0)) from %1 where "
                                     "f.FYear*100+f.FPeriod between %2 and %3%4")
                          .arg(linesIn(source))
                          .arg(qvPeriod(qvPeriodYear(first), 1))
                          .arg(first)
                          .arg(source.Posted(QStringLiteral("f"))));
    presetDebit += TqvDecimal::fromVariant(q.FieldValue(0, 0));
    presetCredit += TqvDecimal::fromVariant(q.FieldValue(0, 1));
  }
  const int O = qvPeriodAdd(qvPeriodOf(c.voucherStartDate), -1);
  if (qvPeriodYear(S) == c.voucherStartDate.year()) {
    m_runner.Open(&q, QStringLiteral("select sum(ifnull(B.FDebitAmount,0)*%2),sum(ifnull(B.FCreditAmount,0)*%2) from %1 join "
                                     "t_voucheraccount a on a.FID=B.FAccountID where B.FYear*100+B.FPeriod=%3")
                          .arg(balances, direction)
                          .arg(O));
    presetDebit += TqvDecimal::fromVariant(q.FieldValue(0, 0)) * TqvDecimal(d.side);
    presetCredit += TqvDecimal::fromVariant(q.FieldValue(0, 1)) * TqvDecimal(d.side);
  }

  // One pass: the running balance by the walker, the columns alongside.
  std::vector<TqvLedgerRow> rows = qvReadLedgerRows(m_runner, name("tmp_AcountMul"), {}, QStringLiteral("FDate,Ftype,FFormID,FID"), mul);
  if (!rows.empty()) {
    rows.front().end = total;
    rows.front().extra = openColumns;
    for (TqvLedgerRow& r : rows)
      if (r.kind == YearTotal) {
        r.debit = presetDebit;
        r.credit = presetCredit;
        break;
      }
    const size_t n = d.columns.size();
    std::vector<TqvDecimal> running = openColumns, month(n), day(n);
    int lineMonth = 0;
    QDate lineDay;
    bool firstRow = true;
    auto add = [](std::vector<TqvDecimal>& to, const std::vector<TqvDecimal>& from) {
      for (size_t k = 0; k < to.size() && k < from.size(); ++k) to[k] += from[k];
    };
    TqvLedgerWalk walk;
    walk.side = d.side;
    walk.startPeriod = S;
    walk.afterRow = [&](TqvLedgerRow& r, const TqvDecimal&) {
      r.extra.resize(n);
      switch (r.kind) {
        case Opening:
          if (!firstRow) {  // a later year: the columns carry on, their year starts again
            r.extra = running;
            running.assign(n, TqvDecimal());
          }
          break;
        case Line:
          if (qvPeriodOf(r.date) != lineMonth) {
            month = r.extra;
            day = r.extra;
          } else {
            add(month, r.extra);
            if (r.date == lineDay) add(day, r.extra); else day = r.extra;
          }
          lineMonth = qvPeriodOf(r.date);
          lineDay = r.date;
          break;
        case DayTotal:
          r.extra = day;
          break;
        case PeriodTotal:
          if (qvPeriodOf(r.date) == lineMonth) {
            r.extra = month;
            add(running, month);
          } else {
            r.extra.assign(n, TqvDecimal());
          }
          break;
        case YearTotal:
          r.extra = running;
          break;
        default:
          break;
      }
      if (r.end.isZero()) r.dc = QStringLiteral("平");
      firstRow = false;
    };
    qvWalkLedger(rows, walk);
    // A short report from the opening-balance period (no voucher in it): its period row shows the
    // year sums, which the last year total carries.
    if (S == O && rows.size() >= 2 && rows.size() <= 3)
      for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        if (r->kind == YearTotal) {
          rows[1].debit = r->debit;
          rows[1].credit = r->credit;
          break;
        }
    qvWriteBackLedgerRows(m_runner, name("tmp_AcountMul"), rows, mul);
  }
  return QStringLiteral("select * from %1 order by FDate,Ftype,FFormID").arg(result);
}
