// Tool states, read-only modes and rights of the document entry base form.
#include "qvBaseForm_BillBase.h"

#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "catalogue/qvBillKinds.h"
#include "qvBillState.h"
#include "qvBillToolStates.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvRights.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {
// Without a data module the form behaves as if checking were switched off.
bool useCheck() { return qvDMBase && qvDMBase->FUseCheck; }

// Editors that leave the tab order when read-only (check boxes and combo boxes only lock).
bool leavesTabOrder(const QWidget* w) {
  return qobject_cast<const TqvTextEdit*>(w) || qobject_cast<const TqvMemo*>(w) ||
         qobject_cast<const TqvButtonEdit*>(w) || qobject_cast<const TqvCurrencyEdit*>(w) ||
         qobject_cast<const TqvDateEdit*>(w);
}

// Works on the Qt base classes, so one branch covers all editors derived from them. Combo boxes
// and check boxes have no read-only mode here and are disabled instead; other widgets are left
// alone.
void setReadOnly(QWidget* w, bool readOnly) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setReadOnly(readOnly);
  else if (auto* e = qobject_cast<QAbstractSpinBox*>(w)) e->setReadOnly(readOnly);
  else if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) w->setEnabled(!readOnly);
}

// Callers filter with this first, because findChildren also returns plain inner widgets, such as
// the line edit inside a spin box, which setReadOnly would otherwise change as well.
bool isReadOnlyKind(const QWidget* w) {
  return leavesTabOrder(w) || qobject_cast<const TqvCheckBox*>(w) || qobject_cast<const TqvComboBox*>(w);
}

// Changes only the button at index 0. The buttons are copied, altered and set again as a whole,
// which is skipped when the visibility is already right.
void showFirstButton(QWidget* w, bool show) {
  auto* b = qobject_cast<TqvButtonEdit*>(w);
  if (!b || b->ButtonCount() == 0) return;
  QVector<TqvEditButton> buttons;
  for (int i = 0; i < b->ButtonCount(); ++i) buttons << b->Button(i);
  if (buttons[0].Visible == show) return;
  buttons[0].Visible = show;
  b->SetButtons(buttons);
}
}  // namespace

// Decides visibility, not enabled states. Run it before SetToolState, since applyButton passes
// over hidden buttons. Rights narrow the choice only when checking is in use and FCheckUserRight
// is not 0.
void TFBaseForm_BillBase::SetRightButtons() {
  advBtn_Check->setVisible(useCheck());
  advBtn_UnCheck->setVisible(useCheck());
  if (BillKind(FBillTypeID).offersVoucher) advbtn_Voucher->setVisible(true);
  if (useCheck() && qvDMBase->FCheckUserRight != 0) {
    FRightPre = GetRightName(FBillTypeID);
    advBtn_Add->setVisible(HasRight(FBillTypeID, 1));
    advBtn_Check->setVisible(HasRight(FBillTypeID, 3));
    advBtn_UnCheck->setVisible(HasRight(FBillTypeID, 4));
    advBtn_Print->setVisible(HasRight(FBillTypeID, 8));
    // isHidden reads what was just set on the print button. isVisible would also be false while
    // the window is off screen and would then hide the preview button.
    advBtn_Preview->setVisible(!advBtn_Print->isHidden());
  }
}

void TFBaseForm_BillBase::applyButton(QToolButton* button, int setting) {
  // A state changes only the buttons that are shown.
  if (button->isHidden()) return;
  button->setEnabled(TqvButtonSetting(setting) == TqvButtonSetting::Enable);
}

// Applies one row of the state table: buttons first, then the row's steps, which may override
// them. An unknown state has no row and changes nothing here, but SetButtonState still runs, last,
// so a document can adjust the result.
void TFBaseForm_BillBase::SetToolState(int state) {
  if (const TqvToolStateRow* row = ToolStateRow(state)) {
    applyButton(advBtn_Save, int(row->save));
    // Copies both visibility and enabled state from the save button, so that button has to be set
    // first.
    if (row->saveAndInsert == TqvButtonSetting::MirrorSave) {
      advBtn_SaveAndInsert->setVisible(!advBtn_Save->isHidden());
      advBtn_SaveAndInsert->setEnabled(advBtn_Save->isEnabled());
    } else {
      applyButton(advBtn_SaveAndInsert, int(row->saveAndInsert));
    }
    applyButton(advBtn_Check, int(row->check));
    applyButton(advBtn_UnCheck, int(row->unCheck));
    applyButton(advBtn_Print, int(row->print));
    applyButton(advBtn_Preview, int(row->print));
    const std::pair<QAction*, TqvButtonSetting> rowActions[] = {
        {actAddRecord, row->addRecord}, {actDeleteRecord, row->deleteRecord}, {actClearRecord, row->clearRecord}};
    for (const auto& [action, setting] : rowActions)
      if (action->isVisible()) action->setEnabled(setting == TqvButtonSetting::Enable);
    // The order of steps counts: SetReadOnlyState branches on FBillStatusID, so a status step
    // placed before it selects the branch.
    for (TqvToolStep step : row->steps) {
      switch (step) {
        case TqvToolStep::ReadOnly0: SetReadOnlyState(0); break;
        case TqvToolStep::ReadOnly12: SetReadOnlyState(12); break;
        case TqvToolStep::ReadOnly13: SetReadOnlyState(13); break;
        case TqvToolStep::Editable: SetEditable(); break;
        case TqvToolStep::StatusView: FBillStatusID = 3; break;
        case TqvToolStep::StatusEdit: FBillStatusID = 2; break;
        case TqvToolStep::SaveOff: FSave = false; break;
      }
    }
  }
  SetButtonState(state);
}

// Turns the stored row into a tool state and the two red marks. FBillStatusID may change on the
// way, from 2 to 3, which is why the view case is a separate test at the end and not another else.
void TFBaseForm_BillBase::SetBillState() {
  bool closed = false;
  bool voucher = false;
  FShownFlags = TqvStoredFlags();
  if (FBillID != 0 && qvIsPlainIdentifier(FFormTableName)) {
    try {
      FShownFlags = ReadStoredFlags(FFormTableName, FBillID, false);
    } catch (...) {
      // Unread marks differ from any stored ones: a save then refuses rather than trusting them.
      FShownFlags.found = false;
    }
  }
  if (FBillStatusID == 1) {
    SetToolState(qvToolState::New);
  } else if (FBillStatusID == 2 && useCheck()) {
    // The table name becomes part of the SQL text, since it cannot be a bound parameter, so
    // anything but a plain identifier ends the method here.
    if (!qvIsPlainIdentifier(FFormTableName)) return;
    TqvQuery* q = ToolQuery();
    const int n = OpenQuery(q, QStringLiteral("select FIsChecked from `%1` where FID = :id").arg(FFormTableName),
                            {{QStringLiteral("id"), FBillID}});
    // With FIsChecked = 1 only the status moves to 3 and the last block sets the tools; with 0 the
    // document stays editable as Saved. When no row is found, no tool state is applied.
    if (n > 0 && q->FieldByName(QStringLiteral("FIsChecked")).AsInteger() == 1) FBillStatusID = 3;
    else if (n > 0) SetToolState(qvToolState::Saved);
  } else if (FBillStatusID == 2) {
    closed = BillIsClosed(FFormTableName, FBillID, false);
    if (closed) {
      SetToolState(qvToolState::PeriodClosed);
    } else {
      SetToolState(qvToolState::Saved);
      voucher = BillHasVoucher(FFormTableName, FBillID, false);
      if (voucher) SetToolState(qvToolState::VoucherMade);
    }
  }
  if (FBillStatusID == 3) {
    // Values already found true are kept without a second query. VoucherMade is applied on top of
    // the closed or checked state, so its settings win.
    closed = closed || BillIsClosed(FFormTableName, FBillID, false);
    voucher = voucher || BillHasVoucher(FFormTableName, FBillID, false);
    SetToolState(closed ? qvToolState::PeriodClosed : qvToolState::Checked);
    if (voucher) SetToolState(qvToolState::VoucherMade);
  }
  lbl_FIsCloseAcc->setVisible(closed);
  lbl_FIsCreateVoucher->setVisible(voucher);
}

// Starting from status 2 matters when checking is in use: only that branch reads FIsChecked, so a
// document unchecked elsewhere becomes editable again. An unsaved document has no row to read.
void TFBaseForm_BillBase::ReloadStoredState() {
  if (FBillID == 0) return;
  // As the stored row says, not as the window last showed it.
  FBillStatusID = 2;
  SetBillState();
}

// In view status every editor is locked whatever its name or tag, and the grid and row commands
// too if the mode is 12 or 13 or checking is in use. In other statuses the mode is ignored and
// only edt_ editors with the read-only bit are locked: tag 9 (8 + 1) is, tag 1 is not.
void TFBaseForm_BillBase::SetReadOnlyState(int mode) {
  const QList<QWidget*> all = findChildren<QWidget*>();
  if (FBillStatusID == 3) {
    for (QWidget* w : all)
      if (isReadOnlyKind(w)) setReadOnly(w, true);
    if (mode == 12 || mode == 13 || useCheck()) {
      GTVList->SetEditing(false);
      advBtn_Save->setEnabled(false);
      for (QAction* a : {actAddRecord, actDeleteRecord, actClearRecord, actGridEndAddRecord, actSave, actSaveAndInsert})
        a->setEnabled(false);
      for (QToolButton* b : {advBtnTool_NewRecord, advBtnTool_AddRecord, advBtnTool_DeleteRecord, advBtnTool_ClearRecord})
        b->setEnabled(false);
    }
    return;
  }
  for (QWidget* w : all) {
    if (!w->objectName().startsWith(QStringLiteral("edt_")) || !isReadOnlyKind(w)) continue;
    if (!TagHasBit(ControlTag(w), qvEditorTag::ReadOnly)) continue;
    setReadOnly(w, true);
    if (leavesTabOrder(w)) w->setFocusPolicy(Qt::NoFocus);
    showFirstButton(w, false);
  }
}

// The counterpart of SetReadOnlyState: editors tagged read-only are skipped and stay locked.
// Actions and strip buttons are both enabled because each button keeps a state separate from its
// action.
void TFBaseForm_BillBase::SetEditable() {
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!w->objectName().startsWith(QStringLiteral("edt_")) || !isReadOnlyKind(w)) continue;
    if (TagHasBit(ControlTag(w), qvEditorTag::ReadOnly)) continue;
    setReadOnly(w, false);
    if (leavesTabOrder(w)) w->setFocusPolicy(Qt::StrongFocus);
    showFirstButton(w, true);
  }
  GTVList->SetEditing(true);
  for (QAction* a : {actAddRecord, actDeleteRecord, actClearRecord, actGridEndAddRecord, actSave, actSaveAndInsert})
    a->setEnabled(true);
  for (QToolButton* b : {advBtnTool_NewRecord, advBtnTool_AddRecord, advBtnTool_DeleteRecord, advBtnTool_ClearRecord})
    b->setEnabled(true);
  pnlTool1->setEnabled(true);
}
