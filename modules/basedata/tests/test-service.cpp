// The module as the shell and the other modules meet it: the real libCalvetta.so loaded by full
// path from the program folder, its windows opened and closed by command, and every picker driven
// as a user would (rows chosen, OK or close pressed) through PickFromCommonModule.
#include "qvBaseDataTestKit.h"
#include "loading/qvCallComm.h"
#include "qvCallDLL.h"
#include "qvDialogScript.h"
#include "controls/qvEditors.h"
#include "qvFBaseForm_ComBase_Account.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Commands through comm() and picks through pick() both go by this one name, so they reach the
// same module.
const QString kCalvetta = QStringLiteral("Calvetta.dll");

class Service : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    // Each account branch is a parent with FDetail 0 and one leaf with FDetail 1, in groups 1 and
    // 5. The cash-flow and summary tables are emptied first so that tests can compare a picker's
    // whole list. Item 9102 hangs under category 9201, whose number starts with 000.005, while
    // 9101 sits in group 3; the filter tests rely on that split.
    SeedOnce({"insert into t_VoucherAccount (FID, FNo, FName, FFullName, FLevel, FParentID, FRootID, FDetail, FGroupID)"
              " values (9001, '9001', '资产上级', '资产上级', 1, 0, 9001, 0, 1),"
              " (9002, '9001.01', '资产明细', '资产上级_资产明细', 2, 9001, 9001, 1, 1),"
              " (9003, '9003', '权益上级', '权益上级', 1, 0, 9003, 0, 5),"
              " (9004, '9003.01', '权益明细', '权益上级_权益明细', 2, 9003, 9003, 1, 5)",
              "delete from t_VoucherCash",
              "insert into t_VoucherCash (FID, FNo, FName, FGroupID) values (9101, '01.01.90', '主表项目', 3),"
              " (9102, '05.01.90', '附表项目', 9201)",
              "insert into t_VoucherCashGroup (FID, FNo, FCode, FName, FParentID, FLevel, FIsDisplay) values"
              " (9201, '000.005.900', '05.90', '附表类别', 1, 2, 1)",
              "delete from t_VoucherNote",
              "insert into t_VoucherNote (FID, FNo, FName) values (9301, 'Z1', '提现'), (9302, 'Z2', '转账')",
              "insert into t_vouchermulform (FID, FAccountID, FName) values (1, 1, '甲'), (2, 2, '乙'), (3, 3, '丙')"});
    DM()->ClearSelection();
    // A marker no pick here would produce: a picker that leaves the count alone still shows 77,
    // one that counts overwrites it. Set after ClearSelection so that the clearing cannot disturb
    // it.
    DM()->FSelectCount = 77;
  }
  static TqvInterfaceRef<ICommInterface> comm() { return qvCommCallFor(kCalvetta).CommInts(); }

  // Runs a pick through the module, acting on its picker once it shows; answers the pick's result.
  static bool pick(int type, int mode, const QString& filter, const std::function<void(QWidget*)>& act,
                   bool* shown = nullptr) {
    bool picked = false;
    // The pick blocks in its own modal loop, so `act` has to run from inside withModal. The answer
    // says whether a window came up at all, which tells a cancelled pick from one refused
    // beforehand; both leave `picked` false.
    const bool opened = withModal([&] { picked = PickFromCommonModule(type, mode, filter, kCalvetta); }, act);
    if (shown) *shown = opened;
    return picked;
  }
  static void trigger(QWidget* w, const char* action) { w->findChild<QAction*>(QLatin1String(action))->trigger(); }

  // The list picker's rows by their code column.
  static QStringList listNos(QWidget* w) {
    // Rows come in model order, so comparisons against this list check the sorting as well as the
    // content.
    QTableView* table = w->findChild<QTableView*>();
    QStringList nos;
    for (int r = 0; r < table->model()->rowCount(); ++r) nos << table->model()->index(r, 1).data().toString();
    return nos;
  }
  // As a click on the first row and Ctrl-clicks on the others.
  static void selectListNos(QWidget* w, const QStringList& nos) {
    QTableView* table = w->findChild<QTableView*>();
    bool first = true;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
      // A code the list lacks is passed over without a failure here; it surfaces in the caller's
      // check of what was taken.
      if (!nos.contains(table->model()->index(r, 1).data().toString())) continue;
      const QModelIndex index = table->model()->index(r, 1);
      // The first match replaces whatever the picker had selected on opening, and later ones only
      // add to it. For 1001, 1002 and 1012 the first clears and the other two extend, giving three
      // rows.
      if (first) table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      else table->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      first = false;
    }
  }
  static void selectAccount(QWidget* w, const QString& text) {
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
    // The cast relies on each page of the tab control being the tree itself, not a container
    // around it.
    auto* tree = static_cast<QTreeWidget*>(pages->currentWidget());
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // A failed ASSERT leaves only this helper; the caller's lambda runs on with the item that was
    // current before.
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    tree->setCurrentItem(found.first());
  }
  // Built with the fixture, before SetUp runs, so it is there for the whole test; an empty Texts()
  // means no message was shown.
  TqvDialogScript script;
};

TEST_F(Service, WindowCommandsKeepOneWindowPerType) {
  TqvRecordingShell shell;
  TqvInterfaceRef<ICommInterface> c = comm();
  ASSERT_TRUE(c);
  // Counted by object name below the shell's client area, so a second window of the type would
  // raise the number.
  auto windows = [&] { return shell.ClientArea()->findChildren<QWidget*>(QStringLiteral("FBaseForm_TreeList_Account")).size(); };
  EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), 2030, 21, 0), 0);
  EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), 2030, 21, 0), 0);
  EXPECT_EQ(windows(), 1);
  // The same command answers 1 here, with the window open, and 0 after 1021 and 1020 have run, so
  // these lines depend on their order.
  EXPECT_EQ(c->comList(1010, shell.MainHandle(), shell.SheelHandle(), 2030, 21, 0), 1);
  EXPECT_EQ(c->comList(1021, shell.MainHandle(), shell.SheelHandle(), 2030, 21, 0), 0);
  EXPECT_EQ(c->comList(1020, shell.MainHandle(), shell.SheelHandle(), 2030, 21, 0), 0);
  EXPECT_EQ(c->comList(1010, shell.MainHandle(), shell.SheelHandle(), 2030, 21, 0), 0);
  EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), 2030, 22, 0), 1) << "a pick needs command 1025";
  EXPECT_EQ(c->comList(1001, shell.MainHandle(), shell.SheelHandle(), 2099, 21, 0), 0);
  // comSelect is held to the same rule as comList: mode 22 under 1001 answers 1.
  EXPECT_EQ(c->comSelect(1001, shell.MainHandle(), NullHWND, 2030, 22, false, QString(), QString()), 1);
  EXPECT_EQ(c->CommDisplay(1, 2030, 3, QString(), 0, QString()), 0);
}

TEST_F(Service, AccountPicksTakeLeavesUnlessTheFilterHoldsPara) {
  // -1 matches neither expected page, so a callback that never ran fails the check.
  int page = -1;
  bool stayedOpen = false;
  EXPECT_TRUE(pick(2030, 22, QString(), [&](QWidget* w) {
    page = w->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->currentIndex();
    selectAccount(w, QStringLiteral("9001 - 资产上级"));
    trigger(w, "actSelected");
    // Read before the second trigger, because taking the leaf ends the pick.
    stayedOpen = w->isVisible();
    selectAccount(w, QStringLiteral("9001.01 - 资产明细"));
    trigger(w, "actSelected");
  }));
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(script.Texts().isEmpty());
  EXPECT_EQ(DM()->FSelectIDs + QLatin1Char(' ') + DM()->FSelectNo + QLatin1Char(' ') + DM()->FSelectName,
            QStringLiteral("9002 9001.01 资产明细"));
  EXPECT_EQ(DM()->FSelectCount, 77) << "the account picker does not count";

  // With PARA the picker opens on page 2 instead of 0, and parent 9003, with FDetail 0, is
  // accepted at the first press.
  EXPECT_TRUE(pick(2030, 22, QStringLiteral("PARA"), [&](QWidget* w) {
    page = w->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->currentIndex();
    selectAccount(w, QStringLiteral("9003 - 权益上级"));
    trigger(w, "actSelected");
  }));
  EXPECT_EQ(page, 2);
  EXPECT_EQ(DM()->FSelectIDs, QStringLiteral("9003"));
}

TEST_F(Service, CashFlowItemPicksFollowTheAccountDialogsFilters) {
  struct Case { QString filter; QStringList nos; };
  const Case cases[] = {{QStringLiteral(" and T4.FNo NOT LIKE '000.005%'"), {QStringLiteral("01.01.90")}},
                        {QStringLiteral(" and T4.FNo LIKE '000.005%'"), {QStringLiteral("05.01.90")}},
                        {QString(), {QStringLiteral("01.01.90"), QStringLiteral("05.01.90")}}};
  for (const Case& c : cases) {
    QStringList shown;
    EXPECT_TRUE(pick(2033, 22, c.filter, [&](QWidget* w) {
      shown = listNos(w);
      // One row is taken even where two are listed, so the count is 1 in every case.
      selectListNos(w, {c.nos.first()});
      trigger(w, "actSelected");
    })) << c.filter.toStdString();
    EXPECT_EQ(shown, c.nos) << c.filter.toStdString();
    EXPECT_EQ(DM()->FSelectNo, c.nos.first());
    EXPECT_EQ(DM()->FSelectCount, 1);
  }
}

// The account dialog picks its default items through the module with its two fragments and
// saves the ids it resolved from the editors' texts.
TEST_F(Service, TheAccountDialogPicksDefaultCashFlowItemsThroughTheModule) {
  TFBaseForm_ComBase_Account dialog;
  dialog.IsAddEditDisplay = 1;
  dialog.show();
  QStringList mainShown, subShown;
  auto take = [&](QStringList& shown) {
    // The closure refers to the caller's list rather than a copy, so that list must outlive the
    // pick.
    return [&](QWidget* w) {
      shown = listNos(w);
      selectListNos(w, shown);
      trigger(w, "actSelected");
    };
  };
  ASSERT_TRUE(withModal([&] { dialog.edt_FCashItemName->ClickButton(0); }, take(mainShown)));
  ASSERT_TRUE(withModal([&] { dialog.edt_FSubCashItemName->ClickButton(0); }, take(subShown)));
  EXPECT_EQ(mainShown, QStringList{QStringLiteral("01.01.90")});
  EXPECT_EQ(subShown, QStringList{QStringLiteral("05.01.90")});
  EXPECT_EQ(dialog.edt_FCashItemName->Text(), QStringLiteral("01.01.90 - 主表项目"));
  dialog.edt_FNo->SetText(QStringLiteral("9901"));
  dialog.edt_FName->SetText(QStringLiteral("默认项目"));
  dialog.act_save->trigger();
  EXPECT_TRUE(script.Texts().isEmpty()) << script.LastText().toStdString();
  // The editor holds "01.01.90 - 主表项目" but the row must store 9101, so the save has to turn the
  // text back into an id; likewise 9102 for the second editor.
  EXPECT_EQ(rowsSql("select FCashItemID, FSubCashItemID from t_VoucherAccount where FNo = '9901'"),
            QStringLiteral("9101 9102"));
}

TEST_F(Service, SummaryAndDefinitionPicksCountWhatWasTaken) {
  EXPECT_TRUE(pick(2034, 22, QString(), [&](QWidget* w) {
    selectListNos(w, {QStringLiteral("Z2")});
    trigger(w, "actSelected");
  }));
  EXPECT_EQ(DM()->FSelectIDs + QLatin1Char(' ') + DM()->FSelectName, QStringLiteral("9302 转账"));

  EXPECT_TRUE(pick(2037, 23, QString(), [&](QWidget* w) {
    selectListNos(w, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")});
    trigger(w, "actSelected");
  }));
  QStringList ids = DM()->FSelectIDs.split(QLatin1Char(','));
  // The order in which the ids are joined is not part of the check, so they are sorted before
  // comparing.
  ids.sort();
  EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral("1,2,3"));
  EXPECT_EQ(DM()->FSelectCount, 3);
}

TEST_F(Service, CancelledNestedAndForeignPicksAnswerOne) {
  qint32 nested = -1;
  EXPECT_FALSE(pick(2033, 22, QString(), [&](QWidget* w) {
    // Called while the 2033 picker is still open, which is what makes the answer 1.
    nested = comm()->comSelect(1025, NullHWND, NullHWND, 2034, 22, false, QString(), QString());
    trigger(w, "actclose");
  }));
  EXPECT_EQ(nested, 1) << "one picker serves 2033 and 2034";
  EXPECT_TRUE(DM()->FSelectIDs.isEmpty() && DM()->FSelectNo.isEmpty() && DM()->FSelectName.isEmpty());

  // The second text begins with a fragment that is accepted on its own; it must be refused for
  // what follows, so a match on the beginning is not enough.
  for (const QString& foreign : {QStringLiteral(" or 1=1"), QStringLiteral(" and T4.FNo LIKE '000.005%' or 1=1")}) {
    bool shown = true;
    // The reject is only a way out: should a picker open after all, it closes and the test fails
    // instead of hanging.
    EXPECT_FALSE(pick(2033, 22, foreign, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, &shown));
    EXPECT_FALSE(shown) << foreign.toStdString();
  }
  // Starts true so that the false expected below can only come from pick().
  bool shown = true;
  EXPECT_FALSE(pick(2037, 22, QStringLiteral(" and 1=1"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, &shown));
  EXPECT_FALSE(shown);
}

}  // namespace
