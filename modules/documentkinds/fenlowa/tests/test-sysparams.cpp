// The system parameters window of the shell: opened from its menu by the administrator only, its
// values written in one transaction as shown, compared with what another workstation committed
// meanwhile, and taking effect at the next sign-in (the approval workflow on a production task).
#include "qvCommitSuite.h"
#include "qvDescribedDocumentSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_Protask.h"
#include "qvSessionData.h"
#include "qvShellMain.h"
#include "qvSysParamsForm.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace qvTestKit;

namespace {
QCheckBox* check(const TFShellSysParams& w, const char* name) {
  return qobject_cast<QCheckBox*>(w.Editor(QString::fromLatin1(name)));
}
QString stored(const char* name) {
  return SqlText(QStringLiteral("select concat_ws('|', FTypeID, FIntValue, FBoolValue, format(FFloatValue, 2)) "
                                "from t_comParameters where FName = :n"),
                 {{QStringLiteral("n"), QString::fromLatin1(name)}});
}
}  // namespace

class ShellSysParams : public TqvDescribedDocumentSuite {
protected:
  void TearDown() override {
    DM()->FUserID = 1;
    TqvDescribedDocumentSuite::TearDown();
    // The switches the tests read into the shared data module go back to the rolled-back rows.
    qvLoadSwitches(*DM());
  }
};

TEST_F(ShellSysParams, TheWorkflowSwitchedOnFromTheMenuTakesEffectAtTheNextSignIn) {
  qvLoadSwitches(*DM());  // what sign-in reads: the new account set has no workflow
  ASSERT_FALSE(DM()->FUseCheck);
  TFShellMain shell(*DM(), {{QStringLiteral("系统"), QStringLiteral("系统参数"), QString(), TqvModuleExport::Bill,
                             qvBillType::SysPara, TqvWindowKind::Edit}});
  bool shown = false;
  WhenShown<TFShellSysParams>([&](TFShellSysParams* w) {
    shown = true;
    EXPECT_EQ(w->lbl_Note->text(), QStringLiteral("修改后的系统参数在重新登录后生效(系统 → 重新登录)。"));
    EXPECT_FALSE(w->Editor(QStringLiteral("FSaveCheck"))->isEnabled());
    check(*w, "FUseCheck")->click();
    EXPECT_TRUE(w->Editor(QStringLiteral("FSaveCheck"))->isEnabled());
    w->btnSave->click();
  });
  dialogs.Answer(mrNo);  // not now: the re-login is the shell's own test
  shell.EntryAction(qvBillType::SysPara, TqvWindowKind::Edit)->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("系统参数已保存，重新登录后生效。是否现在重新登录?")});
  EXPECT_EQ(stored("FUseCheck"), QStringLiteral("2|0|1|0.00"));
  EXPECT_EQ(stored("FSaveCheck"), QStringLiteral("2|0|0|0.00"));
  EXPECT_FALSE(DM()->FUseCheck);  // this session keeps the switches it signed in with

  qvLoadSwitches(*DM());
  ASSERT_TRUE(DM()->FUseCheck);
  AddProduct(QStringLiteral("流程原料"), false);
  auto task = Open<TFBaseForm_BillBase_BillNo_Protask>();
  task->SetHeaderText(QStringLiteral("FClientName"), QStringLiteral("流程客户"));
  task->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("流程产品"));
  Put(*task, 0, QStringLiteral("FProductName"), QStringLiteral("流程原料"));
  Put(*task, 0, QStringLiteral("FNumber"), QVariant::fromValue(TqvDecimal(2)));
  task->SetModified();
  task->actSave->trigger();
  ASSERT_TRUE(task->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(SqlValue(QStringLiteral("select FIsChecked from t_ProTaskForm where FID = :id"), {{"id", task->FBillID}}).toInt(), 0);
  EXPECT_TRUE(task->advBtn_Check->isEnabled());
  EXPECT_FALSE(task->advBtn_UnCheck->isEnabled());
}

// Every kind of value is written to its column as the window shows it; a parameter without its
// row gets one; the accounting dates are shown and cannot be edited.
TEST_F(ShellSysParams, EachValueIsStoredInItsColumnAndTheDatesAreReadOnly) {
  SqlExec(QStringLiteral("delete from t_comParameters where FName = 'FPrintFooterMark'"));
  const int profit = SqlValue(QStringLiteral("select FID from t_voucheraccount where FNo = '3104'")).toInt();
  TFShellSysParams w(*DM());
  ASSERT_TRUE(w.LoadData());
  auto* start = qobject_cast<QLineEdit*>(w.Editor(QStringLiteral("FVoucherStartDate")));
  EXPECT_EQ(start->text(), QStringLiteral("2026-01-01"));
  EXPECT_TRUE(start->isReadOnly());
  EXPECT_EQ(qobject_cast<QLineEdit*>(w.Editor(QStringLiteral("FAccCloseDate")))->text(), QStringLiteral("未设置"));
  auto* rate = qobject_cast<QDoubleSpinBox*>(w.Editor(QStringLiteral("FTaxRate")));
  EXPECT_EQ(rate->value(), 13.0);
  auto* account = qobject_cast<QComboBox*>(w.Editor(QStringLiteral("FProfitAccount")));
  EXPECT_TRUE(account->currentText().startsWith(QStringLiteral("3103 ")));

  rate->setValue(9.5);
  qobject_cast<QComboBox*>(w.Editor(QStringLiteral("FWidthHeightLength")))->setCurrentIndex(2);
  account->setCurrentIndex(account->findData(profit));
  check(w, "FAskNegativeStock")->setChecked(false);
  check(w, "FNoNegativeStock")->setChecked(true);
  check(w, "FPrintFooterMark")->setChecked(true);
  ASSERT_TRUE(w.SaveData());
  const struct {
    const char* name;
    const char* row;
  } expected[] = {{"FTaxRate", "4|0|0|9.50"},        {"FWidthHeightLength", "1|2|0|0.00"},
                  {"FAskNegativeStock", "2|0|0|0.00"}, {"FNoNegativeStock", "2|0|1|0.00"},
                  {"FPrintFooterMark", "2|0|1|0.00"}};
  for (const auto& e : expected) EXPECT_EQ(stored(e.name), QString::fromLatin1(e.row)) << e.name;
  EXPECT_EQ(stored("FProfitAccount"), QStringLiteral("1|%1|0|0.00").arg(profit));
  qvLoadSwitches(*DM());
  EXPECT_TRUE(DM()->FNoNegativeStock);
  EXPECT_FALSE(DM()->FAskNegativeStock);
  EXPECT_TRUE(DM()->FPrintFooterMark);
  EXPECT_DOUBLE_EQ(DM()->FTaxRate, 9.5);
}

// Only the administrator opens and saves the window; one taken off the administrators while it
// was open saves nothing.
TEST_F(ShellSysParams, OnlyTheAdministratorSetsThem) {
  SqlExec(QStringLiteral("insert into t_comUser (FID, FNo, FName, FIsSystem, FIsActive) values (2, 'clerk', '出纳', 0, 1)"));
  DM()->FUserID = 2;
  TFShellSysParams clerk(*DM());
  EXPECT_FALSE(clerk.LoadData());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("只有系统管理员才能设置系统参数"));

  DM()->FUserID = 1;
  TFShellSysParams admin(*DM());
  ASSERT_TRUE(admin.LoadData());
  check(admin, "FUseCheck")->setChecked(true);
  SqlExec(QStringLiteral("update t_comUser set FIsSystem = 0 where FID = 1"));
  EXPECT_FALSE(admin.SaveData());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("只有系统管理员才能设置系统参数"));
  EXPECT_EQ(stored("FUseCheck"), QStringLiteral("2|0|0|0.00"));
}

class ShellSysParamsTwoWorkstations : public TqvCommitSuite {
protected:
  TqvDialogScript dialogs;
};

// A switch another workstation changed since the window read it is refused with the whole save;
// read again, the window changes its own switch and keeps the other's.
TEST_F(ShellSysParamsTwoWorkstations, AValueChangedMeanwhileIsRefusedAndTheOthersAreKept) {
  TFShellSysParams first(*DM());
  ASSERT_TRUE(first.LoadData());
  AtSecond([&] {
    TFShellSysParams second(*SecondWorkstation());
    ASSERT_TRUE(second.LoadData());
    check(second, "FNoNegativeStock")->setChecked(true);
    ASSERT_TRUE(second.SaveData());
  });
  check(first, "FAskNegativeStock")->setChecked(false);
  check(first, "FNoNegativeStock")->setChecked(true);
  EXPECT_FALSE(first.SaveData());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("系统参数“不允许负库存”已被其他用户修改，请关闭本窗口后重新打开"));
  EXPECT_EQ(Committed(QStringLiteral("select FBoolValue from t_comParameters where FName = 'FAskNegativeStock'")).toInt(), 1);

  ASSERT_TRUE(first.LoadData());
  EXPECT_TRUE(check(first, "FNoNegativeStock")->isChecked());
  check(first, "FAskNegativeStock")->setChecked(false);
  // A committed change of a value this window leaves alone is kept.
  SqlExec(QStringLiteral("update t_comParameters set FFloatValue = 6 where FName = 'FTaxRate'"));
  ASSERT_TRUE(first.SaveData());
  EXPECT_EQ(Committed(QStringLiteral("select concat(a.FBoolValue, n.FBoolValue, round(t.FFloatValue)) from t_comParameters a, "
                                     "t_comParameters n, t_comParameters t where a.FName = 'FAskNegativeStock' and "
                                     "n.FName = 'FNoNegativeStock' and t.FName = 'FTaxRate'"))
                .toString(),
            QStringLiteral("016"));
}
