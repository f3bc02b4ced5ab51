#pragma once
// Seeds the records of an account set for a test, one call per record, and answers the new
// record's id: units, products with their unit rows, customers, suppliers, storehouses,
// employees, departments, cash accounts, accounts in the chart's tree, stored vouchers with their
// lines, and rows of the account and item balances. Values are bound; a failed statement throws
// EDatabaseError.
#include "qvConnection.h"

#include <QDate>
#include <QList>
#include <QString>

// Optional facts of a seeded record: its id (0: the next free one), number and input code.
struct TqvSeed {
  int id = 0;
  QString no;    // empty: the id as text
  QString code;  // the input code; empty: none
};

// A stored voucher of type 1 ("记") and the states it is stored in.
struct TqvVoucherSeed {
  QDate date;
  int number = 0;
  bool checked = false;
  bool posted = false;
  bool closed = false;   // in a closed month
  int fromBillType = 0;  // generated from a document of this type
  int biller = 0;        // the user who wrote it
};

// A voucher line: the account's FID, amounts as exact decimal text ("" for none); a line with a
// credit amount stands on the credit side (FDC -1), any other on the debit side.
struct TqvVoucherLineSeed {
  int account = 0;
  QString debit;
  QString credit;
  int customer = 0;
  int supplier = 0;
  int dept = 0;
  QString note;
};

// The four amounts of a balance row, as exact decimal text.
struct TqvBalanceSeed {
  QString begin;
  QString debit;
  QString credit;
  QString end;
};

class TqvBookBuilder {
public:
  explicit TqvBookBuilder(TqvConnection& connection) : m_connection(connection) {}

  int Unit(const QString& name, const TqvSeed& seed = {});
  // A product counted in the unit, with its unit row (ratio 1).
  int Product(const QString& name, int unitId, const TqvSeed& seed = {});
  // A further unit of the product: ratio base units per unit (exact decimal text, e.g. "12").
  void ProductUnit(int productId, int unitId, const QString& ratio, const QString& barCode = QString());
  int Customer(const QString& name, const TqvSeed& seed = {});
  int Supplier(const QString& name, const TqvSeed& seed = {});
  int Storehouse(const QString& name, const TqvSeed& seed = {});
  int Employee(const QString& name, const TqvSeed& seed = {});
  int Dept(const QString& name, const TqvSeed& seed = {});
  int Cash(const QString& name, const TqvSeed& seed = {});
  // An account of the chart (t_VoucherAccount) under the parent (0: a first-level account, of
  // the given account type and balance side); a child inherits both, its parent stops being a
  // detail account, and the full name joins the levels' names with "_".
  int Account(const QString& no, const QString& name, int parentId = 0, int groupId = 1, int side = 1);
  // The FID of the chart's account with the number; 0 when there is none.
  int AccountByNo(const QString& no);

  // A stored voucher as another workstation would leave it (FSID its FID, lines numbered from 1);
  // answers its FID.
  int Voucher(const TqvVoucherSeed& voucher, const QList<TqvVoucherLineSeed>& lines);
  // The account's balance row of the month (t_voucherbalance), replacing one that is there.
  void Balance(int year, int period, int accountId, const TqvBalanceSeed& amounts);
  // A balance row of the account and an item combination (t_VoucherBalanceItem); answers its FID.
  int ItemBalance(int year, int period, int accountId, int customer, int supplier, int dept, const TqvBalanceSeed& amounts);

private:
  int codeRecord(const QString& table, const QString& name, const TqvSeed& seed, const QString& extraColumn = {},
                 int extraValue = 0);
  int nextId(const QString& table);
  void exec(const QString& sql, const QVariantList& values);

  TqvConnection& m_connection;
};

// The suite's books on the shared connection of qvDMBase: the builder, an account's FID by its
// number (the test fails when the chart has none), and the books' first month and open month
// ("yyyy-MM-dd"). A kit takes them in with `using`.
namespace qvBooks {
TqvBookBuilder Book();
int AccountId(const QString& no);
void SetPeriods(const QString& start, const QString& open);
}  // namespace qvBooks
