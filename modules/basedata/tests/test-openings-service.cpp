// The opening-data windows and the definition pick through the real libCalvetta.so beside the
// tests: 2035 and 2036 open once in the shell's area and ask the shell to close them, and a
// definition saved in its dialog is picked through 2037 with its account's code.
#include "qvBaseDataTestKit.h"
#include "loading/qvCallComm.h"
#include "qvCallDLL.h"
#include "qvDialogScript.h"
#include "UnitCommVoucherInts.h"
#include "qvFBaseForm_ComBase_AccountMul.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalance.h"
#include "controls/qvEditors.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

const QString kCalvetta = QStringLiteral("Calvetta.dll");

// The tests play the shell's part: they send numbered commands to the common interface and watch
// what the windows ask of a recording shell. 1001 opens a window, 1010 asks whether it is open,
// 1021 whether it holds unsaved edits, and 1020 closes it. The last test follows a definition from
// its dialog to the picker.
class OpeningsService : public TqvDatabaseSuite {
protected:
  // Fetches the interface through the module loader, so the calls pass through the library and not
  // through classes linked into the test.
  static TqvInterfaceRef<ICommInterface> comm() { return qvCommCallFor(kCalvetta).CommInts(); }
  TqvDialogScript script;
};

TEST_F(OpeningsService, OpeningWindowsOpenOnceAndCloseThroughTheShell) {
  TqvRecordingShell shell;
  TqvInterfaceRef<ICommInterface> c = comm();
  ASSERT_TRUE(c);
  struct Case { int type; const char* window; };
  // Both types run the same cycle against one shell, so the second pass also finds the messages of
  // the first.
  for (const Case& k : {Case{2035, "FBaseForm_ListBaseInit_VoucherBalance"}, Case{2036, "FBaseForm_ListBaseInit_VoucherCashBal"}}) {
    EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0);
    EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0);
    // The second 1001 must reuse the window, so exactly one child with this object name may exist
    // in the shell's area.
    EXPECT_EQ(shell.ClientArea()->findChildren<QWidget*>(QLatin1String(k.window)).size(), 1) << k.type;
    EXPECT_EQ(c->comList(1010, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 1);
    // Ctrl+Q without unsaved edits asks the shell to close the window (1035 with the type).
    QWidget* window = shell.ClientArea()->findChild<QWidget*>(QLatin1String(k.window));
    QKeyEvent ctrlQ(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QApplication::sendEvent(window, &ctrlQ);
    // The request to the shell may still be waiting in the event queue, so the queue is emptied
    // before the messages are read.
    QCoreApplication::processEvents();
    const auto closes = shell.MessagesOf(qvMsg::CloseWindow);
    ASSERT_FALSE(closes.isEmpty()) << k.type;
    // The last message counts: in the second pass the record still holds the request for 2035 from
    // the first.
    EXPECT_EQ(closes.last().wParam, k.type);
    // The window just asks to be closed. The shell answers with 1020, which the test sends in its
    // place, and then 1010 reports 0.
    EXPECT_EQ(c->comList(1020, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0);
    EXPECT_EQ(c->comList(1010, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0) << k.type;
  }
  EXPECT_EQ(c->comSelect(1025, shell.MainHandle(), NullHWND, 2035, 22, false, QString(), QString()), 1) << "no picker";
  EXPECT_TRUE(script.Texts().isEmpty()) << script.LastText().toStdString();
}

// The shell's close (1020) and its exit (1021, then 1020) meet the window's own question about
// unsaved openings: Cancel keeps the window and its edits, a Yes whose save fails keeps it too, No
// drops the edits, Yes stores them; the window's own "退出" asks the same.
TEST_F(OpeningsService, TheShellsCloseAsksBeforeUnsavedOpeningsGo) {
  // Both dates are set to January 2013 and the balances emptied, so the count of stored rows
  // starts at zero.
  SqlExec("update t_comParameters set FDatetimeValue = '2013-01-01' where FName in ('FVoucherStartDate', 'FVoucherAccDate');"
          " delete from t_voucherbalance; delete from t_VoucherForm");
  // This account gives the window the row 9601 that openAndType() looks for.
  book().Account("9601", "期初明细");
  TqvRecordingShell shell;
  shell.show();  // the windows load when they show
  // The service is created directly here, not through comm(), and the test then works on the
  // window's own Rows and SetAmount.
  TqvInterfaceRef<ICommInterface> c(qvCreateObject<TCommVoucherService>());
  auto command = [&](int cmd, int type = 2035) { return c->comList(cmd, shell.MainHandle(), shell.SheelHandle(), type, 21, 0); };
  // Opens the openings window and puts 7 into the closing amount of 9601 without saving, which
  // leaves the unsaved edit the close commands have to ask about. Returns null when no window is
  // showing.
  auto openAndType = [&] {
    command(1001);
    TFBaseForm_ListBaseInit_VoucherBalance* w = nullptr;
    for (auto* shown : shell.ClientArea()->findChildren<TFBaseForm_ListBaseInit_VoucherBalance*>())
      if (!shown->isHidden()) w = shown;  // not one that was closed and waits to be freed
    for (int r = 0; w && r < w->Rows.size(); ++r)
      if (w->Rows[r].No == QLatin1String("9601")) w->SetAmount(r, TqvOpeningColumn::End, TqvDecimal::fromString("7"));
    return w;
  };
  const QString question = QStringLiteral("数据已修改，是否保存?");
  const QString stored = QStringLiteral("select count(*) from t_voucherbalance where FEndAmount = 7");

  // An untouched window answers 1021 with 0, meaning it does not hold up the exit. It stays open
  // beside the other until the last line of the test.
  EXPECT_EQ(command(1001, 2036), 0);
  EXPECT_EQ(command(1021, 2036), 0) << "nothing typed";
  TFBaseForm_ListBaseInit_VoucherBalance* w = openAndType();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(command(1021), 1);

  script.Answer(mrCancel);
  // 1020 returns 0 even though Cancel keeps the window, so its result does not tell whether the
  // window closed; 1010 does.
  EXPECT_EQ(command(1020), 0);
  script.Answer(mrCancel);
  w->actclose->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shell.MessagesOf(qvMsg::CloseWindow).isEmpty()) << "Cancel asks nobody to close";
  // With inserts refused, the save behind Yes fails. The texts then hold three questions, from two
  // Cancels and one Yes, followed by the failure message.
  SqlExec("create trigger opening_refuse before insert on t_voucherbalance for each row"
          " signal sqlstate '45000' set message_text = 'refused'");
  script.Answer(mrYes);
  command(1020);
  SqlExec("drop trigger opening_refuse");
  EXPECT_EQ(script.Texts(), (QStringList{question, question, question, QStringLiteral("保存初始数据失败,请重试!")}));
  EXPECT_EQ(command(1010), 1);
  EXPECT_EQ(command(1021), 1) << "the edits are still there";

  script.Clear();
  script.Answer(mrNo);
  command(1020);
  EXPECT_EQ(command(1010), 0);
  EXPECT_EQ(SqlText(stored), "0");

  // The window was closed by No, so a new one is opened and edited. The old pointer w is not used
  // from here on.
  openAndType();
  script.Answer(mrYes);
  command(1020);
  EXPECT_EQ(command(1010), 0);
  EXPECT_EQ(SqlText(stored), "2") << "the opening month and the first period";
  EXPECT_EQ(script.Texts(), (QStringList{question, question}));
  command(1020, 2036);
}

TEST_F(OpeningsService, ADefinitionSavedInItsDialogIsPickedWithItsAccountsCode) {
  // With both tables empty, the definition saved below is the only one, so row 0 of the picker
  // must be it.
  SqlExec("delete from t_vouchermulform; delete from t_vouchermullist");
  SqlExec("insert into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC) values"
          " (9401, '9401', '管理费用', 1, 0, 0, 5, 1), (9402, '9401.01', '办公费', 2, 9401, 1, 5, 1)");
  TFBaseForm_ComBase_AccountMul dialog;
  dialog.IsAddEditDisplay = 1;
  dialog.show();
  dialog.btn_FNo->SetText(QStringLiteral("9401"));
  // The exit check also fills in the definition's name from the account, which is the name the
  // pick returns later.
  ASSERT_TRUE(dialog.btn_FNoExit());
  dialog.btn_autoClick();
  dialog.act_save->trigger();
  ASSERT_TRUE(dialog.FResultType) << script.LastText().toStdString();

  DM()->ClearSelection();
  bool picked = false;
  // PickFromCommonModule returns only when its window closes, so the second lambda works on that
  // window from inside the wait.
  ASSERT_TRUE(withModal([&] { picked = PickFromCommonModule(2037, 22, QString(), kCalvetta); }, [](QWidget* w) {
    QTableView* table = w->findChild<QTableView*>();
    table->selectionModel()->setCurrentIndex(table->model()->index(0, 1),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->findChild<QAction*>(QStringLiteral("actSelected"))->trigger();
  }));
  EXPECT_TRUE(picked);
  // The number picked is the account's code, 9401, and not an ID of the definition.
  EXPECT_EQ(DM()->FSelectNo + QLatin1Char(' ') + DM()->FSelectName, QStringLiteral("9401 管理费用多栏式明细账"));

  // Cleared again, so that the empty number at the end cannot be confused with what the first pick
  // left.
  DM()->ClearSelection();
  EXPECT_TRUE(withModal([&] { picked = PickFromCommonModule(2037, 22, QString(), kCalvetta); },
                        [](QWidget* w) { w->findChild<QAction*>(QStringLiteral("actclose"))->trigger(); }));
  // picked was still true from the first call, so false here comes from the cancelled one.
  EXPECT_FALSE(picked);
  EXPECT_TRUE(DM()->FSelectNo.isEmpty());
}

}  // namespace
