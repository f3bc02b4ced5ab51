// Tool states, the state of a loaded document and the buttons shown by rights, on the gain/loss
// test window.
#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "qvBillToolStates.h"
#include "qvDialogScript.h"
#include "qvDMBase.h"
#include "qvFBaseForm_BillBase_LossGainTest.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {
// Records each SetButtonState call with what the window looked like then.
class RecordingWindow : public TFBaseForm_BillBase_LossGainTest {
public:
  using TFBaseForm_BillBase_LossGainTest::TFBaseForm_BillBase_LossGainTest;
  // State numbers in call order. Opening a window already adds entries, so a test that wants one
  // particular call clears the list first.
  QList<int> states;
  // Copied from FSave inside the override, so a test can tell that the flag was already settled
  // when the call came, not merely by the time SetToolState returned.
  bool saveFlagAtLastCall = true;
  // Nothing is forwarded to the base class, so the looks compared below contain no effect of a
  // base SetButtonState.
  void SetButtonState(int state) override {
    states << state;
    saveFlagAtLastCall = FSave;
  }
};

// What the toolbar, the row actions, the header and the grid allow.
struct Look {
  // The field order matters: lookOf and the case table both fill this struct by position, and
  // swapping two bools would still compile.
  bool save, saveAndInsert, check, unCheck, print, preview, addRecord, deleteRecord, clearRecord;
  int status;
  bool saveFlag, headerEditable, gridEditing;
};

// One header field, edt_FBillNo, stands for the whole header. Its read-only flag is inverted, so
// that true means "allowed" in each bool of the struct.
Look lookOf(const TFBaseForm_BillBase_LossGainTest& w) {
  return {w.advBtn_Save->isEnabled(),      w.advBtn_SaveAndInsert->isEnabled(), w.advBtn_Check->isEnabled(),
          w.advBtn_UnCheck->isEnabled(),   w.advBtn_Print->isEnabled(),         w.advBtn_Preview->isEnabled(),
          w.actAddRecord->isEnabled(),     w.actDeleteRecord->isEnabled(),      w.actClearRecord->isEnabled(),
          w.FBillStatusID,                 w.FSave,                             !w.edt_FBillNo->isReadOnly(),
          w.GTVList->Editing()};
}

// Comparing text instead of structs lets a failed expectation name the differing field. Bools
// print as 0 or 1, so state 5 reads "save 1 saveNew 1 check 0 uncheck 0 print 0 preview 0 rows 111
// status 2 FSave 1 header 1 grid 1".
std::string describe(const Look& l) {
  return QStringLiteral("save %1 saveNew %2 check %3 uncheck %4 print %5 preview %6 rows %7%8%9 status %10 "
                        "FSave %11 header %12 grid %13")
      .arg(l.save).arg(l.saveAndInsert).arg(l.check).arg(l.unCheck).arg(l.print).arg(l.preview)
      .arg(l.addRecord).arg(l.deleteRecord).arg(l.clearRecord).arg(l.status).arg(l.saveFlag)
      .arg(l.headerEditable).arg(l.gridEditing)
      .toStdString();
}
}  // namespace

class BillStatesTest : public TqvDatabaseSuite {
protected:
  // 601 checked; 602 in a closed period; 603 checked, closed and vouchered; 604 vouchered; 605 saved.
  static void SetUpTestSuite() {
    // The base setup has to run first, because the inserts depend on the DM() that is tested right
    // after it.
    TqvDatabaseSuite::SetUpTestSuite();
    if (!DM()) return;
    SqlExec(QStringLiteral(
        "insert into t_LossGainForm (FID, FTypeID, FBillNo, FBillDate, FIsChecked, FIsCloseAcc, FIsCreateVoucher, "
        "FVoucherID) values (601, 15, 'S-601', '2026-03-01', 1, 0, 0, 0), (602, 15, 'S-602', '2026-03-01', 0, 1, 0, "
        "0), (603, 15, 'S-603', '2026-03-01', 1, 1, 1, 9), (604, 15, 'S-604', '2026-03-01', 0, 0, 1, 8), (605, 15, "
        "'S-605', '2026-03-01', 0, 0, 0, 0)"));
    SqlExec(QStringLiteral("insert into t_comUser (FID, FNo, FName, FRightType) values (801, 'u1', '无打印', 1), "
                           "(802, 'u2', '可打印', 1)"));
    // Grants are found by their Fvalue, so no right IDs are fixed here. 801 gets add and check but
    // neither uncheck nor print; 802 gets print alone.
    SqlExec(QStringLiteral("insert into t_comUserRight (FUserID, FRightID) select 801, FID from t_comRight where Fvalue "
                           "in ('Bill.InGain.Add', 'Bill.InGain.Check')"));
    SqlExec(QStringLiteral("insert into t_comUserRight (FUserID, FRightID) select 802, FID from t_comRight where Fvalue "
                           "in ('Bill.InGain.Print')"));
  }
  // The data module is shared between tests. Without this reset, the workflow switch set by open()
  // and the user set by the rights test would carry over into the next test.
  void TearDown() override {
    DM()->FUseCheck = false;
    DM()->FCheckUserRight = 0;
    DM()->FUserID = 1;
  }

  // Builds a gain window on a stored document; a billID of 0 opens it without one. The workflow
  // switch, status, document and main handle are all in place before show(), since loading reads
  // them.
  std::unique_ptr<RecordingWindow> open(int status, int billID, bool useCheck) {
    DM()->FUseCheck = useCheck;
    auto w = std::make_unique<RecordingWindow>(3021);
    w->FBillStatusID = status;
    w->FBillID = billID;
    w->FMainHandle = shell.MainHandle();
    w->show();
    return w;
  }

  // Windows keep this shell's handle. They are locals of the test bodies, so they are destroyed
  // before this fixture member.
  TqvRecordingShell shell;
  TqvDialogScript dialogs;
};

TEST_F(BillStatesTest, EachToolStateSetsTheToolbarButtonByButton) {
  constexpr bool T = true, F = false;
  // States 3, 12 and 13 lock rows, header and grid and move the status from 2 to 3. State 5 is the
  // one real state here that keeps FSave set and enables both save buttons.
  struct Case { int state; Look look; } cases[] = {
      // save saveNew check uncheck print preview  add del clear  status FSave header grid
      {1, {F, F, F, F, F, F, T, T, T, 2, F, T, T}},
      {2, {F, F, T, F, T, T, T, T, T, 2, F, T, T}},
      {3, {F, F, F, T, T, T, F, F, F, 3, F, F, F}},
      {4, {F, F, T, F, T, T, T, T, T, 2, F, T, T}},
      {5, {T, T, F, F, F, F, T, T, T, 2, T, T, T}},
      {12, {F, F, F, F, T, T, F, F, F, 3, F, F, F}},
      {13, {F, F, F, F, T, T, F, F, F, 3, F, F, F}},
      {99, {T, T, T, T, T, T, T, T, T, 2, T, T, T}},  // not a state: nothing changes
  };
  // A new window for each case keeps one state's effects out of the next.
  for (const Case& c : cases) {
    auto w = open(2, 605, true);
    // Everything enabled and editable before the state applies.
    w->FBillStatusID = 2;
    // Starting with everything on means that an F in the table can come only from the state under
    // test, not from what loading 605 left behind.
    w->SetReadOnlyState(0);
    w->SetEditable();
    for (QToolButton* b : {w->advBtn_Save, w->advBtn_SaveAndInsert, w->advBtn_Check, w->advBtn_UnCheck,
                           w->advBtn_Print, w->advBtn_Preview})
      b->setEnabled(true);
    w->FSave = true;
    // Drops the calls recorded while the window opened, so that the list below must hold exactly
    // one entry.
    w->states.clear();
    w->SetToolState(c.state);
    const Look got = lookOf(*w);
    EXPECT_EQ(describe(got), describe(c.look)) << "state " << c.state;
    EXPECT_FALSE(w->advBtn_SaveAndInsert->isHidden());
    // The document's own buttons come last, whatever the state.
    ASSERT_EQ(w->states, QList<int>{c.state});
    // Proves that FSave has its final value before SetButtonState runs; an override may therefore
    // rely on it.
    EXPECT_EQ(w->saveFlagAtLastCall, c.look.saveFlag);
    // The biller stays read-only in every state.
    EXPECT_TRUE(w->edt_FBillerName->isReadOnly()) << c.state;
    // Without a focus policy the field can be reached neither by Tab nor by click.
    EXPECT_EQ(w->edt_FBillerName->focusPolicy(), Qt::NoFocus) << c.state;
  }
}

TEST_F(BillStatesTest, OnlyShownButtonsChangeAndSaveAndNewMirrorsSave) {
  auto w = open(2, 605, true);
  w->advBtn_Check->setVisible(false);
  // Disabled beforehand, so that an enable by the state would be noticed.
  w->advBtn_Check->setEnabled(false);
  w->SetToolState(qvToolState::Saved);
  EXPECT_FALSE(w->advBtn_Check->isEnabled());  // hidden: left as it was

  // Save-and-new is never shown or hidden directly here. It has to follow the save button in both
  // directions, each time a state is applied.
  w->advBtn_Save->setVisible(false);
  w->SetToolState(qvToolState::Modified);
  EXPECT_TRUE(w->advBtn_SaveAndInsert->isHidden());
  w->advBtn_Save->setVisible(true);
  w->SetToolState(qvToolState::Modified);
  EXPECT_FALSE(w->advBtn_SaveAndInsert->isHidden());
  EXPECT_TRUE(w->advBtn_SaveAndInsert->isEnabled());

  // Checked without the workflow: the header locks, the grid stays editable.
  auto plain = open(2, 605, false);
  plain->SetToolState(qvToolState::Checked);
  EXPECT_TRUE(plain->edt_FBillNo->isReadOnly());
  EXPECT_TRUE(plain->GTVList->Editing());
  EXPECT_FALSE(plain->actAddRecord->isEnabled());
}

TEST_F(BillStatesTest, LoadedDocumentsTakeTheirStateFromTheStoredRow) {
  // lastState is the last number passed to SetButtonState, while status is the resulting
  // FBillStatusID. They differ: 602 ends in state 12 with status 3.
  struct Case {
    bool useCheck;
    int billID;
    int lastState;
    int status;
    bool closedLabel, voucherLabel, unCheck;
  } cases[] = {
      {true, 601, 3, 3, false, false, true},    // workflow on, checked: view with uncheck
      {true, 605, 2, 2, false, false, false},   // workflow on, not checked
      {true, 603, 13, 3, true, true, false},    // checked, closed and vouchered
      {false, 602, 12, 3, true, false, false},  // workflow off, closed period
      {false, 603, 13, 3, true, true, false},   // closed and vouchered: both red labels
      {false, 604, 13, 3, false, true, false},  // vouchered
      {false, 605, 2, 2, false, false, false},
  };
  for (const Case& c : cases) {
    // The window is opened with status 2 each time, so an expected status of 3 must have come from
    // the stored row.
    auto w = open(2, c.billID, c.useCheck);
    ASSERT_FALSE(w->states.isEmpty());
    // Loading may pass through several states; the last one is what the user is left with.
    EXPECT_EQ(w->states.last(), c.lastState) << c.billID << " " << c.useCheck;
    EXPECT_EQ(w->FBillStatusID, c.status) << c.billID;
    // isHidden() reads the label's own flag and so does not depend on whether its parents are on
    // screen.
    EXPECT_EQ(!w->lbl_FIsCloseAcc->isHidden(), c.closedLabel) << c.billID;
    EXPECT_EQ(!w->lbl_FIsCreateVoucher->isHidden(), c.voucherLabel) << c.billID;
    // Uncheck counts as available only when it is both shown and enabled, as it can be hidden yet
    // still enabled.
    EXPECT_EQ(!w->advBtn_UnCheck->isHidden() && w->advBtn_UnCheck->isEnabled(), c.unCheck) << c.billID;
    if (c.lastState != 2) {
      EXPECT_TRUE(w->edt_FBillNo->isReadOnly()) << c.billID;
      EXPECT_FALSE(w->advBtn_Save->isEnabled()) << c.billID;
      // The save action is held to this only with the workflow on; with it off the condition is
      // false whatever the action says.
      EXPECT_FALSE(w->actSave->isEnabled() && c.useCheck) << c.billID;
    }
    if (c.lastState >= 12) {
      EXPECT_TRUE(w->advBtn_Print->isEnabled()) << c.billID;
      EXPECT_TRUE(w->advBtn_Preview->isEnabled()) << c.billID;
      EXPECT_FALSE(w->GTVList->Editing()) << c.billID;
      EXPECT_FALSE(w->actDeleteRecord->isEnabled()) << c.billID;
    }
  }
  // Loading a closed or vouchered document locks it silently, without a message box.
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(BillStatesTest, RightsHideTheButtonsOfMissingGrants) {
  DM()->FCheckUserRight = 1;
  DM()->FUserID = 801;
  auto w = open(1, 0, true);
  // The prefix for type 3021, to which the granted names add their suffix, as in Bill.InGain.Add.
  EXPECT_EQ(w->FRightPre, QStringLiteral("Bill.InGain"));
  EXPECT_FALSE(w->advBtn_Add->isHidden());
  EXPECT_FALSE(w->advBtn_Check->isHidden());
  EXPECT_TRUE(w->advBtn_UnCheck->isHidden());
  EXPECT_TRUE(w->advBtn_Print->isHidden());
  EXPECT_TRUE(w->advBtn_Preview->isHidden());
  EXPECT_FALSE(w->advbtn_Voucher->isHidden());

  // Rights are applied when a window opens, so the new user needs a new window. Preview has no
  // grant of its own in the fixture and follows Print.
  DM()->FUserID = 802;
  auto printer = open(1, 0, true);
  EXPECT_TRUE(printer->advBtn_Add->isHidden());
  EXPECT_FALSE(printer->advBtn_Print->isHidden());
  EXPECT_FALSE(printer->advBtn_Preview->isHidden());

  // Rights are in force only with the workflow on; check and uncheck show only with it.
  auto off = open(1, 0, false);
  EXPECT_FALSE(off->advBtn_Print->isHidden());
  EXPECT_TRUE(off->advBtn_Check->isHidden());
  EXPECT_TRUE(off->advBtn_UnCheck->isHidden());
  off->FBillTypeID = 3001;
  off->advbtn_Voucher->setVisible(false);
  // For type 3001 the call must not bring back a voucher button that was already hidden.
  off->SetRightButtons();
  EXPECT_TRUE(off->advbtn_Voucher->isHidden());
}
