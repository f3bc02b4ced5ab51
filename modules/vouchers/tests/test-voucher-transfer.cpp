// The profit-and-loss transfer: the wizard's grid and pages, the voucher it writes checked and
// posted, and the refusals and failures that write nothing.
#include "qvFBaseForm_VoucherGainLoss.h"
#include "qvPostingFixture.h"
#include "qvVoucherTransfer.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
// Account ids (FID) that the test vouchers post to; the account number (FNo), which the grid and
// the line texts show, stands in each comment.
constexpr int Revenue = 55;      // 5001, credit-natured
constexpr int Cost = 59;         // 5401
constexpr int Adjustment = 67;   // 5801 以前年度损益调整
constexpr int Profit = 48;       // 3103 本年利润
constexpr int Undistributed = 970;  // 3104.01, a detail account under 3104 利润分配
const QDate Jan(2026, 1, 10);
}  // namespace

// Each test starts with the transfer window open over a recording shell, with account 970 present
// and 3103 named as the profit account.
class VoucherTransfer : public TqvPostingSuite {
protected:
  void SetUp() override {
    TqvPostingSuite::SetUp();
    // IGNORE keeps a row 970 that is already there. The row hangs under account 49 as a level-2
    // detail account, so 3104 has a detail account to offer as target.
    SqlExec("INSERT IGNORE INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,FGroupID,FDC) VALUES "
            "(970,'3104.01','未分配利润','利润分配_未分配利润',2,49,49,1,4,-1)");
    SqlExec("UPDATE t_comParameters SET FIntValue=48 WHERE FName='FProfitAccount'");
    m_shell = std::make_unique<TqvRecordingShell>();
    m_shell->show();
    m_window = std::make_unique<TFBaseForm_VoucherGainLoss>(nullptr, m_shell->SheelHandle());
    m_window->show();
  }
  void TearDown() override {
    // The window goes before the base class tears down what it was opened on.
    m_window.reset();
    TqvPostingSuite::TearDown();
  }
  // Runs the wizard: act on it once it shows (the grid is loaded), then 下一步 and 完成.
  QStringList RunWizard(const std::function<void(TFBaseForm_VoucherGainLoss_Progress*)>& beforeNext = {},
                        const QList<int>& answers = {}) {
    TqvDialogScript script;
    for (int a : answers) script.Answer(a);
    // Registered before the click below, which opens the wizard this callback acts on.
    WhenShown<TFBaseForm_VoucherGainLoss_Progress>([&](TFBaseForm_VoucherGainLoss_Progress* w) {
      if (beforeNext) beforeNext(w);
      w->RzBitBtn1->click();
      // Pressed again only when the first press reached page 2; after a refusal a second press
      // would add another message to the returned texts.
      if (w->FStepID == 2) w->RzBitBtn1->click();
    });
    m_window->btn_SetPeriod->click();
    return script.Texts();
  }
  // Bill type 99 is what tells a transfer voucher from the stored ones here.
  static int Transfers() { return SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FFromBillTypeID=99"); }
  static QStringList TransferLines() {
    TqvQuery q(DM()->UniConnection1);
    // One text per line in FSID order: account number, debit/credit, FDC, note. CONCAT gives NULL
    // if any part is NULL, so an expected text ending in a space also shows that the note is
    // empty, not NULL.
    OpenQuery(&q, "SELECT CONCAT(A.FNo,' ',FORMAT(L.FDebitAmount,2),'/',FORMAT(L.FCreditAmount,2),' ',L.FDC,' ',L.FNote) "
                  "FROM t_VoucherList L JOIN t_VoucherForm F ON F.FID=L.FFormID JOIN t_voucheraccount A ON A.FID=L.FAccountID "
                  "WHERE F.FFromBillTypeID=99 ORDER BY L.FSID");
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldValue(q.RecNo() - 1, 0).toString();
    return out;
  }
  std::unique_ptr<TFBaseForm_VoucherGainLoss> m_window;
};

TEST_F(VoucherTransfer, TheMonthsResultGoesToTheProfitAccountCheckedAndPosted) {
  StoreVoucher(Jan, 1, {{Cash, "1000.00", ""}, {Revenue, "", "1000.00"}}, 1);
  // Number 5 leaves a gap on purpose for the check below: the transfer voucher gets 6, the highest
  // number plus one, where counting vouchers would give 3.
  StoreVoucher(Jan, 5, {{Cost, "300.00", ""}, {Cash, "", "300.00"}}, 1);
  EXPECT_EQ(m_window->lbl_VoucherPeriod->text(), "当前财务期间：2026年度第1期");
  QStringList grid;
  const QStringList texts = RunWizard([&](TFBaseForm_VoucherGainLoss_Progress* w) {
    EXPECT_EQ(w->edt_VoucherDate->Date(), QDate(2026, 1, 31));
    for (int row = 0; row < w->GTVList->rowCount(); ++row)
      grid << w->GTVList->item(row, w->R_FGassLossNo)->text() + " " + w->GTVList->item(row, w->R_FProfitNo)->text() + " " +
                  w->GTVList->item(row, w->R_FIsProfitAssign)->text();
  });
  EXPECT_TRUE(grid.contains("5001 3103 0"));
  EXPECT_TRUE(grid.contains("5801 3104 1"));  // the first detail account under 利润分配
  EXPECT_EQ(texts, QStringList{"结转损益成功"});
  // Each account is closed on the side opposite its balance: 5401 is credited 300, 5001 debited
  // 1,000, and 3103 takes the difference of 700 as a credit. Both sides total 1,000.
  EXPECT_EQ(TransferLines(), (QStringList{"5401 0.00/300.00 -1 结转本期损益", "5001 1,000.00/0.00 1 ", "3103 0.00/700.00 -1 "}));
  EXPECT_EQ(SqlValue("SELECT CONCAT(FNumber,' ',FORMAT(FDebitAmount,2),'/',FORMAT(FCreditAmount,2),' ',FIsChecked,FIsPost,' ',"
                     "FApproveID) FROM t_VoucherForm WHERE FFromBillTypeID=99").toString(), "6 1,000.00/1,000.00 11 -1");
  // Debit, credit and closing balance; the closing one grows with credits on this account, so 0 +
  // 700 - 0 = 700.
  EXPECT_EQ(Balance(Profit), "0.00/700.00/700.00");

  // A second transfer in the month is refused and writes nothing.
  EXPECT_EQ(RunWizard(), (QStringList{"本期已经生成过结转损益了,不能重复生成"}));
  EXPECT_EQ(Transfers(), 1);
}

TEST_F(VoucherTransfer, TheAdjustmentAccountGoesToTheChosenDistributionAccount) {
  StoreVoucher(Jan, 1, {{Adjustment, "50.00", ""}, {Cost, "20.00", ""}, {Cash, "", "70.00"}}, 1);
  RunWizard([](TFBaseForm_VoucherGainLoss_Progress* w) {
    w->cbb_ProfitAssignAccount->setEditText("3104.01");
    w->cbb_ProfitAssignAccountPropertiesEditValueChanged();
  });
  // The cost of 20 goes through 3103, while the 50 on 5801 bypasses it and lands on the chosen
  // 3104.01. Both amounts were debits, so both targets are debited.
  EXPECT_EQ(TransferLines(), (QStringList{"5401 0.00/20.00 -1 结转本期损益", "5801 0.00/50.00 -1 ", "3103 20.00/0.00 1 ",
                                          "3104.01 50.00/0.00 1 "}));
  // The account is credit-natured (FDC -1), so a debit of 50 leaves -50.
  EXPECT_EQ(Balance(Undistributed), "50.00/0.00/-50.00");
}

TEST_F(VoucherTransfer, TheWizardRefusesAnEmptyOrUnknownTarget) {
  StoreVoucher(Jan, 1, {{Cost, "20.00", ""}, {Cash, "", "20.00"}}, 1);
  QString row;
  const QStringList texts = RunWizard([&](TFBaseForm_VoucherGainLoss_Progress* w) {
    w->cbb_ProfitAssignAccount->setEditText("9999");
    w->cbb_ProfitAssignAccountPropertiesEditValueChanged();
    w->cbb_ProfitAssignAccount->setEditText("");
    w->cbb_ProfitAssignAccountPropertiesEditValueChanged();
  });
  // One message from each of the two edits and one from the refused first page; ASSERT, because
  // the indexes below need all three.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[0], "您输入结帐科目代码不存在");
  EXPECT_EQ(texts[1], "结帐科目代码不能为空,请输入结帐科目代码");
  EXPECT_TRUE(texts[2].startsWith("[结帐科目代码]不能为空：请检查第 ")) << texts[2].toStdString();
  EXPECT_EQ(Transfers(), 0);
}

// Every case starts from the same transferable book and spoils one thing, so the expected result
// can come only from that.
TEST_F(VoucherTransfer, RefusalsAndFailuresWriteNothing) {
  struct Case {
    const char* name;
    QDate date;
    std::function<void()> arrange;
    TqvTransferResult result;
    // Empty means the message is not compared.
    QString message;
  };
  const Case cases[] = {
      {"another month", QDate(2026, 2, 1), [] {}, TqvTransferResult::Refused, "您输入的凭证日期不在本期期间,请重新输入"},
      {"unchecked voucher", Jan, [] { StoreVoucher(Jan, 2, {{Cost, "1", ""}, {Cash, "", "1"}}, 0); },
       TqvTransferResult::Refused, "本期有未审核的凭证,请审核后再结转损益"},
      {"no profit account", Jan, [] { SqlExec("UPDATE t_comParameters SET FIntValue=0 WHERE FName='FProfitAccount'"); },
       TqvTransferResult::Refused, "本年利润科目(FProfitAccount)未设置或不存在,不能结转损益"},
      {"profit account gone", Jan, [] { SqlExec("UPDATE t_comParameters SET FIntValue=99999 WHERE FName='FProfitAccount'"); },
       TqvTransferResult::Refused, "本年利润科目(FProfitAccount)未设置或不存在,不能结转损益"},
      {"failing line insert", Jan,
       [] { SqlExec("CREATE TRIGGER fail_line BEFORE INSERT ON t_VoucherList FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='x'"); },
       TqvTransferResult::Failed, ""},
  };
  for (const Case& c : cases) {
    // Undoes the previous case: its vouchers, and the profit account that two of the cases
    // overwrite.
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_VoucherList");
    SqlExec("UPDATE t_comParameters SET FIntValue=48 WHERE FName='FProfitAccount'");
    StoreVoucher(Jan, 1, {{Cost, "300.00", ""}, {Cash, "", "300.00"}}, 1);
    // Must follow StoreVoucher: the failing trigger would otherwise hit the fixture's own line
    // inserts.
    c.arrange();
    QString message;
    EXPECT_EQ(MakeTransferVoucher(*DM()->UniConnection1, c.date, "x", Undistributed, &message), c.result) << c.name;
    if (!c.message.isEmpty()) { EXPECT_EQ(message, c.message) << c.name; }
    // A trigger outlives the statement it failed, and would break the next case's StoreVoucher.
    SqlExec("DROP TRIGGER IF EXISTS fail_line");
    EXPECT_EQ(Transfers(), 0) << c.name;
    // Stored vouchers are unposted, so a balance row could only come from the transfer's own
    // posting.
    EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_voucherbalance"), 0) << c.name;
  }
  // The wizard reports a failure and stays open on its second page.
  SqlExec("CREATE TRIGGER fail_line BEFORE INSERT ON t_VoucherList FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='x'");
  int step = 0;
  TqvDialogScript script;
  // Not RunWizard, since the page has to be read after the second press. The last case left a
  // valid month behind, so only the trigger makes this run fail.
  WhenShown<TFBaseForm_VoucherGainLoss_Progress>([&](TFBaseForm_VoucherGainLoss_Progress* w) {
    w->RzBitBtn1->click();
    w->RzBitBtn1->click();
    step = w->FStepID;
  });
  m_window->btn_SetPeriod->click();
  SqlExec("DROP TRIGGER fail_line");
  EXPECT_EQ(script.Texts(), QStringList{"生成结转损益失败,请重新操作"});
  EXPECT_EQ(step, 2);
  EXPECT_EQ(Transfers(), 0);
}

TEST_F(VoucherTransfer, AnEmptyMonthWritesNoVoucher) {
  // Cash against bank touches no profit-and-loss account, so there is nothing to transfer; the
  // wizard says so and still ends with its usual closing message.
  StoreVoucher(Jan, 1, {{Cash, "5.00", ""}, {Bank, "", "5.00"}}, 1);
  EXPECT_EQ(RunWizard(), (QStringList{"本期没有产生损益,不需要结转损益!", "结转损益成功"}));
  EXPECT_EQ(Transfers(), 0);
}
