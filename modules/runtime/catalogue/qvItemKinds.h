#pragma once
// The item-kind catalogue: one record per kind of accounting item an account can carry beside its
// amounts (customers, suppliers, departments, employees) with everything the code knows about it:
// its number, caption, table and client type, group table, the columns of voucher lines and
// accounts that carry it, the stem of the voucher entry's columns and the common module's list.
// Windows that show the kinds in an order of their own keep that order as a list of numbers.
#include "qvBillType.h"

#include <QList>
#include <QString>

// The kinds' numbers, as t_vouchermulform.FItemType stores them.
namespace qvItemKind {
inline constexpr int Customer = 1, Supplier = 2, Dept = 3, Employee = 4;
}

struct TqvItemKind {
  int number = 0;  // 0: the empty record answered for a number outside the catalogue
  QString caption;      // "客户"
  QString table;        // "t_comClient": where the kind's items are kept
  int clientType = 0;   // the items' FType in t_comClient (1 customers, 2 suppliers); 0: the whole table
  QString groupTable;   // "t_comclientgroup": the groups of the items' FGroupID; empty: no groups
  QString lineColumn;   // "FCustomerID": the item's column in t_VoucherList and t_VoucherBalanceItem
  QString accountFlag;  // "FIsCustomer": t_VoucherAccount's flag that the account carries the kind
  QString key;          // "Customer": the stem of the voucher entry's R_FCustomerID, R_FIsCustomer ...
  int listType = 0;     // qvBillType::Customer: the common module's list that shows and picks the items

  bool known() const { return number != 0; }
  // " and FType=1" (" and c.FType=1" with the alias c) for a kind sharing its table with another;
  // empty for the others.
  QString TypeCondition(const QString& alias = QString()) const;
};

// Every record, in number order.
const QList<TqvItemKind>& ItemKinds();
// The record of the number, nullptr outside the catalogue.
const TqvItemKind* FindItemKind(int number);
// The record of the number; outside the catalogue an empty record (number 0, nothing known).
const TqvItemKind& ItemKind(int number);
// The record whose caption is exactly the text ("客户"), nullptr for any other text.
const TqvItemKind* FindItemKindByCaption(const QString& caption);
