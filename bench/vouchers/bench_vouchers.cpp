// Posts a generated year (default 20,000 vouchers, about 100,000 lines) into two account sets made
// from one seed, in the same run:
//   module     every voucher through PostVoucher in its own transaction, month by month, then
//              CloseAccountPeriod for the month (timed apart);
//   reference  every voucher in one transaction with the same writes (locked flags, rolled-up
//              account upserts with their end amount, item upserts, the posted flag) through
//              prepared statements of the QMYSQL driver.
// A third set times the per-voucher run of the posting window over the first month (one
// transaction, a savepoint per voucher), as the window ran it before. A fourth set posts every
// month with the set-based run of the posting window and the voucher list (TqvSetPosting, taken
// kPostChunk vouchers at a time as the window takes them; without the window's timer), then closes
// it; its first month is timed against the reference's first month. Then it rebuilds every balance from the voucher
// lines with code of its own and compares exactly: sums in the reference, sums, openings and ends
// in the module's and the set-based run's. Exit 1 on a difference, 2 when the per-voucher module
// is over 1.5 times the reference, 3 when the set-based month is not 10 times faster than it.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_vouchers [vouchers] [seed]
#include "qvBenchDatagen.h"
#include "qvDMBase.h"
#include "qvTestDatabase.h"
#include "qvVoucherListActions.h"
#include "qvVoucherPeriodClose.h"
#include "qvVoucherPosting.h"
#include "qvVoucherSetPosting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace {
// Buffered by QTextStream, so main flushes it before the long timed runs and again before it
// returns; otherwise progress lines would show up late.
QTextStream out(stdout);

// Prepares once and hands back a query that can be executed many times. High precision makes the
// driver return decimals as text rather than double, so amounts reach TqvDecimal without binary
// rounding. A statement that does not prepare throws, which main turns into exit code 1.
QSqlQuery prepared(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!q.prepare(sql)) throw std::runtime_error(q.lastError().text().toStdString());
  return q;
}

// Turns a failed execution into an exception that carries the SQL text, so the callers need no
// error checks of their own after each statement.
void exec(QSqlQuery& q) {
  if (!q.exec()) throw std::runtime_error((q.lastError().text() + QStringLiteral(" in ") + q.lastQuery()).toStdString());
}

// The vouchers of the month of m in number order. Both per-voucher loops and the window run take
// their ids from here, so they post in the same sequence in each set.
QList<int> monthVouchers(const QSqlDatabase& db, const QDate& m) {
  QSqlQuery q(db);
  q.exec(QStringLiteral("SELECT FID FROM t_VoucherForm WHERE FYear=%1 AND FPeriod=%2 ORDER BY FNumber").arg(m.year()).arg(m.month()));
  QList<int> ids;
  while (q.next()) ids << q.value(0).toInt();
  return ids;
}

// The chart of accounts in memory: the parent of each account, 0 at the top, and its sign, 1 or
// -1, which multiplies debit minus credit to give the movement of the balance.
struct Chart {
  QHash<int, int> parent;
  QHash<int, int> dc;
};

// Reads the whole chart in one query, so walking up the parents costs no further queries. A null
// parent becomes 0, which ends the walk, and a null sign becomes 1. The parent links must not form
// a circle, or the loops that climb them would not end.
Chart readChart(const QSqlDatabase& db) {
  Chart c;
  QSqlQuery q(db);
  q.exec(QStringLiteral("SELECT FID, IFNULL(FParentID,0), IFNULL(FDC,1) FROM t_voucheraccount"));
  while (q.next()) {
    c.parent.insert(q.value(0).toInt(), q.value(1).toInt());
    // Reduces the stored value to its sign: -5 gives -1, while 0 and 7 give 1.
    c.dc.insert(q.value(0).toInt(), q.value(2).toInt() < 0 ? -1 : 1);
  }
  return c;
}

// The reference: one voucher, one transaction, prepared statements, one row per upsert.
class Reference {
public:
  // Reads the chart and prepares the six statements once, so neither cost falls into the timed
  // posting. In the account upsert MySQL evaluates the assignments from left to right: FEndAmount
  // is computed from the debit and credit already raised by this voucher, so its assignment has to
  // stay last. The item update relies on the same order.
  explicit Reference(QSqlDatabase db)
      : m_db(db), m_chart(readChart(db)),
        m_flags(prepared(db, QStringLiteral("SELECT IFNULL(FIsChecked,0), IFNULL(FIsPost,0) FROM t_VoucherForm WHERE FID=? FOR UPDATE"))),
        m_lines(prepared(db, QStringLiteral("SELECT FAccountID, IFNULL(FCustomerID,0), IFNULL(FSupplierID,0), IFNULL(FDeptID,0), "
                                            "IFNULL(FEmployeeID,0), IFNULL(FDebitAmount,0), IFNULL(FCreditAmount,0) FROM "
                                            "t_VoucherList WHERE FFormID=?"))),
        m_account(prepared(db, QStringLiteral("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FDebitAmount,FCreditAmount,"
                                              "FEndAmount) VALUES (?,?,?,?,?,?) ON DUPLICATE KEY UPDATE FDebitAmount=FDebitAmount+"
                                              "VALUES(FDebitAmount), FCreditAmount=FCreditAmount+VALUES(FCreditAmount), "
                                              "FEndAmount=FBeginAmount+(FDebitAmount-FCreditAmount)*?"))),
        m_itemUpdate(prepared(db, QStringLiteral("UPDATE t_VoucherBalanceItem SET FDebitAmount=FDebitAmount+?, FCreditAmount="
                                                 "FCreditAmount+?, FEndAmount=FBeginAmount+(FDebitAmount-FCreditAmount)*? WHERE "
                                                 "FYear=? AND FPeriod=? AND FAccountID=? AND FCustomerID=? AND FSupplierID=? AND "
                                                 "FDeptID=? AND FEmployeeID=?"))),
        m_itemInsert(prepared(db, QStringLiteral("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,"
                                                 "FDeptID,FEmployeeID,FDebitAmount,FCreditAmount,FEndAmount) VALUES (?,?,?,?,?,?,?,?,?,?)"))),
        m_flag(prepared(db, QStringLiteral("UPDATE t_VoucherForm SET FIsPost=1, FPostID=1, FPostDate=NOW() WHERE FID=?"))) {}

  // Adds up the voucher in memory first and then writes one row per account and per item
  // combination. Flags, balances and the posted mark share one transaction, so an uncommitted
  // voucher leaves no partial balances. Failures throw and end the whole run through main.
  void post(int id, const QDate& m) {
    m_db.transaction();
    m_flags.addBindValue(id);
    // FOR UPDATE keeps the voucher row locked until the commit, so its flags cannot change between
    // this check and the update at the end.
    exec(m_flags);
    // The voucher must exist, be checked and not be posted yet. Posting it a second time would
    // double its amounts in the balances.
    if (!m_flags.next() || m_flags.value(0).toInt() != 1 || m_flags.value(1).toInt() == 1) throw std::runtime_error("reference state");
    // Releases the result so the prepared statement is free for the next voucher; the row lock
    // belongs to the transaction and stays.
    m_flags.finish();
    m_lines.addBindValue(id);
    exec(m_lines);
    // Summing by key means several lines on one account cost a single upsert. The sorted map also
    // makes every voucher write its account rows in ascending order.
    QMap<int, std::pair<TqvDecimal, TqvDecimal>> accounts;
    QMap<std::tuple<int, int, int, int, int>, std::pair<TqvDecimal, TqvDecimal>> items;
    while (m_lines.next()) {
      const int account = m_lines.value(0).toInt();
      const TqvDecimal d = TqvDecimal::fromVariant(m_lines.value(5)), c = TqvDecimal::fromVariant(m_lines.value(6));
      // Adds the line to its own account and to each ancestor. With accounts 11 and 12 under 1, a
      // debit of 30 on 11 and a credit of 30 on 12 give 11: 30/0, 12: 0/30 and 1: 30/30. An
      // account unknown to the chart has parent 0, so the walk stops after it.
      for (int a = account; a != 0; a = m_chart.parent.value(a)) {
        accounts[a].first += d;
        accounts[a].second += c;
      }
      const auto key = std::make_tuple(account, m_lines.value(1).toInt(), m_lines.value(2).toInt(), m_lines.value(3).toInt(),
                                       m_lines.value(4).toInt());
      // Item balances are kept for the line's own account only, not for its parents, and only when
      // at least one of the four items is set. Nulls were read as 0, so 0 means no item.
      if (std::get<1>(key) || std::get<2>(key) || std::get<3>(key) || std::get<4>(key)) {
        items[key].first += d;
        items[key].second += c;
      }
    }
    m_lines.finish();
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
      const int dc = m_chart.dc.value(it.key(), 1);
      // Seven values in placeholder order: six for the insert and the sign once more for the
      // update part. The end amount bound here counts only when the row is new and has no opening:
      // debit 30, credit 50 and sign -1 give (30 - 50) * -1 = 20. An existing row computes its end
      // from its own opening instead.
      for (const QVariant& v : {QVariant(m.year()), QVariant(m.month()), QVariant(it.key()), QVariant(it->first.toString()),
                                QVariant(it->second.toString()), QVariant(((it->first - it->second) * dc).toString()), QVariant(dc)})
        m_account.addBindValue(v);
      exec(m_account);
    }
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
      const auto [account, cu, su, de, em] = it.key();
      const int dc = m_chart.dc.value(account, 1);
      // The order follows the update statement: the two amounts and the sign first, then the seven
      // key columns. The insert further down wants the key first, so the two lists cannot be
      // shared.
      for (const QVariant& v : {QVariant(it->first.toString()), QVariant(it->second.toString()), QVariant(dc), QVariant(m.year()),
                                QVariant(m.month()), QVariant(account), QVariant(cu), QVariant(su), QVariant(de), QVariant(em)})
        m_itemUpdate.addBindValue(v);
      exec(m_itemUpdate);
      // An update that reports a changed row is done; otherwise the combination gets its first row
      // of the month from the insert below.
      if (m_itemUpdate.numRowsAffected() > 0) continue;
      for (const QVariant& v : {QVariant(m.year()), QVariant(m.month()), QVariant(account), QVariant(cu), QVariant(su), QVariant(de),
                                QVariant(em), QVariant(it->first.toString()), QVariant(it->second.toString()),
                                QVariant(((it->first - it->second) * dc).toString())})
        m_itemInsert.addBindValue(v);
      exec(m_itemInsert);
    }
    // The posted mark goes out in the same commit as the balances, so the two cannot disagree.
    m_flag.addBindValue(id);
    exec(m_flag);
    if (!m_db.commit()) throw std::runtime_error("reference commit");
  }

private:
  QSqlDatabase m_db;
  Chart m_chart;
  // Prepared on the connection held in m_db and reused for each voucher. Values are bound by
  // position, and each execution starts the positions anew.
  QSqlQuery m_flags, m_lines, m_account, m_itemUpdate, m_itemInsert, m_flag;
};

// Balances rebuilt from the lines: (month index, account) and (month index, account, items).
using AccountKey = std::pair<int, int>;
using ItemKey = std::tuple<int, int, int, int, int, int>;
// One balance row, stored or expected. A default row stands for no balance, which lets the
// comparison treat a missing row and an all-zero row alike.
struct Row {
  TqvDecimal begin, debit, credit, end;
};

// Counts months from the first generated one, which is 0. If that is an April, January of the next
// year is 12 + 1 - 4 = 9. Earlier months come out negative.
int monthIndex(int year, int month, const QDate& first) { return (year - first.year()) * 12 + month - first.month(); }

// The full set of balances of one database, by account and by item combination. readBooks fills it
// from the balance tables and rebuild from the voucher lines, so the two can be compared key by
// key.
struct Books {
  QMap<AccountKey, Row> accounts;
  QMap<ItemKey, Row> items;
};

// Reads the balance tables as they stand, so it has to run after the last posting and closing.
Books readBooks(const QSqlDatabase& db, const QDate& first) {
  Books b;
  QSqlQuery q(db);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  q.exec(QStringLiteral("SELECT FYear, FPeriod, FAccountID, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount FROM t_voucherbalance"));
  while (q.next()) {
    const int m = monthIndex(q.value(0).toInt(), q.value(1).toInt(), first);
    // Account rows from before the first generated month take no part in the comparison.
    if (m < 0) continue;
    b.accounts[{m, q.value(2).toInt()}] = {TqvDecimal::fromVariant(q.value(3)), TqvDecimal::fromVariant(q.value(4)),
                                           TqvDecimal::fromVariant(q.value(5)), TqvDecimal::fromVariant(q.value(6))};
  }
  q.exec(QStringLiteral("SELECT FYear, FPeriod, FAccountID, FCustomerID, FSupplierID, FDeptID, FEmployeeID, FBeginAmount, "
                        "FDebitAmount, FCreditAmount, FEndAmount FROM t_VoucherBalanceItem"));
  while (q.next()) {
    const int m = monthIndex(q.value(0).toInt(), q.value(1).toInt(), first);
    b.items[{m, q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()}] = {
        TqvDecimal::fromVariant(q.value(7)), TqvDecimal::fromVariant(q.value(8)), TqvDecimal::fromVariant(q.value(9)),
        TqvDecimal::fromVariant(q.value(10))};
  }
  return b;
}

// The expected books: the month's sums from the lines, openings from the first month's stored
// openings (the generator's), each month's end carried into the next month's opening.
Books rebuild(const QSqlDatabase& db, const QDate& first, const Books& stored) {
  // Works from the voucher lines and the chart alone, apart from the first openings, so an error
  // in the stored sums cannot slip into the expected ones.
  const Chart chart = readChart(db);
  Books e;
  QSqlQuery q(db);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  // The posted flag is not looked at: every voucher line counts. A voucher left unposted therefore
  // shows up as a difference in the sums.
  q.exec(QStringLiteral("SELECT F.FYear, F.FPeriod, L.FAccountID, IFNULL(L.FCustomerID,0), IFNULL(L.FSupplierID,0), IFNULL(L.FDeptID,0), "
                        "IFNULL(L.FEmployeeID,0), IFNULL(L.FDebitAmount,0), IFNULL(L.FCreditAmount,0) FROM t_VoucherList L JOIN "
                        "t_VoucherForm F ON F.FID=L.FFormID"));
  while (q.next()) {
    const int m = monthIndex(q.value(0).toInt(), q.value(1).toInt(), first);
    const TqvDecimal d = TqvDecimal::fromVariant(q.value(7)), c = TqvDecimal::fromVariant(q.value(8));
    // The same climb to the top account as in the reference, written again here for the expected
    // side.
    for (int a = q.value(2).toInt(); a != 0; a = chart.parent.value(a)) {
      Row& r = e.accounts[{m, a}];
      r.debit += d;
      r.credit += c;
    }
    const ItemKey key{m, q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()};
    if (std::get<2>(key) || std::get<3>(key) || std::get<4>(key) || std::get<5>(key)) {
      Row& r = e.items[key];
      r.debit += d;
      r.credit += c;
    }
  }
  // Only month 0 takes its opening from the stored books. Later openings are derived below, so a
  // wrong carry by a closing is found. Items get no stored opening and start from zero.
  for (auto it = stored.accounts.cbegin(); it != stored.accounts.cend(); ++it)
    if (it.key().first == 0) e.accounts[it.key()].begin = it->begin;
  // Carry month by month: every account or item seen in a month opens the next with its end.
  // The 13th month holds the last closing's openings, whose end is their opening.
  for (int m = 0; m <= 12; ++m) {
    // The carry below adds rows to the map being walked. The iterator stays valid, and the new
    // keys sort after the current month, so this pass skips them and the next one picks them up.
    for (auto it = e.accounts.begin(); it != e.accounts.end(); ++it) {
      if (it.key().first != m) continue;
      // With opening 100, debit 30, credit 50 and sign -1 the end is 100 + (30 - 50) * -1 = 120.
      it->end = it->begin + (it->debit - it->credit) * chart.dc.value(it.key().second, 1);
      // A zero end needs no row in the next month, because a missing opening is zero anyway. At m
      // = 12 nothing is carried, so no 14th month appears.
      if (m < 12 && !it->end.isZero()) e.accounts[{m + 1, it.key().second}].begin = it->end;
    }
    for (auto it = e.items.begin(); it != e.items.end(); ++it) {
      if (std::get<0>(it.key()) != m) continue;
      it->end = it->begin + (it->debit - it->credit) * chart.dc.value(std::get<1>(it.key()), 1);
      if (m < 12 && !it->end.isZero()) {
        // Only the month changes in the copied key; account and items stay, so each combination
        // carries its own balance.
        ItemKey next = it.key();
        std::get<0>(next) = m + 1;
        e.items[next].begin = it->end;
      }
    }
  }
  return e;
}

// Compares two sets of rows exactly and returns how many keys differ. With carried false only
// debit and credit count, for books that were never closed. The name function turns a key into
// readable text for the output.
template <class Key>
int compare(const char* set, const char* table, const QMap<Key, Row>& expected, const QMap<Key, Row>& actual, bool carried,
            const std::function<QString(const Key&)>& name) {
  int differences = 0;
  QList<Key> keys = expected.keys();
  // Adds the keys found only in the actual rows, so a surplus balance row counts as a difference
  // just like a missing one.
  for (const Key& k : actual.keys())
    if (!expected.contains(k)) keys << k;
  for (const Key& k : keys) {
    // A key absent on one side yields a default row there and is compared as zero.
    const Row e = expected.value(k), a = actual.value(k);
    const bool sums = e.debit == a.debit && e.credit == a.credit;
    const bool rest = !carried || (e.begin == a.begin && e.end == a.end);
    if (sums && rest) continue;
    // Prints the first five differences of each call, with opening, debit, credit and end on both
    // sides, but counts them all.
    if (++differences <= 5)
      out << QStringLiteral("  %1 %2 %3: expected %4/%5/%6/%7, found %8/%9/%10/%11\n")
                 .arg(QLatin1String(set), QLatin1String(table), name(k), e.begin.toString(2), e.debit.toString(2),
                      e.credit.toString(2), e.end.toString(2), a.begin.toString(2), a.debit.toString(2), a.credit.toString(2),
                      a.end.toString(2));
  }
  return differences;
}

// The rows with any amount.
template <class Key>
QMap<Key, Row> nonZero(const QMap<Key, Row>& rows) {
  // Dropping these rows on both sides keeps a stored row of zeros from counting against an
  // expected side that has none.
  QMap<Key, Row> out;
  for (auto it = rows.cbegin(); it != rows.cend(); ++it)
    if (!(it->begin.isZero() && it->debit.isZero() && it->credit.isZero() && it->end.isZero())) out[it.key()] = *it;
  return out;
}

// The reference set has no closings: it carries no openings, only the month's sums.
template <class Key>
QMap<Key, Row> sumsOnly(const QMap<Key, Row>& rows, int lastMonth) {
  QMap<Key, Row> out;
  for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
    const int m = [&] {
      if constexpr (std::is_same_v<Key, AccountKey>) return it.key().first;
      else return std::get<0>(it.key());
    }();
    // Rows past lastMonth go too: with 11 that is the 13th month, which holds openings and no
    // postings.
    if (m > lastMonth || (it->debit.isZero() && it->credit.isZero())) continue;
    // Opening and end are blanked, so rows of closed and unclosed books can be compared on their
    // sums.
    out[it.key()] = {TqvDecimal(), it->debit, it->credit, TqvDecimal()};
  }
  return out;
}
}  // namespace

// Generates the four sets, times each way of posting and only then checks the balances. The order
// matters: each month is closed after its posting, and the checks read what all the runs have
// left.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TqvGenOptions options;
  if (argc > 1) options.vouchers = QString::fromLocal8Bit(argv[1]).toInt();
  if (argc > 2) options.seed = QString::fromLocal8Bit(argv[2]).toUInt();
  try {
    // Declared before the connections, so these objects are destroyed after them.
    TqvTestDatabase moduleSet(QStringLiteral("qvbpm")), referenceSet(QStringLiteral("qvbpr")), windowSet(QStringLiteral("qvbpw")),
        setSet(QStringLiteral("qvbps"));
    TqvDMBase dm;
    // The global points at an object on the stack, so it may be used only while this block is
    // running.
    qvDMBase = &dm;
    dm.FUserID = 1;
    dm.UniConnection1->Open(moduleSet.connectionParams());
    TqvConnection reference(QStringLiteral("reference")), window(QStringLiteral("window")), set(QStringLiteral("set"));
    reference.Open(referenceSet.connectionParams());
    window.Open(windowSet.connectionParams());
    set.Open(setSet.connectionParams());
    // The same options, seed included, go to all four sets. That is why one summary gives the
    // months for every run and the timings can be compared.
    TqvGenSummary s = GenerateBooks(*dm.UniConnection1, options);
    GenerateBooks(reference, options);
    GenerateBooks(window, options);
    GenerateBooks(set, options);
    out << QStringLiteral("%1 vouchers, %2 lines, %3 generated accounts (%4 detail) from %5, seed %6\n")
               .arg(s.vouchers).arg(s.lines).arg(s.accounts).arg(s.leaves).arg(s.firstMonth.toString(QStringLiteral("yyyy-MM")))
               .arg(options.seed);
    out.flush();

    qint64 moduleNs = 0, referenceNs = 0, referenceFirstNs = 0, closingNs = 0;
    TqvVoucherPosting posting(*dm.UniConnection1, 1);
    // Built before the clock starts, which keeps reading the chart and preparing the statements
    // out of the measured time.
    Reference bare(reference.database());
    QElapsedTimer clock;
    for (int month = 0; month < 12; ++month) {
      const QDate m = s.firstMonth.addMonths(month);
      const QList<int> ids = monthVouchers(dm.UniConnection1->database(), m);
      clock.start();
      // One refused voucher ends the run, since a month posted in part would make both the times
      // and the balance check meaningless.
      for (int id : ids)
        if (posting.PostVoucher(id) != PostDone) throw std::runtime_error("module posting failed: " + posting.LastFailure().toStdString());
      moduleNs += clock.nsecsElapsed();
      clock.start();
      for (int id : monthVouchers(reference.database(), m)) bare.post(id, m);
      // Kept apart from the total because the set-based speedup is measured against this month
      // alone.
      if (month == 0) referenceFirstNs = clock.nsecsElapsed();
      referenceNs += clock.nsecsElapsed();
      // Restarted so that closing counts neither for the module nor for the reference, which has
      // no closings.
      clock.start();
      QString failure;
      if (!CloseAccountPeriodData(*dm.UniConnection1, m.year(), m.month(), &failure))
        throw std::runtime_error("closing failed: " + failure.toStdString());
      closingNs += clock.nsecsElapsed();
    }
    // The window's run: the first month in one transaction, a savepoint per voucher.
    dm.UniConnection1->Close();
    dm.UniConnection1->Open(windowSet.connectionParams());
    TqvVoucherPosting run(*dm.UniConnection1, 1);
    const QList<int> firstIds = monthVouchers(dm.UniConnection1->database(), s.firstMonth);
    clock.start();
    PostListVouchers(*dm.UniConnection1, run, firstIds);
    const qint64 windowNs = clock.nsecsElapsed();
    dm.UniConnection1->Close();
    // Back to the module's own set: the balance check at the end reads its books through this
    // connection.
    dm.UniConnection1->Open(moduleSet.connectionParams());

    // The set-based run, month by month, each month closed after it. The first month is posted
    // three times, unposted set-based in between (the balance check then also proves that the
    // unposting took back exactly what was posted); its time is the median of the three.
    const auto setRun = [&](int mode, const QList<int>& ids, int* done) {
      TqvSetPosting batch(set, mode);
      if (!ids.isEmpty()) batch.ForVouchers(ids);
      clock.start();
      const int answer = RunSetPosting(set, batch);
      const qint64 ns = clock.nsecsElapsed();
      if (answer != PostDone) throw std::runtime_error("set-based run failed: " + batch.LastFailure().toStdString());
      for (const TqvPostResult& r : batch.Results())
        if (r.error) throw std::runtime_error("set-based run refused a voucher: " + r.info.toStdString());
      if (done) *done = int(batch.Results().size());
      return ns;
    };
    QList<qint64> firstTries;
    qint64 setNs = 0;
    int setFirstPosted = 0;
    for (int month = 0; month < 12; ++month) {
      const QDate m = s.firstMonth.addMonths(month);
      if (month == 0) {
        for (int t = 0; t < 3; ++t) {
          // Runs before the second and third try only, so the sequence is post, unpost, post,
          // unpost, post. The month is left posted, ready for its closing. The time of the
          // unposting is dropped.
          if (t > 0) setRun(0, monthVouchers(set.database(), m), nullptr);
          firstTries << setRun(1, {}, &setFirstPosted);
        }
        std::sort(firstTries.begin(), firstTries.end());
        // After sorting, the middle entry is the median: tries of 5, 3 and 4 s give 4 s. Only this
        // one enters the yearly total, so the repeats do not inflate it.
        setNs += firstTries[1];
      } else {
        setNs += setRun(1, {}, nullptr);
      }
      QString failure;
      if (!CloseAccountPeriodData(set, m.year(), m.month(), &failure))
        throw std::runtime_error("closing the set-based set failed: " + failure.toStdString());
    }
    const qint64 setFirstNs = firstTries[1];

    const double ratio = double(moduleNs) / double(referenceNs);
    out << QStringLiteral("posting: module %1 s, reference %2 s, ratio %3 (goal at most 1.5)\n")
               .arg(moduleNs / 1e9, 0, 'f', 2).arg(referenceNs / 1e9, 0, 'f', 2).arg(ratio, 0, 'f', 2);
    out << QStringLiteral("closing: 12 months in %1 s\n").arg(closingNs / 1e9, 0, 'f', 2);
    out << QStringLiteral("posting window run, per voucher: %1 vouchers of the first month in %2 s (%3 posted)\n")
               .arg(firstIds.size()).arg(windowNs / 1e9, 0, 'f', 2).arg(run.Results(false).size());
    // A reference month of 20 s against a set-based one of 2 s gives 10, which just meets the
    // goal.
    const double speedup = double(referenceFirstNs) / double(setFirstNs);
    // Both times per voucher divide by the number of results of the set-based run, as the two sets
    // hold the same vouchers. qMax avoids a division by zero when the month is empty.
    out << QStringLiteral("posting window run, set-based: %1 vouchers of the first month in %2 s (median of %3, %4, %5 s; %6 ms a "
                          "voucher); the reference %7 s (%8 ms a voucher): %9 times faster (goal at least 10); 12 months in %10 s\n")
               .arg(setFirstPosted).arg(setFirstNs / 1e9, 0, 'f', 3).arg(firstTries[0] / 1e9, 0, 'f', 3)
               .arg(firstTries[1] / 1e9, 0, 'f', 3).arg(firstTries[2] / 1e9, 0, 'f', 3)
               .arg(setFirstNs / 1e6 / qMax(1, setFirstPosted), 0, 'f', 3)
               .arg(referenceFirstNs / 1e9, 0, 'f', 2).arg(referenceFirstNs / 1e6 / qMax(1, setFirstPosted), 0, 'f', 2)
               .arg(speedup, 0, 'f', 1).arg(setNs / 1e9, 0, 'f', 2);
    out.flush();

    // The balance check.
    const Books module = readBooks(dm.UniConnection1->database(), s.firstMonth);
    const Books setBooks = readBooks(set.database(), s.firstMonth);
    const Books ref = readBooks(reference.database(), s.firstMonth);
    // Each closed set is checked against its own lines and its own first openings, so the two
    // checks do not depend on each other.
    const Books expected = rebuild(dm.UniConnection1->database(), s.firstMonth, module);
    const Books expectedSet = rebuild(set.database(), s.firstMonth, setBooks);
    // Months count from 0 in the keys and from 1 in the output.
    const auto accountName = [](const AccountKey& k) { return QStringLiteral("month %1 account %2").arg(k.first + 1).arg(k.second); };
    const auto itemName = [](const ItemKey& k) {
      return QStringLiteral("month %1 account %2 items %3/%4/%5/%6").arg(std::get<0>(k) + 1).arg(std::get<1>(k)).arg(std::get<2>(k))
          .arg(std::get<3>(k)).arg(std::get<4>(k)).arg(std::get<5>(k));
    };
    // The carried books: every month 0..12 (the 13th holds the last closing's openings).
    int differences = 0;
    differences += compare<AccountKey>("module", "accounts", nonZero(expected.accounts), nonZero(module.accounts), true, accountName);
    differences += compare<ItemKey>("module", "items", nonZero(expected.items), nonZero(module.items), true, itemName);
    differences += compare<AccountKey>("set-based", "accounts", nonZero(expectedSet.accounts), nonZero(setBooks.accounts), true,
                                       accountName);
    differences += compare<ItemKey>("set-based", "items", nonZero(expectedSet.items), nonZero(setBooks.items), true, itemName);
    // The reference is held against the sums rebuilt from the module's lines, which works because
    // both sets came from one seed.
    differences += compare<AccountKey>("reference", "accounts", sumsOnly(expected.accounts, 11), sumsOnly(ref.accounts, 11), false,
                                       accountName);
    differences += compare<ItemKey>("reference", "items", sumsOnly(expected.items, 11), sumsOnly(ref.items, 11), false, itemName);
    out << QStringLiteral("balance check: %1 account rows, %2 item rows, %3 differences\n")
               .arg(nonZero(expected.accounts).size()).arg(nonZero(expected.items).size()).arg(differences);
    out.flush();
    dm.UniConnection1->Close();
    reference.Close();
    window.Close();
    set.Close();
    qvDMBase = nullptr;
    // Wrong balances outrank slow times: a fast run with a difference still returns 1, the same
    // code as an exception. A ratio of exactly 1.5 passes, and so does a speedup of exactly 10.
    if (differences > 0) return 1;
    if (ratio > 1.5) return 2;
    return speedup >= 10 ? 0 : 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_vouchers: %s\n", e.what());
    return 1;
  }
}
