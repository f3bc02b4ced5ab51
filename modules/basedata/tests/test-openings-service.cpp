// The opening-data windows and the definition pick through the real libCalvetta.so beside the
// tests: 2035 and 2036 open once in the shell's area and ask the shell to close them, and a
// definition saved in its dialog is picked through 2037 with its account's code.
#include "qvBaseDataTestKit.h"
#include "loading/qvCallComm.h"
#include "qvCallDLL.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_ComBase_AccountMul.h"
#include "controls/qvEditors.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

const QString kCalvetta = QStringLiteral("Calvetta.dll");

class OpeningsService : public TqvDatabaseSuite {
protected:
  static TqvInterfaceRef<ICommInterface> comm() { return qvCommCallFor(kCalvetta).CommInts(); }
  TqvDialogScript script;
};

TEST_F(OpeningsService, OpeningWindowsOpenOnceAndCloseThroughTheShell) {
  TqvRecordingShell shell;
  TqvInterfaceRef<ICommInterface> c = comm();
  ASSERT_TRUE(c);
  struct Case { int type; const char* window; };
  for (const Case& k : {Case{2035, "FBaseForm_ListBaseInit_VoucherBalance"}, Case{2036, "FBaseForm_ListBaseInit_VoucherCashBal"}}) {
    EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0);
    EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0);
    EXPECT_EQ(shell.ClientArea()->findChildren<QWidget*>(QLatin1String(k.window)).size(), 1) << k.type;
    EXPECT_EQ(c->comList(1010, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 1);
    // Ctrl+Q without unsaved edits asks the shell to close the window (1035 with the type).
    QWidget* window = shell.ClientArea()->findChild<QWidget*>(QLatin1String(k.window));
    QKeyEvent ctrlQ(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QApplication::sendEvent(window, &ctrlQ);
    QCoreApplication::processEvents();
    const auto closes = shell.MessagesOf(qvMsg::CloseWindow);
    ASSERT_FALSE(closes.isEmpty()) << k.type;
    EXPECT_EQ(closes.last().wParam, k.type);
    EXPECT_EQ(c->comList(1020, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0);
    EXPECT_EQ(c->comList(1010, shell.MainHandle(), shell.SheelHandle(), k.type, 21, 0), 0) << k.type;
  }
  EXPECT_EQ(c->comSelect(1025, shell.MainHandle(), NullHWND, 2035, 22, false, QString(), QString()), 1) << "no picker";
  EXPECT_TRUE(script.Texts().isEmpty()) << script.LastText().toStdString();
}

TEST_F(OpeningsService, ADefinitionSavedInItsDialogIsPickedWithItsAccountsCode) {
  execSql("delete from t_vouchermulform; delete from t_vouchermullist");
  execSql("insert into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC) values"
          " (9401, '9401', '管理费用', 1, 0, 0, 5, 1), (9402, '9401.01', '办公费', 2, 9401, 1, 5, 1)");
  TFBaseForm_ComBase_AccountMul dialog;
  dialog.IsAddEditDisplay = 1;
  dialog.show();
  dialog.btn_FNo->SetText(QStringLiteral("9401"));
  ASSERT_TRUE(dialog.btn_FNoExit());
  dialog.btn_autoClick();
  dialog.act_save->trigger();
  ASSERT_TRUE(dialog.FResultType) << script.LastText().toStdString();

  DM()->ClearSelection();
  bool picked = false;
  ASSERT_TRUE(withModal([&] { picked = PickFromCommonModule(2037, 22, QString(), kCalvetta); }, [](QWidget* w) {
    QTableView* table = w->findChild<QTableView*>();
    table->selectionModel()->setCurrentIndex(table->model()->index(0, 1),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->findChild<QAction*>(QStringLiteral("actSelected"))->trigger();
  }));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectNo + QLatin1Char(' ') + DM()->FSelectName, QStringLiteral("9401 管理费用多栏式明细账"));

  DM()->ClearSelection();
  EXPECT_TRUE(withModal([&] { picked = PickFromCommonModule(2037, 22, QString(), kCalvetta); },
                        [](QWidget* w) { w->findChild<QAction*>(QStringLiteral("actclose"))->trigger(); }));
  EXPECT_FALSE(picked);
  EXPECT_TRUE(DM()->FSelectNo.isEmpty());
}

}  // namespace
