// A posting or closing that a report build at another workstation holds up waits for it as long as
// the user wants, in a window that says so and offers 取消, and goes through once the build ends;
// 取消 leaves everything as it was. A build started while a posting holds the books, or waits for
// them, waits behind it and says so. Every workstation really commits; a build is a report runner
// whose read is held open on its own connection.
#include "qvFBaseForm_VoucherCloseAcc.h"
#include "qvFBaseForm_VoucherPost.h"
#include "qvFBaseForm_VoucherPost_Progress.h"
#include "qvLockWait.h"
#include "qvPostingFixture.h"
#include "qvReportRunner.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
const QDate Jan(2026, 1, 12);
const QString kPostingWaits = QStringLiteral("正在等待另一工作站生成报表(或过帐、结帐)结束……");
const QString kBuildWaits = QStringLiteral("正在等待另一工作站过帐或结帐结束,之后生成报表……");
}  // namespace

class PostingWait : public TqvPostingSuite {
protected:
  void SetUp() override {
    TqvPostingSuite::SetUp();
    m_shell = std::make_unique<TqvRecordingShell>();
    DM()->FMainFormHandle = m_shell->MainHandle();
  }
  void TearDown() override {
    m_close.reset();
    m_post.reset();
    TqvPostingSuite::TearDown();
  }
  // A report build of the second workstation after its first statements, its read held open.
  static std::unique_ptr<TqvReportRunner> HeldBuildAtSecond() {
    return AtSecond([] {
      auto build = std::make_unique<TqvReportRunner>();
      EXPECT_GE(build->Value(QStringLiteral("SELECT COUNT(*) FROM t_voucherbalance")).toInt(), 0);
      return build;
    });
  }
  TFBaseForm_VoucherPost& PostWindow() {
    m_post = std::make_unique<TFBaseForm_VoucherPost>(nullptr, m_shell->SheelHandle());
    m_post->FSetupProgress = [](TFBaseForm_VoucherPost_Progress* p) { p->FSliceMs = 0; };
    m_post->show();
    return *m_post;
  }
  // Presses 结帐 (or 反结帐) in the closing window; the questions are answered by the caller's script.
  void PressClosing(bool close) {
    m_close = std::make_unique<TFBaseForm_VoucherCloseAcc>(nullptr, m_shell->SheelHandle());
    m_close->show();
    (close ? m_close->chk_Acc : m_close->chk_UnAcc)->click();
    m_close->btn_CloseAcc->click();
  }
  // The month's balances and the vouchers' flags, as committed.
  static QString CommittedBooks() {
    return Committed("SELECT CONCAT((SELECT IFNULL(GROUP_CONCAT(CONCAT(FYear,'.',FPeriod,':',FAccountID,'=',FDebitAmount,'/',FCreditAmount,'/',"
                     "FEndAmount) ORDER BY FYear,FPeriod,FAccountID),'') FROM t_voucherbalance),' | ',(SELECT IFNULL(GROUP_CONCAT("
                     "CONCAT(FID,':',IFNULL(FIsPost,0),IFNULL(FIsCloseAcc,0)) ORDER BY FID),'') FROM t_VoucherForm),' | ',(SELECT "
                     "DATE_FORMAT(FDatetimeValue,'%Y-%m-%d') FROM t_comParameters WHERE FName='FVoucherAccDate'))")
        .toString();
  }
  static int InTransaction() { return SqlCount("SELECT @@in_transaction"); }

  std::unique_ptr<TFBaseForm_VoucherPost> m_post;
  std::unique_ptr<TFBaseForm_VoucherCloseAcc> m_close;
};

// The posting window's run, started while another workstation's build holds its read: it waits in
// the window, posts nothing meanwhile, and posts once the build has ended.
TEST_F(PostingWait, APostingWaitsForABuildElsewhereAndGoesThroughWhenItEnds) {
  const int id = StoreVoucher(Jan, 1, {{Stationery, "12.00", ""}, {Cash, "", "12.00"}}, 1);
  auto build = HeldBuildAtSecond();
  TFBaseForm_VoucherPost& window = PostWindow();
  TqvInfoCatcher info;
  TqvDialogScript dialogs;
  QString waiting, meanwhile;
  EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { window.RzButton1->click(); },
                                            [&](TqvLockWaitDialog* w) {
                                              waiting = w->Text();
                                              meanwhile = CommittedBooks();
                                              build.reset();  // the build ends
                                            }));
  EXPECT_EQ(waiting, kPostingWaits);
  EXPECT_EQ(meanwhile, QStringLiteral(" | %1:00 | 2026-01-01").arg(id));
  EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_TRUE(info.texts[0].contains("成功过账的凭证共 1 张")) << info.texts[0].join('\n').toStdString();
  EXPECT_EQ(Posted(id), 1);
  EXPECT_EQ(Balance(Stationery), "12.00/0.00/12.00");
  EXPECT_EQ(InTransaction(), 0);
}

// 取消 in the window ends the wait: nothing posted, the transaction gone, the build untouched; once
// the build has ended the same run goes through without a window.
TEST_F(PostingWait, CancellingThePostingsWaitLeavesEverythingAsItWas) {
  const int id = StoreVoucher(Jan, 1, {{Stationery, "7.00", ""}, {Cash, "", "7.00"}}, 1);
  const QString before = CommittedBooks();
  auto build = HeldBuildAtSecond();
  TFBaseForm_VoucherPost& window = PostWindow();
  TqvInfoCatcher info;
  TqvDialogScript dialogs;
  EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { window.RzButton1->click(); },
                                            [&](TqvLockWaitDialog* w) { w->CancelButton()->click(); }));
  EXPECT_EQ(dialogs.Texts(), QStringList{"等待另一工作站时已取消,没有过帐"});
  EXPECT_TRUE(info.texts.isEmpty());
  EXPECT_EQ(CommittedBooks(), before);
  EXPECT_EQ(InTransaction(), 0);
  EXPECT_EQ(build->Value(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FID=%1 AND IFNULL(FIsPost,0)=0").arg(id)).toInt(), 1);

  build.reset();
  dialogs.Clear();
  window.RzButton1->click();
  EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_EQ(Posted(id), 1);
}

// Closing waits for the build the same way and moves the month once it has ended; reopening,
// cancelled while another build holds its read, changes nothing.
TEST_F(PostingWait, ClosingWaitsForABuildElsewhereAndReopeningCanBeCancelled) {
  StoreVoucher(Jan, 1, {{Stationery, "3.00", ""}, {Cash, "", "3.00"}}, 1, 1);
  auto build = HeldBuildAtSecond();
  TqvDialogScript dialogs;
  dialogs.Answer(mrYes);
  QString waiting;
  EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { PressClosing(true); },
                                            [&](TqvLockWaitDialog* w) {
                                              waiting = w->Text();
                                              EXPECT_EQ(Committed("SELECT DATE_FORMAT(FDatetimeValue,'%Y-%m-%d') FROM t_comParameters "
                                                                  "WHERE FName='FVoucherAccDate'").toString(), "2026-01-01");
                                              build.reset();
                                            }));
  EXPECT_EQ(waiting, kPostingWaits);
  EXPECT_EQ(dialogs.Texts(), (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐成功"}));
  const QString closed = CommittedBooks();
  EXPECT_TRUE(closed.endsWith("| 2026-02-01")) << closed.toStdString();

  build = HeldBuildAtSecond();
  dialogs.Clear();
  dialogs.Answer(mrYes);
  EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { PressClosing(false); },
                                            [&](TqvLockWaitDialog* w) { w->CancelButton()->click(); }));
  EXPECT_EQ(dialogs.Texts(), (QStringList{"确定对 2026年度第1期 进行反结帐吗?", "本期有已过帐凭证,是否将已过帐凭证全部反过帐?",
                                          "反结帐失败,数据没有改变：等待另一工作站时已取消"}));
  EXPECT_EQ(CommittedBooks(), closed);
  EXPECT_EQ(InTransaction(), 0);
}

// A build started while a posting holds the books waits and says so; it goes on when the posting
// has committed, and reads what it posted. Cancelled, it ends its read and holds nothing.
TEST_F(PostingWait, ABuildWaitsForAPostingThatHoldsTheBooksAndSaysSo) {
  const int id = StoreVoucher(Jan, 1, {{Stationery, "5.00", ""}, {Cash, "", "5.00"}}, 1);
  std::unique_ptr<TqvReportRunner> build;
  QString waiting;
  {
    TqvTransaction posting(*DM()->UniConnection1);
    ASSERT_TRUE(LockPostPeriod(*DM()->UniConnection1).Locked());
    ASSERT_EQ(TqvVoucherPosting(*DM()->UniConnection1, 1).PostVoucher(id), PostDone);
    EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { build = HeldBuildAtSecond(); },
                                              [&](TqvLockWaitDialog* w) {
                                                waiting = w->Text();
                                                posting.commit();
                                              }));
  }
  EXPECT_EQ(waiting, kBuildWaits);
  ASSERT_TRUE(build);
  EXPECT_EQ(build->Value(QStringLiteral("SELECT IFNULL(FIsPost,0) FROM t_VoucherForm WHERE FID=%1").arg(id)).toInt(), 1);
  build.reset();

  TqvTransaction unposting(*DM()->UniConnection1);
  ASSERT_TRUE(LockPostPeriod(*DM()->UniConnection1).Locked());
  bool cancelled = false;
  EXPECT_TRUE(WhileShown<TqvLockWaitDialog>(
      [&] {
        try {
          HeldBuildAtSecond();
        } catch (const TqvReportCancelled&) {
          cancelled = true;
        }
      },
      [&](TqvLockWaitDialog* w) { w->CancelButton()->click(); }));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(AtSecond([] { return SqlCount("SELECT @@in_transaction"); }), 0);
  unposting.rollback();
}

// Three workstations: the second's build holds its read, this one's posting waits for it, and a
// build the third starts meanwhile queues behind the posting and says so: when the second's
// build ends the posting gets the books and the third still waits, until it cancels; then the
// posting goes through.
TEST_F(PostingWait, ABuildStartedWhileAPostingWaitsQueuesBehindIt) {
  const int id = StoreVoucher(Jan, 1, {{Stationery, "9.00", ""}, {Cash, "", "9.00"}}, 1);
  auto build = HeldBuildAtSecond();
  TqvConnection third;
  third.Open(DM()->UniConnection1->Params());
  TqvQuery thirdQuery(&third);
  QString thirdWaiting;
  bool postingGranted = false, thirdStillWaits = false, thirdCancelled = false;
  int answer = PostFailed;
  EXPECT_TRUE(WhileShown<TqvLockWaitDialog>(
      [&] { answer = TqvVoucherPosting(*DM()->UniConnection1, 1).PostVoucher(id); },
      [&](TqvLockWaitDialog* posting) {
        EXPECT_TRUE(WhileShown<TqvLockWaitDialog>(
            [&] {
              try {
                TqvReportRunner queued(&thirdQuery);
              } catch (const TqvReportCancelled&) {
                thirdCancelled = true;
              }
            },
            [&](TqvLockWaitDialog* queued) {
              thirdWaiting = queued->Text();
              build.reset();
              postingGranted = ProcessEventsUntil([&] { return !posting->isVisible(); });
              thirdStillWaits = queued->isVisible();
              queued->CancelButton()->click();
            },
            posting));
        build.reset();  // (ended already, unless the third did not wait)
      }));
  EXPECT_EQ(thirdWaiting, kBuildWaits);
  EXPECT_TRUE(postingGranted);
  EXPECT_TRUE(thirdStillWaits);
  EXPECT_TRUE(thirdCancelled);
  EXPECT_EQ(answer, PostDone);
  EXPECT_EQ(Posted(id), 1);
}
