/*
 * Holds the item kinds in one constant list and answers lookups by number or caption with a linear
 * search over it. The finders return pointers into that list, which is built on the first call and
 * never changed, so callers may keep them but must not delete them.
 */
#include "qvItemKinds.h"

const QList<TqvItemKind>& ItemKinds() {
  // clang-format off
  static const QList<TqvItemKind> kinds{
    {.number = qvItemKind::Customer, .caption = QStringLiteral("客户"),
     .table = QStringLiteral("t_comClient"), .clientType = 1, .groupTable = QStringLiteral("t_comclientgroup"),
     .lineColumn = QStringLiteral("FCustomerID"), .accountFlag = QStringLiteral("FIsCustomer"),
     .key = QStringLiteral("Customer"), .listType = qvBillType::Customer},
    {.number = qvItemKind::Supplier, .caption = QStringLiteral("供应商"),
     .table = QStringLiteral("t_comClient"), .clientType = 2, .groupTable = QStringLiteral("t_comsuppliergroup"),
     .lineColumn = QStringLiteral("FSupplierID"), .accountFlag = QStringLiteral("FIsSupplier"),
     .key = QStringLiteral("Supplier"), .listType = qvBillType::Supplier},
    {.number = qvItemKind::Dept, .caption = QStringLiteral("部门"),
     .table = QStringLiteral("t_comDepartment"),
     .lineColumn = QStringLiteral("FDeptID"), .accountFlag = QStringLiteral("FIsDept"),
     .key = QStringLiteral("Dept"), .listType = qvBillType::Dept},
    {.number = qvItemKind::Employee, .caption = QStringLiteral("职员"),
     .table = QStringLiteral("t_comEmployee"),
     .lineColumn = QStringLiteral("FEmployeeID"), .accountFlag = QStringLiteral("FIsEmployee"),
     .key = QStringLiteral("Employee"), .listType = qvBillType::Employee},
  };
  // clang-format on
  return kinds;
}

// Number 0 finds nothing, since no record uses it.
const TqvItemKind* FindItemKind(int number) {
  for (const TqvItemKind& k : ItemKinds())
    if (k.number == number) return &k;
  return nullptr;
}

// Spares callers a null check: for 9, say, the shared empty record comes back, with known() false
// and its strings empty.
const TqvItemKind& ItemKind(int number) {
  static const TqvItemKind unknown;
  const TqvItemKind* k = FindItemKind(number);
  return k ? *k : unknown;
}

const TqvItemKind* FindItemKindByCaption(const QString& caption) {
  for (const TqvItemKind& k : ItemKinds())
    if (k.caption == caption) return &k;
  return nullptr;
}

// The result starts with " and", so it must follow an existing condition. Suppliers with alias c
// give " and c.FType=2"; departments give an empty string, so callers can append it for any kind.
QString TqvItemKind::TypeCondition(const QString& alias) const {
  if (clientType == 0) return QString();
  return QStringLiteral(" and %1FType=%2").arg(alias.isEmpty() ? QString() : alias + QLatin1Char('.')).arg(clientType);
}
