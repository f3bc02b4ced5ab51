// The template list with the bill-type tree: the tree, the node change, the shell requests,
// delete, set default, refresh and the keys.
#include "qvTemplateFixture.h"

#include <QKeyEvent>
#include <QTableView>
#include <QTreeWidget>

using qvTestKit::Exec;
using qvTestKit::Rows;
using qvTestKit::Value;

// Seeds three templates straight into the tables and drives the list window over them. Tests pick
// a node with Choose, a row with Focus, and compare what Shown reads from the grid.
class TemplateList : public TqvTemplateSuite {
protected:
  // The base SetUp has to run first: it empties both template tables, and would otherwise remove
  // the rows inserted here.
  void SetUp() override {
    TqvTemplateSuite::SetUp();
    // Two templates of 3002 (A the default), one of 3004, each with one line.
    Exec(QStringLiteral("insert into t_VoucherModelForm (FID, FBillTypeID, FModelNo, FModelName, FVoucherGroup, "
                        "FIsDefault, FBillerName) values (71, 3002, 'A', '甲', '记', 1, 'u'), (72, 3002, 'B', '乙', "
                        "'记', 0, 'u'), (73, 3004, 'C', '丙', '记', 1, 'u')"));
    // One line for each template, so a delete can be judged by lines and header separately.
    Exec(QStringLiteral("insert into t_VoucherModelList (FID, FFormID, FSID, FAccountID, FCR) values (701, 71, 1, 15, "
                        "'借'), (702, 72, 1, 15, '借'), (703, 73, 1, 15, '借')"));
  }

  TFBaseForm_BillList_Tree* OpenList() {
    Service()->BillList(1001, Main(), Sheel(), 3047);
    return static_cast<TFBaseForm_BillList_Tree*>(JomviraModule().FormFor(TqvWindowRole::List, 3047));
  }
  // Making the node current is what loads its templates into the grid. The bill type is read from
  // the item's UserRole data, not from its text.
  static void Choose(TFBaseForm_BillList_Tree* l, int billType) {
    for (int i = 0; i < l->cxDBTreeListTree->topLevelItemCount(); ++i)
      if (l->cxDBTreeListTree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == billType)
        l->cxDBTreeListTree->setCurrentItem(l->cxDBTreeListTree->topLevelItem(i));
  }
  // Reads the grid, not the table, as "number|default flag". The rows are sorted so that tests do
  // not depend on the grid's order.
  static QStringList Shown(TFBaseForm_BillList_Tree* l) {
    QStringList rows;
    TqvGridDataController* dc = l->GTVList->DataController();
    for (int r = 0; r < dc->RecordCount(); ++r)
      rows << dc->Value(r, QStringLiteral("FModelNo")).toString() + QLatin1Char('|') +
                  dc->Value(r, QStringLiteral("FIsDefault")).toString();
    rows.sort();
    return rows;
  }
  // Finds the row by template id. When the id is not shown, the focus stays unchanged.
  static void Focus(TFBaseForm_BillList_Tree* l, int id) {
    TqvGridDataController* dc = l->GTVList->DataController();
    for (int r = 0; r < dc->RecordCount(); ++r)
      if (dc->Value(r, QStringLiteral("FId")).toInt() == id) l->GTVList->SetFocusedRecordIndex(r);
  }
};

TEST_F(TemplateList, TheTreeHoldsTheTypesThatCanHaveTemplatesAndANodeShowsItsTemplates) {
  auto* l = OpenList();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->cxDBTreeListTree->topLevelItemCount(), 20);
  QStringList names;
  for (int i = 0; i < l->cxDBTreeListTree->topLevelItemCount(); ++i) names << l->cxDBTreeListTree->topLevelItem(i)->text(0);
  // Compares the names in order with the bill types flagged for templates, so a missing, extra or
  // misplaced node fails.
  EXPECT_EQ(names, Rows(QStringLiteral("select FBillName from t_BillType where FIsVoucherModel = 1 order by FID")));
  // Opening the list selects the first node without any click.
  EXPECT_EQ(l->cxDBTreeListTree->currentItem(), l->cxDBTreeListTree->topLevelItem(0));
  // Opening the window once writes exactly one log row.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from zzsyslog where FMsgCont = '打开操作' and FWindow = '凭证模板'")).toInt(), 1);

  // Captions and widths of the preset; 是否默认 a check box.
  TqvGridColumn* number = l->GTVList->ColumnByName(QStringLiteral("FModelNo"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Caption(), QStringLiteral("模板编号"));
  EXPECT_EQ(number->Width(), 150);
  EXPECT_EQ(l->GTVList->ColumnByName(QStringLiteral("FIsDefault"))->EditorKind(), TqvEditorKind::CheckBox);
  // The trailing blank belongs to the expected caption.
  EXPECT_EQ(l->GTVList->ColumnByName(QStringLiteral("FBillerName"))->Caption(), QStringLiteral("制单人 "));

  Choose(l, 3002);
  EXPECT_EQ(Shown(l), (QStringList{"A|1", "B|0"}));
  Choose(l, 3004);
  EXPECT_EQ(Shown(l), QStringList{"C|1"});
  Choose(l, 3089);
  EXPECT_TRUE(Shown(l).isEmpty());

  // 刷新 shows rows written elsewhere and keeps the focused template.
  Choose(l, 3002);
  // Focus is set on 72 before a row is added, because the new row may shift positions. Restoring
  // the focus by row index could then land on another template.
  Focus(l, 72);
  Exec(QStringLiteral("insert into t_VoucherModelForm (FID, FBillTypeID, FModelNo, FModelName) values (70, 3002, "
                      "'0', '零')"));
  l->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
  // The inserted row gave no FIsDefault, and the grid shows it as 0.
  EXPECT_EQ(Shown(l), (QStringList{"0|0", "A|1", "B|0"}));
  EXPECT_EQ(l->FocusedTemplateID(), 72);

  // A second open leaves the list as it is; 3048 opens nothing.
  Service()->BillList(1001, Main(), Sheel(), 3047);
  // The same pointer comes back, so the second open neither closed nor replaced the window.
  EXPECT_EQ(JomviraModule().FormFor(TqvWindowRole::List, 3047), l);
  EXPECT_EQ(Service()->BillList(1010, Main(), Sheel(), 3048), 0);
  EXPECT_EQ(Service()->BillList(1010, Main(), Sheel(), 3047), 1);
}

TEST_F(TemplateList, RequestsGoToTheShell) {
  auto* l = OpenList();
  Choose(l, 3002);
  // Drops what the shell recorded while the list opened, so that the count below covers Ctrl+N
  // alone.
  shell.Clear();
  l->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(shell.MessagesOf(qvMsg::CopyData).size(), 1);
  EXPECT_EQ(shell.MessagesOf(qvMsg::CopyData).first().wParam, 3047);
  // The payload is "12" followed by the chosen bill type 3002. The length of 7 takes in the
  // terminating zero byte after the six characters.
  EXPECT_EQ(shell.MessagesOf(qvMsg::CopyData).first().copyData, QByteArray("123002", 7));

  Focus(l, 72);
  // Three ways to ask for template 72: Ctrl+E, the display action and Enter in the grid. Enter
  // sends the same message as Ctrl+E, while display sends its own.
  l->FormKeyDown(Qt::Key_E, Qt::ControlModifier);
  l->actDisplayExecute();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(l->GTVList->Table(), &enter);
  QStringList sent;
  // Copy-data messages were checked above. The others are compared in sending order as message,
  // document type and template id.
  for (const TqvRecordedMessage& m : shell.Messages())
    if (m.msg != qvMsg::CopyData) sent << QStringLiteral("%1 %2 %3").arg(m.msg).arg(m.wParam).arg(m.lParam);
  EXPECT_EQ(sent, (QStringList{"1036 3047 72", "1040 3047 72", "1036 3047 72"}));

  shell.Clear();
  l->FormKeyDown(Qt::Key_Q, Qt::ControlModifier);
  // Events are processed before the count, so that a close request still waiting in the queue is
  // recorded.
  QCoreApplication::processEvents();
  ASSERT_EQ(shell.MessagesOf(qvMsg::CloseWindow).size(), 1);
  EXPECT_EQ(shell.MessagesOf(qvMsg::CloseWindow).first().wParam, 3047);
}

TEST_F(TemplateList, DeleteRemovesLinesAndHeaderTogetherOrNeither) {
  auto* l = OpenList();
  Choose(l, 3002);
  Focus(l, 72);
  // Packs two counts into one number: 10 for the header plus 1 for the line. 11 means both are
  // there, 10 that only the header is left, 1 only the line, 0 neither.
  const auto stored = [] {
    return Value(QStringLiteral("select (select count(*) from t_VoucherModelForm where FID = 72) * 10 + (select "
                                "count(*) from t_VoucherModelList where FFormID = 72)"))
        .toInt();
  };
  dialogs.Answer(mrNo);
  l->FormKeyDown(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("确定要删除所选模板?"));
  EXPECT_EQ(stored(), 11);

  // The trigger fails the header delete, which runs after the lines were deleted. Still reading 11
  // afterwards shows that the line came back with the rollback.
  Exec(QStringLiteral("create trigger jomvira_no_delete before delete on t_VoucherModelForm for each row "
                      "signal sqlstate '45000' set message_text = 'forced'"));
  dialogs.Answer(mrYes);
  l->actDelExecute();
  // Dropped before the retry, which could not succeed otherwise.
  Exec(QStringLiteral("drop trigger jomvira_no_delete"));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("删除数据失败,请重试"));
  EXPECT_EQ(stored(), 11);

  // Focused again, so that the retry does not depend on where the failed attempt left the focus.
  Focus(l, 72);
  dialogs.Answer(mrYes);
  l->actDelExecute();
  EXPECT_EQ(stored(), 0);
  EXPECT_EQ(Shown(l), QStringList{"A|1"});
}

TEST_F(TemplateList, SetDefaultLeavesOneDefaultInTheBillTypeOrChangesNothing) {
  auto* l = OpenList();
  Choose(l, 3002);
  Focus(l, 72);
  // Makes the update fail at the first row it touches, so neither the old default nor the new one
  // may change.
  Exec(QStringLiteral("create trigger jomvira_no_default before update on t_VoucherModelForm for each row "
                      "signal sqlstate '45000' set message_text = 'forced'"));
  l->advbtn_SetIsDefaultClick();
  Exec(QStringLiteral("drop trigger jomvira_no_default"));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("设置默认模板失败"));
  EXPECT_EQ(Shown(l), (QStringList{"A|1", "B|0"}));

  l->advbtn_SetIsDefaultClick();
  // One click moves the flag from A to B, so the type never ends up with two defaults or none.
  EXPECT_EQ(Shown(l), (QStringList{"A|0", "B|1"}));
  EXPECT_EQ(l->FocusedTemplateID(), 72);
  // Template 73 belongs to 3004 and keeps its flag, because the update is limited to the bill type
  // of the chosen template.
  EXPECT_EQ(Value(QStringLiteral("select FIsDefault from t_VoucherModelForm where FID = 73")).toInt(), 1);
}
