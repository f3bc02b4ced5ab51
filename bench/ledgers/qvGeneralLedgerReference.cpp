/*
 * Builds the figures of a general ledger twice over, in one keyed form, so that the two sets can
 * be matched key by key. One path works from the balance tables: it gathers them into scratch
 * tables, adds the open month rebuilt from voucher lines when asked, then reads one ordered result
 * and derives openings, year totals and group sums while reading. The other path takes the rows of
 * a finished report and sorts each into an account, item or group key. The key helpers are shared
 * by both paths, so a change to what a key holds has to suit both.
 */
#include "qvGeneralLedgerReference.h"

#include "qvQuery.h"
#include "qvReportPeriods.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

#include <stdexcept>

namespace {

// With QV_BENCH_TRACE set: the time the step before took, and the step now starting.
void step(const QString& what) {
  // The clock is invalid until the first traced call starts it, so that call prints no time. Each
  // printed time runs from one call to the next and so includes rows fetched in between, not just
  // the statement named.
  static QElapsedTimer clock;
  if (!qEnvironmentVariableIsSet("QV_BENCH_TRACE")) return;
  if (clock.isValid()) fprintf(stdout, "  reference %8.1f ms\n", clock.nsecsElapsed() / 1e6);
  fprintf(stdout, "  reference: %s\n", qPrintable(what.left(100)));
  fflush(stdout);
  clock.start();
}

// Precision is set before exec so that decimal columns do not arrive rounded through a double.
// Forward-only means callers may walk the result once with next(). A failed statement throws with
// the error and the first 300 characters of its SQL, so callers need no check of their own.
QSqlQuery run(const QSqlDatabase& db, const QString& sql) {
  step(sql);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + QStringLiteral(" in ") + sql.left(300)).toStdString());
  return q;
}

// The type is 1 for an opening, 2 for the period's own amounts and 3 for the year up to that
// period. A later of 1 keeps a repeated opening apart from the account's ordinary one.
TqvLedgerFigureKey accountKey(int account, int y, int m, int type, int later = 0) {
  TqvLedgerFigureKey k;
  k.account = account;
  k.year = y;
  k.period = m;
  k.type = type;
  k.later = later;
  return k;
}

TqvLedgerFigureKey itemKey(int account, int cu, int su, int de, int em, int y, int m, int type) {
  TqvLedgerFigureKey k = accountKey(account, y, m, type);
  k.kind = 'I';
  k.a = cu;
  k.b = su;
  k.c = de;
  k.d = em;
  return k;
}

// The item fields are reused here: a holds 1 for customer groups or 2 for supplier groups, b the
// group's id. The different kind keeps such a key from equalling an item key with the same
// numbers.
TqvLedgerFigureKey groupKey(int account, int groupKind, int group, int y, int m, int type) {
  TqvLedgerFigureKey k = accountKey(account, y, m, type);
  k.kind = 'G';
  k.a = groupKind;
  k.b = group;
  return k;
}

// Leaves out balance rows that name no item at all; the item query of openMonth drops the same
// combinations with its last where.
const QString AnyItem = QStringLiteral("(ifnull(FCustomerID,0)<>0 or ifnull(FSupplierID,0)<>0 or ifnull(FDeptID,0)<>0 or ifnull(FEmployeeID,0)<>0)");

// The balances of the open month from all its voucher lines: the month before's non-zero closing
// carried, the lines' debits and credits (an account's with its descendants'), the closing on the
// account's side. Accounts, and item combinations of item-accounted accounts.
QStringList openMonth(int A) {
  // Periods are compared as year*100+month, so March 2024 is 202403.
  const int y = qvPeriodYear(A), m = qvPeriodMonth(A), before = qvPeriodAdd(A, -1);
  // This fragment must hold exactly one " where " and end inside that clause: the account query
  // swaps the word for a further join, and the item query appends an "and".
  const QString lines = QStringLiteral("from t_VoucherList VL join t_VoucherForm VF on VF.FID=VL.FFormID where VF.FYear=%1 and VF.FPeriod=%2")
                            .arg(y)
                            .arg(m);
  // Lines are summed up to every ancestor through ref_up, but the opening comes only from the
  // account's own closing in the balance table, or 0 without one. FDC gives the sign: opening 100,
  // debit 30, credit 50 and FDC -1 close at 100+(30-50)*-1 = 120.
  const QString accounts = QStringLiteral(
      "select 0,k.acc,0,0,0,0,%1,%2,ifnull(o.e,0),ifnull(l.d,0),ifnull(l.c,0),ifnull(o.e,0)+(ifnull(l.d,0)-ifnull(l.c,0))*v.FDC "
      "from (select distinct u.FAncestorID acc from ref_up u join (select FAccountID from t_voucherbalance where FYear*100+FPeriod=%3 "
      "and ifnull(FEndAmount,0)<>0 union select VL.FAccountID %4) s on s.FAccountID=u.FAccountID) k join t_voucheraccount v on v.FID=k.acc "
      "left join (select FAccountID,sum(FEndAmount) e from t_voucherbalance where FYear*100+FPeriod=%3 and ifnull(FEndAmount,0)<>0 group by "
      "FAccountID) o on o.FAccountID=k.acc left join (select u.FAncestorID acc,sum(ifnull(VL.FDebitAmount,0)) d,sum(ifnull(VL.FCreditAmount,0)) c "
      "%5 group by u.FAncestorID) l on l.acc=k.acc")
                              .arg(y)
                              .arg(m)
                              .arg(before)
                              .arg(lines, QString(lines).replace(QStringLiteral(" where "), QStringLiteral(" join ref_up u on u.FAccountID=VL.FAccountID where ")));
  // The %1 is the table alias. Nulls become 0 because the joins below compare these columns with
  // =, which would never match null with null.
  const QString combo = QStringLiteral("ifnull(%1.FCustomerID,0) cu,ifnull(%1.FSupplierID,0) su,ifnull(%1.FDeptID,0) de,ifnull(%1.FEmployeeID,0) em");
  const QString itemLines = lines + QStringLiteral(" and VL.FAccountID in (select FID from t_voucheraccount where FDetailID>0)");
  // The combinations come from the union of carried closings and the month's lines, so one with
  // only a closing or only lines still gets a row. Unlike the account query, nothing here is
  // rolled up to ancestors.
  const QString items = QStringLiteral(
      "select 1,k.acc,k.cu,k.su,k.de,k.em,%1,%2,ifnull(o.e,0),ifnull(l.d,0),ifnull(l.c,0),ifnull(o.e,0)+(ifnull(l.d,0)-ifnull(l.c,0))*v.FDC "
      "from (select FAccountID acc,%4 from t_VoucherBalanceItem B where B.FYear*100+B.FPeriod=%3 and ifnull(B.FEndAmount,0)<>0 union "
      "select VL.FAccountID,%5 %6) k join t_voucheraccount v on "
      "v.FID=k.acc left join (select B.FAccountID acc,%4,sum(B.FEndAmount) e from t_VoucherBalanceItem B where B.FYear*100+B.FPeriod=%3 and "
      "ifnull(B.FEndAmount,0)<>0 group by 1,2,3,4,5) o on o.acc=k.acc and o.cu=k.cu and o.su=k.su and o.de=k.de and o.em=k.em left join "
      "(select VL.FAccountID acc,%5,sum(ifnull(VL.FDebitAmount,0)) d,sum(ifnull(VL.FCreditAmount,0)) c %6 group by 1,2,3,4,5) l on "
      "l.acc=k.acc and l.cu=k.cu and l.su=k.su and l.de=k.de and l.em=k.em where (k.cu<>0 or k.su<>0 or k.de<>0 or k.em<>0)")
                            .arg(y)
                            .arg(m)
                            .arg(before)
                            .arg(QString(combo).arg(QStringLiteral("B")) + QStringLiteral(" "),
                                 QString(combo).arg(QStringLiteral("VL")), itemLines);
  // The caller takes the account query with first() and the item query with last(), so this order
  // matters.
  return {accounts, items};
}

// The side is 1 for a debit account and -1 otherwise; it picks the word shown beside a balance
// that is not zero.
struct Account {
  int side = 1;
  bool customerGroups = false, supplierGroups = false;  // group rows of its customers (suppliers)
};

struct Group {
  int level = 0, parent = 0;
};

}  // namespace

// Needs a connection that may create and drop tables. The ref_ tables have fixed names and stay
// behind until the next call drops them, so two calls must not run on one database at the same
// time.
TqvLedgerFigures qvGeneralLedgerReference(const QSqlDatabase& db, const TqvGeneralReferenceRange& r) {
  if (r.unposted && r.E != r.A) throw std::runtime_error("the reference rebuilds the open month only");
  // Loading begins with the year of S, not with S itself, because the year totals need the earlier
  // months: for S = 202405 the rows from 202401 on are read, though only those from May are shown.
  const int firstYear = qvPeriodYear(r.S);
  // With unposted set, the balance table is read only up to the month before A. Its rows for A
  // would otherwise be summed with the rebuilt ones and count twice.
  const int lastPosted = r.unposted ? qvPeriodAdd(r.A, -1) : r.E;
  for (const char* t : {"ref_src", "ref_acc", "ref_up"}) run(db, QStringLiteral("drop table if exists %1").arg(QLatin1String(t)));

  QStringList sources;
  sources << QStringLiteral("select 0 k,FAccountID a,0 cu,0 su,0 de,0 em,FYear y,FPeriod m,ifnull(FBeginAmount,0) b,ifnull(FDebitAmount,0) d,"
                            "ifnull(FCreditAmount,0) c,ifnull(FEndAmount,0) e from t_voucherbalance where FYear>=%1 and FYear*100+FPeriod<=%2")
                 .arg(firstYear)
                 .arg(lastPosted);
  if (r.items)
    sources << QStringLiteral("select 1,FAccountID,ifnull(FCustomerID,0),ifnull(FSupplierID,0),ifnull(FDeptID,0),ifnull(FEmployeeID,0),FYear,"
                              "FPeriod,ifnull(FBeginAmount,0),ifnull(FDebitAmount,0),ifnull(FCreditAmount,0),ifnull(FEndAmount,0) from "
                              "t_VoucherBalanceItem where FYear>=%1 and FYear*100+FPeriod<=%2 and %3")
                   .arg(firstYear)
                   .arg(lastPosted)
                   .arg(AnyItem);
  if (r.unposted) {
    // Every account with each of its ancestors (itself included).
    run(db, QStringLiteral("create table ref_up (FAccountID int, FAncestorID int, key (FAccountID), key (FAncestorID)) with recursive "
                           "up (FAccountID,FAncestorID) as (select FID,FID from t_voucheraccount union all select up.FAccountID,a.FParentID "
                           "from up join t_voucheraccount a on a.FID=up.FAncestorID where ifnull(a.FParentID,0)>0) select * from up"));
    // These are only SQL texts; they run inside the insert into ref_src, so ref_up has to exist by
    // then. An account 7 under 3 under 1 has the ref_up rows (7,7), (7,3) and (7,1).
    const QStringList month = openMonth(r.A);
    sources << month.first();
    if (r.items) sources << month.last();
  }
  // The key starts with the columns the later self-join matches on, in the same order, with year
  // and period last for its range.
  run(db, QStringLiteral("create table ref_src (FKind int, FAccountID int, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int, "
                         "FYear int, FPeriod int, b decimal(28,6), d decimal(28,6), c decimal(28,6), e decimal(28,6), key k (FKind,FAccountID,"
                         "FCustomerID,FSupplierID,FDeptID,FEmployeeID,FYear,FPeriod)) engine=InnoDB"));
  // Grouping leaves one row per key and period. The self-join relies on this: a second row for a
  // period would multiply the year sums. "union all" keeps equal rows from different sources, so
  // their amounts are added rather than lost.
  run(db, QStringLiteral("insert into ref_src select k,a,cu,su,de,em,y,m,sum(b),sum(d),sum(c),sum(e) from (%1) x group by k,a,cu,su,de,em,y,m")
              .arg(sources.join(QStringLiteral(" union all "))));
  // The accounts shown: levels 1 to 9, with a balance row in the range.
  run(db, QStringLiteral("create table ref_acc (FAccountID int primary key) select distinct s.FAccountID from ref_src s join t_voucheraccount v "
                         "on v.FID=s.FAccountID where s.FKind=0 and s.FYear*100+s.FPeriod between %1 and %2 and v.FLevel between 1 and 9")
              .arg(r.S)
              .arg(r.E));

  QHash<int, Account> accounts;
  QSqlQuery chart = run(db, QStringLiteral("select FID,ifnull(FDC,1),ifnull(FDetailID,0),ifnull(FIsCustomer,0),ifnull(FIsSupplier,0) from t_voucheraccount"));
  while (chart.next())
    accounts.insert(chart.value(0).toInt(), {chart.value(1).toInt() == 1 ? 1 : -1, chart.value(2).toInt() == 1 && chart.value(3).toInt() == 1,
                                             chart.value(2).toInt() == 1 && chart.value(4).toInt() == 1});
  // One map serves customers and suppliers alike, as both ids are looked up among the clients.
  QHash<int, int> clientGroup;
  QHash<int, Group> groups[3];  // by kind: 1 customer groups, 2 supplier groups
  if (r.items) {
    QSqlQuery clients = run(db, QStringLiteral("select FID,ifnull(FGroupID,0) from t_comClient"));
    while (clients.next()) clientGroup.insert(clients.value(0).toInt(), clients.value(1).toInt());
    for (int kind : {1, 2}) {
      QSqlQuery g = run(db, QStringLiteral("select FID,ifnull(FLevel,0),ifnull(FParentID,0) from %1")
                                .arg(kind == 1 ? QStringLiteral("t_comclientgroup") : QStringLiteral("t_comsuppliergroup")));
      while (g.next()) groups[kind].insert(g.value(0).toInt(), {g.value(1).toInt(), g.value(2).toInt()});
    }
  }

  TqvLedgerFigures out;
  // The word follows the account's side, not the sign of the amount: a debit account with a
  // negative balance still gets 借. Zero gives 平 on either side.
  auto word = [&](int account, const TqvDecimal& end) {
    return end.isZero() ? QStringLiteral("平") : accounts.value(account).side == 1 ? QStringLiteral("借") : QStringLiteral("贷");
  };
  QHash<int, QMap<int, TqvDecimal>> accountEnds;  // the shown periods' closings
  QHash<int, QSet<int>> itemPeriods;
  // The words stay empty while amounts are still being added, since only the final sum tells
  // whether a balance is zero.
  QHash<TqvLedgerFigureKey, TqvLedgerFigure> groupRows;
  // Adds the three rows to the client's group and then to each group above it. The climb ends at a
  // level below 2, at a parent of 1 or less, or at a parent not in the table. For group 12 (level
  // 3, parent 5) and group 5 (level 2, parent 1), both 12 and 5 receive the amounts. A client
  // whose group is unknown adds nothing.
  auto addToGroups = [&](int kind, int client, int account, int y, int m, const TqvLedgerFigure rows[3]) {
    int group = clientGroup.value(client);
    if (!groups[kind].contains(group)) return;
    for (;;) {
      for (int t = 1; t <= 3; ++t) {
        TqvLedgerFigure& g = groupRows[groupKey(account, kind, group, y, m, t)];
        g.debit += rows[t - 1].debit;
        g.credit += rows[t - 1].credit;
        g.end += rows[t - 1].end;
      }
      const Group at = groups[kind].value(group);
      if (at.level < 2 || at.parent <= 1 || !groups[kind].contains(at.parent)) return;
      group = at.parent;
    }
  };

  // The pre-aggregated periods, each joined once with its year's periods up to it.
  QSqlQuery rows = run(db, QStringLiteral("select s.FKind,s.FAccountID,s.FCustomerID,s.FSupplierID,s.FDeptID,s.FEmployeeID,s.FYear,s.FPeriod,s.b,"
                                          "s.d,s.c,s.e,sum(y.d),sum(y.c) from ref_src s join ref_acc a on a.FAccountID=s.FAccountID join ref_src y "
                                          "on y.FKind=s.FKind and y.FAccountID=s.FAccountID and y.FCustomerID=s.FCustomerID and y.FSupplierID="
                                          "s.FSupplierID and y.FDeptID=s.FDeptID and y.FEmployeeID=s.FEmployeeID and y.FYear=s.FYear and "
                                          "y.FPeriod<=s.FPeriod where s.FYear*100+s.FPeriod between %1 and %2 group by s.FKind,s.FAccountID,"
                                          "s.FCustomerID,s.FSupplierID,s.FDeptID,s.FEmployeeID,s.FYear,s.FPeriod order by s.FKind,s.FAccountID,"
                                          "s.FCustomerID,s.FSupplierID,s.FDeptID,s.FEmployeeID,s.FYear,s.FPeriod")
                                 .arg(r.S)
                                 .arg(r.E));
  step(QStringLiteral("reading the rows"));
  TqvLedgerFigureKey previous;
  // Starts as no real block, so that the first row read counts as the first of its block.
  previous.kind = 0;
  TqvDecimal previousEnd;
  // Depends on the query's order: rows of one account or item combination must follow each other
  // by period, or the carried closing would come from the wrong row.
  while (rows.next()) {
    const int kind = rows.value(0).toInt(), account = rows.value(1).toInt();
    const int cu = rows.value(2).toInt(), su = rows.value(3).toInt(), de = rows.value(4).toInt(), em = rows.value(5).toInt();
    const int y = rows.value(6).toInt(), m = rows.value(7).toInt();
    const TqvDecimal b = TqvDecimal::fromVariant(rows.value(8)), d = TqvDecimal::fromVariant(rows.value(9)),
                     c = TqvDecimal::fromVariant(rows.value(10)), e = TqvDecimal::fromVariant(rows.value(11)),
                     yd = TqvDecimal::fromVariant(rows.value(12)), yc = TqvDecimal::fromVariant(rows.value(13));
    // Year, period and type are zeroed so that the rows of one account or combination compare
    // equal across periods.
    const TqvLedgerFigureKey block = kind == 0 ? accountKey(account, 0, 0, 0) : itemKey(account, cu, su, de, em, 0, 0, 0);
    const bool first = !(block == previous);
    // Only the first shown row opens with its stored b; the others open at the closing of the row
    // before, even across a gap. If rows exist for January, closing at 80, and then April, April
    // opens at 80.
    const TqvDecimal opening = first ? b : previousEnd;
    previous = block;
    previousEnd = e;
    // Indexed by type minus 1. With debits of 10, 20 and 5 from January to March, the March row
    // has 5 under type 2 and 35 under type 3, both with March's closing.
    const TqvLedgerFigure figures[3] = {{TqvDecimal(), TqvDecimal(), opening, word(account, opening)}, {d, c, e, word(account, e)},
                                        {yd, yc, e, word(account, e)}};
    if (kind == 0) {
      // An account gets its ordinary opening once, in its first shown period, while an item
      // combination below gets one in each period.
      if (first) out.insert(accountKey(account, y, m, 1), figures[0]);
      for (int t = 2; t <= 3; ++t) out.insert(accountKey(account, y, m, t), figures[t - 1]);
      accountEnds[account].insert(y * 100 + m, e);
      continue;
    }
    for (int t = 1; t <= 3; ++t) out.insert(itemKey(account, cu, su, de, em, y, m, t), figures[t - 1]);
    itemPeriods[account].insert(y * 100 + m);
    // A row that names both a customer and a supplier can count in both kinds of group, as these
    // tests are independent.
    if (cu > 0 && accounts.value(account).customerGroups) addToGroups(1, cu, account, y, m, figures);
    if (su > 0 && accounts.value(account).supplierGroups) addToGroups(2, su, account, y, m, figures);
  }
  step(QStringLiteral("the later openings and the groups"));
  // An account with item rows opens again in every later period that has them, at the closing of
  // its shown period before.
  for (auto it = itemPeriods.cbegin(); it != itemPeriods.cend(); ++it) {
    const QMap<int, TqvDecimal>& ends = accountEnds[it.key()];
    for (int period : it.value()) {
      // In the account's first shown period, or before it, there is no earlier closing to open
      // with.
      if (ends.isEmpty() || period <= ends.firstKey()) continue;
      // lowerBound finds the first closing at or after the period, so the one before it is the
      // latest earlier one. With closings for 202401 and 202403, period 202403 takes that of
      // 202401, and 202404 takes that of 202403. The test above ensures there is an entry to step
      // back to.
      const TqvDecimal end = std::prev(ends.lowerBound(period)).value();
      out.insert(accountKey(it.key(), qvPeriodYear(period), qvPeriodMonth(period), 1, 1), {TqvDecimal(), TqvDecimal(), end, word(it.key(), end)});
    }
  }
  for (auto it = groupRows.begin(); it != groupRows.end(); ++it) {
    it->word = word(it.key().account, it->end);
    out.insert(it.key(), it.value());
  }
  step(QStringLiteral("done"));
  return out;
}

// An item key for account 1001 and customer 5 in March 2024 reads "I 1001 5/0/0/0 2024.3 type 2".
QString TqvLedgerFigureKey::ToString() const {
  return QStringLiteral("%1 %2 %3/%4/%5/%6 %7.%8 type %9%10")
      .arg(QLatin1Char(kind))
      .arg(account)
      .arg(a)
      .arg(b)
      .arg(c)
      .arg(d)
      .arg(year)
      .arg(period)
      .arg(type)
      .arg(later ? QStringLiteral(" (later opening)") : QString());
}

// Turns report rows into the same keys the reference uses. The caller must pass a valid pointer
// for repeated, which is reset to 0 before any row is read.
TqvLedgerFigures qvGeneralLedgerShown(const TqvReportData& q, int* repeated) {
  auto at = [&q](const char* name) { return q.FieldIndex(QString::fromLatin1(name)); };
  const int account = at("FAccountID"), sub = at("FIsSub"), group = at("FIsGroup"), type = at("Ftype"), accountNo = at("FAccountNo");
  const int year = at("FYear"), period = at("Fperiod"), debit = at("FDebitAmount"), credit = at("FCreditAmount"), end = at("FEndAmount");
  const int dc = at("FDC"), groupId = at("FGroupID"), groupKind = at("FGroupType");
  const int cu = at("FCustomerID"), su = at("FSupplierID"), de = at("FDeptID"), em = at("FEmployeeID");
  TqvLedgerFigures out;
  *repeated = 0;
  for (int i = 0; i < q.RowCount(); ++i) {
    auto v = [&](int field) { return q.Value(i, field).toInt(); };
    // FIsSub 0 marks an account row; otherwise FIsGroup separates item rows from group rows. An
    // account opening with an empty account number is taken as a later opening, matching the keys
    // the reference makes for those.
    TqvLedgerFigureKey k;
    if (v(sub) == 0)
      k = accountKey(v(account), v(year), v(period), v(type), v(type) == 1 && q.Value(i, accountNo).toString().isEmpty() ? 1 : 0);
    else if (v(group) == 0)
      k = itemKey(v(account), v(cu), v(su), v(de), v(em), v(year), v(period), v(type));
    else
      k = groupKey(v(account), v(groupKind), v(groupId), v(year), v(period), v(type));
    // Counts rows beyond the first for a key: three rows with one key add 2. Without this count a
    // doubled report row would vanish in the keyed result.
    if (out.contains(k)) ++*repeated;
    out.insert(k, {TqvDecimal::fromVariant(q.Value(i, debit)), TqvDecimal::fromVariant(q.Value(i, credit)),
                   TqvDecimal::fromVariant(q.Value(i, end)), q.Value(i, dc).toString()});
  }
  return out;
}
