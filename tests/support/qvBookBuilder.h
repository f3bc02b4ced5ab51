#pragma once
// Seeds the base records of an account set for a test, one call per record, and answers the new
// record's id: units, products with their unit rows, customers, suppliers, storehouses,
// employees, departments, cash accounts and accounts in the chart's tree. Values are bound; a
// failed statement throws EDatabaseError.
#include "qvConnection.h"

#include <QString>

// Optional facts of a seeded record: its id (0: the next free one), number and input code.
struct TqvSeed {
  int id = 0;
  QString no;    // empty: the id as text
  QString code;  // the input code; empty: none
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

private:
  int codeRecord(const QString& table, const QString& name, const TqvSeed& seed, const QString& extraColumn = {},
                 int extraValue = 0);
  int nextId(const QString& table);
  void exec(const QString& sql, const QVariantList& values);

  TqvConnection& m_connection;
};
