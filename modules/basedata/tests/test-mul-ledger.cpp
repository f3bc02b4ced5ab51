// The multi-column ledger definition dialog: the code editor's exit checks, the kind list of a
// leaf with items, "自动编排" for accounts and items, the row checks, and the definition saved
// with its columns in one transaction.
#include "qvBaseDataTestKit.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_ComBase_AccountMul.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

class MulLedger : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SeedOnce({"insert into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC) values"
              " (9001, '9001', '费用', 1, 0, 0, 5, 1), (9002, '9001.01', '工资', 2, 9001, 0, 5, 1),"
              " (9003, '9001.01.01', '奖金', 3, 9002, 1, 5, -1), (9004, '9001.02', '房租', 2, 9001, 1, 5, 1),"
              " (9010, '9010', '应收', 1, 0, 1, 1, -1), (9020, '9020', '明细无项目', 1, 0, 1, 1, 1),"
              // Directions stored empty or 0, as other programs leave them: debit.
              " (9030, '9030', '无方向', 1, 0, 0, 5, NULL), (9031, '9030.01', '方向零', 2, 9030, 1, 5, 0),"
              " (9032, '9030.02', '方向空', 2, 9030, 1, 5, NULL), (9033, '9030.03', '贷方', 2, 9030, 1, 5, -1),"
              " (9040, '9040', '部门无方向', 1, 0, 1, 1, 0)",
              "update t_VoucherAccount set FDetailID = 2, FIsCustomer = 1, FIsDept = 1 where FID = 9010",
              "update t_VoucherAccount set FDetailID = 2, FIsDept = 1 where FID = 9040",
              "delete from t_comdepartment",
              "insert into t_comdepartment (FID, FNo, FName) values (1, 'D1', '财务部'), (2, 'D2', '销售部')",
              "insert into t_comemployee (FID, FNo, FName) values (9501, 'E9501', '张三'), (9502, 'E9502', '李四')"});
    SqlExec("delete from t_vouchermulform; delete from t_vouchermullist");
  }
  static std::unique_ptr<TFBaseForm_ComBase_AccountMul> open(int mode, int id) {
    auto d = std::make_unique<TFBaseForm_ComBase_AccountMul>();
    d->IsAddEditDisplay = mode;
    d->comID = id;
    d->show();
    return d;
  }
  // Rows as "direction code name".
  static QStringList rows(const TFBaseForm_ComBase_AccountMul& d) {
    QStringList out;
    const TqvGridDataController* data = d.cxgtv->DataController();
    for (int r = 0; r < data->RecordCount(); ++r)
      out << QStringList{data->Value(r, "R_FDC").toString(), data->Value(r, "R_FNo").toString(),
                         data->Value(r, "R_FName").toString()}
                 .join(' ');
    return out;
  }
  static void setRow(TFBaseForm_ComBase_AccountMul& d, int row, const QString& dc, const QString& no, const QString& name) {
    TqvGridDataController* data = d.cxgtv->DataController();
    data->SetValue(row, "R_FDC", dc);
    data->SetValue(row, "R_FNo", no);
    data->SetValue(row, "R_FName", name);
  }
  TqvDialogScript script;
};

TEST_F(MulLedger, TheCodeEditorRefusesWhatCannotCarryColumns) {
  auto d = open(1, -1);
  struct Case { QString code; QString message; };
  const Case cases[] = {{" ", "会计科目不能为空!"}, {"8888", "会计科目不存在!"}, {"9020", "科目为明细科目不能设计多栏账!"}};
  for (const Case& c : cases) {
    script.Clear();
    d->btn_FNo->SetText(c.code);
    EXPECT_FALSE(d->btn_FNoExit());
    EXPECT_EQ(script.Texts(), QStringList{c.message});
  }
}

// The code is checked when the focus moves on to another control of the dialog: not on the way to
// "退出", so a blank code does not keep the user in, and not when another window (a picker, a
// message) takes the focus; the code noted before that still counts when the box is left later.
TEST_F(MulLedger, TheCodeIsCheckedOnlyWhenTheFocusMovesOnInTheDialog) {
  auto d = open(1, -1);
  QApplication::setActiveWindow(d.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  d->btn_FNo->setFocus();
  ASSERT_TRUE(d->btn_FNo->hasFocus());
  d->btnCancel->setFocus();
  EXPECT_EQ(script.Texts(), QStringList{}) << "leaving towards 退出";

  d->btn_FNo->SetText(QStringLiteral("9001"));
  d->btn_FNo->setFocus();
  d->edt_FName->setFocus();
  EXPECT_EQ(script.Texts(), QStringList{}) << "a code that passes";
  EXPECT_EQ(d->edt_FName->Text(), QStringLiteral("费用多栏式明细账"));
  // The name put in is selected: what the user types replaces it.
  QTest::keyClicks(d->edt_FName, QStringLiteral("fy"));
  EXPECT_EQ(d->edt_FName->Text(), QStringLiteral("fy"));
  d->edt_FName->SetText(QStringLiteral("费用多栏式明细账"));

  // Another window takes the focus (a pick) and changes the code; back in the dialog, leaving the
  // box asks about the change against the code noted before the pick.
  d->btn_FNo->setFocus();
  QDialog picker;
  picker.show();
  QApplication::setActiveWindow(&picker);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
  d->btn_FNo->SetText(QStringLiteral("9010"));
  picker.hide();
  QApplication::setActiveWindow(d.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  EXPECT_EQ(script.Texts(), QStringList{}) << "another window took the focus";
  d->btn_FNo->setFocus();
  script.Answer(mrNo);
  d->edt_FName->setFocus();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("会计科目已修改，是否应用当前修改?")});

  script.Clear();
  d->btn_FNo->SetText(QString());
  d->btn_FNo->setFocus();
  d->edt_FName->setFocus();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("会计科目不能为空!")});
}

TEST_F(MulLedger, AParentFillsEveryDescendantWithItsOwnSide) {
  auto d = open(1, -1);
  d->btn_FNo->SetText("9001");
  ASSERT_TRUE(d->btn_FNoExit());
  EXPECT_EQ(d->edt_FName->Text(), QStringLiteral("费用多栏式明细账"));
  EXPECT_TRUE(d->cb_item->isHidden());
  d->btn_autoClick();
  EXPECT_EQ(rows(*d), (QStringList{"借 9001.01 工资", "贷 9001.01.01 奖金", "借 9001.02 房租"}));

  // Changing the account asks; Yes leaves one empty row and fills the name again.
  d->btn_FNoEnter();
  d->btn_FNo->SetText("9010");
  script.Answer(mrNo);
  EXPECT_TRUE(d->btn_FNoExit());
  EXPECT_EQ(rows(*d).size(), 3);
  d->btn_FNo->SetText("9010");
  script.Answer(mrYes);
  d->btn_FNoExit();
  EXPECT_EQ(script.Texts(), (QStringList{"会计科目已修改，是否应用当前修改?", "会计科目已修改，是否应用当前修改?"}));
  EXPECT_EQ(rows(*d), QStringList{"  "});
  EXPECT_EQ(d->edt_FName->Text(), QStringLiteral("应收多栏式明细账"));
}

TEST_F(MulLedger, ALeafOffersItsKindsAndFillsThemWithTheAccountsSide) {
  auto d = open(1, -1);
  d->btn_FNo->SetText("9010");
  ASSERT_TRUE(d->btn_FNoExit());
  EXPECT_EQ(d->cb_item->Items(), (QStringList{"客户", "部门"}));
  d->cb_item->SetItemIndex(1);
  d->btn_autoClick();
  EXPECT_EQ(rows(*d), (QStringList{"贷 D1 财务部", "贷 D2 销售部"}));
  d->act_save->trigger();
  EXPECT_EQ(script.Texts(), QStringList{});
  EXPECT_EQ(rowsSql("select T1.FName, T1.FItemType, T2.FitemID, T2.FDC from t_vouchermulform T1"
                    " join t_vouchermullist T2 on T2.FFormID = T1.FID order by T2.FitemID"),
            QStringLiteral("应收多栏式明细账 3 1 -1|应收多栏式明细账 3 2 -1"));
}

TEST_F(MulLedger, AccountsWithoutADirectionFillDebitColumns) {
  {
    auto d = open(1, -1);
    d->btn_FNo->SetText("9030");
    ASSERT_TRUE(d->btn_FNoExit());
    d->btn_autoClick();
    EXPECT_EQ(rows(*d), (QStringList{"借 9030.01 方向零", "借 9030.02 方向空", "贷 9030.03 贷方"}));
  }
  // A leaf of direction 0 with items: debit columns, saved so; and so again in the stored
  // definition's window.
  {
    auto d = open(1, -1);
    d->btn_FNo->SetText("9040");
    ASSERT_TRUE(d->btn_FNoExit());
    ASSERT_EQ(d->cb_item->Items(), QStringList{"部门"});
    d->cb_item->SetItemIndex(0);
    d->btn_autoClick();
    EXPECT_EQ(rows(*d), (QStringList{"借 D1 财务部", "借 D2 销售部"}));
    d->act_save->trigger();
    EXPECT_EQ(script.Texts(), QStringList{});
  }
  EXPECT_EQ(rowsSql("select FitemID, FDC from t_vouchermullist order by FitemID"), QStringLiteral("1 1|2 1"));
  auto stored = open(2, SqlText("select FID from t_vouchermulform").toInt());
  stored->btn_autoClick();
  EXPECT_EQ(rows(*stored), (QStringList{"借 D1 财务部", "借 D2 销售部"}));
}

TEST_F(MulLedger, RowChecksNameTheCellAndTheFirstRowOfADuplicate) {
  auto d = open(1, -1);
  d->btn_FNo->SetText("9001");
  ASSERT_TRUE(d->btn_FNoExit());
  d->btn_insertClick();
  d->btn_insertClick();
  setRow(*d, 0, "借", "9001.02", "房租");
  setRow(*d, 2, "借", "9001.02", "房租");
  d->act_save->trigger();
  setRow(*d, 2, "借", "7777", "无此");
  d->act_save->trigger();
  setRow(*d, 0, "", "", "");
  setRow(*d, 2, "", "", "");
  d->act_save->trigger();
  EXPECT_EQ(script.Texts(), (QStringList{"第3 行3 列和1行重复!", "第3 行3 列值不合法", "多栏式明细栏目列表不能为空!"}));
  EXPECT_EQ(SqlText("select count(*) from t_vouchermulform"), "0");
}

TEST_F(MulLedger, AnEditedDefinitionKeepsItsKindAndLosesRemovedColumns) {
  SqlExec("update t_VoucherAccount set FIsEmployee = 1 where FID = 9010");
  SqlExec("insert into t_vouchermulform (FID, FAccountID, FName, FItemType) values (5, 9010, '职员账', 4)");
  SqlExec("insert into t_vouchermullist (FID, FFormID, FitemID, FName, FDC) values (1, 5, 9501, '张三', 1), (2, 5, 9502, '李四', -1)");
  auto d = open(2, 5);
  EXPECT_EQ(d->cb_item->Text(), QStringLiteral("职员"));
  EXPECT_EQ(rows(*d), (QStringList{"借 E9501 张三", "贷 E9502 李四"}));
  d->cxgtv->SetFocusedRecordIndex(0);
  d->btn_delClick();
  d->act_save->trigger();
  EXPECT_EQ(script.Texts(), QStringList{});
  EXPECT_EQ(rowsSql("select FItemType from t_vouchermulform where FID = 5"), "4");
  EXPECT_EQ(rowsSql("select FID, FitemID, FDC from t_vouchermullist order by FID"), "2 9502 -1");
}

TEST_F(MulLedger, AFailingColumnWriteLeavesNeitherDefinitionNorColumns) {
  SqlExec("create trigger mullist_refuse before insert on t_vouchermullist for each row"
          " begin if NEW.FitemID = 9004 then signal sqlstate '45000' set message_text = 'refused'; end if; end");
  auto d = open(1, -1);
  d->btn_FNo->SetText("9001");
  ASSERT_TRUE(d->btn_FNoExit());
  d->btn_autoClick();
  d->act_save->trigger();
  SqlExec("drop trigger mullist_refuse");
  EXPECT_EQ(script.Texts(), QStringList{"保存数据失败,请重试!"});
  EXPECT_FALSE(d->FResultType);
  EXPECT_EQ(SqlText("select count(*) from t_vouchermulform") + SqlText("select count(*) from t_vouchermullist"), "00");
}

}  // namespace
