/*
 * Answers the base list window's questions from the catalogue entry of the current BillType, so a
 * type without an entry gets no query, no print tools and no filter.
 */
#include "qvFBaseForm_ListBase_Comm.h"

#include "qvBillType.h"
#include "qvCommLists.h"
#include "qvFBaseForm_ComBase_AccountMul.h"

TFBaseForm_ListBase_Comm::TFBaseForm_ListBase_Comm(QWidget* owner) : TFBaseForm_ListBase(owner) {}

TFBaseForm_ListBase_Comm::TFBaseForm_ListBase_Comm(QWidget* owner, HWND parentHandle)
    : TFBaseForm_ListBase(owner, parentHandle) {}

const TqvCommListQuery* TFBaseForm_ListBase_Comm::listQuery() const {
  const TqvCommListKind* kind = FindCommListKind(BillType);
  // An entry without a select counts as no list. The pointer leads into the catalogue entry, so
  // callers must not delete it.
  return kind && !kind->List.Select.isEmpty() ? &kind->List : nullptr;
}

bool TFBaseForm_ListBase_Comm::ShowsPrintTools() const {
  const TqvCommListKind* kind = FindCommListKind(BillType);
  return kind && kind->ShowsPrintTools;
}

QString TFBaseForm_ListBase_Comm::AcceptedFilter() const {
  const TqvCommListKind* kind = FindCommListKind(BillType);
  // A fragment the kind does not accept becomes an empty filter.
  return kind && CommFilterAccepted(*kind, FormFilterValue) ? FormFilterValue : QString();
}

bool TFBaseForm_ListBase_Comm::OpenRecordDialog(int mode, int id) {
  return BillType == qvBillType::MultiColumnLedger && EditMulLedger(mode, id);
}
