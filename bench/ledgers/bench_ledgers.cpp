// The ledgers over generated books, each against a reference on the same data, same run:
//   detail   200,000 vouchers (about 1,000,000 lines, a fifth below one top-level account), none
//            posted: the detail ledger of that account with unposted vouchers, time to the first
//            screen, against one indexed select of the same lines in ledger order read through the
//            QMYSQL driver with the running sum in C++ from the t_voucherbalance opening. Goal ≤ 2×.
//   general  60,000 and 200,000 vouchers (each on books of its own, then the two side by side),
//            months 1–11 posted and closed, month 12 unposted, customers and
//            suppliers in two levels of groups: the general ledger (all levels; posted only, with
//            unposted, with items and groups), time to the first screen, against an independent
//            set-based computation of the same figures (qvGeneralLedgerReference.h), every figure
//            compared exactly. Goal ≤ 2×, and the one with items under 10 s. The balance sheet
//            against its own statements run bare. On the same books, with a cash-flow item assigned
//            to every cash and bank line: the item summary ledger of all customers as continuous
//            output (posted only, with unposted) and the cash-flow statement, each against its own
//            statements run bare; then 20,000 more customers with a year of balances: their item
//            summary as continuous output against one grouped select with the year's sums in C++,
//            every figure compared exactly. Goal ≤ 2× each, at every size.
// The session is set as the report window sets it (temporary and memory tables of 64 and 32 MB).
// Each line gives the machine's load (the one-minute average) when it was measured. The last
// balance and period totals (detail), every general-ledger figure, the closing balances (general,
// against a rebuild from the openings and the voucher lines), the customers' movements, the item
// summary's figures and the closing cash must match, else the exit code is 1.
//
// "statements" runs the general books without the general ledger. QV_BENCH_TRACE=1 prints the time
// of each statement of the timed builds.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_ledgers [detail|general|statements|all] [detail vouchers] [general vouchers, comma-separated]
#include "qvAccountBalanceReport.h"
#include "qvBenchDatagen.h"
#include "qvCashFlowStatement.h"
#include "qvDMBase.h"
#include "qvDetailLedgerReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvGeneralLedgerReference.h"
#include "qvGeneralLedgerReport.h"
#include "qvItemSummaryLedger.h"
#include "qvTestDatabase.h"
#include "qvVoucherPeriodClose.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherPosting.h"
#include "qvVoucherSetPosting.h"
#include "qvQuery.h"
#include "qvReportData.h"
#include "qvShownRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <stdexcept>

namespace {
QTextStream out(stdout);
bool failed = false;

void check(bool ok, const QString& what) {
  if (ok) return;
  failed = true;
  out << "MISMATCH: " << what << "\n";
  out.flush();
}

QSqlQuery bare(const QString& sql, const TqvParams& binds = {}) {
  QSqlQuery q(qvDMBase->UniConnection1->database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!q.prepare(sql)) throw std::runtime_error(q.lastError().text().toStdString());
  for (const auto& [name, value] : binds) q.bindValue(QLatin1Char(':') + name, value);
  if (!q.exec()) throw std::runtime_error((q.lastError().text() + QStringLiteral(" in ") + sql.left(200)).toStdString());
  return q;
}

// Runs the statements bare, reading every row of the selects.
qint64 replay(const QList<TqvSqlFragment>& statements) {
  QElapsedTimer clock;
  clock.start();
  for (const TqvSqlFragment& s : statements) {
    QSqlQuery q = bare(s.text, s.binds);
    while (q.next()) q.value(0);
  }
  return clock.nsecsElapsed();
}

// The memory the process holds now (VmRSS) or has held at most (VmHWM), in bytes.
qint64 processMemory(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// The report's own memory: what the process held at most during the build and its first screen,
// over what it held before. Freed memory goes back to the system first and the peak is reset, so
// that neither the report before nor a reference computed later counts.
class TqvReportMemory {
public:
  TqvReportMemory() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    m_reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    m_before = processMemory("VmRSS:");
  }
  QString Text() const {
    const qint64 peak = processMemory("VmHWM:");
    if (!m_reset || peak < 0 || m_before < 0) return QStringLiteral("memory not measured (no /proc/self/clear_refs)");
    return QStringLiteral("memory: the report's peak %1 MB (the process %2 MB at most, %3 MB before the build)")
        .arg((peak - m_before) / 1048576.0, 0, 'f', 1)
        .arg(peak / 1048576.0, 0, 'f', 1)
        .arg(m_before / 1048576.0, 0, 'f', 1);
  }

private:
  bool m_reset = false;
  qint64 m_before = -1;
};

// The rows the report window shows, opened as the window opens them, and its first screen read:
// every field of the first 40 rows. Continuous output reads every row into a dataset, as the
// window's all-rows list does.
TqvReportData openFirstScreen(const TqvSqlFragment& select, bool continuous = false) {
  TqvReportData rows;
  if (continuous) {
    TqvQuery all(qvDMBase->UniConnection1);
    if (OpenQuery(&all, select.text, select.binds) < 0) throw TqvReportFailure(select.text);
    rows = TqvReportData::FromQuery(all);
  } else {
    rows = qvOpenShownRows(qvDMBase->UniConnection1, select.text, select.binds);
  }
  for (int r = 0; r < std::min(40, rows.RowCount()); ++r)
    for (int f = 0; f < rows.Fields().size(); ++f) rows.Value(r, f);
  return rows;
}

// The time of a module build and of opening its final select as the window does (continuous:
// as its all-rows list), with the first screen read, and the statements it ran; *readNs, when given, gets the opening's part, *memory
// the report's own memory.
template <class F>
qint64 timed(QList<TqvSqlFragment>& statements, F build, TqvReportData* shown = nullptr, qint64* readNs = nullptr, QString* memory = nullptr,
             bool continuous = false) {
  statements.clear();
  // The result tables the report before left: dropping its millions of rows is its cost, not this one's.
  bare(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS tmp_table, tmp_table2"));
  const TqvReportMemory held;
  QElapsedTimer clock;
  clock.start();
  // With QV_BENCH_TRACE set: the time of each statement, to find where a build spends it.
  const bool trace = qEnvironmentVariableIsSet("QV_BENCH_TRACE");
  qint64 lastNs = 0;
  TqvReportRunner::SetRecorder([&](const TqvSqlFragment& s) {
    if (trace && !statements.isEmpty())
      out << QStringLiteral("%1 ms  %2\n").arg((clock.nsecsElapsed() - lastNs) / 1e6, 8, 'f', 1).arg(statements.last().text.left(110));
    lastNs = clock.nsecsElapsed();
    statements << s;
  });
  const TqvReportResult r = build();
  if (trace && !statements.isEmpty())
    out << QStringLiteral("%1 ms  %2\n").arg((clock.nsecsElapsed() - lastNs) / 1e6, 8, 'f', 1).arg(statements.last().text.left(110));
  lastNs = clock.nsecsElapsed();
  TqvReportData screen;
  try {
    screen = openFirstScreen(r.select, continuous);
  } catch (const TqvReportFailure&) {
    throw std::runtime_error("final select failed");
  }
  const qint64 ns = clock.nsecsElapsed();
  if (memory) *memory = held.Text();
  if (trace) out << QStringLiteral("%1 ms  the final select, %2 rows\n").arg((ns - lastNs) / 1e6, 8, 'f', 1).arg(screen.RowCount());
  if (shown) *shown = screen;
  if (readNs) *readNs = ns - lastNs;
  TqvReportRunner::SetRecorder({});
  statements << r.select;
  return ns;
}

// The one-minute load average of the machine.
QString load() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 0) : QStringLiteral("?");
}

// Every report line of the general books, by the size of the books it ran on, for the summary
// that sets the sizes side by side.
struct Measured {
  int vouchers;
  QString name;
  double module, reference;
};
QList<Measured> measured;
int generalSize = 0;  // the general books' vouchers while they run, else 0

void report(const QString& name, qint64 moduleNs, qint64 referenceNs) {
  const double ratio = double(moduleNs) / double(referenceNs);
  // The name without its counts in brackets: they differ from size to size.
  if (generalSize > 0) measured.append({generalSize, name.section(QStringLiteral(" ("), 0, 0), moduleNs / 1e9, referenceNs / 1e9});
  out << QStringLiteral("%1: module %2 s, reference %3 s, ratio %4 (goal at most 2), load %5\n")
             .arg(name)
             .arg(moduleNs / 1e9, 0, 'f', 3)
             .arg(referenceNs / 1e9, 0, 'f', 3)
             .arg(ratio, 0, 'f', 2)
             .arg(load());
  out.flush();
}

// The session as the report window sets it.
void windowSession() {
  bare(QStringLiteral("SET SESSION tmp_table_size=64*1024*1024"));
  bare(QStringLiteral("SET SESSION max_heap_table_size=32*1024*1024"));
}

// Figures of the module against the reference's: how many differ, are missing or are extra.
void compareFigures(const QString& what, const TqvLedgerFigures& shown, int repeated, const TqvLedgerFigures& expected) {
  int differ = 0, missing = 0;
  QStringList examples;
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    const auto found = shown.constFind(it.key());
    if (found == shown.cend()) {
      ++missing;
      if (examples.size() < 5) examples << QStringLiteral("missing %1").arg(it.key().ToString());
    } else if (!(found.value() == it.value())) {
      ++differ;
      if (examples.size() < 5)
        examples << QStringLiteral("%1: %2/%3/%4 %5 against %6/%7/%8 %9")
                        .arg(it.key().ToString(), found->debit.toString(2), found->credit.toString(2), found->end.toString(2), found->word,
                             it->debit.toString(2), it->credit.toString(2), it->end.toString(2), it->word);
    }
  }
  const int extra = int(shown.size()) - (int(expected.size()) - missing);
  out << QStringLiteral("  %1: %2 figures compared\n").arg(what).arg(expected.size());
  check(differ == 0 && missing == 0 && extra == 0 && repeated == 0 && !expected.isEmpty(),
        QStringLiteral("%1: %2 differ, %3 missing, %4 extra, %5 repeated; %6")
            .arg(what)
            .arg(differ)
            .arg(missing)
            .arg(extra)
            .arg(repeated)
            .arg(examples.join(QStringLiteral("; "))));
}

void detailBench(const TqvConnectionParams& params, int vouchers) {
  qvDMBase->UniConnection1->Open(params);
  windowSession();
  TqvGenOptions options;
  options.vouchers = vouchers;
  options.focusPercent = 20;
  QElapsedTimer gen;
  gen.start();
  const TqvGenSummary s = GenerateBooks(*qvDMBase->UniConnection1, options);
  out << QStringLiteral("detail: %1 vouchers, %2 lines generated in %3 s\n").arg(s.vouchers).arg(s.lines).arg(gen.elapsed() / 1000.0);
  qvReadReportDates();
  const int first = qvPeriodOf(s.firstMonth), last = qvPeriodAdd(first, 11);
  QSqlQuery a = bare(QStringLiteral("select FNo,ifnull(FDC,1) from t_voucheraccount where FID=:id"), {{QStringLiteral("id"), s.focusRoot}});
  a.next();
  const QString no = a.value(0).toString();
  const int side = a.value(1).toInt() == -1 ? -1 : 1;

  TqvDetailLedgerConditions c;
  c.startPeriod = first;
  c.endPeriod = last;
  c.unposted = true;
  const TqvReportPeriods p = TqvReportPeriods::From(first, last, GVoucherAccDate, GVoucherStartDate);
  QList<TqvSqlFragment> statements;
  TqvReportData screen;
  const TqvReportMemory held;
  QElapsedTimer clock;
  clock.start();
  // With QV_BENCH_TRACE set: the time before each statement, to find where a build spends it.
  qint64 lastNs = 0;
  QString lastText;
  if (qEnvironmentVariableIsSet("QV_BENCH_TRACE"))
    TqvReportRunner::SetRecorder([&](const TqvSqlFragment& f) {
      out << QStringLiteral("%1 ms  %2\n").arg((clock.nsecsElapsed() - lastNs) / 1e6, 8, 'f', 1).arg(lastText.left(90));
      lastNs = clock.nsecsElapsed();
      lastText = f.text;
    });
  TqvReportRunner runner;
  TqvLedgerRowKey key;
  key.accountId = s.focusRoot;
  qvBuildDetailLedgerRow(runner, key);
  const int rowId = runner.Value(QStringLiteral("select FID from %1").arg(runner.Table(kqvDetailRows))).toInt();
  const TqvReportResult r = qvBuildDetailLedger(runner, c, p, rowId);
  screen = openFirstScreen(r.select);
  const qint64 moduleNs = clock.nsecsElapsed();
  const QString memory = held.Text();
  TqvReportRunner::SetRecorder({});
  if (qEnvironmentVariableIsSet("QV_BENCH_TRACE"))
    out << QStringLiteral("%1 ms  %2 (and the final select)\n").arg((moduleNs - lastNs) / 1e6, 8, 'f', 1).arg(lastText.left(90));

  clock.start();
  QSqlQuery opening = bare(QStringLiteral("select ifnull(sum(FBeginAmount),0) from t_voucherbalance where FAccountID=:a and FYear*100+FPeriod=%1").arg(first),
                           {{QStringLiteral("a"), s.focusRoot}});
  opening.next();
  TqvDecimal balance = TqvDecimal::fromVariant(opening.value(0));
  QMap<int, std::pair<TqvDecimal, TqvDecimal>> months;
  QSqlQuery lines = bare(QStringLiteral("select VF.FDate,VF.FID,VL.FID,ifnull(VL.FDebitAmount,0),ifnull(VL.FCreditAmount,0),VL.FNote,"
                                        "concat(ifnull(VT.FName,''),'  -  ',ifnull(VF.FNumber,'')) from t_voucheraccount LA "
                                        "join t_VoucherList VL on VL.FAccountID=LA.FID join t_VoucherForm VF on VF.FID=VL.FFormID "
                                        "left join t_VoucherType VT on VT.FID=VF.FVoucherTypeID where (LA.FNo=:no or LA.FNo like :prefix) "
                                        "and VF.FYear*100+VF.FPeriod between %1 and %2 order by VF.FDate,VF.FID,VL.FID")
                             .arg(first)
                             .arg(last),
                         {{QStringLiteral("no"), no}, {QStringLiteral("prefix"), no + QStringLiteral(".%")}});
  int count = 0;
  while (lines.next()) {
    const TqvDecimal d = TqvDecimal::fromVariant(lines.value(3)), cr = TqvDecimal::fromVariant(lines.value(4));
    balance += (d - cr) * TqvDecimal(side);
    auto& m = months[qvPeriodOf(lines.value(0).toDate())];
    m.first += d;
    m.second += cr;
    lines.value(5);
    lines.value(6);
    ++count;
  }
  const qint64 referenceNs = clock.nsecsElapsed();
  out << QStringLiteral("detail ledger of %1 (%2 lines):\n").arg(no).arg(count);
  report(QStringLiteral("  first screen"), moduleNs, referenceNs);
  out << QStringLiteral("  %1\n").arg(memory);

  TqvDecimal lastBalance;
  QMap<int, std::pair<TqvDecimal, TqvDecimal>> shown;
  for (int i = 0; i < screen.RowCount(); ++i) {
    const int type = screen.Value(i, QStringLiteral("Ftype")).toInt();
    lastBalance = TqvDecimal::fromVariant(screen.Value(i, QStringLiteral("FEndAmount")));
    if (type == 42)
      shown[qvPeriodOf(screen.Value(i, QStringLiteral("FDate")).toDate())] = {TqvDecimal::fromVariant(screen.Value(i, QStringLiteral("FDebitAmount"))),
                                                                              TqvDecimal::fromVariant(screen.Value(i, QStringLiteral("FCreditAmount")))};
  }
  check(lastBalance == balance, QStringLiteral("detail last balance %1 against %2").arg(lastBalance.toString(2), balance.toString(2)));
  check(shown == months, QStringLiteral("detail period totals"));
  qvDMBase->UniConnection1->Close();
}

// Closing balances rebuilt from the openings and the lines up to the period, rolled up.
QHash<int, TqvDecimal> rebuild(int openingPeriod, int last, bool unposted) {
  QHash<int, int> parent, dc;
  QSqlQuery chart = bare(QStringLiteral("select FID,ifnull(FParentID,0),ifnull(FDC,1) from t_voucheraccount"));
  while (chart.next()) {
    parent.insert(chart.value(0).toInt(), chart.value(1).toInt());
    dc.insert(chart.value(0).toInt(), chart.value(2).toInt() == -1 ? -1 : 1);
  }
  QHash<int, TqvDecimal> end;
  QSqlQuery open = bare(QStringLiteral("select FAccountID,ifnull(FEndAmount,0) from t_voucherbalance where FYear*100+FPeriod=%1").arg(openingPeriod));
  while (open.next()) end[open.value(0).toInt()] += TqvDecimal::fromVariant(open.value(1));
  QSqlQuery lines = bare(QStringLiteral("select VL.FAccountID,sum(ifnull(VL.FDebitAmount,0)-ifnull(VL.FCreditAmount,0)) from t_VoucherList VL "
                                        "join t_VoucherForm VF on VF.FID=VL.FFormID where VF.FYear*100+VF.FPeriod<=%1%2 group by VL.FAccountID")
                             .arg(last)
                             .arg(unposted ? QString() : QStringLiteral(" and VF.FIsPost=1")));
  while (lines.next()) {
    const TqvDecimal net = TqvDecimal::fromVariant(lines.value(1));
    for (int a = lines.value(0).toInt(); a > 0; a = parent.value(a)) end[a] += net * TqvDecimal(dc.value(a, 1));
  }
  return end;
}

// 20,000 more customers, each with a balance row in every month of the year on one customer
// account: their item summary ledger as continuous output, against one grouped select of the same
// balance rows with the year's running sums in C++, every figure compared exactly.
void itemSummaryOfManyCustomers(const QDate& firstMonth, int first, int last) {
  constexpr int customers = 20000;
  QSqlQuery a = bare(QStringLiteral("select min(FID) from t_voucheraccount where FDetailID=1 and FIsCustomer=1"));
  a.next();
  const int account = a.value(0).toInt();
  bare(QStringLiteral("INSERT INTO t_comClient (FID,FNo,FName,FType,FGroupID) SELECT 900000+seq,concat('BC',lpad(seq,5,'0')),concat('大客户',seq),"
                      "1,101+seq mod 50 FROM seq_1_to_%1")
           .arg(customers));
  bare(QStringLiteral("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,FBeginAmount,"
                      "FDebitAmount,FCreditAmount,FEndAmount) SELECT year(d),month(d),%2,900000+c.seq,0,0,0,c.seq+(m.seq-1)*m.seq div 2,m.seq,"
                      "c.seq mod 7,c.seq+m.seq*(m.seq+1) div 2-c.seq mod 7 FROM seq_1_to_%1 c JOIN (SELECT seq,date_add('%3',INTERVAL seq-1 MONTH) d "
                      "FROM seq_1_to_12) m")
           .arg(customers)
           .arg(account)
           .arg(firstMonth.toString(Qt::ISODate)));

  TqvItemLedgerConditions c;
  c.kind = 0;
  c.startPeriod = first;
  c.endPeriod = last;
  c.accDate = GVoucherAccDate;
  QList<TqvSqlFragment> statements;
  TqvReportData shown;
  const qint64 moduleNs = timed(
      statements,
      [&] {
        TqvReportRunner runner;
        TqvItemSummaryLedger ledger(runner);
        TqvQuery items(qvDMBase->UniConnection1);
        ledger.CollectItems(c, &items);
        TqvReportResult r;
        r.select = ledger.Build(c, 0);
        return r;
      },
      &shown, nullptr, nullptr, true);

  QElapsedTimer clock;
  clock.start();
  QHash<QString, QString> expected;
  QSqlQuery rows = bare(QStringLiteral("select B.FCustomerID,B.FAccountID,B.FYear,B.FPeriod,sum(ifnull(B.FBeginAmount,0)),sum(ifnull(B.FDebitAmount,0)),"
                                       "sum(ifnull(B.FCreditAmount,0)),sum(ifnull(B.FEndAmount,0)) from t_VoucherBalanceItem B join t_voucheraccount A "
                                       "on A.FID=B.FAccountID and A.FDetailID>0 join t_comClient C on C.FID=B.FCustomerID and C.FType=1 where "
                                       "B.FYear*100+B.FPeriod between %1 and %2 group by 1,2,3,4 order by 1,2,3,4")
                            .arg(qvPeriod(qvPeriodYear(first), 1))
                            .arg(last));
  QString year;
  TqvDecimal yearDebit, yearCredit;
  while (rows.next()) {
    const QString itemYear = QStringLiteral("%1|%2|%3").arg(rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString());
    const TqvDecimal debit = TqvDecimal::fromVariant(rows.value(5)), credit = TqvDecimal::fromVariant(rows.value(6));
    if (itemYear != year) yearDebit = yearCredit = TqvDecimal();
    year = itemYear;
    yearDebit += debit;
    yearCredit += credit;
    if (rows.value(2).toInt() * 100 + rows.value(3).toInt() < first) continue;
    expected.insert(itemYear + QLatin1Char('|') + rows.value(3).toString(),
                    QStringList{TqvDecimal::fromVariant(rows.value(4)).toShortString(), debit.toShortString(), credit.toShortString(),
                                TqvDecimal::fromVariant(rows.value(7)).toShortString(), yearDebit.toShortString(), yearCredit.toShortString()}
                        .join(QLatin1Char('/')));
  }
  const qint64 referenceNs = clock.nsecsElapsed();
  report(QStringLiteral("item summary ledger, %1 more customers (%2 rows)").arg(customers).arg(shown.RowCount()), moduleNs, referenceNs);

  QHash<QString, QString> figures;
  auto f = [&shown](int row, const char* name) { return shown.Value(row, QString::fromLatin1(name)); };
  for (int i = 0; i < shown.RowCount(); ++i)
    figures.insert(QStringLiteral("%1|%2|%3|%4").arg(f(i, "FItemID").toString(), f(i, "FAccountID").toString(), f(i, "FYear").toString(),
                                                     f(i, "Fperiod").toString()),
                   QStringList{TqvDecimal::fromVariant(f(i, "FBeginAmount")).toShortString(), TqvDecimal::fromVariant(f(i, "FDebitAmount")).toShortString(),
                               TqvDecimal::fromVariant(f(i, "FCreditAmount")).toShortString(), TqvDecimal::fromVariant(f(i, "FEndAmount")).toShortString(),
                               TqvDecimal::fromVariant(f(i, "FYearDebitAmount")).toShortString(),
                               TqvDecimal::fromVariant(f(i, "FYearCreditAmount")).toShortString()}
                       .join(QLatin1Char('/')));
  int differ = 0;
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    if (figures.value(it.key()) != it.value()) ++differ;
  out << QStringLiteral("  item summary ledger, %1 more customers: %2 rows compared\n").arg(customers).arg(expected.size());
  check(differ == 0 && figures.size() == expected.size() && figures.size() == shown.RowCount(),
        QStringLiteral("item summary ledger of many customers: %1 of %2 rows differ, %3 shown").arg(differ).arg(expected.size()).arg(figures.size()));
}

// Customers and suppliers in 10 groups of 5 subgroups each (a few directly in a group).
void groupCustomersAndSuppliers() {
  for (auto [table, type] : {std::pair{"t_comclientgroup", 1}, std::pair{"t_comsuppliergroup", 2}}) {
    bare(QStringLiteral("INSERT INTO %1 (FID,FNo,FName,FLevel,FParentID) SELECT 1,'0','全部',0,0 UNION ALL SELECT 10+seq,lpad(seq,2,'0'),"
                        "concat('类别',seq),1,1 FROM seq_1_to_10 UNION ALL SELECT 100+seq,concat(lpad((seq-1) div 5+1,2,'0'),'.',lpad((seq-1) "
                        "mod 5+1,2,'0')),concat('小类',seq),2,10+(seq-1) div 5+1 FROM seq_1_to_50")
             .arg(QLatin1String(table)));
    bare(QStringLiteral("UPDATE t_comClient SET FGroupID=CASE WHEN FID mod 7=0 THEN 11+FID mod 10 ELSE 101+FID mod 50 END WHERE FType=%1").arg(type));
  }
}

void generalBench(const TqvConnectionParams& params, int vouchers, bool ledgers) {
  qvDMBase->UniConnection1->Open(params);
  TqvGenOptions options;
  options.vouchers = vouchers;
  const TqvGenSummary s = GenerateBooks(*qvDMBase->UniConnection1, options);
  out << QStringLiteral("general: %1 vouchers, %2 lines\n").arg(s.vouchers).arg(s.lines);
  out.flush();
  windowSession();
  // Posted month by month through the posting window's set-based run (the per-voucher posting
  // writes the same balances, far slower on 200,000 vouchers), each month closed after it.
  for (int month = 0; month < 11; ++month) {
    const QDate m = s.firstMonth.addMonths(month);
    TqvSetPosting posting(*qvDMBase->UniConnection1, 1);
    if (RunSetPosting(*qvDMBase->UniConnection1, posting) != PostDone) throw std::runtime_error("posting failed: " + posting.LastFailure().toStdString());
    for (const TqvPostResult& r : posting.Results())
      if (r.error) throw std::runtime_error("posting refused a voucher: " + r.info.toStdString());
    QString failure;
    if (!CloseAccountPeriodData(*qvDMBase->UniConnection1, m.year(), m.month(), &failure)) throw std::runtime_error(failure.toStdString());
  }
  qvReadReportDates();
  const int first = qvPeriodOf(s.firstMonth), last = qvPeriodAdd(first, 11);
  const TqvReportPeriods p = TqvReportPeriods::From(first, last, GVoucherAccDate, GVoucherStartDate);
  QList<TqvSqlFragment> statements;

  // The general ledger, time to the first screen, against the reference; every figure compared.
  auto general = [&](const QString& name, bool unposted, bool items) {
    TqvGeneralLedgerConditions c;
    c.startPeriod = first;
    c.endPeriod = last;
    c.levelTo = 9;
    c.unposted = unposted;
    c.itemDetail = c.allItemLevels = items;
    TqvReportData shown;
    qint64 readNs = 0;
    QString memory;
    const qint64 moduleNs = timed(
        statements,
        [&] {
          TqvReportRunner runner;
          int level = 0;
          return qvBuildGeneralLedger(runner, c, p, level);
        },
        &shown, &readNs, &memory);
    QElapsedTimer clock;
    clock.start();
    const TqvLedgerFigures expected = qvGeneralLedgerReference(qvDMBase->UniConnection1->database(), {p.S, p.E, p.A, unposted, items});
    const qint64 referenceNs = clock.nsecsElapsed();
    report(name + QStringLiteral(" (%1 rows%2)").arg(shown.RowCount()).arg(items ? QStringLiteral(", goal under 10 s") : QString()), moduleNs,
           referenceNs);
    out << QStringLiteral("  %1: build %2 s, rows opened as the window opens them and the first screen read %3 s\n")
               .arg(name)
               .arg((moduleNs - readNs) / 1e9, 0, 'f', 3)
               .arg(readNs / 1e9, 0, 'f', 3);
    out << QStringLiteral("  %1: %2\n").arg(name, memory);
    int repeated = 0;
    const TqvLedgerFigures figures = qvGeneralLedgerShown(shown, &repeated);
    compareFigures(name, figures, repeated, expected);
    if (items) return;
    // Every account's closing of the last period against the rebuild from the lines.
    const QHash<int, TqvDecimal> closings = rebuild(p.O, unposted ? last : qvPeriodAdd(last, -1), unposted);
    QSqlQuery rows = bare(QStringLiteral("select FAccountID,FYear*100+Fperiod,FEndAmount from tmp_table where FIsSub=0 and Ftype=2"));
    QHash<int, std::pair<int, TqvDecimal>> latest;
    while (rows.next()) {
      const int account = rows.value(0).toInt(), period = rows.value(1).toInt();
      if (period >= latest.value(account).first) latest[account] = {period, TqvDecimal::fromVariant(rows.value(2))};
    }
    int mismatches = 0;
    for (auto it = latest.cbegin(); it != latest.cend(); ++it)
      if (it->second != closings.value(it.key())) ++mismatches;
    check(mismatches == 0 && !latest.isEmpty(), QStringLiteral("%1: %2 closing balances differ").arg(name).arg(mismatches));
  };
  if (ledgers) {
    general(QStringLiteral("general ledger, posted"), false, false);
    general(QStringLiteral("general ledger, with unposted"), true, false);
    general(QStringLiteral("general ledger, items"), true, true);
  }
  groupCustomersAndSuppliers();
  if (ledgers) general(QStringLiteral("general ledger, items, customers and suppliers in groups"), true, true);

  for (bool items : {false, true}) {
    TqvAccountBalanceConditions c;
    c.startPeriod = first;
    c.endPeriod = last;
    c.depth = 5;
    c.itemDetail = items;
    const qint64 moduleNs = timed(statements, [&] {
      TqvReportRunner runner;
      return qvBuildAccountBalance(runner, c, p, GVoucherStartDate.year());
    });
    report(QStringLiteral("balance sheet%1 (%2 statements)").arg(items ? QStringLiteral(", items") : QString()).arg(statements.size()), moduleNs,
           replay(statements));
    if (items) continue;
    const QHash<int, TqvDecimal> expected = rebuild(p.O, last, true);
    QSqlQuery rows = bare(QStringLiteral("select T.FAccountID,T.FDEndAmount+T.FCEndAmount,A.FDC from tmp_table2 T join t_voucheraccount A "
                                         "on A.FID=T.FAccountID where T.FCustomerID=0 and T.FSupplierID=0 and T.FDeptID=0 and T.FEmployeeID=0"));
    int mismatches = 0, count = 0;
    while (rows.next()) {
      ++count;
      const TqvDecimal end = TqvDecimal::fromVariant(rows.value(1));  // each account closes on its own side
      if (end != expected.value(rows.value(0).toInt())) ++mismatches;
    }
    check(mismatches == 0 && count > 0, QStringLiteral("balance sheet: %1 of %2 closing balances differ").arg(mismatches).arg(count));
  }

  // The item summary ledger of every customer, continuous output; its movements against the
  // customer lines on item-accounted accounts.
  for (bool unposted : {false, true}) {
    TqvItemLedgerConditions c;
    c.kind = 0;
    c.startPeriod = first;
    c.endPeriod = last;
    c.unposted = unposted;
    c.accDate = GVoucherAccDate;
    TqvSqlFragment select;
    const qint64 moduleNs = timed(statements, [&] {
      TqvReportRunner runner;
      TqvItemSummaryLedger ledger(runner);
      TqvQuery items(qvDMBase->UniConnection1);
      ledger.CollectItems(c, &items);
      TqvReportResult r;
      r.select = select = ledger.Build(c, 0);
      return r;
    }, nullptr, nullptr, nullptr, true);
    report(QStringLiteral("item summary ledger, all customers%1 (%2 statements)").arg(unposted ? QStringLiteral(", with unposted") : QString()).arg(statements.size()),
           moduleNs, replay(statements));
    QSqlQuery shown = bare(QStringLiteral("select ifnull(sum(FDebitAmount),0),ifnull(sum(FCreditAmount),0),count(*) from (") + select.text +
                               QStringLiteral(") s"),
                           select.binds);
    shown.next();
    QSqlQuery lines = bare(QStringLiteral("select ifnull(sum(ifnull(VL.FDebitAmount,0)),0),ifnull(sum(ifnull(VL.FCreditAmount,0)),0) from "
                                          "t_VoucherList VL join t_VoucherForm VF on VF.FID=VL.FFormID join t_voucheraccount A on "
                                          "A.FID=VL.FAccountID where A.FDetailID>0 and VL.FCustomerID>0 and VF.FYear*100+VF.FPeriod between "
                                          "%1 and %2%3")
                               .arg(first)
                               .arg(last)
                               .arg(unposted ? QString() : QStringLiteral(" and VF.FIsPost=1")));
    lines.next();
    check(shown.value(2).toInt() > 0 && TqvDecimal::fromVariant(shown.value(0)) == TqvDecimal::fromVariant(lines.value(0)) &&
              TqvDecimal::fromVariant(shown.value(1)) == TqvDecimal::fromVariant(lines.value(1)),
          QStringLiteral("item summary ledger: movements %1/%2 against the lines' %3/%4")
              .arg(shown.value(0).toString(), shown.value(1).toString(), lines.value(0).toString(), lines.value(1).toString()));
  }

  itemSummaryOfManyCustomers(s.firstMonth, first, last);

  // Every cash and bank line carries one cash-flow item, spread over the items before 05.
  const int assigned = bare(QStringLiteral(
                                "insert into t_vouchercashflowbal (FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,FAmount) "
                                "select L.FSID,L.FFormID,L.FAccountID,L.FAccountID,C.FID,0,ifnull(L.FDebitAmount,0)-ifnull(L.FCreditAmount,0) "
                                "from t_VoucherList L join t_voucheraccount A on A.FID=L.FAccountID and (A.FIsCash=1 or A.FIsBank=1) "
                                "join (select FID,row_number() over (order by FNo)-1 n,count(*) over () k from t_VoucherCash where FNo<'05') C "
                                "on C.n=L.FID mod C.k"))
                           .numRowsAffected();
  out << QStringLiteral("cash flow: %1 assignments\n").arg(assigned);
  for (bool unposted : {false, true}) {
    TqvCashFlowConditions c;
    c.range.startPeriod = first;
    c.range.endPeriod = last;
    c.unposted = unposted;
    c.voucherStartDate = GVoucherStartDate;
    TqvSqlFragment select;
    const qint64 moduleNs = timed(statements, [&] {
      TqvReportRunner runner;
      TqvReportResult r;
      r.select = select = qvBuildCashFlowStatement(runner, c);
      return r;
    });
    report(QStringLiteral("cash-flow statement%1 (%2 statements)").arg(unposted ? QStringLiteral(", with unposted") : QString()).arg(statements.size()),
           moduleNs, replay(statements));
    // The closing cash against the rebuilt balances of the cash and bank accounts.
    const QHash<int, TqvDecimal> expected = rebuild(p.O, unposted ? last : qvPeriodAdd(last, -1), unposted);
    TqvDecimal cash;
    QSqlQuery accounts = bare(QStringLiteral("select FID from t_voucheraccount where FDetail=1 and (FIsCash=1 or FIsBank=1)"));
    while (accounts.next()) cash += expected.value(accounts.value(0).toInt());
    QSqlQuery shown = bare(QStringLiteral("select FAmount from (") + select.text + QStringLiteral(") s where FNo='05.03.01'"), select.binds);
    const bool found = shown.next();
    check(assigned > 0 && found && TqvDecimal::fromVariant(shown.value(0)) == cash,
          QStringLiteral("cash-flow statement: closing cash %1 against %2").arg(shown.value(0).toString(), cash.toString(2)));
  }
  qvDMBase->UniConnection1->Close();
}

// The general books' reports, one line each, the sizes side by side: module and reference time
// and their ratio, and how the module's time grew against the reference's.
void printSizes(const QList<int>& sizes) {
  if (sizes.size() < 2) return;
  out << QStringLiteral("\nthe general books by size (module s / reference s = ratio):\n");
  QStringList names;
  for (const Measured& m : measured)
    if (!names.contains(m.name)) names << m.name;
  for (const QString& name : names) {
    QStringList cells;
    double firstModule = 0, firstReference = 0, lastModule = 0, lastReference = 0;
    for (int size : sizes)
      for (const Measured& m : measured)
        if (m.vouchers == size && m.name == name) {
          cells << QStringLiteral("%1: %2 / %3 = %4").arg(size).arg(m.module, 0, 'f', 2).arg(m.reference, 0, 'f', 2).arg(m.module / m.reference, 0, 'f', 2);
          if (firstModule == 0) firstModule = m.module, firstReference = m.reference;
          lastModule = m.module, lastReference = m.reference;
        }
    out << QStringLiteral("  %1\n    %2; grew %3× (reference %4×)\n")
               .arg(name, cells.join(QStringLiteral("; ")))
               .arg(lastModule / firstModule, 0, 'f', 2)
               .arg(lastReference / firstReference, 0, 'f', 2);
  }
  out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
  const int detailVouchers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200000;
  // One size or several, comma-separated: each runs on books of its own, then side by side.
  QList<int> generalSizes;
  for (const QString& size : QString::fromLocal8Bit(argc > 3 ? argv[3] : "60000,200000").split(QLatin1Char(',')))
    generalSizes << size.toInt();
  try {
    TqvDMBase dm;
    qvDMBase = &dm;
    dm.FUserID = 1;
    if (mode == QLatin1String("all") || mode == QLatin1String("detail")) {
      TqvTestDatabase set(QStringLiteral("qvbld"));
      detailBench(set.connectionParams(), detailVouchers);
    }
    if (mode == QLatin1String("all") || mode == QLatin1String("general") || mode == QLatin1String("statements")) {
      for (int size : generalSizes) {
        TqvTestDatabase set(QStringLiteral("qvblg"));
        generalSize = size;
        generalBench(set.connectionParams(), size, mode != QLatin1String("statements"));
        generalSize = 0;
      }
      printSizes(generalSizes);
    }
    qvDMBase = nullptr;
  } catch (const std::exception& e) {
    out << "bench_ledgers: " << e.what() << "\n";
    return 2;
  }
  return failed ? 1 : 0;
}
