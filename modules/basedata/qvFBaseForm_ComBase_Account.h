#pragma once
// The dialog of one account of the chart: code (segments joined by "."), name, type, balance
// direction, accounting items, cash and bank kind and default cash-flow items. Saving keeps the
// tree consistent in the same transaction as the row: the parent and level follow from the
// code, the descendants of an edited account follow its new code and name, and every affected
// account's leaf flag is recomputed. An edit is refused when another workstation changed the
// account's code, name, parent or level since the dialog loaded it, or another column the save
// would write back; an account with amounts keeps its level and its parent, and its direction,
// items, kind and type (tested again under the lock: it may have been used since the dialog
// opened).
#include "qvAccountSplit.h"
#include "upkeep/qvFBaseForm_ComBase.h"

#include <QHash>

class QGroupBox;
class TqvButtonEdit;
class TqvCheckBox;
class TqvComboBox;
class TqvGroupCheckBox;
class TqvRadioButton;
class TqvTextEdit;

// The parent an account is saved under, as far as its amounts may move to that account.
struct TqvSplitParent {
  int id = 0;
  QString no, name;
  QHash<QString, int> kinds;  // direction, item flags and cash kinds
  TqvOwnAmounts own;          // empty unless the parent is still a leaf
};

class TFBaseForm_ComBase_Account : public TFBaseForm_ComBase {
  Q_OBJECT
public:
  explicit TFBaseForm_ComBase_Account(QWidget* owner = nullptr);

  bool GFRefNumber = false;  // the edited account is in use

  TqvTextEdit* edt_FNo;
  TqvTextEdit* edt_FName;
  TqvTextEdit* edt_FCode;
  TqvComboBox* edt_FGroupName;
  QGroupBox* gb_Fdc;
  TqvRadioButton* Radio_Debit;
  TqvRadioButton* Radio_Credit;
  QGroupBox* gb_fzhs;
  TqvRadioButton* radio_Simple;
  TqvComboBox* cbb_FDetailName;
  TqvRadioButton* Radio_Mutil;
  QGroupBox* Group_Mutil;
  TqvGroupCheckBox* chk_FMutilCustomer;
  TqvGroupCheckBox* chk_FMutilSupplier;
  TqvGroupCheckBox* chk_FMutilEmployee;
  TqvGroupCheckBox* chk_FMutilDept;
  QGroupBox* RzCheckGroup1;
  TqvGroupCheckBox* edt_FIsCash;
  TqvGroupCheckBox* edt_FIsBank;
  TqvGroupCheckBox* edt_FIsCAE;
  QGroupBox* RzCheckGroup2;
  TqvButtonEdit* edt_FCashItemName;
  TqvButtonEdit* edt_FSubCashItemName;

  void FillChoices() override;
  int ValidateRecord() override;
  int AfterStoreRecord() override;
  bool SetExtraFields() override;

  // Both cash-flow item editors are usable exactly when the account is none of cash, bank and
  // cash equivalent.
  void UpdateCashItemEditors();

protected:
  void FormShow() override;

private:
  void edt_FNoPropertiesEditValueChanged();
  void pickCashItem(TqvButtonEdit* editor, const QString& filter);
  int refuse(QWidget* editor, const QString& text);
  bool resolveCashItem(TqvButtonEdit* editor, const QString& missing);
  // The check box of the item kind (its number) among several items.
  TqvGroupCheckBox* kindBox(int kind) const;

  // Where the saved account stands in the chart: under the parent its code names.
  struct TqvAccountPlace {
    int parentID = 0;
    int level = 1;
    int rootID = 0;
    QString fullName;  // the parent's full name, "_" and the account's name
  };
  // The steps of SetExtraFields, inside the save's transaction.
  // The direction, the item flags and their count (FDetailID) the editors choose.
  void setDirectionAndItems();
  // When the parent of the code still carries amounts of its own: the open month locked for the
  // move and the move tested again under the lock (m_moveFrom set); false when refused.
  bool takeParentAmounts(const QString& code);
  // The parent, level, root and full name of the code, its parent read under a share lock; false
  // (with the message shown) when the parent is missing or cannot be read.
  bool placeUnderParent(const QString& code, const QString& name, TqvAccountPlace* place);
  // The descendants of the edited account follow its new code, full name, group and root; false
  // (with the message shown) when they could not be rewritten.
  bool moveDescendants(const QString& code, const QString& fullName, int groupID, int rootID);
  // Inside the save's transaction: the refusal of moving the edited account to the parent and
  // level when it carries amounts (their roll-up into the old ancestors would not move with it),
  // or empty.
  QString inUseMoveRefusal(int parentID, int level);
  // Inside the save's transaction, with the save's values set: whether they change what an
  // account keeps once amounts were booked on it (the balances were worked out with its direction
  // and items) while it carries amounts now.
  bool changesUsedAccount();
  // A parent that is still a leaf and carries amounts gets its first sub-account: its amounts move
  // to the saved account (MoveOwnAmounts), after a question that names them. Asked before the
  // save's transaction; false when refused or not confirmed.
  bool askToMoveParentAmounts(const QString& code);
  // The parent of the code with what is booked on it; lock inside the save's transaction.
  TqvSplitParent readSplitParent(const QString& code, bool lock);
  // Why the saved account cannot take the parent's amounts (it has sub-accounts, or another
  // direction, items or kind), or empty.
  QString splitRefusal(const TqvSplitParent& parent, const QHash<QString, int>& kinds);
  // The direction, item flags and cash kinds the dialog's editors choose.
  QHash<QString, int> chosenKinds() const;
  // In add mode: a code under a parent whose amounts would move takes the parent's direction,
  // items and kind into the editors.
  void takeKindsOfParentInUse(const QString& code);
  bool m_moveAsked = false;  // the user agreed that the parent's amounts move
  int m_moveFrom = 0;        // inside the save: the parent whose amounts move
  // Stored code and full name of the edited account, as its save locked the row.
  QString m_oldNo;
  QString m_oldFullName;
  QString m_newNo;
};

// Opens the account dialog: mode 1 adds (id -1), 2 edits the account; true when it saved.
bool EditAccount(int mode, int id, bool interfaceAdd = false);
