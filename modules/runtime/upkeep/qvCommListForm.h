#pragma once
// The base of the upkeep kit's windows: what the base-data and common modules' services set on
// every maintenance window and picker before they show one: the mode (21 maintain, 22 pick one,
// 23 pick several), the list type, the shell window that receives the window's requests and the
// caller's pick filter; and the list actions with their toolbar, which the lists and the base-data
// module's chart of accounts share.
#include "qvFBaseForm.h"
#include "upkeep/qvListToolbar.h"

#include <memory>

class TqvCommListForm : public TFBaseForm, public TqvListActions {
  Q_OBJECT
public:
  explicit TqvCommListForm(QWidget* owner = nullptr);
  TqvCommListForm(QWidget* owner, HWND parentHandle);
  ~TqvCommListForm() override;

  int OperationTypeID = 21;
  int BillType = 0;
  HWND FMainHandle = NullHWND;
  QString FormFilterValue;

  std::unique_ptr<TqvListToolbar> Toolbar;

  bool IsPicker() const { return OperationTypeID == 22 || OperationTypeID == 23; }
  // The find box gets the focus and the list is read again (lists only).
  virtual void SetCursorFocus() {}
  // Whether the window holds edits not saved yet (the shell asks with 1021).
  virtual bool Modified() const { return false; }

protected:
  // A picker closes itself (its answer is Cancel); a maintenance window asks the shell (1035).
  void actcloseExecute();

private:
  void buildActions();
};
