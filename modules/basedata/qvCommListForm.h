#pragma once
// What the service sets on every maintenance window and picker of this module before it shows
// one: the mode (21 maintain, 22 pick one, 23 pick several), the list type, the shell window that
// receives the window's requests and the caller's pick filter.
#include "qvFBaseForm.h"

class TqvCommListForm : public TFBaseForm {
  Q_OBJECT
public:
  using TFBaseForm::TFBaseForm;

  int OperationTypeID = 21;
  int BillType = 0;
  HWND FMainHandle = NullHWND;
  QString FormFilterValue;

  bool IsPicker() const { return OperationTypeID == 22 || OperationTypeID == 23; }
  // The find box gets the focus and the list is read again (lists only).
  virtual void SetCursorFocus() {}
};
