// The chart of accounts window in mode 21 on a fresh chart: trees built from the parent ids
// (never looping), deleting with its guards and the parent's leaf flag, the new account selected
// after an insert, and a leaf opened for editing by double click and Enter.
#include "qvBaseDataTestKit.h"
#include "qvDialogScript.h"
#include "controls/qvEditors.h"
#include "qvFBaseForm_ComBase_Account.h"
#include "qvFBaseForm_TreeList_Account.h"
#include "qvIdForest.h"
#include "qvTestDatabase.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// One test feeds id links straight to BuildIdForest; the rest run on the database through the
// ChartWindow fixture. There each test writes its accounts before it opens the window, finds nodes
// by their shown text and triggers the window's own actions. Message boxes go through the
// fixture's script, and the edit dialog is handled by a callback set up before the action that
// opens it. Results are checked in the tree, the dialogs and the database.
TEST(IdForest, MissingParentsAndCyclesBecomeRoots) {
  // A link is an id and its parent id, while parents holds positions in links, with -1 for a root.
  // In "child before parent" the row {3, 2} at position 0 finds id 2 at position 1, so it expects
  // 1.
  struct Case { const char* what; QVector<TqvIdLink> links; QVector<int> parents; };
  const Case cases[] = {
      {"chain", {{1, 0}, {2, 1}, {3, 2}}, {-1, 0, 1}},
      {"child before parent", {{3, 2}, {2, 1}, {1, 0}}, {1, 2, -1}},
      {"missing parent", {{1, 0}, {2, 77}}, {-1, -1}},
      {"own parent", {{5, 5}}, {-1}},
      {"two-cycle", {{1, 2}, {2, 1}, {3, 1}}, {-1, 0, 0}},
      {"three-cycle under nothing", {{1, 3}, {2, 1}, {3, 2}}, {-1, 0, 1}},
  };
  // Both cycles are cut at the first row: in the three-cycle 1 loses its link to 3 and becomes the
  // root, 2 stays under 1 and 3 under 2. The expected values fix that choice as well as the
  // absence of a loop.
  for (const Case& c : cases) EXPECT_EQ(BuildIdForest(c.links), c.parents) << c.what;
}

class ChartWindow : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    // Account numbers in these tests all begin with 9, which is what lets one delete clear the
    // leftovers; a new test has to keep to that range.
    SqlExec("delete from t_VoucherAccount where FNo like '9%'");
  }
  static std::unique_ptr<TFBaseForm_TreeList_Account> open() {
    auto w = std::make_unique<TFBaseForm_TreeList_Account>();
    w->OperationTypeID = 21;
    w->BillType = 2030;
    w->show();
    return w;
  }
  // Searches all levels, but only in the tree of the page now shown, for the exact text "number -
  // name". The last match wins, and no match gives nullptr.
  static QTreeWidgetItem* node(TFBaseForm_TreeList_Account& w, const QString& text) {
    const auto found = w.cxTree[w.ShownPage()]->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.last();
  }
  // The assertion needs a void function and ends only this helper: the calling test runs on with
  // the current item unchanged.
  static void select(TFBaseForm_TreeList_Account& w, const QString& text) {
    QTreeWidgetItem* item = node(w, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    w.cxTree[w.ShownPage()]->setCurrentItem(item);
  }
  // Gives "1" for a leaf, "0" for a parent and an empty string when the row is gone, so it also
  // serves as the test for existence.
  static QString detail(int id) { return SqlText(QStringLiteral("select FDetail from t_VoucherAccount where FID = %1").arg(id)); }
  TqvDialogScript script;
};

TEST_F(ChartWindow, TreesHangAccountsUnderTheirParentsAndSurviveABrokenChain) {
  book().Account("9001.01", "树枝", book().Account("9001", "树根"));
  const int a = book().Account("9003", "环甲");
  const int b = book().Account("9004", "环乙");
  // The ring can only be closed by updates, since neither account's id is known until both are
  // inserted.
  SqlExec(QStringLiteral("update t_VoucherAccount set FParentID = %1 where FID = %2").arg(b).arg(a));
  SqlExec(QStringLiteral("update t_VoucherAccount set FParentID = %1 where FID = %2").arg(a).arg(b));
  auto w = open();
  EXPECT_EQ(w->ShownPage(), 0);
  QTreeWidgetItem* branch = node(*w, QStringLiteral("9001.01 - 树枝"));
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(branch->parent(), nullptr);
  EXPECT_EQ(branch->parent()->text(0), QStringLiteral("9001 - 树根"));
  EXPECT_EQ(branch->parent()->data(0, TFBaseForm_TreeList_Account::ImageRole).toInt(), 176);
  EXPECT_EQ(branch->data(0, TFBaseForm_TreeList_Account::ImageRole).toInt(), 25);
  QTreeWidgetItem* first = node(*w, QStringLiteral("9003 - 环甲"));
  QTreeWidgetItem* second = node(*w, QStringLiteral("9004 - 环乙"));
  ASSERT_TRUE(first && second);
  // Which of the two ends up on top depends on the order the rows are read in, so either is
  // accepted.
  EXPECT_TRUE(first->parent() == nullptr || second->parent() == nullptr) << "a cycle must leave one node at the top";
}

TEST_F(ChartWindow, DeletingAChildRecomputesItsParentsLeafFlag) {
  const int parent = book().Account("9101", "两子上级");
  book().Account("9101.01", "长子", parent);
  const int second = book().Account("9101.02", "次子", parent);
  auto w = open();
  select(*w, QStringLiteral("9101.02 - 次子"));
  // The answer has to be queued first, because the question is put while trigger() is still
  // running.
  script.Answer(mrYes);
  w->actDelete->trigger();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("您确定删除当前选中的数据吗?")});
  EXPECT_EQ(detail(second), QString()) << "deleted";
  EXPECT_EQ(detail(parent), QStringLiteral("0")) << "one child is left";
  EXPECT_EQ(SqlText("select FMsgCont from zzsyslog where FWindow = '会计科目' order by FID desc limit 1"),
            QStringLiteral("删除操作"));

  // The first delete removed the node that was current, so the remaining child is selected by its
  // text.
  select(*w, QStringLiteral("9101.01 - 长子"));
  script.Answer(mrYes);
  w->actDelete->trigger();
  EXPECT_EQ(detail(parent), QStringLiteral("1")) << "the only child went";
  EXPECT_EQ(node(*w, QStringLiteral("9101.01 - 长子")), nullptr);
}

// Each guard refuses before the question and changes nothing.
TEST_F(ChartWindow, ReferencedAndParentAccountsAreRefusedBeforeTheQuestion) {
  // Each reference names the account as %1.
  struct Case { const char* what; const char* reference; const char* message; };
  // In "definition column" the form row names account 1, so that only the column row refers to the
  // account under test. The empty reference of "parent" stands for a child account instead.
  const Case cases[] = {
      {"voucher line", "insert into t_VoucherList (FID, FAccountID) values (920101, %1)", "无法删除已发生业务的数据"},
      {"balance row", "insert into t_voucherbalance (FYear, FPeriod, FAccountID) values (2030, 1, %1)", "无法删除已发生业务的数据"},
      {"definition", "insert into t_vouchermulform (FID, FAccountID, FName) values (920101, %1, '定义')", "无法删除已发生业务的数据"},
      {"definition column",
       "insert into t_vouchermulform (FID, FAccountID, FName, FItemType) values (920102, 1, '栏目定义', 0);"
       " insert into t_vouchermullist (FID, FFormID, FItemID, FName) values (920102, 920102, %1, '栏')",
       "无法删除已发生业务的数据"},
      {"template line", "insert into t_VoucherModelList (FID, FAccountID) values (920101, %1)", "无法删除已发生业务的数据"},
      {"parent", "", "无法删除,请先删除下一级科目,"},
  };
  for (const Case& c : cases) {
    // The ids repeat from case to case, and a reference left over from the case before could cause
    // the refusal in place of the one being tested.
    SqlExec("delete from t_VoucherList where FID = 920101; delete from t_voucherbalance where FYear = 2030;"
            " delete from t_vouchermulform where FID >= 920101; delete from t_vouchermullist where FID = 920102;"
            " delete from t_VoucherModelList where FID = 920101; delete from t_VoucherAccount where FNo like '9201%'");
    const int id = book().Account("9201", "被引用");
    if (*c.reference) SqlExec(QString::fromUtf8(c.reference).arg(id));
    else book().Account("9201.01", "子", id);
    auto w = open();
    select(*w, QStringLiteral("9201 - 被引用"));
    // No answer is queued: the single text expected below shows that the question never came up.
    script.Clear();
    w->actDelete->trigger();
    EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    // A refusal is a warning with 确定.
    for (const TqvDialogRequest& shown : script.Shown())
      EXPECT_TRUE(shown.type == mtWarning && shown.buttons == mbOK) << c.what;
    // A deleted account would give an empty string here, so this proves both that the row is still
    // there and that its leaf flag is unchanged.
    EXPECT_EQ(detail(id), QString::number(*c.reference ? 1 : 0)) << c.what << ": the account stays";
  }
}

TEST_F(ChartWindow, TheNewAccountIsSelectedAfterAnInsert) {
  book().Account("9301", "插入上级");
  auto w = open();
  WhenShown<TFBaseForm_ComBase_Account>([](TFBaseForm_ComBase_Account* dialog) {
    dialog->edt_FNo->SetText(QStringLiteral("9301.01"));
    dialog->edt_FName->SetText(QStringLiteral("新插入"));
    dialog->act_save->trigger();
  });
  w->actInsert->trigger();
  QTreeWidgetItem* current = w->cxTree[0]->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0), QStringLiteral("9301.01 - 新插入"));
  // The query has to stand on the same record as the tree, not just the highlighted node.
  EXPECT_EQ(w->ShownQuery()->FieldByName(QStringLiteral("FNo")).AsString(), QStringLiteral("9301.01"));
}

// Page 5 is read when first shown; a leaf there opens for editing by double click and by Enter,
// a parent does not.
TEST_F(ChartWindow, DoubleClickAndEnterOnALeafOpenItForEditing) {
  const int leaf = book().Account("9401.01", "损益明细", book().Account("9401", "损益上级", 0, 7));
  auto w = open();
  // Pages count from 0, so this is page 5. It must be shown before select, which searches the
  // shown page's tree.
  w->RzPageControl1->setCurrentIndex(4);
  select(*w, QStringLiteral("9401.01 - 损益明细"));
  QTreeWidget* tree = w->cxTree[4];
  for (int way = 0; way < 2; ++way) {
    // Reset on each round, so a way that opens no dialog leaves 0 and fails instead of passing on
    // the id from the round before.
    int editedID = 0;
    WhenShown<TFBaseForm_ComBase_Account>([&](TFBaseForm_ComBase_Account* dialog) {
      editedID = dialog->comID;
      dialog->act_exit->trigger();
    });
    if (way == 0) emit tree->itemDoubleClicked(tree->currentItem(), 0);
    else QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(editedID, leaf) << way;
  }
  select(*w, QStringLiteral("9401 - 损益上级"));
  // withModal tells whether a dialog came up; the second function closes one that opens against
  // expectation, so the test fails rather than hangs.
  const bool parentOpened = withModal([&] { emit tree->itemDoubleClicked(tree->currentItem(), 0); },
                                      [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
  EXPECT_FALSE(parentOpened);
}

}  // namespace
