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

// The openings of the total and of each column (in the definition's order), each on its side.
struct TqvMultiOpenings {
  TqvDecimal total;
  std::vector<TqvDecimal> columns;
};

// The debit and credit the first year total starts from.
struct TqvMultiPreset {
  TqvDecimal debit, credit;
};

// The columns' running figures beside the walker's running balance: each voucher row's amounts
// added into its month's and its day's sums, the totals rows given those sums, a later year's
// opening given the year's columns as they ran.
class TqvColumnTotals {
public:
  explicit TqvColumnTotals(const std::vector<TqvDecimal>& openings)
      : m_running(openings), m_month(openings.size()), m_day(openings.size()) {}

  void AfterRow(TqvLedgerRow& r) {
    using namespace qvLedgerKind;
    const size_t n = m_running.size();
    r.extra.resize(n);
    switch (r.kind) {
      case Opening:
        if (!m_firstRow) {  // a later year: the columns carry on, their year starts again
          r.extra = m_running;
          m_running.assign(n, TqvDecimal());
        }
        break;
      case Line:
        if (qvPeriodOf(r.date) != m_lineMonth) {
          m_month = r.extra;
          m_day = r.extra;
        } else {
          add(m_month, r.extra);
          if (r.date == m_lineDay) add(m_day, r.extra); else m_day = r.extra;
        }
        m_lineMonth = qvPeriodOf(r.date);
        m_lineDay = r.date;
        break;
      case DayTotal:
        r.extra = m_day;
        break;
      case PeriodTotal:
        if (qvPeriodOf(r.date) == m_lineMonth) {
          r.extra = m_month;
          add(m_running, m_month);
        } else {
          r.extra.assign(n, TqvDecimal());
        }
        break;
      case YearTotal:
        r.extra = m_running;
        break;
      default:
        break;
    }
    m_firstRow = false;
  }

private:
  static void add(std::vector<TqvDecimal>& to, const std::vector<TqvDecimal>& from) {
    for (size_t k = 0; k < to.size() && k < from.size(); ++k) to[k] += from[k];
  }

  std::vector<TqvDecimal> m_running, m_month, m_day;
  int m_lineMonth = 0;
  QDate m_lineDay;
  bool m_firstRow = true;
};

// One build: its work tables, the sources of the lines it reads and how those lines meet the
// definition's columns, filled step by step in the order Build runs them.
class TqvMultiColumnBuild {
public:
  TqvMultiColumnBuild(TqvReportRunner& runner, const TqvMultiColumnConditions& c, const TqvMultiDefinition& d)
      : m_runner(runner),
        m_c(c),
        m_d(d),
        m_result(runner.Table(name("tmp_AcountMul"))),
        m_items(runner.Table(name("tmpmul_Item"))),
        m_copy(runner.Table(name("tmp_table1"))),
        m_kind(ItemKind(d.itemType)),
        m_column(m_kind.known() ? m_kind.lineColumn : QStringLiteral("FAccountID")),
        m_sideWord(d.side == 1 ? QStringLiteral("借") : QStringLiteral("贷")),
        m_inRange(QStringLiteral(" f.FYear*100+f.FPeriod between %1 and %2").arg(c.startPeriod).arg(c.endPeriod)),
        m_S(c.startPeriod),
        m_A(qvPeriodOf(c.accDate)),
        m_O(qvPeriodAdd(qvPeriodOf(c.voucherStartDate), -1)) {
    for (const TqvMultiColumn& col : d.columns) m_mul << col.Name();
  }

  void CreateTables();
  void ListColumnIds();
  void ReadSources();
  void InsertVoucherRows();
  void SumColumns();
  void InsertFrameRows();
  TqvMultiOpenings Openings();
  TqvMultiPreset YearTotalPreset();
  void WalkRows(const TqvMultiOpenings& open, const TqvMultiPreset& preset);
  QString Select() const { return QStringLiteral("select * from %1 order by FDate,Ftype,FFormID").arg(m_result); }

private:
  // The lines l of their vouchers f in the source that meet a column's id.
  QString LinesIn(const TqvVoucherSource& source) const {
    return QStringLiteral("%1 l join %2 f on f.FID=l.FFormID join %3 i on %4").arg(source.lines, source.forms, m_items, m_lineMatch);
  }
  // The balances B of the columns' accounts (or of their items on the definition's account).
  QString Balances() const {
    return m_d.itemType == 0 ? QStringLiteral("t_voucherbalance B join %1 i on i.FID=B.FAccountID").arg(m_items)
                             : QStringLiteral("t_VoucherBalanceItem B join %1 i on B.FAccountID=%2 and i.FID=B.%3")
                                   .arg(m_items)
                                   .arg(m_d.accountId)
                                   .arg(m_column);
  }

  TqvReportRunner& m_runner;
  const TqvMultiColumnConditions& m_c;
  const TqvMultiDefinition& m_d;
  const QString m_result, m_items, m_copy;
  const TqvItemKind& m_kind;
  const QString m_column;  // the line column that carries a column's id
  const QString m_sideWord, m_inRange;
  // S the first period shown, A the open period, O the opening-balance period.
  const int m_S, m_A, m_O;
  QStringList m_mul;    // the amount columns' names
  QString m_lineMatch;  // how a line l meets a column's id i
  QList<TqvVoucherSource> m_sources{TqvVoucherSource()};
};

void TqvMultiColumnBuild::CreateTables() {
  QStringList mulDefs;
  for (const QString& col : m_mul) mulDefs << QStringLiteral(", %1 decimal(28,6) default 0").arg(col);
  m_runner.CreateTable(name("tmp_AcountMul"),
                       QStringLiteral("FID int(11) NOT NULL auto_increment primary key, FDate date, Ftype int default 21, FFormID int "
                                      "default 0, Fnumber varchar(200), FNote varchar(500), FDebitAmount decimal(28,6) default 0, "
                                      "FCreditAmount decimal(28,6) default 0, FDC varchar(5), FEndAmount decimal(28,6) default 0") +
                           mulDefs.join(QString()),
                       TqvWorkEngine::Disk);
  m_runner.CreateTable(name("tmpmul_Item"),
                       QStringLiteral("FID int(11) NOT NULL primary key, FNo varchar(200), FDC int(11), FAccountFDC int(11), FitemID int(11)"));
}

// The ids a voucher line must carry (the item table), and how lines meet them.
void TqvMultiColumnBuild::ListColumnIds() {
  if (m_d.itemType == 0) {
    m_runner.Exec(QStringLiteral("insert into %1 (FID,FNo,FDC,FAccountFDC,FitemID) select a.FID,a.FNo,l.FDC,%2,l.FItemID from "
                                 "t_vouchermullist l join t_voucheraccount a on a.FID=l.FItemID where l.FFormID=%3")
                      .arg(m_items, AccountDirectionSql(QStringLiteral("a")))
                      .arg(m_d.id));
    m_lineMatch = QStringLiteral("i.FID=l.FAccountID");
    return;
  }
  TqvSqlFragment range;
  if (!m_c.itemFrom.trimmed().isEmpty() || !m_c.itemTo.trimmed().isEmpty())
    range = TqvSqlFragment(QStringLiteral(" and l.FItemID in (select FID from %1 where 1=1 %2").arg(m_kind.table, m_kind.TypeCondition())) +
            qvCodeRange(QStringLiteral("FNo"), m_c.itemFrom, m_c.itemTo) + TqvSqlFragment(QStringLiteral(")"));
  m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FID,FNo,FDC,FAccountFDC,FitemID) select l.FItemID,'',l.FDC,%2,l.FItemID "
                                              "from t_vouchermullist l where l.FFormID=%3")
                                   .arg(m_items)
                                   .arg(m_d.side)
                                   .arg(m_d.id)) +
                range);
  m_lineMatch = QStringLiteral("l.FAccountID=%1 and i.FID=l.%2").arg(m_d.accountId).arg(m_column);
}

// The unposted lines of the definition's accounts over the periods read (openings from A, year
// totals from January), copied once.
void TqvMultiColumnBuild::ReadSources() {
  if (!m_c.unposted) return;
  m_sources = qvVoucherSources(
      m_runner, qvCopyUnpostedLines(m_runner, name("tmp_mul_unposted"), m_c.endPeriod, std::min(m_A, qvPeriod(qvPeriodYear(m_S), 1)),
                                    m_d.itemType == 0 ? QStringLiteral(" and VL.FAccountID in (select FID from %1)").arg(m_items)
                                                      : QStringLiteral(" and VL.FAccountID=%1").arg(m_d.accountId)));
}

// One row per voucher.
void TqvMultiColumnBuild::InsertVoucherRows() {
  for (const TqvVoucherSource& source : m_sources)
    m_runner.Exec(QStringLiteral("insert into %1 (FDate,Ftype,FFormID,Fnumber,FNote,FDebitAmount,FCreditAmount,FDC) select f.FDate,21,f.FID,"
                                 "concat(ifnull(T.FName,''),'  -  ',f.FNumber),max(l.FNote),sum(ifnull(l.FDebitAmount,0)),"
                                 "sum(ifnull(l.FCreditAmount,0)),'%2' from %3 left join t_VoucherType T on T.FID=f.FVoucherTypeID "
                                 "where%4%5 group by f.FDate,f.FID,f.FNumber,T.FName")
                      .arg(m_result, m_sideWord, LinesIn(source), m_inRange, source.Posted(QStringLiteral("f"))));
}

// Each voucher row's column amounts.
void TqvMultiColumnBuild::SumColumns() {
  if (m_d.columns.isEmpty()) return;
  QStringList sums, sets, columns;
  for (const TqvMultiColumn& col : m_d.columns) {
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
  for (const TqvVoucherSource& source : m_sources)
    m_runner.Exec(QStringLiteral("insert into %1 select l.FFormID,%2 from %3 where%4%5 group by l.FFormID")
                      .arg(voucherSums, sums.join(QLatin1Char(',')), LinesIn(source), m_inRange, source.Posted(QStringLiteral("f"))));
  m_runner.Exec(QStringLiteral("update %1 r join %2 s on s.FFormID=r.FFormID set %3").arg(m_result, voucherSums, sets.join(QLatin1Char(','))));
}

// The frame rows: an opening per year at its first voucher, totals at each month's (and, for
// cash and bank, each day's) last voucher; without vouchers on the first day of the range.
void TqvMultiColumnBuild::InsertFrameRows() {
  using namespace qvLedgerKind;
  m_runner.CreateTable(name("tmp_table1"), QStringLiteral("FDate date"), TqvWorkEngine::Disk);
  m_runner.Exec(QStringLiteral("insert into %1 select FDate from %2").arg(m_copy, m_result));
  const int vouchers = m_runner.Value(QStringLiteral("select count(*) from %1").arg(m_copy)).toInt();
  auto frame = [&](int kind, const char* note, const QString& dateOf, const QString& groupBy) {
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FDate,Ftype,FNote,FDC) select %2,%3,").arg(m_result, dateOf).arg(kind)) +
                  qvBind(QString::fromUtf8(note)) + TqvSqlFragment(QStringLiteral(",'%1' from %2 %3").arg(m_sideWord, m_copy, groupBy)));
  };
  if (vouchers > 0) {
    frame(Opening, "期初余额", QStringLiteral("min(FDate)"), QStringLiteral("group by year(FDate)"));
    frame(PeriodTotal, "本期合计", QStringLiteral("max(FDate)"), QStringLiteral("group by year(FDate),month(FDate)"));
    frame(YearTotal, "本年累计", QStringLiteral("max(FDate)"), QStringLiteral("group by year(FDate),month(FDate)"));
    if (m_d.byDay) frame(DayTotal, "本日合计", QStringLiteral("FDate"), QStringLiteral("group by FDate"));
    return;
  }
  for (auto [kind, note] : {std::pair{Opening, "期初余额"}, std::pair{PeriodTotal, "本期合计"}, std::pair{YearTotal, "本年累计"}})
    m_runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FDate,Ftype,FNote,FDC) values (").arg(m_result)) +
                  qvBind(qvPeriodFirstDay(m_c.startPeriod)) + TqvSqlFragment(QStringLiteral(",%1,").arg(kind)) + qvBind(QString::fromUtf8(note)) +
                  TqvSqlFragment(QStringLiteral(",'%1')").arg(m_sideWord)));
}

// Openings of the total and of each column: the balances at S (or at A when S is later) on the
// debit side (by each account's direction, as posting signed them), plus the net lines from A up
// to S; then each on its own side.
TqvMultiOpenings TqvMultiColumnBuild::Openings() {
  std::map<int, TqvDecimal> open =
      byColumn(m_runner, QStringLiteral("select i.FitemID,sum(ifnull(B.FBeginAmount,0)*%2) from %1 join t_voucheraccount a on "
                                        "a.FID=B.FAccountID where B.FYear*100+B.FPeriod=%3 group by i.FitemID")
                             .arg(Balances(), AccountDirectionSql(QStringLiteral("a")))
                             .arg(m_S <= m_A ? m_S : m_A));
  if (m_S > m_A)
    for (const TqvVoucherSource& source : m_sources)
      for (const auto& [id, net] :
           byColumn(m_runner, QStringLiteral("select i.FitemID,sum(ifnull(l.FDebitAmount,0)-ifnull(l.FCreditAmount,0)) from %1 where "
                                             "f.FYear*100+f.FPeriod between %2 and %3%4 group by i.FitemID")
                                  .arg(LinesIn(source))
                                  .arg(m_A)
                                  .arg(qvPeriodAdd(m_S, -1))
                                  .arg(source.Posted(QStringLiteral("f")))))
        open[id] += net;
  TqvMultiOpenings openings;
  for (const TqvMultiColumn& col : m_d.columns) openings.columns.push_back(open[col.itemId] * TqvDecimal(col.side));
  for (const auto& [id, amount] : open) openings.total += amount * TqvDecimal(m_d.side);
  return openings;
}

// The first year total's preset: the lines of the earliest row's year up to its month, and in the
// books' first year the movements stored with the opening balances.
TqvMultiPreset TqvMultiColumnBuild::YearTotalPreset() {
  const QDate earliest = m_runner.Value(QStringLiteral("select min(FDate) from %1").arg(m_result)).toDate();
  const int first = qvPeriodOf(earliest);
  TqvQuery q(m_runner.Query()->Connection());
  TqvMultiPreset preset;
  for (const TqvVoucherSource& source : m_sources) {
    m_runner.Open(&q, QStringLiteral("select sum(ifnull(l.FDebitAmount,0)),sum(ifnull(l.FCreditAmount,0)) from %1 where "
                                     "f.FYear*100+f.FPeriod between %2 and %3%4")
                          .arg(LinesIn(source))
                          .arg(qvPeriod(qvPeriodYear(first), 1))
                          .arg(first)
                          .arg(source.Posted(QStringLiteral("f"))));
    preset.debit += TqvDecimal::fromVariant(q.FieldValue(0, 0));
    preset.credit += TqvDecimal::fromVariant(q.FieldValue(0, 1));
  }
  if (qvPeriodYear(m_S) == m_c.voucherStartDate.year()) {
    m_runner.Open(&q, QStringLiteral("select sum(ifnull(B.FDebitAmount,0)*%2),sum(ifnull(B.FCreditAmount,0)*%2) from %1 join "
                                     "t_voucheraccount a on a.FID=B.FAccountID where B.FYear*100+B.FPeriod=%3")
                          .arg(Balances(), AccountDirectionSql(QStringLiteral("a")))
                          .arg(m_O));
    preset.debit += TqvDecimal::fromVariant(q.FieldValue(0, 0)) * TqvDecimal(m_d.side);
    preset.credit += TqvDecimal::fromVariant(q.FieldValue(0, 1)) * TqvDecimal(m_d.side);
  }
  return preset;
}

// One pass: the running balance by the walker, the columns alongside.
void TqvMultiColumnBuild::WalkRows(const TqvMultiOpenings& open, const TqvMultiPreset& preset) {
  using namespace qvLedgerKind;
  std::vector<TqvLedgerRow> rows = qvReadLedgerRows(m_runner, name("tmp_AcountMul"), {}, QStringLiteral("FDate,Ftype,FFormID,FID"), m_mul);
  if (rows.empty()) return;
  rows.front().end = open.total;
  rows.front().extra = open.columns;
  for (TqvLedgerRow& r : rows)
    if (r.kind == YearTotal) {
      r.debit = preset.debit;
      r.credit = preset.credit;
      break;
    }
  TqvColumnTotals columns(open.columns);
  TqvLedgerWalk walk;
  walk.side = m_d.side;
  walk.startPeriod = m_S;
  walk.afterRow = [&](TqvLedgerRow& r, const TqvDecimal&) {
    columns.AfterRow(r);
    if (r.end.isZero()) r.dc = QStringLiteral("平");
  };
  qvWalkLedger(rows, walk);
  // A short report from the opening-balance period (no voucher in it): its period row shows the
  // year sums, which the last year total carries.
  if (m_S == m_O && rows.size() >= 2 && rows.size() <= 3)
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
      if (r->kind == YearTotal) {
        rows[1].debit = r->debit;
        rows[1].credit = r->credit;
        break;
      }
  qvWriteBackLedgerRows(m_runner, name("tmp_AcountMul"), rows, m_mul);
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
  TqvMultiColumnBuild build(m_runner, c, d);
  build.CreateTables();
  build.ListColumnIds();
  build.ReadSources();
  build.InsertVoucherRows();
  build.SumColumns();
  build.InsertFrameRows();
  const TqvMultiOpenings openings = build.Openings();
  const TqvMultiPreset preset = build.YearTotalPreset();
  build.WalkRows(openings, preset);
  return build.Select();
}
