/*
 * Looks up the list preset of a type and hands its comma lists to the grid helpers, one function
 * for the columns and one for the footer. SetListColumns empties the footer, so SetListSummary
 * must run after it.
 */
#include "qvListColumns.h"

#include "qvGridHelpers.h"

#include "qvBillType.h"
#include "catalogue/qvListPresets.h"

int SetListColumns(TqvGridView* view, int type) {
  const TqvListPreset* p = FindListPreset(type);
  if (!p || !view) return 0;
  view->ClearFooterSummary();
  SetGridColumns(view, p->Fields, p->Captions, p->Widths, p->Visibles, p->Kinds);
  return 0;
}

int SetListSummary(TqvGridView* view, int type) {
  if (!view) return 0;
  // Handled before the preset lookup, so this type needs no preset here.
  if (type == qvBillType::VoucherLines) {
    SetGridColumnsEx(view, QStringLiteral("FID,FSID,FNote,FAccountName,FDebitAmount,FCreditAmount"),
                     QStringLiteral("FID,FSID,顺序号,摘要科目,借方,贷方"), QStringLiteral("10,10,60,250,100,100"),
                     QStringLiteral("0,0,1,1,1,1"), QString());
    return 0;
  }
  const TqvListPreset* p = FindListPreset(type);
  if (!p || p->FooterColumns.isEmpty()) return 0;
  SetGridSummary(view, p->FooterColumns, p->FooterKinds);
  return 0;
}
