// The lists filed in categories: the two code generators, the category tree narrowing the list
// and the search covering it whole, the category actions with their refusals, and the four
// dialogs that keep items, summary texts and their categories.
#include "qvBaseDataTestKit.h"
#include "qvCategoryCodes.h"
#include "controls/qvChoiceEditors.h"
#include "qvDialogScript.h"
#include "controls/qvEditors.h"
#include "qvFBaseForm_ComBase_Base.h"
#include "qvFBaseForm_ComBase_Cash.h"
#include "qvFBaseForm_ComBase_Group.h"
#include "qvFBaseForm_ListBase_TreeList.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The code generators are tested on plain lists, the list windows and dialogs on the database. A
// test seeds categories and records, opens a window of type 2033 for cash-flow items or 2034 for
// summary texts, and triggers its actions as a user would. The dialog script supplies answers and
// records messages, so refusals can be compared in text and order; the tables then show what was
// really written. The tests build on existing categories with low ids, which the set-up keeps
// while it clears the rows that tests add.
TEST(CategoryCodes, NextCodesTakeTheNumericLargestSiblingPlusOne) {
  struct Case { QString parent; QStringList codes; QString tree; QString statement; };
  // Both generators get the same siblings: the tree code pads its last part to three digits, the
  // statement code to two. Parts compare as numbers, so 01, 09 and 02 lead to 10. No siblings
  // start at 1, and a full width simply grows: 99 gives 100 and 999 gives 1000.
  const Case cases[] = {
      {"01.01", {"01.01.01", "01.01.09", "01.01.02"}, "01.01.010", "01.01.10"},
      {"01.01", {}, "01.01.001", "01.01.01"},
      {"01.01", {"01.01.99", "01.01.98"}, "01.01.100", "01.01.100"},
      // Deeper codes and codes of other parents do not count; a non-numeric last part is passed over.
      {"01.01", {"01.01.05.07", "01.02.30", "01.010.40", "01.01.x9", "01.01.04"}, "01.01.005", "01.01.05"},
      {"001", {"001.001", "001.002", "001.003", "001.004"}, "001.005", "001.05"},
      {"001", {"001.999"}, "001.1000", "001.1000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextTreeCode(c.parent, c.codes), c.tree) << c.parent.toStdString() << " " << c.codes.join(',').toStdString();
    EXPECT_EQ(NextStatementCode(c.parent, c.codes), c.statement) << c.codes.join(',').toStdString();
  }
}

class CategoryLists : public TqvDatabaseSuite {
protected:
  // The number of summary category 2 is put back because the renumbering test changes it to 001.
  // The log is emptied so that the log test counts only its own rows.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec("delete from t_VoucherCash where FID >= 9000; delete from t_VoucherCashGroup where FID >= 9000;"
            " delete from t_VoucherNote; delete from t_VoucherNoteGroup where FID > 2;"
            " update t_VoucherNoteGroup set FNo = '000.001' where FID = 2; delete from zzsyslog");
  }
  // Type and mode are set before show, so the window has them when it appears.
  static std::unique_ptr<TFBaseForm_ListBase_TreeList> open(int type, int mode = 21) {
    auto w = std::make_unique<TFBaseForm_ListBase_TreeList>();
    w->BillType = type;
    w->OperationTypeID = mode;
    w->show();
    return w;
  }
  // Reads the grid's data and not the table, so it sees what the category or search has left.
  // Sorting makes the result independent of the grid's order.
  static QStringList shownNos(const TFBaseForm_ListBase_TreeList& w) {
    QStringList nos;
    const TqvGridDataController* data = w.cxGTV->DataController();
    for (int r = 0; r < data->RecordCount(); ++r) nos << data->Value(r, QStringLiteral("FNo")).toString();
    nos.sort();
    return nos;
  }
  // The category's children in the tree, by node text.
  static QStringList childTexts(const TFBaseForm_ListBase_TreeList& w, int id) {
    QStringList texts;
    // The recursive wildcard match returns nodes of all depths; the category is then found by the
    // id stored on its node. An unknown id gives an empty list, just as a category without
    // children does.
    const auto all = w.cxDBTreeListTree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : all)
      if (item->data(0, TFBaseForm_ListBase_TreeList::IdRole).toInt() == id)
        for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
    return texts;
  }
  // Mode 2 edits the category named by comID. In mode 1, which adds, comID is the parent of the
  // new category.
  static std::unique_ptr<TFBaseForm_ComBase_NoteGroup> editNoteGroup(int id) {
    auto d = std::make_unique<TFBaseForm_ComBase_NoteGroup>();
    d->IsAddEditDisplay = 2;
    d->comID = id;
    d->show();
    return d;
  }
  TqvDialogScript script;
};

TEST_F(CategoryLists, ACategoryListsItsOwnRecordsAndThoseBelowAndFindCoversTheWholeList) {
  // 01.01 (FID 3) gets a sub-category 9001 with one item; 01.02 (FID 4) keeps its own items.
  SqlExec("insert into t_VoucherCashGroup (FID, FNo, FCode, FName, FParentID, FLevel) values"
          " (9001, '000.001.001.001', '01.01.90', '细分流入', 3, 4)");
  SqlExec("insert into t_VoucherCash (FID, FNo, FName, FCode, FGroupID) values (9101, '01.01.90.01', '细分项目', 'XFXM', 9001)");
  // Opened after the inserts so that tree and list include the new category and item.
  auto w = open(2033);
  EXPECT_EQ(w->cxDBTreeListTree->currentItem()->text(0), QStringLiteral("现金流量项目"));
  EXPECT_EQ(childTexts(*w, 2), (QStringList{QStringLiteral("01.01 - 经营活动现金流入"), QStringLiteral("01.02 - 经营活动现金流出")}));
  // Taken while the top node is current, this is the full count that the empty search must reach
  // again.
  const int all = shownNos(*w).size();

  // Three items of its own and one from sub-category 9001. Category 2, one step up, covers this
  // branch and 01.02 as well.
  ASSERT_TRUE(w->SelectCategory(3));
  EXPECT_EQ(shownNos(*w), (QStringList{"01.01.01", "01.01.02", "01.01.03", "01.01.90.01"}));
  ASSERT_TRUE(w->SelectCategory(2));
  EXPECT_EQ(shownNos(*w).size(), 8);
  ASSERT_TRUE(w->SelectCategory(9001));
  EXPECT_EQ(shownNos(*w), QStringList{"01.01.90.01"});

  // The search leaves the category: an empty box shows every record, a text matches anywhere.
  w->edt_Find->setText(QStringLiteral("  "));
  w->actFind->trigger();
  EXPECT_EQ(shownNos(*w).size(), all);
  // The hit belongs to 01.02 and so lies outside the category chosen last.
  w->edt_Find->setText(QStringLiteral("支付的各项"));
  w->actFind->trigger();
  EXPECT_EQ(shownNos(*w), QStringList{"01.02.03"});
  ASSERT_TRUE(w->SelectCategory(3));
  EXPECT_EQ(shownNos(*w).size(), 4) << "choosing a category ends the search";
}

TEST_F(CategoryLists, CategoryActionsRefuseInTheirOrder) {
  // Each category has one reason to be refused: 9002 a reference count, 9003 a sub-category, 9005
  // an item. 9001 has none and can be deleted.
  SqlExec("insert into t_VoucherCashGroup (FID, FNo, FCode, FName, FParentID, FLevel, FRefNumber) values"
          " (9001, '000.001.003', '01.03', '空类别', 2, 3, 0), (9002, '000.001.004', '01.04', '被引用', 2, 3, 1),"
          " (9003, '000.001.005', '01.05', '有下级', 2, 3, 0), (9004, '000.001.005.001', '01.05.01', '下级', 9003, 4, 0),"
          " (9005, '000.001.006', '01.06', '有项目', 2, 3, 0)");
  SqlExec("insert into t_VoucherCash (FID, FNo, FName, FGroupID) values (9101, '01.06.01', '项目', 9005)");
  auto w = open(2033);
  struct Case { int id; const char* message; };
  // Category 2 has sub-categories too but gets the system message, so that test comes before the
  // one for sub-categories. A reference count and an actual item are refused in the same words.
  const Case refusals[] = {
      {1, "系统默认的现金流量类型,不允许被删除!"},
      {2, "系统默认的现金流量类型,不允许被删除!"},
      {9002, "您需要删除的现金流量类别存在现金流量,不允许被删除!"},
      {9005, "您需要删除的现金流量类别存在现金流量,不允许被删除!"},
      {9003, "您需要删除的现金流量类别存在下级类别,不允许被删除!"},
  };
  for (const Case& c : refusals) {
    // Cleared for each case so that the comparison also fails when a second message follows the
    // first.
    script.Clear();
    ASSERT_TRUE(w->SelectCategory(c.id));
    w->actDelGroup->trigger();
    EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8(c.message)}) << c.id;
  }
  // All five added categories are still there, so no refusal was followed by a delete.
  EXPECT_EQ(SqlText("select count(*) from t_VoucherCashGroup where FID >= 9000"), QStringLiteral("5"));

  script.Clear();
  ASSERT_TRUE(w->SelectCategory(3));
  w->acteditGroup->trigger();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("系统默认的现金流量类型,不允许被修改!")});

  // The question: No keeps the category, Yes deletes it and the one before takes the focus.
  script.Clear();
  ASSERT_TRUE(w->SelectCategory(9001));
  // The answer has to be ready before the action asks. After No the category stays selected, so
  // the second trigger needs no new selection.
  script.Answer(mrNo);
  w->actDelGroup->trigger();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("您确定删除(01.03 - 空类别)吗?")});
  EXPECT_EQ(SqlText("select count(*) from t_VoucherCashGroup where FID = 9001"), QStringLiteral("1"));
  script.Answer(mrYes);
  w->actDelGroup->trigger();
  EXPECT_EQ(SqlText("select count(*) from t_VoucherCashGroup where FID = 9001"), QStringLiteral("0"));
  // After the delete the tree must have a current category again, and not the id 0.
  EXPECT_NE(w->CurrentCategoryID(), 0);

  // The summary list refuses with its own wording; both messages are compared together, in the
  // order of the two actions.
  auto notes = open(2034);
  script.Clear();
  ASSERT_TRUE(notes->SelectCategory(2));
  notes->acteditGroup->trigger();
  notes->actDelGroup->trigger();
  EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("系统默认的摘要类型,不允许被修改!"),
                                         QStringLiteral("系统默认的摘要类型,不允许被删除!")}));
}

TEST_F(CategoryLists, ANewCategoryIsSelectedAfterItsSave) {
  auto w = open(2034);
  ASSERT_TRUE(w->SelectCategory(2));
  // The action does not return while its dialog is open, so the second function works on the
  // dialog in the meantime.
  ASSERT_TRUE(withModal([&] { w->actAddGroup->trigger(); }, [](QWidget* d) {
    auto* dialog = static_cast<TFBaseForm_ComBase_NoteGroup*>(d);
    EXPECT_EQ(dialog->edt_ParentName->Text(), QStringLiteral("常用摘要"));
    dialog->edt_FName->SetText(QStringLiteral("工资"));
    dialog->act_add->trigger();
    // The dialog may stay open for a further entry after the save. It has to be closed here, or
    // the action would not return.
    if (dialog->isVisible()) dialog->reject();
  }));
  // The first child of 000.001 gets 001 as its last part and a level one below its parent's 2.
  EXPECT_EQ(rowsSql("select FNo, FParentID, FLevel from t_VoucherNoteGroup where FName = '工资'"),
            QStringLiteral("000.001.001 2 3"));
  EXPECT_EQ(w->cxDBTreeListTree->currentItem()->text(0), QStringLiteral("工资"));
}

TEST_F(CategoryLists, CashFlowCategoriesTakeBothCodesAndRefuseTopLevelParents) {
  TFBaseForm_ComBase_CashGroup add;
  add.IsAddEditDisplay = 1;
  add.comID = 3;  // 01.01, level 3
  add.show();
  EXPECT_EQ(add.windowTitle(), QStringLiteral("现在流量类别 - 新增"));
  // Three attempts fail in turn: a name already in use, a blank name, and a parent too high in the
  // tree. The dialog stays open after each, so the next one changes only the fields it needs. The
  // parent is chosen by its name.
  add.edt_FName->SetText(QStringLiteral("经营活动现金流入"));
  add.act_add->trigger();
  add.edt_FName->SetText(QStringLiteral(" "));
  add.act_add->trigger();
  add.edt_ParentName->SetText(QStringLiteral("现金流量项目"));
  add.edt_FName->SetText(QStringLiteral("新类别"));
  add.act_add->trigger();
  EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("现金流量类别(经营活动现金流入)已经存在,请确认！"),
                                         QStringLiteral("现在流量类别不能为空!"),
                                         QStringLiteral("现金流量类别的上行类别只能大与第三级！")}));
  add.edt_ParentName->SetText(QStringLiteral("经营活动现金流入"));
  add.act_add->trigger();
  EXPECT_TRUE(add.FResultType);
  // The two codes count different things: no category lies below 000.001.001 yet, so the tree code
  // starts at 001, while the statement code shares its numbers with the items.
  EXPECT_EQ(rowsSql("select FNo, FCode, FParentID, FLevel, FIsSystem from t_VoucherCashGroup where FName = '新类别'"),
            QStringLiteral("000.001.001.001 01.01.04 3 4 0"))
      << "the statement code follows the items 01.01.01 to 01.01.03";
  // A save leaves the id of the new row in LastSavedID.
  EXPECT_EQ(LastSavedID, SqlText("select FID from t_VoucherCashGroup where FName = '新类别'").toInt());
}

// 001.002 renamed among siblings up to 001.005: it and its branch move to 001.006; a failing
// rename of the branch leaves everything as it was.
TEST_F(CategoryLists, AnEditedSummaryCategoryRenumbersItsBranchInOneTransaction) {
  SqlExec("update t_VoucherNoteGroup set FNo = '001' where FID = 2");
  // Two rows guard against careless text replacement. Number 18 contains 001.002 twice, and only
  // the leading one may change; number 19 contains it after a 9 and is no part of the branch.
  SqlExec("insert into t_VoucherNoteGroup (FID, FNo, FName, FParentID, FLevel) values"
          " (11, '001.001', 'A', 2, 3), (12, '001.002', 'B', 2, 3), (13, '001.003', 'C', 2, 3),"
          " (14, '001.004', 'D', 2, 3), (15, '001.005', 'E', 2, 3), (16, '001.002.001', 'B1', 12, 4),"
          " (17, '001.002.002', 'B2', 12, 4), (18, '001.002.001.002', 'B12', 16, 5), (19, '9001.002.001', 'X', 1, 2)");
  const QString before = rowsSql("select FID, FNo, FName, FLevel from t_VoucherNoteGroup order by FID");
  // Only the deepest row of the branch is refused, so other rows may already have been updated
  // when the failure comes and must be restored.
  SqlExec("create trigger note_group_refuse before update on t_VoucherNoteGroup for each row"
          " begin if OLD.FID = 18 then signal sqlstate '45000' set message_text = 'refused'; end if; end");
  {
    auto failing = editNoteGroup(12);
    failing->edt_FName->SetText(QStringLiteral("B改"));
    failing->act_add->trigger();
    EXPECT_FALSE(failing->FResultType);
  }
  SqlExec("drop trigger note_group_refuse");
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("保存摘要类别数据失败,请重试！")});
  EXPECT_EQ(rowsSql("select FID, FNo, FName, FLevel from t_VoucherNoteGroup order by FID"), before);

  // The siblings reach 005, so the edited category takes 006; its old 002 is not used again. The
  // rows below keep their own last parts.
  auto edit = editNoteGroup(12);
  EXPECT_EQ(edit->edt_ParentName->Text(), QStringLiteral("常用摘要"));
  edit->edt_FName->SetText(QStringLiteral("B改"));
  edit->act_add->trigger();
  EXPECT_TRUE(edit->FResultType);
  EXPECT_EQ(rowsSql("select FID, FNo, FName from t_VoucherNoteGroup where FID in (12, 16, 17, 18, 19) order by FID"),
            QStringLiteral("12 001.006 B改|16 001.006.001 B1|17 001.006.002 B2|18 001.006.001.002 B12|19 9001.002.001 X"));

  // Moving a branch under another category shifts its levels; under itself it is refused.
  auto move = editNoteGroup(16);
  // B12 lies below the category being moved, so accepting it would close a loop in the tree. The
  // dialog stays open and takes the next parent.
  move->edt_ParentName->SetText(QStringLiteral("B12"));
  move->act_add->trigger();
  EXPECT_EQ(script.LastText(), QStringLiteral("不能将类别移到它的下级类别之下"));
  move->edt_ParentName->SetText(QStringLiteral("A"));
  move->act_add->trigger();
  // A is at level 3 like the former parent, so the levels 4 and 5 stay the same while both numbers
  // take A's prefix 001.001.
  EXPECT_EQ(rowsSql("select FID, FNo, FLevel from t_VoucherNoteGroup where FID in (16, 18) order by FID"),
            QStringLiteral("16 001.001.001 4|18 001.001.001.002 5"));
}

TEST_F(CategoryLists, ItemDialogsNumberAndFileTheirRecords) {
  // With 01.01.09 present, the next item must become 01.01.10.
  SqlExec("insert into t_VoucherCash (FID, FNo, FName, FGroupID) values (9101, '01.01.09', '九', 3)");
  SqlExec("insert into t_VoucherCashGroup (FID, FNo, FCode, FName, FParentID, FLevel) values"
          " (9001, '000.900', '', '第一级', 1, 1)");
  TFBaseForm_ComBase_Cash item;
  item.IsAddEditDisplay = 1;
  // TreeID is the category in which a new item is filed.
  item.TreeID = 3;
  item.show();
  EXPECT_EQ(item.edt_FGroupName->Text(), QStringLiteral("经营活动现金流入"));
  item.edt_FName->SetText(QStringLiteral("新项目"));
  item.act_add->trigger();  // saves and stays for the next item, in the same category
  // FCode is filled without being typed: XXM are the pinyin initials of the name.
  EXPECT_EQ(rowsSql("select FNo, FGroupID, FCode from t_VoucherCash where FName = '新项目'"), QStringLiteral("01.01.10 3 XXM"));
  EXPECT_EQ(item.edt_FGroupName->Text(), QStringLiteral("经营活动现金流入"));
  // The first attempt has no category, the second one at level 1. Both are refused, and the
  // messages are compared in that order.
  item.edt_FName->SetText(QStringLiteral("再一个"));
  item.edt_FGroupName->SetText(QString());
  item.act_add->trigger();
  item.edt_FGroupName->SetText(QStringLiteral("第一级"));
  item.act_add->trigger();
  EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("所属类型不能为空!"), QStringLiteral("所属类型只能大与第二级")}));

  // A new 常用摘要 typed and saved.
  const auto saveNote = [](TFBaseForm_ComBase_Base& note, const QString& code, const QString& text) {
    note.IsAddEditDisplay = 1;
    note.show();
    note.edt_FNo->SetText(code);
    note.edt_FName->SetText(text);
    note.act_save->trigger();
  };
  TFBaseForm_ComBase_Base note;
  saveNote(note, QStringLiteral("N1"), QStringLiteral("提现"));
  // No category was chosen in the dialog, and the text is filed in category 2.
  EXPECT_EQ(rowsSql("select FNo, FName, FGroupID from t_VoucherNote"), QStringLiteral("N1 提现 2"));

  // The text keeps an apostrophe, as the voucher line's 摘要 does; the code still refuses one.
  script.Clear();
  TFBaseForm_ComBase_Base quoted;
  // The refusal keeps the dialog and its text, so correcting the code alone is enough for the
  // second save.
  saveNote(quoted, QStringLiteral("N'2"), QStringLiteral("付O'Neil货款"));
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("编码含有'非法字符,不能保存")});
  quoted.edt_FNo->SetText(QStringLiteral("N2"));
  quoted.act_save->trigger();
  EXPECT_EQ(rowsSql("select FName from t_VoucherNote where FNo = 'N2'"), QStringLiteral("付O'Neil货款"));
}

TEST_F(CategoryLists, OneEditOfARecordWritesOneLogRow) {
  SqlExec("insert into t_VoucherNote (FID, FNo, FName, FGroupID) values (701, 'N7', '七', 2)");
  auto w = open(2034);
  // The set-up empties the summary texts, so record 0 is the one just inserted.
  w->cxGTV->SetFocusedRecordIndex(0);
  ASSERT_TRUE(withModal([&] { w->actEdit->trigger(); }, [](QWidget* d) {
    auto* dialog = static_cast<TFBaseForm_ComBase_Base*>(d);
    EXPECT_EQ(dialog->edt_FGroupName->Text(), QStringLiteral("常用摘要"));
    // Closing without a save leaves just the log row written on opening for edit, and the count of
    // 1 fails if that is logged twice.
    dialog->reject();
  }));
  EXPECT_EQ(SqlText("select count(*) from zzsyslog where FMsgCont like '修改打开%'"), QStringLiteral("1"));
}

}  // namespace
