#pragma once
// The plain base of the tree windows of this module: the list toolbar, the hidden title and
// search strip and the actions; its own handler is only the help button's.
#include "upkeep/qvCommListForm.h"

class QLabel;
class QLineEdit;

class TFBaseForm_TreeList : public TqvCommListForm {
  Q_OBJECT
public:
  // A top-level window (the picker) or one embedded in the shell's area.
  explicit TFBaseForm_TreeList(QWidget* owner = nullptr);
  TFBaseForm_TreeList(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_TreeList() override;

  QWidget* pnl_Form;
  QLabel* lblCaption;
  QLineEdit* edt_Find;

protected:
  QString FormTableName;
  // Where the window's own content goes, below the toolbar.
  QWidget* Body;

private:
  void build();
  void advbtn_HelpClick();
};
