/*
 * Maps a drop-down index to an item kind and builds the select of that kind's items, taking each
 * item's level from its group when the kind has a group table.
 */
#include "qvLedgerItemKinds.h"

const TqvItemKind& LedgerItemKind(int index) {
  const TqvItemKind* kind = FindItemKind(index + 1);
  return kind ? *kind : ItemKinds().front();
}

TqvSqlFragment LedgerItemSelect(int index, const QString& codeFrom, const QString& codeTo) {
  const TqvItemKind& kind = LedgerItemKind(index);
  const bool grouped = !kind.groupTable.isEmpty();
  // Without a group table there is nothing to join, so the level is the constant 0.
  const QString select =
      QStringLiteral("select c.FID,c.FNo,c.FName,%1 FLevel from %2 c%3 where c.FID>0%4")
          .arg(grouped ? QStringLiteral("ifnull(g.FLevel,0)") : QStringLiteral("0"), kind.table,
               grouped ? QStringLiteral(" left join %1 g on c.FGroupID=g.FID").arg(kind.groupTable) : QString(),
               kind.TypeCondition(QStringLiteral("c")));
  return TqvSqlFragment(select) + qvCodeRange(QStringLiteral("c.FNo"), codeFrom, codeTo);
}
