/*
 * Fills a set of books with test records through direct SQL and returns the ids of the new rows.
 * Simple records go through codeRecord, while accounts, vouchers and balances write their own
 * statements; new ids come from nextId, and failed statements throw EDatabaseError. Records that
 * refer to others take their ids, so units come before products and accounts before voucher lines.
 * The qvBooks functions work on the shared connection of qvDMBase, which must already exist.
 */
#include "qvBookBuilder.h"

#include "qvDMBase.h"
#include "qvDecimal.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

// The values are bound by position, so their order and number must match the question marks in the
// statement.
void TqvBookBuilder::exec(const QString& sql, const QVariantList& values) {
  QSqlQuery q(m_connection.database());
  if (!q.prepare(sql)) throw EDatabaseError(q.lastError().text());
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) throw EDatabaseError(q.lastError().text());
}

// Tables come only from this file, never from a caller.
int TqvBookBuilder::nextId(const QString& table) {
  // Gives 1 for an empty table and 8 when the highest FID is 7. The number is not reserved: two
  // calls without an insert between them return the same id.
  QSqlQuery q(m_connection.database());
  if (!q.exec(QStringLiteral("select coalesce(max(FID), 0) + 1 from ") + table) || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(0).toInt();
}

int TqvBookBuilder::codeRecord(const QString& table, const QString& name, const TqvSeed& seed,
                               const QString& extraColumn, int extraValue) {
  // An id of 0 in the seed means the next free one, and an empty number becomes the id as text, so
  // a record with id 12 gets the number "12".
  const int id = seed.id ? seed.id : nextId(table);
  const QString no = seed.no.isEmpty() ? QString::number(id) : seed.no;
  // Table and column names cannot be bound as values, so they are put into the text of the
  // statement; the data itself is bound.
  if (extraColumn.isEmpty())
    exec(QStringLiteral("insert into %1 (FID, FNo, FName, FCode) values (?, ?, ?, ?)").arg(table),
         {id, no, name, seed.code});
  else
    exec(QStringLiteral("insert into %1 (FID, FNo, FName, FCode, %2) values (?, ?, ?, ?, ?)").arg(table, extraColumn),
         {id, no, name, seed.code, extraValue});
  return id;
}

int TqvBookBuilder::Unit(const QString& name, const TqvSeed& seed) {
  return codeRecord(QStringLiteral("t_comUnit"), name, seed);
}

// The unit is recorded twice, in the product row as both its standard and its ordinary unit, and
// as the first row of t_comProductUnit, each time with ratio 1.
int TqvBookBuilder::Product(const QString& name, int unitId, const TqvSeed& seed) {
  const int id = codeRecord(QStringLiteral("t_comProducts"), name, seed);
  exec(QStringLiteral("update t_comProducts set FStdUnitID = ?, FUnitID = ?, FRatio = 1 where FID = ?"),
       {unitId, unitId, id});
  exec(QStringLiteral("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (?, ?, 1, 1)"),
       {id, unitId});
  return id;
}

void TqvBookBuilder::ProductUnit(int productId, int unitId, const QString& ratio, const QString& barCode) {
  // The row number is worked out inside the insert itself. After Product has written row 1, the
  // first further unit gets 2; a product without unit rows would start at 1. The product id is
  // bound twice, for the new row and for the search.
  exec(QStringLiteral("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio, FBarCode) "
                      "select ?, ?, coalesce(max(FSID), 0) + 1, ?, ? from t_comProductUnit where FProductID = ?"),
       {productId, unitId, ratio, barCode, productId});
}

int TqvBookBuilder::Customer(const QString& name, const TqvSeed& seed) {
  // Customers and suppliers share t_comClient and its run of ids; FType tells them apart, 1 here
  // and 2 for a supplier.
  return codeRecord(QStringLiteral("t_comClient"), name, seed, QStringLiteral("FType"), 1);
}

int TqvBookBuilder::Supplier(const QString& name, const TqvSeed& seed) {
  return codeRecord(QStringLiteral("t_comClient"), name, seed, QStringLiteral("FType"), 2);
}

int TqvBookBuilder::Storehouse(const QString& name, const TqvSeed& seed) {
  return codeRecord(QStringLiteral("t_comStorehouse"), name, seed);
}

int TqvBookBuilder::Employee(const QString& name, const TqvSeed& seed) {
  return codeRecord(QStringLiteral("t_comEmployee"), name, seed);
}

int TqvBookBuilder::Dept(const QString& name, const TqvSeed& seed) {
  return codeRecord(QStringLiteral("t_comDepartment"), name, seed);
}

int TqvBookBuilder::Cash(const QString& name, const TqvSeed& seed) {
  return codeRecord(QStringLiteral("t_comCash"), name, seed);
}

// Without a parent the account is a root at level 1 with its own id as FRootID. Under a parent it
// takes over the root, group and side, and the groupId and side passed in are ignored. Below a
// level 1 account with the full name A, an account B gets level 2 and the full name A_B.
int TqvBookBuilder::Account(const QString& no, const QString& name, int parentId, int groupId, int side) {
  int level = 1, rootId = 0;
  QString fullName = name;
  if (parentId) {
    QSqlQuery q(m_connection.database());
    q.prepare(QStringLiteral("select FLevel, FRootID, FFullName, FGroupID, FDC from t_VoucherAccount where FID = ?"));
    q.addBindValue(parentId);
    // An unknown parent throws before anything has been written.
    if (!q.exec() || !q.next()) throw EDatabaseError(QStringLiteral("no parent account %1").arg(parentId));
    level = q.value(0).toInt() + 1;
    rootId = q.value(1).toInt();
    fullName = q.value(2).toString() + QLatin1Char('_') + name;
    groupId = q.value(3).toInt();
    side = q.value(4).toInt();
    // An account with children is no longer a detail account, so the parent loses the mark that
    // the new account receives in the insert below.
    exec(QStringLiteral("update t_VoucherAccount set FDetail = 0 where FID = ?"), {parentId});
  }
  const int id = nextId(QStringLiteral("t_VoucherAccount"));
  exec(QStringLiteral("insert into t_VoucherAccount (FID, FNo, FName, FFullName, FLevel, FParentID, FRootID, FDetail, "
                      "FGroupID, FDC) values (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
       {id, no, name, fullName, level, parentId, parentId ? rootId : id, groupId, side});
  return id;
}

// An unknown number gives 0 and no exception; only a failed query throws.
int TqvBookBuilder::AccountByNo(const QString& no) {
  QSqlQuery q(m_connection.database());
  q.prepare(QStringLiteral("select FID from t_VoucherAccount where FNo = ?"));
  q.addBindValue(no);
  if (!q.exec()) throw EDatabaseError(q.lastError().text());
  return q.next() ? q.value(0).toInt() : 0;
}

namespace {
// An amount left empty in a seed is stored as 0. Amounts stay text up to the database, so no
// rounding through a double takes place here.
QString amount(const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; }
}  // namespace

// Year and period come from the date, so 15 March 2024 gives 2024 and 3. The totals of debit and
// credit are not compared, which lets a test build an unbalanced voucher.
int TqvBookBuilder::Voucher(const TqvVoucherSeed& voucher, const QList<TqvVoucherLineSeed>& lines) {
  const int id = nextId(QStringLiteral("t_VoucherForm"));
  const QDate& d = voucher.date;
  exec(QStringLiteral("insert into t_VoucherForm (FID, FDate, FYear, FPeriod, FVoucherTypeID, FNumber, FSID, FIsChecked, "
                      "FIsPost, FIsCloseAcc, FFromBillTypeID, FBillerID) values (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
       {id, d, d.year(), d.month(), voucher.number, id, int(voucher.checked), int(voucher.posted), int(voucher.closed),
        voucher.fromBillType, voucher.biller});
  int sid = 0;
  for (const TqvVoucherLineSeed& l : lines) {
    // A line counts as credit, FDC -1, only when its credit amount is not zero: "0.00" still makes
    // it a debit line. A line with both amounts counts as credit.
    const bool credit = !l.credit.isEmpty() && !TqvDecimal::fromString(l.credit).isZero();
    // The line id is fetched anew in each round, which works because the previous line has already
    // been inserted. FSID counts from 1 within the voucher.
    exec(QStringLiteral("insert into t_VoucherList (FID, FFormID, FSID, FNote, FAccountID, FDC, FDebitAmount, FCreditAmount, "
                        "FCustomerID, FSupplierID, FDeptID) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {nextId(QStringLiteral("t_VoucherList")), id, ++sid, l.note, l.account, credit ? -1 : 1, amount(l.debit),
          amount(l.credit), l.customer, l.supplier, l.dept});
  }
  return id;
}

void TqvBookBuilder::Balance(int year, int period, int accountId, const TqvBalanceSeed& a) {
  // An existing row with the same key is replaced, so a test can set a balance again.
  exec(QStringLiteral("replace into t_voucherbalance (FYear, FPeriod, FAccountID, FBeginAmount, FDebitAmount, FCreditAmount, "
                      "FEndAmount) values (?, ?, ?, ?, ?, ?, ?)"),
       {year, period, accountId, amount(a.begin), amount(a.debit), amount(a.credit), amount(a.end)});
}

int TqvBookBuilder::ItemBalance(int year, int period, int accountId, int customer, int supplier, int dept,
                                const TqvBalanceSeed& a) {
  // Unlike Balance, this takes a new id each time, so a repeated call adds another row.
  const int id = nextId(QStringLiteral("t_VoucherBalanceItem"));
  exec(QStringLiteral("insert into t_VoucherBalanceItem (FID, FYear, FPeriod, FAccountID, FCustomerID, FSupplierID, FDeptID, "
                      "FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
       {id, year, period, accountId, customer, supplier, dept, amount(a.begin), amount(a.debit), amount(a.credit), amount(a.end)});
  return id;
}

namespace qvBooks {

TqvBookBuilder Book() { return TqvBookBuilder(*qvDMBase->UniConnection1); }

int AccountId(const QString& no) {
  const int id = Book().AccountByNo(no);
  // An unknown number marks the test as failed but does not stop it, so the caller goes on with 0.
  EXPECT_NE(id, 0) << no.toStdString();
  return id;
}

// Only updates the two parameter rows, so they must already exist; a missing one is not created.
void SetPeriods(const QString& start, const QString& open) {
  SqlExec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue = :d WHERE FName = 'FVoucherStartDate'"),
          {{QStringLiteral("d"), start}});
  SqlExec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue = :d WHERE FName = 'FVoucherAccDate'"),
          {{QStringLiteral("d"), open}});
}

}  // namespace qvBooks
