/*
 * Keeps the item kinds in one constant list that both lookups walk from the front, so a kind added
 * there is found by caption and by number alike.
 */
#include "qvItemKinds.h"

const QList<TqvItemKind>& qvItemKinds() {
  static const QList<TqvItemKind> kinds = {
      {1, QStringLiteral("客户"), QStringLiteral(" t_comclient "), QStringLiteral(" and Ftype=1 ")},
      {2, QStringLiteral("供应商"), QStringLiteral(" t_comclient "), QStringLiteral(" and Ftype=2 ")},
      {3, QStringLiteral("部门"), QStringLiteral(" t_comdepartment "), QString()},
      {4, QStringLiteral("职员"), QStringLiteral(" t_comemployee "), QString()},
  };
  return kinds;
}

int ItemKindOf(const QString& name) {
  for (const TqvItemKind& k : qvItemKinds())
    if (k.Name == name) return k.Kind;
  return 0;
}

void GetItemTable(int kind, QString& table, QString& filter) {
  for (const TqvItemKind& k : qvItemKinds()) {
    if (k.Kind == kind) {
      table = k.Table;
      filter = k.Filter;
      return;
    }
  }
  // Kind 0, which ItemKindOf answers for an unknown caption, ends up here too; clearing the filter
  // keeps a caller's earlier one from being spliced in.
  table = QStringLiteral("t_voucheraccount ");
  filter.clear();
}
