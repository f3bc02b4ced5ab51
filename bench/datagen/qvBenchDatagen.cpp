/*
 * Fills an account set with random but repeatable books through plain SQL. GenerateBooks reads the
 * first-level accounts, grows sub-accounts below them, adds customers, suppliers, departments and
 * employees, then writes opening balances and a year of balanced vouchers. Each stage builds on
 * ids and flags settled by the one before, so the stages must keep their order. One random
 * generator serves them all, so adding, dropping or moving a draw changes everything generated
 * after it. Rows go out through BulkInsert, whose destructor sends the last partial batch at the
 * end of each block.
 */
#include "qvBenchDatagen.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <random>
#include <stdexcept>

namespace {
// parent stays 0 for a first-level account, which ends the walk up the tree when openings are
// summed. dc is 1 or -1.
struct Account {
  int id = 0, parent = 0, root = 0, level = 1, dc = 1, group = 0;
  QString no, name, fullName;
  bool detail = true, customer = false, supplier = false, dept = false, employee = false, cash = false, bank = false;
};

// The message keeps only the first 300 characters of the statement, since a batch can carry 1000
// rows.
void run(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + QStringLiteral(" in ") + sql.left(300)).toStdString());
}

// Multi-row inserts of at most 1000 rows each.
class BulkInsert {
public:
  // Holds a reference to the database handle, so the handle must outlive this object.
  BulkInsert(QSqlDatabase& db, QString head) : m_db(db), m_head(std::move(head)) {}
  // Destructors are noexcept by default; noexcept(false) lets a failure in the last batch reach
  // the caller as an exception instead of ending the program.
  ~BulkInsert() noexcept(false) { flush(); }
  // Expects one complete row in parentheses, without a trailing comma.
  void add(const QString& row) {
    m_rows << row;
    if (m_rows.size() >= 1000) flush();
  }
  void flush() {
    // With no rows the statement would end after VALUES, which is a syntax error.
    if (m_rows.isEmpty()) return;
    run(m_db, m_head + m_rows.join(QLatin1Char(',')));
    m_rows.clear();
  }

private:
  QSqlDatabase& m_db;
  QString m_head;
  QStringList m_rows;
};

// The sign is split off first because integer division drops it for small amounts: -5 / 100 is 0.
// So -5 gives -0.05 and 1234 gives 12.34.
QString cents(qint64 c) {
  const bool negative = c < 0;
  const qint64 a = negative ? -c : c;
  return QStringLiteral("%1%2.%3").arg(negative ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}
}  // namespace

TqvGenSummary GenerateBooks(TqvConnection& connection, const TqvGenOptions& options) {
  QSqlDatabase db = connection.database();
  std::mt19937 rng(options.seed);
  // Both bounds are inclusive.
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  TqvGenSummary summary;

  // The template's chart.
  QVector<Account> chart;
  // The order by number matters: the budget is spent root by root, so another order would give the
  // accounts to other roots.
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT FID, FNo, FName, FDC, FGroupID, IFNULL(FIsCash,0), IFNULL(FIsBank,0) FROM t_voucheraccount "
                             "WHERE FLevel=1 AND IFNULL(FParentID,0)=0 ORDER BY FNo")))
    throw std::runtime_error(q.lastError().text().toStdString());
  QVector<Account> roots;
  while (q.next()) {
    Account a;
    a.id = q.value(0).toInt();
    a.root = a.id;
    a.no = q.value(1).toString();
    a.name = a.fullName = q.value(2).toString();
    // Zero and NULL count as 1.
    a.dc = q.value(3).toInt() < 0 ? -1 : 1;
    a.group = q.value(4).toInt();
    a.cash = q.value(5).toInt() == 1;
    a.bank = q.value(6).toInt() == 1;
    roots << a;
  }
  q.exec(QStringLiteral("SELECT IFNULL(MAX(FID),0) FROM t_voucheraccount"));
  q.next();
  int nextId = q.value(0).toInt() + 1;
  QVector<int> parentsDetailOff;
  QVector<Account> added;
  // Breadth-first below each root until the budget is spent: each root gets a depth of 3 to 5.
  int budget = options.accounts;
  // Roots not reached before the budget runs out keep detail set and take postings themselves.
  for (int r = 0; budget > 0 && r < roots.size(); ++r) {
    Account& root = roots[r];
    const int depth = pick(3, 5);
    // The frontier holds copies, so the root's own flag has to be cleared through the reference.
    QVector<Account> frontier{root};
    root.detail = false;
    parentsDetailOff << root.id;
    for (int level = 2; level <= depth && budget > 0 && !frontier.isEmpty(); ++level) {
      QVector<Account> next;
      for (const Account& parent : frontier) {
        const int children = pick(2, 5);
        // The budget drops by one per account made, so no more than options.accounts are added,
        // even when it runs out among siblings.
        for (int c = 1; c <= children && budget > 0; ++c, --budget) {
          Account a;
          a.id = nextId++;
          a.parent = parent.id;
          a.root = root.id;
          a.level = level;
          a.dc = root.dc;
          a.group = root.group;
          // Child 3 of an account numbered 1001 becomes 1001.03.
          a.no = parent.no + QStringLiteral(".%1").arg(c, 2, 10, QLatin1Char('0'));
          a.name = QStringLiteral("明细%1").arg(a.no);
          a.fullName = parent.fullName + QLatin1Char('_') + a.name;
          a.cash = root.cash;
          a.bank = root.bank;
          next << a;
        }
      }
      // Parents of this level are no detail accounts any more.
      for (const Account& p : frontier) {
        if (p.id != root.id) parentsDetailOff << p.id;
      }
      for (Account& a : next) a.detail = true;
      added += next;
      if (level < depth) {
        // Only part of a level grows on, so the branches end at different depths.
        QVector<Account> grow;
        // Draws of 1 and 2 out of 0 to 2 pass, so about two in three accounts grow on. If none
        // does, the empty frontier ends this root early.
        for (const Account& a : next)
          if (pick(0, 2) > 0) grow << a;
        frontier = grow;
      } else {
        frontier.clear();
      }
    }
  }
  QSet<int> notDetail(parentsDetailOff.cbegin(), parentsDetailOff.cend());
  for (Account& a : added) {
    a.detail = !notDetail.contains(a.id);
    // Skipped accounts use up no draw.
    if (!a.detail || a.cash || a.bank) continue;
    // Four of the ten values attach items, and two of those attach two kinds at once.
    const int kind = pick(0, 9);
    if (kind == 0) a.customer = true;
    else if (kind == 1) a.supplier = true;
    else if (kind == 2) a.customer = a.dept = true;
    else if (kind == 3) a.dept = a.employee = true;
  }
  {
    BulkInsert insert(db, QStringLiteral("INSERT INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,"
                                         "FGroupID,FDC,FDetailID,FIsCustomer,FIsSupplier,FIsDept,FIsEmployee,FIsCash,FIsBank) VALUES "));
    for (const Account& a : added) {
      // FDetailID below becomes 0 without items, 1 for a single kind and 2 for more.
      const int items = int(a.customer) + int(a.supplier) + int(a.dept) + int(a.employee);
      insert.add(QStringLiteral("(%1,'%2','%3','%4',%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17)")
                     .arg(a.id).arg(a.no, a.name, a.fullName).arg(a.level).arg(a.parent).arg(a.root).arg(a.detail ? 1 : 0)
                     .arg(a.group).arg(a.dc).arg(items == 0 ? 0 : items == 1 ? 1 : 2).arg(int(a.customer)).arg(int(a.supplier))
                     .arg(int(a.dept)).arg(int(a.employee)).arg(int(a.cash)).arg(int(a.bank)));
    }
  }
  QStringList ids;
  for (int id : notDetail) ids << QString::number(id);
  // The roots were already in the table with their old flag, so the insert above could not set it.
  if (!ids.isEmpty()) run(db, QStringLiteral("UPDATE t_voucheraccount SET FDetail=0 WHERE FID IN (%1)").arg(ids.join(QLatin1Char(','))));

  // Items.
  const int firstItem = 50000;
  {
    // Customers and suppliers share one table, so supplier ids start after the customers: with 100
    // items, customers get 50000 to 50099 and suppliers 50100 to 50199. Departments and employees
    // have their own tables and can reuse the first range.
    BulkInsert clients(db, QStringLiteral("INSERT INTO t_comClient (FID,FNo,FName,FType) VALUES "));
    BulkInsert depts(db, QStringLiteral("INSERT INTO t_comDepartment (FID,FNo,FName) VALUES "));
    BulkInsert staff(db, QStringLiteral("INSERT INTO t_comEmployee (FID,FNo,FName) VALUES "));
    for (int i = 0; i < options.items; ++i) {
      clients.add(QStringLiteral("(%1,'GC%2','客户%2',1)").arg(firstItem + i).arg(i));
      clients.add(QStringLiteral("(%1,'GS%2','供应商%2',2)").arg(firstItem + options.items + i).arg(i));
      depts.add(QStringLiteral("(%1,'GD%2','部门%2')").arg(firstItem + i).arg(i));
      staff.add(QStringLiteral("(%1,'GE%2','职员%2')").arg(firstItem + i).arg(i));
    }
  }

  // Detail accounts of the whole chart, with their items.
  QVector<Account> leaves;
  // Filled only now because it stores copies, and the detail flags are final from here on.
  QHash<int, Account> byId;
  for (const Account& r : roots) byId.insert(r.id, r);
  for (const Account& a : added) byId.insert(a.id, a);
  for (const Account& a : std::as_const(byId))
    if (a.detail) leaves << a;
  // QHash has no fixed iteration order. Without the sort, the same seed could pick different
  // accounts.
  std::sort(leaves.begin(), leaves.end(), [](const Account& a, const Account& b) { return a.id < b.id; });
  summary.accounts = int(added.size());
  summary.leaves = int(leaves.size());
  QVector<Account> focusLeaves;
  if (options.focusPercent > 0) {
    QHash<int, int> perRoot;
    for (const Account& a : leaves) ++perRoot[a.root];
    // The root with the most detail accounts wins, and the smaller id breaks a tie, so hash order
    // has no influence.
    for (auto it = perRoot.cbegin(); it != perRoot.cend(); ++it)
      if (!summary.focusRoot || it.value() > perRoot.value(summary.focusRoot) ||
          (it.value() == perRoot.value(summary.focusRoot) && it.key() < summary.focusRoot))
        summary.focusRoot = it.key();
    for (const Account& a : leaves)
      if (a.root == summary.focusRoot) focusLeaves << a;
  }

  // Openings in the month before the start, carried into the first month, rolled up.
  q.exec(QStringLiteral("SELECT FDatetimeValue FROM t_comParameters WHERE FName='FVoucherStartDate'"));
  q.next();
  const QDate start = q.value(0).toDate();
  const QDate first(start.year(), start.month(), 1), before = first.addMonths(-1);
  summary.firstMonth = first;
  QHash<int, qint64> openings;
  for (const Account& a : leaves) {
    // About three in ten detail accounts get an opening.
    if (pick(0, 9) >= 3) continue;
    const qint64 amount = pick(1, 5000000);
    // Adds the amount to the account and each of its ancestors: leaves with 300 and 200 under one
    // parent give that parent 500.
    for (int id = a.id; id != 0; id = byId.value(id).parent) openings[id] += amount;
  }
  {
    BulkInsert insert(db, QStringLiteral("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FDetail,FBeginAmount,FEndAmount) VALUES "));
    // Each account gets a row for both months, with begin and end amount equal.
    for (auto it = openings.cbegin(); it != openings.cend(); ++it)
      for (const QDate& m : {before, first})
        insert.add(QStringLiteral("(%1,%2,%3,%4,%5,%5)").arg(m.year()).arg(m.month()).arg(it.key())
                       .arg(byId.value(it.key()).detail ? 1 : 0).arg(cents(it.value())));
  }
  // Counts accounts, parents included, not the rows written.
  summary.openings = int(openings.size());

  // Vouchers: balanced, numbered per month, checked; about one in twenty red.
  q.exec(QStringLiteral("SELECT IFNULL(MAX(FID),0) FROM t_VoucherForm"));
  q.next();
  int voucherId = q.value(0).toInt() + 1;
  q.exec(QStringLiteral("SELECT IFNULL(MAX(FID),0) FROM t_VoucherList"));
  q.next();
  int lineId = q.value(0).toInt() + 1;
  {
    // The buffers fill at different speeds, so lines can reach the table before the head of their
    // voucher.
    BulkInsert heads(db, QStringLiteral("INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FVoucherTypeID,FNumber,FSID,FListCount,"
                                        "FDebitAmount,FCreditAmount,FBillerID,FBillDate,FIsChecked,FCheckerID,FCheckerDate,FIsPost,"
                                        "FIsCloseAcc,FApproveID) VALUES "));
    BulkInsert lines(db, QStringLiteral("INSERT INTO t_VoucherList (FID,FFormID,FSID,FNote,FAccountID,FDC,FDebitAmount,FCreditAmount,"
                                        "FCustomerID,FSupplierID,FDeptID,FEmployeeID) VALUES "));
    for (int month = 0; month < 12; ++month) {
      const QDate m = first.addMonths(month);
      // The remainder goes to the first months: 100 vouchers make four months of 9 and eight of 8.
      const int count = options.vouchers / 12 + (month < options.vouchers % 12 ? 1 : 0);
      for (int n = 1; n <= count; ++n, ++voucherId) {
        const QDate date(m.year(), m.month(), pick(1, m.daysInMonth()));
        const int k = pick(3, 7);
        const bool red = pick(0, 19) == 0;
        qint64 debit = 0, credit = 0;
        for (int s = 1; s <= k; ++s) {
          // Without focus accounts the draw is skipped.
          const bool focus = !focusLeaves.isEmpty() && pick(0, 99) < options.focusPercent;
          const Account& a = focus ? focusLeaves[pick(0, int(focusLeaves.size()) - 1)] : leaves[pick(0, int(leaves.size()) - 1)];
          qint64 amount = pick(1, 2000000);
          bool isDebit = s % 2 == 1;
          if (s == k) {  // the balancing line
            // With debit 500 and credit 200 the last line is a credit of 300; with 200 and 500 it
            // is a debit of 300. Equal totals give a credit line of zero.
            amount = debit - credit;
            isDebit = amount < 0;
            amount = isDebit ? -amount : amount;
          }
          if (red && s == 1) amount = -amount;
          (isDebit ? debit : credit) += amount;
          // Gives 0 for an item the account does not ask for; otherwise options.items must be at
          // least 1 for a valid range.
          const auto item = [&](bool needed, int base) { return needed ? base + pick(0, options.items - 1) : 0; };
          lines.add(QStringLiteral("(%1,%2,%3,'摘要%2',%4,%5,%6,%7,%8,%9,%10,%11)")
                        .arg(lineId++).arg(voucherId).arg(s).arg(a.id).arg(isDebit ? 1 : -1)
                        .arg(cents(isDebit ? amount : 0), cents(isDebit ? 0 : amount))
                        .arg(item(a.customer, firstItem)).arg(item(a.supplier, firstItem + options.items))
                        .arg(item(a.dept, firstItem)).arg(item(a.employee, firstItem)));
          ++summary.lines;
        }
        // Written after the lines because the total is known only then. The debit total fills both
        // amount columns, as the balancing line has made the two sides equal.
        heads.add(QStringLiteral("(%1,'%2',%3,%4,1,%5,%1,%6,%7,%7,1,NOW(),1,1,NOW(),0,0,-1)")
                      .arg(voucherId).arg(date.toString(Qt::ISODate)).arg(date.year()).arg(date.month()).arg(n).arg(k)
                      .arg(cents(debit)));
        ++summary.vouchers;
      }
    }
  }
  return summary;
}
