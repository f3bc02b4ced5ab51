#pragma once
// The dialogs of one category of the cash-flow items (t_VoucherCashGroup) and of the summary
// texts (t_VoucherNoteGroup): its name and its parent category. A category is numbered by its
// place in the tree: a save gives it the next tree code under its parent and renames the codes
// of its descendants with it, all in one transaction.
#include "upkeep/qvFBaseForm_ComBase.h"

class TqvLookupTreeView;
class TqvTextEdit;

// What differs between the two kinds of category, as data.
struct TqvCategoryKind {
  QString Table;
  QString Caption;
  QString NameLabel;
  QString EmptyName;          // message of a blank name
  QString DuplicateName;      // message of a taken name, before "(" name ")已经存在,请确认！"
  QString SaveFailed;         // message of a failed save
  bool CashFlow;              // statement codes and the level rule of the cash-flow categories
};

class TFBaseForm_ComBase_Group : public TFBaseForm_ComBase {
  Q_OBJECT
public:
  ~TFBaseForm_ComBase_Group() override;

  QString FParentNo;  // the edited category's tree code as loaded
  bool IsUpdateEditFNo = false;

  TqvLookupTreeView* edt_ParentName;
  TqvTextEdit* edt_FName;
  TqvQuery* qryTree;

  // The save of "保存(&S)": checks, then the row and the descendants' codes in one transaction.
  void SaveCategory();

protected:
  TFBaseForm_ComBase_Group(QWidget* owner, const TqvCategoryKind& kind);
  void FormShow() override;

private:
  int refuse(QWidget* focus, const QString& text);
  const TqvCategoryKind& m_kind;
};

class TFBaseForm_ComBase_CashGroup : public TFBaseForm_ComBase_Group {
  Q_OBJECT
public:
  explicit TFBaseForm_ComBase_CashGroup(QWidget* owner = nullptr);
};

class TFBaseForm_ComBase_NoteGroup : public TFBaseForm_ComBase_Group {
  Q_OBJECT
public:
  explicit TFBaseForm_ComBase_NoteGroup(QWidget* owner = nullptr);
};

// Mode 1 adds a category under the category id, mode 2 edits the category id; true when it saved.
bool EditCashGroup(int mode, int id);
bool EditNoteGroup(int mode, int id);
