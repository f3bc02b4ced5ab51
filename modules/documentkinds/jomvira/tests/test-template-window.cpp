// The template document against a fresh account set: opening for a bill type, save of header and
// lines, uniqueness, account codes, formulas, the voucher word and set default.
#include "qvTemplateFixture.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QToolButton>

using qvTestKit::Exec;
using qvTestKit::Rows;
using qvTestKit::Value;

namespace {
// Members left out keep the defaults of TqvTemplateLine. This line therefore has a note but no
// formula, and the two below have neither.
const TqvTemplateLine kStock{QStringLiteral("1405"), QStringLiteral("借"), QStringLiteral("单据金额"), QStringLiteral("入库")};
const TqvTemplateLine kPayable{QStringLiteral("2202"), QStringLiteral("贷"), QStringLiteral("商品金额")};
const TqvTemplateLine kCash{QStringLiteral("1001"), QStringLiteral("贷"), QStringLiteral("运费")};
}  // namespace

class TemplateWindow : public TqvTemplateSuite {};

TEST_F(TemplateWindow, ANewTemplateServesTheBillTypeItWasOpenedFor) {
  auto* w = OpenNew(3002);
  ASSERT_NE(w, nullptr);
  // The served bill type comes from the parameter text; 3047, the template document's own type, is
  // only used to reach the window.
  EXPECT_EQ(w->FModuleTypeID, 3002);
  EXPECT_EQ(w->lblBillCaption->text(), QStringLiteral("[进货单]凭证模板制作"));
  // The choices are the sources offered for 3002; the test on an unreadable parameter shows the
  // list empty when there is no bill type.
  EXPECT_EQ(w->R_FAmountFromFieldCNName->ComboItems().size(), 9);
  EXPECT_TRUE(w->R_FAmountFromFieldCNName->ComboItems().contains(QStringLiteral("价税合计")));
  EXPECT_EQ(w->edt_FVoucherGroup->currentText(), QStringLiteral("记"));
  EXPECT_EQ(w->R_KeyID, w->R_FAccountNo);
  // A template stores no user-defined header fields, so it shows none.
  for (QWidget* hidden : {static_cast<QWidget*>(w->advBtn_Check), static_cast<QWidget*>(w->advBtn_Print),
                          static_cast<QWidget*>(w->advBtn_BillList), static_cast<QWidget*>(w->edt_FBillNo),
                          static_cast<QWidget*>(w->edt_FFormDefined1), static_cast<QWidget*>(w->edt_FFormDefined2),
                          static_cast<QWidget*>(w->edt_FFormDefined3), static_cast<QWidget*>(w->lbl_FFormDefined1)})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  // isHidden() tells whether the widget itself was hidden, so it does not depend on the parent
  // window being on screen.
  EXPECT_FALSE(w->advbtn_SetIsDefault->isHidden());
  EXPECT_FALSE(w->R_FProductName->Visible());
  // The formula column is hidden by default, yet its cells can still be filled through the data
  // controller, as SetLine does.
  EXPECT_FALSE(w->R_FFormula->Visible());

  // Rows 1 and 3 filled: lines 1 and 2.
  Fill(w, QStringLiteral(" 001 "), QStringLiteral("进货 "), {kStock, {}, kPayable});
  // The number and the name were typed with outer blanks; the stored row below has them trimmed to
  // 001 and 进货.
  ASSERT_TRUE(Save(w)) << dialogs.LastText().toStdString();
  const int id = w->FBillID;
  ASSERT_GT(id, 0);
  // A new template is stored as neither checked nor default, with the current user as biller.
  // FTypeID is the document's type and FBillTypeID the served one.
  EXPECT_EQ(Rows(QStringLiteral("select FTypeID, FBillTypeID, FBillerName, FIsChecked, FIsDefault, FModelNo, FModelName, "
                                "FVoucherGroup from t_VoucherModelForm where FID = :id"),
                 {{QStringLiteral("id"), id}}),
            QStringList{QStringLiteral("3047|3002|%1|0|0|001|进货|记").arg(DM()->FUserName)});
  EXPECT_EQ(Lines(id), (QStringList{QStringLiteral("1|1405|借|单据金额|FAmount|入库|"),
                                    QStringLiteral("2|2202|贷|商品金额|FAmount|~|")}));
  // Saved again from the same window (a template is never checked): the same template.
  w->edt_FModelName->setText(QStringLiteral("进货单模板"));
  // Marks the change explicitly, as Fill does, so the save does not depend on whether setText()
  // from code counts as an edit.
  w->SetModified();
  ASSERT_TRUE(Save(w)) << dialogs.LastText().toStdString();
  // The same id shows that the second save updated the stored template instead of adding one.
  EXPECT_EQ(w->FBillID, id);
  EXPECT_EQ(Value(QStringLiteral("select FModelName from t_VoucherModelForm where FID = :id"), {{QStringLiteral("id"), id}}).toString(),
            QStringLiteral("进货单模板"));

  // Enter in the number goes on to the first line's account.
  emit w->edt_FModelNo->returnPressed();
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 0);

  // 新增 keeps the served bill type.
  w->act_AddExecute();
  // Zero is the id of a template not yet saved, so the next save would add a new one.
  EXPECT_EQ(w->FBillID, 0);
  EXPECT_EQ(w->FModuleTypeID, 3002);
  EXPECT_TRUE(w->edt_FFormDefined2->isHidden());
  EXPECT_EQ(w->R_FAmountFromFieldCNName->ComboItems().size(), 9);
}

TEST_F(TemplateWindow, AParameterThatIsNoIntegerServesNoBillType) {
  Service()->BillEdit(1001, Main(), Sheel(), 3047, 1, 0, 0, QStringLiteral("3002 or 1=1"), 0);
  auto* w = Window();
  ASSERT_NE(w, nullptr);
  // The whole parameter has to be an integer. Reading only the leading digits would have given
  // 3002 here; instead the window serves no bill type.
  EXPECT_EQ(w->FModuleTypeID, 0);
  EXPECT_TRUE(w->R_FAmountFromFieldCNName->ComboItems().isEmpty());
  // The bracketed prefix names the bill type, so without one the caption has none.
  EXPECT_FALSE(w->lblBillCaption->text().startsWith(QLatin1Char('[')));
  // The source is left empty because the window offers none to choose from.
  Fill(w, QStringLiteral("N1"), QStringLiteral("无类型"), {{QStringLiteral("1405"), QStringLiteral("借"), QString()}});
  dialogs.Clear();
  EXPECT_FALSE(Save(w));
  // The fixture emptied the table, so zero rows proves that the refused save left no header
  // behind.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_VoucherModelForm")).toInt(), 0);
}

TEST_F(TemplateWindow, LinesFollowTheirPositionsWhenOneIsRemoved) {
  const int id = MakeTemplate(3002, QStringLiteral("L1"), QStringLiteral("三行"), {kStock, kCash, kPayable});
  ASSERT_GT(id, 0);
  auto* w = OpenStored(id);
  // Confirms that the stored lines load in their order, so that removing row 1 really removes the
  // 1001 line.
  ASSERT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountNo")).toString(), QStringLiteral("1001"));
  w->GTVList->SetFocusedRecordIndex(1);
  w->actDeleteRecordExecute();
  ASSERT_TRUE(Save(w)) << dialogs.LastText().toStdString();
  // Line numbers are given afresh on saving: the payable moves from 3 to 2, and no gap is left
  // where the cash line was.
  EXPECT_EQ(Lines(id), (QStringList{QStringLiteral("1|1405|借|单据金额|FAmount|入库|"),
                                    QStringLiteral("2|2202|贷|商品金额|FAmount|~|")}));
}

TEST_F(TemplateWindow, NumberAndNameAreUniqueWithinTheBillType) {
  // The template that the cases below collide with: number 001 and name 甲 in bill type 3002.
  ASSERT_GT(MakeTemplate(3002, QStringLiteral("001"), QStringLiteral("甲"), {kStock, kPayable}), 0);
  const QString number = QStringLiteral("输入的模板编号已经存在,不能保存");
  const QString name = QStringLiteral("输入的模板名称已经存在,不能保存");
  // An empty message list means that the save is expected to succeed; otherwise the texts must
  // match in number and order.
  struct Case {
    int billType;
    const char* number;
    const char* name;
    QStringList messages;
  };
  // Outer blanks do not make a number or name different. When both collide, both messages appear,
  // number first. The last case repeats both under 3004 and is accepted, since uniqueness holds
  // within one bill type.
  const Case cases[] = {
      {3002, " 001", "乙", {number}},
      {3002, "002", "甲 ", {name}},
      {3002, "001", "甲", {number, name}},
      {3004, "001", "甲", {}},
  };
  for (const Case& c : cases) {
    auto* w = OpenNew(c.billType);
    Fill(w, QString::fromUtf8(c.number), QString::fromUtf8(c.name), {kStock, kPayable});
    // Cleared after filling, so that the collected texts come from the save alone.
    dialogs.Clear();
    EXPECT_EQ(Save(w), c.messages.isEmpty()) << c.number << c.name;
    EXPECT_EQ(dialogs.Texts(), c.messages) << c.number << c.name;
    // Each case closes its window, so that the next one starts from a new template instead of the
    // one just refused.
    CloseWindow();
  }
  // A stored template saves again under its own number and name.
  const int own = Value(QStringLiteral("select FID from t_VoucherModelForm where FBillTypeID = 3002")).toInt();
  // The template's own row already holds this number and name, so the uniqueness check has to
  // leave that row out.
  auto* w = OpenStored(own);
  w->SetModified();
  dialogs.Clear();
  EXPECT_TRUE(Save(w)) << dialogs.LastText().toStdString();
  // Two rows hold 001: the first template of 3002 and the accepted one of 3004. The refused cases
  // added none.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_VoucherModelForm where FModelNo = '001'")).toInt(), 2);
}

TEST_F(TemplateWindow, AccountCodesMustNameAnAccount) {
  // A parent account and its child. Their ids differ from their codes in the child (9502 against
  // 9501.01), so mixing up id and code would show.
  Exec(QStringLiteral("insert into t_voucheraccount (FID, FNo, FName, FFullName, FLevel, FParentID, FRootID, FDetail, "
                      "FDC) values (9501, '9501', '上级', '上级', 1, 0, 9501, 0, 1), (9502, '9501.01', '下级', "
                      "'上级_下级', 2, 9501, 9501, 1, 1)"));
  auto* w = OpenNew(3002);
  Fill(w, QStringLiteral("A1"), QStringLiteral("科目"), {kStock, kPayable});
  // A parent account may be typed.
  w->ValidateCell(w->R_FAccountNo, 1, QStringLiteral("9501"));
  // Typing the code fills the name and the id in the same row, and the id is what the stored line
  // refers to.
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountName")).toString(), QStringLiteral("上级"));
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountID")).toInt(), 9501);

  dialogs.Clear();
  // The typed text is compared as one code, quotes included, so it names no account.
  w->ValidateCell(w->R_FAccountNo, 1, QStringLiteral("9999' or '1'='1"));
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("不存在的科目代码")});
  // The unknown code stays in the cell for the user to correct, while the name and id of the
  // former account are cleared. A leftover id would let the line be saved under the wrong account.
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountNo")).toString(), QStringLiteral("9999' or '1'='1"));
  EXPECT_TRUE(w->FDC->Value(1, QStringLiteral("R_FAccountName")).toString().isEmpty());
  EXPECT_TRUE(w->FDC->Value(1, QStringLiteral("R_FAccountID")).isNull());

  // A template opened for viewing takes typed codes as they are.
  w->FBillStatusID = 3;
  // With status 3 the code is not looked up: 0000 raises no message, and the name filled for 1405
  // stays.
  dialogs.Clear();
  w->ValidateCell(w->R_FAccountNo, 0, QStringLiteral("0000"));
  EXPECT_TRUE(dialogs.Texts().isEmpty());
  EXPECT_EQ(w->FDC->Value(0, QStringLiteral("R_FAccountName")).toString(), QStringLiteral("库存商品"));
  w->FBillStatusID = 1;
  // Puts a valid code back into row 0 once the status is editable again, so that only row 1 can
  // stop the save.
  w->ValidateCell(w->R_FAccountNo, 0, QStringLiteral("1405"));

  dialogs.Clear();
  EXPECT_FALSE(Save(w));
  // The message counts rows from one, the grid from zero, so 第2行 and focused index 1 are the same
  // row.
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("第2行 [科目代码]在数据库中不存在"));
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 1);
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_VoucherModelForm")).toInt(), 0);

  // A picked account fills the same cells as the typed code.
  ASSERT_TRUE(w->SetRowAccount(1, 9502));
  // SetRowAccount looks up by id and fills in the code. The name cell takes the account's full
  // name, 上级_下级, not the short 下级.
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountNo")).toString(), QStringLiteral("9501.01"));
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountName")).toString(), QStringLiteral("上级_下级"));
  // An unknown id returns false and leaves the row as it was, with 9502 still in place.
  EXPECT_FALSE(w->SetRowAccount(1, 424242));
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountID")).toInt(), 9502);
}

TEST_F(TemplateWindow, ABadFormulaStopsTheSaveWithItsRowNumber) {
  auto* w = OpenNew(3002);
  TqvTemplateLine taxed = kPayable;
  taxed.formula = QStringLiteral("X/1.17*0.15");
  TqvTemplateLine bad = kCash;
  bad.formula = QStringLiteral("X;1");
  // The blank second row separates grid rows from line numbers: the bad formula is in grid row 4,
  // although it would be the third line stored.
  Fill(w, QStringLiteral("F1"), QStringLiteral("公式"), {kStock, {}, taxed, bad});
  dialogs.Clear();
  EXPECT_FALSE(Save(w));
  // The row number in the message counts the blank row too, so the user can find the line in the
  // grid. The valid formula in row 3 raises nothing.
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("第4行的公式定义不正确 ")});
  // A line with an empty account clears the row's cells and fills nothing back, so the formula is
  // gone and the row is no longer stored.
  SetLine(w, 3, {});
  ASSERT_TRUE(Save(w)) << dialogs.LastText().toStdString();
  // The formula is stored as typed; the check judges its form and does not rewrite it.
  EXPECT_EQ(Lines(w->FBillID).at(1), QStringLiteral("2|2202|贷|商品金额|FAmount|~|X/1.17*0.15"));
}

TEST_F(TemplateWindow, AStoredTemplateKeepsItsVoucherWordAndAnInactiveSourceSavesWithoutItsField) {
  const int id = MakeTemplate(3002, QStringLiteral("Z1"), QStringLiteral("转账"), {kStock, kPayable});
  ASSERT_GT(id, 0);
  // Written straight to the table, so the stored word differs from the 记 a new template starts
  // with. A window that fell back to that start value would show here.
  Exec(QStringLiteral("update t_VoucherModelForm set FVoucherGroup = '转' where FID = :id"), {{QStringLiteral("id"), id}});
  // Switches the source off after the template was saved, so the stored line now names a source
  // that is no longer offered.
  Exec(QStringLiteral("update t_VoucherModelField set FIsActive = 0 where FBillTypeID = 3002 and "
                      "FAmountFromFieldCNName = '商品金额'"));
  auto* w = OpenStored(id);
  EXPECT_EQ(w->edt_FVoucherGroup->currentText(), QStringLiteral("转"));
  // The line keeps showing its stored source name although the choices no longer include it.
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAmountFromFieldCNName")).toString(), QStringLiteral("商品金额"));
  w->SetModified();
  ASSERT_TRUE(Save(w)) << dialogs.LastText().toStdString();
  EXPECT_EQ(Value(QStringLiteral("select FVoucherGroup from t_VoucherModelForm where FID = :id"), {{QStringLiteral("id"), id}})
                .toString(),
            QStringLiteral("转"));
  // The field name is looked up again on saving, and only active sources are found. The display
  // name is therefore kept while the field, FAmount before, becomes empty.
  EXPECT_EQ(Lines(id).at(1), QStringLiteral("2|2202|贷|商品金额||~|"));
  // Other tests expect nine sources for 3002, and the fixture's own deletes touch only the
  // template tables.
  Exec(QStringLiteral("update t_VoucherModelField set FIsActive = 1 where FBillTypeID = 3002"));
}

TEST_F(TemplateWindow, SetDefaultNeedsASavedTemplateAndKeepsOneDefaultPerBillType) {
  const int a = MakeTemplate(3002, QStringLiteral("A"), QStringLiteral("甲"), {kStock, kPayable});
  const int b = MakeTemplate(3002, QStringLiteral("B"), QStringLiteral("乙"), {kStock, kPayable});
  const int other = MakeTemplate(3004, QStringLiteral("C"), QStringLiteral("丙"), {kStock, kPayable});
  // New templates are saved without the flag, so the starting defaults are set directly: A for
  // 3002 and C for 3004.
  Exec(QStringLiteral("update t_VoucherModelForm set FIsDefault = 1 where FID in (:a, :o)"),
       {{QStringLiteral("a"), a}, {QStringLiteral("o"), other}});
  // Runs the query at each call, so every comparison sees the stored state of that moment.
  const auto defaults = [] {
    return Rows(QStringLiteral("select FModelNo, FIsDefault from t_VoucherModelForm order by FModelNo"));
  };

  auto* w = OpenNew(3002);
  dialogs.Clear();
  // A new template has no stored row yet that could be made the default.
  w->advbtn_SetIsDefaultClick();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("单据未保存,不能进行设置为默认模板")});
  CloseWindow();

  w = OpenStored(b);
  // This template is stored, but its pending change alone is enough for the button to refuse.
  w->SetModified();
  dialogs.Clear();
  w->advbtn_SetIsDefaultClick();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("单据未保存,不能进行设置为默认模板"));
  EXPECT_EQ(defaults(), (QStringList{"A|1", "B|0", "C|1"}));

  // Saving removes the pending change, so the next click gets as far as the update.
  ASSERT_TRUE(Save(w));
  // Forces the update to fail inside the database. The defaults must then read as before, with A
  // still flagged.
  Exec(QStringLiteral("create trigger jomvira_no_default before update on t_VoucherModelForm for each row "
                      "signal sqlstate '45000' set message_text = 'forced'"));
  dialogs.Clear();
  w->advbtn_SetIsDefaultClick();
  Exec(QStringLiteral("drop trigger jomvira_no_default"));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("设置默认模板失败"));
  EXPECT_EQ(defaults(), (QStringList{"A|1", "B|0", "C|1"}));

  dialogs.Clear();
  w->advbtn_SetIsDefaultClick();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("设置为默认模板成功"));
  // Within 3002 the flag moves from A to B; C keeps its own because it belongs to another bill
  // type.
  EXPECT_EQ(defaults(), (QStringList{"A|0", "B|1", "C|1"}));
}

TEST_F(TemplateWindow, TheAccountPickerOfTheBaseDataModuleFillsTheFocusedRow) {
  auto* w = OpenNew(3002);
  // Row 1 is focused, not the first, so a pick that ignored the focus and filled row 0 would fail.
  w->GTVList->SetFocusedRecordIndex(1);
  // The second function runs while PickAccount() is still waiting on its modal window; it has to
  // choose an account and leave no window open, or the call would not return.
  const auto pickAccount = [&](const QString& shown) {
    return withModal([&] { w->PickAccount(); },
                     [&](QWidget* picker) {
                       // The current page of the tab control is itself the tree, hence the direct
                       // cast.
                       auto* pages = picker->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
                       auto* tree = static_cast<QTreeWidget*>(pages->currentWidget());
                       // The search is recursive because accounts are nested below their parents,
                       // and it wants the full shown text, code and name together.
                       const auto found = tree->findItems(shown, Qt::MatchExactly | Qt::MatchRecursive);
                       if (!found.isEmpty()) tree->setCurrentItem(found.first());
                       picker->findChild<QAction*>(QStringLiteral("actSelected"))->trigger();
                       // A parent account is refused by the picker; leave it then.
                       if (picker->isVisible()) static_cast<QDialog*>(picker)->reject();
                     });
  };
  ASSERT_TRUE(pickAccount(QStringLiteral("1405 - 库存商品")));
  // The pick fills the same three cells as a typed code: code, name and id.
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountNo")).toString(), QStringLiteral("1405"));
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountName")).toString(), QStringLiteral("库存商品"));
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FAccountID")).toInt(), 15);
  EXPECT_TRUE(w->FSave);
}
