#pragma once
// The dialog of one cash-flow item: its category (from the second level down), its name and
// input code; a new item's code is the next statement code under its category's code. An item
// stays in its category once saved.
#include "upkeep/qvFBaseForm_ComBase.h"

class TqvLookupTreeView;
class TqvTextEdit;

class TFBaseForm_ComBase_Cash : public TFBaseForm_ComBase {
  Q_OBJECT
public:
  explicit TFBaseForm_ComBase_Cash(QWidget* owner = nullptr);
  ~TFBaseForm_ComBase_Cash() override;

  int TreeID = 1;  // the category a new item starts in; 1 (the root) presets none
  QString FGroupTableName;

  TqvLookupTreeView* edt_FGroupName;
  TqvTextEdit* edt_FName;
  TqvTextEdit* edt_FNo;
  TqvTextEdit* edt_FCode;
  TqvQuery* qryGroup;

  void FillChoices() override;
  void AfterShowState() override;
  int ValidateRecord() override;
  bool SetExtraFields() override;

protected:
  void FormShow() override;

private:
  // The category named in the category editor, moved to in qryGroup; false when none is.
  bool locateCategory();
};

// Opens the item dialog: mode 1 adds into the category (id -1), 2 edits the item; true when it saved.
bool EditCashItem(int mode, int category, bool interfaceAdd, int id);
