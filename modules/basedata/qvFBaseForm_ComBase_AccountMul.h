#pragma once
// The dialog of one multi-column ledger definition: the account, the definition's name and its
// columns, either accounts below the account or the accounting items of one kind it carries,
// each with its debit or credit side. The definition and its columns are saved in one
// transaction, refused when another workstation changed the columns since the dialog loaded them.
#include "upkeep/qvFBaseForm_ComBase.h"

class QLabel;
class QPushButton;
class TqvButtonEdit;
class TqvComboBox;
class TqvGridView;
class TqvTextEdit;

class TFBaseForm_ComBase_AccountMul : public TFBaseForm_ComBase {
  Q_OBJECT
public:
  explicit TFBaseForm_ComBase_AccountMul(QWidget* owner = nullptr);

  QString GFOldNo;  // the account code when the code editor took the focus

  TqvButtonEdit* btn_FNo;
  TqvTextEdit* edt_FName;
  QLabel* lbl_FitemType;
  TqvComboBox* cb_item;
  TqvTextEdit* edt_FDC;
  TqvGridView* cxgtv;
  QPushButton* btn_auto;
  QPushButton* btn_insert;
  QPushButton* btn_add;
  QPushButton* btn_del;

  void FillChoices() override;
  int ValidateRecord() override;
  bool SetExtraFields() override;

  // The code editor's exit checks; false when the code was refused (the focus is back on it).
  bool btn_FNoExit();
  void btn_FNoEnter();
  // "自动编排": the grid gets every record of the chosen kind, or every account below the account.
  void btn_autoClick();
  void btn_insertClick();
  void btn_addClick();
  void btn_delClick();
  // Warns about the cell (row and column from 0) and puts the cursor there.
  void editMul(int row, int col, const QString& msg);

  // The item kind of the kind list's text, 0 (accounts) when it is hidden or empty.
  int ItemKind() const;

protected:
  void FormShow() override;
  void KeepLoadedParts() override;

private:
  // The definition's stored columns (key, side, item, name), locked when lock is set.
  QVector<QVector<QVariant>> storedColumns(bool lock) const;
  QVector<QVector<QVariant>> m_loadedColumns;
  // Shows the kind list with the kinds the account carries (flags from the query's current row),
  // or hides it for account columns.
  void setKindList(const class TqvQuery& account, bool items);
  void pickRowCode(int row);
  QString cell(int row, const char* column) const;
  bool m_exitCheckPending = false;  // the code box was left without its check
};

// Opens the definition dialog: mode 1 adds (id -1), 2 edits; true when it saved.
bool EditMulLedger(int mode, int id);
