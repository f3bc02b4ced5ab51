#pragma once
// The list window of this module's list kinds (qvCommLists): the kind's list and print tools,
// the condition fragments its callers may hand it, and the multi-column ledger definition's
// dialog as the record dialog of that list.
#include "upkeep/qvFBaseForm_ListBase.h"

class TFBaseForm_ListBase_Comm : public TFBaseForm_ListBase {
  Q_OBJECT
public:
  explicit TFBaseForm_ListBase_Comm(QWidget* owner = nullptr);
  TFBaseForm_ListBase_Comm(QWidget* owner, HWND parentHandle);

protected:
  const TqvCommListQuery* listQuery() const override;
  bool ShowsPrintTools() const override;
  QString AcceptedFilter() const override;
  bool OpenRecordDialog(int mode, int id) override;
};
