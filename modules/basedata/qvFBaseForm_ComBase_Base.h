#pragma once
// The dialog of one summary text of voucher lines: its code (unique), text, input code and
// category; a blank category files it under the common summaries (2).
#include "upkeep/qvFBaseForm_ComBase.h"

class TqvLookupTreeView;
class TqvTextEdit;

class TFBaseForm_ComBase_Base : public TFBaseForm_ComBase {
  Q_OBJECT
public:
  explicit TFBaseForm_ComBase_Base(QWidget* owner = nullptr);
  ~TFBaseForm_ComBase_Base() override;

  int TreeID = 1;
  QString FGroupTableName;

  TqvTextEdit* edt_FNo;
  TqvTextEdit* edt_FName;
  TqvTextEdit* edt_FCode;
  TqvLookupTreeView* edt_FGroupName;
  TqvQuery* qryGroup;

  void FillChoices() override;
  bool SetExtraFields() override;
  // The text is what a voucher line's 摘要 takes, and that stores an apostrophe: so does this.
  bool TakesApostrophe(const QWidget* editor) const override;

protected:
  void FormShow() override;
};

// Opens the summary text dialog: mode 1 adds into the category (id -1), 2 edits; true when it saved.
bool EditNote(int mode, int category, bool interfaceAdd, int id);
