// The posting window: the number-gap check and the posting run with its progress window, its
// result text and 中止, which leaves every balance and flag as before the run.
#include "UnitBillVoucherInts.h"
#include "qvCallDLL.h"
#include "qvFBaseForm_VoucherCloseAcc.h"
#include "qvFBaseForm_VoucherPost.h"
#include "qvFBaseForm_VoucherPost_Progress.h"
#include "qvPostingFixture.h"
#include "qvVoucherPostTexts.h"

#include <gtest/gtest.h>

using namespace fixture;

// Gaps are counted from 1 up to the highest number, and the total counts numbers, not ranges: for
// 1, 2, 5, 9 the ranges 3 - 4 and 6 - 8 make 2 + 3 = 5. A first number of 3 leaves 1 - 2 open, a
// repeated number opens no gap, and an empty list has its own text.
TEST(VoucherNumberGaps, GapLinesAndTotal) {
  const QString rule(30, QLatin1Char('-'));
  struct Case {
    QList<int> numbers;
    QStringList lines;
  };
  const Case cases[] = {
      {{1, 2, 5, 9}, {"  记 --- 3 - 4", "  记 --- 6 - 8", rule, "  记字共有5个凭证断号"}},
      {{1, 3}, {"  记 --- 2", rule, "  记字共有1个凭证断号"}},
      {{3, 4}, {"  记 --- 1 - 2", rule, "  记字共有2个凭证断号"}},
      {{1, 2, 2, 4}, {"  记 --- 3", rule, "  记字共有1个凭证断号"}},
      {{1, 2, 3}, {"  本期没有凭证断号"}},
      {{}, {"  本期没有录入凭证单据"}},
  };
  for (const Case& c : cases) EXPECT_EQ(VoucherNumberGapLines(c.numbers), c.lines) << c.numbers.size();
}

// Each test gets a fresh posting window, already shown on a recording shell.
class VoucherPostWindow : public TqvPostingSuite {
protected:
  void SetUp() override {
    TqvPostingSuite::SetUp();
    m_shell = std::make_unique<TqvRecordingShell>();
    m_window = std::make_unique<TFBaseForm_VoucherPost>(nullptr, m_shell->SheelHandle());
    m_window->show();
  }
  void TearDown() override {
    // The window goes first, while what the base suite set up is still there for it.
    m_window.reset();
    TqvPostingSuite::TearDown();
  }
  // Ten vouchers numbered 1..10 on the 5602 branch; 3, 6 and 9 unchecked.
  QList<int> TenVouchers() {
    QList<int> ids;
    // Each voucher balances at 1.50 + 1.00 = 2.50, so the totals of a run are these amounts times
    // the seven checked vouchers.
    for (int n = 1; n <= 10; ++n)
      ids << StoreVoucher(QDate(2026, 1, n), n, {{Stationery, "1.50", ""}, {CustomerDept, "1.00", ""}, {Cash, "", "2.50"}},
                          n % 3 == 0 ? 0 : 1);
    for (int id : ids) SetItems(id, 2, Customer);
    return ids;
  }
  std::unique_ptr<TFBaseForm_VoucherPost> m_window;
};

TEST_F(VoucherPostWindow, GapCheckShowsThePeriodsGaps) {
  for (int n : {1, 2, 5, 9}) StoreVoucher(QDate(2026, 1, 2), n, {{Cash, "1", ""}, {Bank, "", "1"}});
  // A February voucher with number 3 must not fill January's gap; if it were counted, the first
  // line would read 4 instead of 3 - 4.
  StoreVoucher(QDate(2026, 2, 2), 3, {{Cash, "1", ""}, {Bank, "", "1"}});
  // Has to exist before the click, since it collects the result windows that open during it.
  TqvInfoCatcher info;
  m_window->btn_SetPeriod->click();
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_EQ(info.captions[0], "断号检查结果");
  EXPECT_EQ(info.texts[0], (QStringList{"    期间 2026.1", QString(40, '-'), " ", "  记 --- 3 - 4", "  记 --- 6 - 8",
                                        QString(30, '-'), "  记字共有5个凭证断号"}));
}

TEST_F(VoucherPostWindow, ARunPostsTheCheckedAndListsTheRefused) {
  const QList<int> ids = TenVouchers();
  // The run creates its progress window itself, so this hook is the test's way to reach it.
  m_window->FSetupProgress = [](TFBaseForm_VoucherPost_Progress* p) { p->FSliceMs = 0; };
  TqvInfoCatcher info;
  m_window->RzButton1->click();
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_EQ(info.captions[0], "凭证过帐结果");
  // The text lists the refused vouchers before the posted ones, each group under its own count.
  QStringList expected{"    期间 2026.1", QString(40, '-'), " ", "没有审核的凭证共 3 张,不能过账", ""};
  for (int n : {3, 6, 9}) expected << QStringLiteral("记 - %1  单据未审核").arg(n);
  expected << "" << "" << "" << QString(40, '-') << "成功过账的凭证共 7 张" << "";
  for (int n : {1, 2, 4, 5, 7, 8, 10}) expected << QStringLiteral("记 - %1  成功过帐").arg(n);
  expected << "" << "" << "";
  EXPECT_EQ(info.texts[0], expected);
  // Seven vouchers: 7 × 1.50 = 10.50 here, 7 × 2.50 = 17.50 on Cash and 7 × 1.00 = 7.00 in the
  // customer's item row.
  EXPECT_EQ(Balance(901), "10.50/0.00/10.50");
  EXPECT_EQ(Balance(Cash), "0.00/17.50/-17.50");
  EXPECT_EQ(SqlValue("SELECT FORMAT(FDebitAmount,2) FROM t_VoucherBalanceItem").toString(), "7.00");
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=1"), 7);
}

TEST_F(VoucherPostWindow, StoppingAfterThreeLeavesEverythingAsBefore) {
  TenVouchers();
  // A Cash balance from before the run: opening 5, debit 1, end 6. Stopping must bring back
  // exactly this row, not merely delete what the run added.
  SqlExec("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FBeginAmount,FDebitAmount,FEndAmount) VALUES (2026,1,1,5,1,6)");
  m_window->FSetupProgress = [](TFBaseForm_VoucherPost_Progress* p) {
    p->FSliceMs = 0;
    p->FAfterTick = [p](int handled) {
      // Presses 中止 from inside the run, after the third voucher was handled and with others still
      // waiting.
      if (handled == 3) p->RzBitBtn1->click();
    };
  };
  TqvInfoCatcher info;
  m_window->RzButton1->click();
  ASSERT_EQ(info.texts.size(), 1);
  // A stopped run reports only the stop; neither the refused nor the posted vouchers are listed.
  EXPECT_EQ(info.texts[0], (QStringList{"    期间 2026.1", QString(40, '-'), " ", "  中断处理,等待过帐的凭证取消过帐"}));
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_voucherbalance"), 1);
  EXPECT_EQ(Balance(Cash), "1.00/0.00/6.00");
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherBalanceItem"), 0);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=1"), 0);
}

TEST_F(VoucherPostWindow, OneVoucherClosesItsProgressByItselfAndNothingToPostShowsNothing) {
  const int id = StoreVoucher(QDate(2026, 1, 2), 1, {{Cash, "1", ""}, {Bank, "", "1"}}, 1);
  QString label, memo;
  // Stays −1 if the progress window never finishes.
  int result = -1;
  m_window->FSetupProgress = [&](TFBaseForm_VoucherPost_Progress* p) {
    // The texts are copied when the dialog finishes, because the window belongs to the run and the
    // test holds no pointer to it afterwards.
    QObject::connect(p, &QDialog::finished, [&, p](int r) {
      label = p->lbl1->text();
      memo = p->mmo1->toPlainText();
      result = r;
    });
  };
  TqvInfoCatcher info;
  m_window->RzButton1->click();
  EXPECT_EQ(label, "正在过帐... (1/1)");
  // While it runs, the window says what the run holds up.
  EXPECT_EQ(memo, "待过帐凭证1张 \n过帐期间本期会计期间已锁定,其他工作站保存、审核本期凭证或结帐须等待过帐结束");
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Posted(id), 1);

  // The only voucher is posted by now, so this click finds nothing to do and the count of result
  // windows stays at one.
  m_window->RzButton1->click();
  QApplication::processEvents();
  EXPECT_EQ(info.texts.size(), 1);
}

TEST_F(VoucherPostWindow, TheServiceOpensEachDialogOnce) {
  // A shell of its own, so that the window opened by SetUp is not counted among its children
  // below.
  TqvRecordingShell shell;
  shell.show();
  auto service = TqvInterfaceRef<IBillInterface>(qvCreateObject<TVoucherService>());
  const auto edit = [&](int command, int billType) {
    return service->BillEdit(command, shell.MainHandle(), shell.SheelHandle(), billType, 1, 0, 0, QString(), 0);
  };
  EXPECT_EQ(edit(1021, 3045), 0);
  EXPECT_EQ(edit(1010, 3044), 0);
  EXPECT_EQ(edit(1001, 3044), 0);
  // Opening a second time also answers 0 but must reuse the window, as the count of one shows.
  EXPECT_EQ(edit(1001, 3044), 0);
  EXPECT_EQ(shell.ClientArea()->findChildren<TFBaseForm_VoucherPost*>().size(), 1);
  auto* post = qobject_cast<TFBaseForm_VoucherPost*>(KolmetaModule().FormFor(TqvWindowRole::Dialog, 3044));
  ASSERT_TRUE(post);
  EXPECT_EQ(post->FBillTypeID, 3044);
  EXPECT_EQ(post->lbl_VoucherPeriod->text(), "当前财务期间：2026年度第1期");
  EXPECT_EQ(edit(1001, 3045), 0);
  // 1010 answers 1 while the dialog is open and 0 before it was opened or once 1020 has closed it.
  EXPECT_EQ(edit(1010, 3045), 1);
  EXPECT_EQ(edit(1021, 3045), 0);  // never unsaved
  EXPECT_EQ(edit(1020, 3044), 0);
  EXPECT_EQ(edit(1020, 3045), 0);
  EXPECT_EQ(edit(1010, 3044), 0);
  EXPECT_FALSE(KolmetaModule().FormFor(TqvWindowRole::Dialog, 3045));
}
