// Closing and reopening the open month through the closing window: refusals and questions first,
// one transaction, openings carried into the next month, 1059 after every attempt.
#include "qvFBaseForm_VoucherCloseAcc.h"
#include "qvLockWait.h"
#include "qvPostingFixture.h"
#include "qvTextLog.h"
#include "qvVoucherPeriodClose.h"
#include "qvWindowDriver.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace fixture;

class VoucherClosing : public TqvPostingSuite {
protected:
  void SetUp() override {
    TqvPostingSuite::SetUp();
    m_shell = std::make_unique<TqvRecordingShell>();
    DM()->FMainFormHandle = m_shell->MainHandle();
    m_window = std::make_unique<TFBaseForm_VoucherCloseAcc>(nullptr, m_shell->SheelHandle());
    m_window->show();
  }
  void TearDown() override {
    m_window.reset();
    TqvPostingSuite::TearDown();
  }
  // Presses the button for closing (or reopening) and answers the questions in order.
  QStringList Press(bool close, const QList<int>& answers = {}) {
    TqvDialogScript script;
    for (int a : answers) script.Answer(a);
    (close ? m_window->chk_Acc : m_window->chk_UnAcc)->click();
    m_window->btn_CloseAcc->click();
    QApplication::processEvents();
    return script.Texts();
  }
  int Notices() const { return int(m_shell->MessagesOf(1059).size()); }
  static QString OpenMonth() { return SqlValue("SELECT DATE_FORMAT(FDatetimeValue,'%Y-%m-%d') FROM t_comParameters WHERE FName='FVoucherAccDate'").toString(); }
  void SetOpenMonth(const char* date) {
    SqlExec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue='%1' WHERE FName='FVoucherAccDate'").arg(QLatin1String(date)));
  }
  std::unique_ptr<TFBaseForm_VoucherCloseAcc> m_window;
};

TEST_F(VoucherClosing, RefusalsAndNoChangeNothingButStillNotifyTheShell) {
  StoreVoucher(QDate(2026, 1, 5), 1, {{Cash, "1", ""}, {Bank, "", "1"}}, 1, 0);
  StoreVoucher(QDate(2026, 1, 6), 2, {{Cash, "1", ""}, {Bank, "", "1"}}, 0, 0);
  EXPECT_EQ(Press(true), QStringList{"本期有未审核的凭证,不能结帐"});
  SqlExec("UPDATE t_VoucherForm SET FIsChecked=1");
  EXPECT_EQ(Press(true), QStringList{"本期有未过帐的凭证,不能结帐"});
  SqlExec("UPDATE t_VoucherForm SET FIsPost=1");
  EXPECT_EQ(Press(true, {mrNo}), QStringList{"确定对 2026年度第1期 进行结帐吗?"});
  EXPECT_EQ(OpenMonth(), "2026-01-01");
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsCloseAcc=1"), 0);
  EXPECT_EQ(Notices(), 3);
  EXPECT_EQ(m_window->lbl_VoucherPeriod->text(), "当前财务期间：2026年度第1期");
}

TEST_F(VoucherClosing, ClosingCarriesEndsAndRebuildsItems) {
  SqlExec("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FDetail,FBeginAmount,FEndAmount) VALUES (2026,1,906,1,100,100)");
  const int a = StoreVoucher(QDate(2026, 1, 5), 1, {{Income, "30.00", ""}, {Cash, "", "30.00"}, {Cash, "50.00", ""},
                                                    {Income, "", "50.00"}, {Bank, "10.00", ""}, {Bank, "", "10.00"}}, 1);
  const int b = StoreVoucher(QDate(2026, 1, 6), 2, {{CustomerDept, "25.00", ""}, {Cash, "", "25.00"}}, 1);
  SetItems(b, 1, Customer, 0, Dept);
  EXPECT_EQ(PostEach({a, b}), (QList<int>{PostDone, PostDone}));
  // A stale item row of the month is rebuilt from the vouchers.
  SqlExec("UPDATE t_VoucherBalanceItem SET FDebitAmount=999");

  EXPECT_EQ(Press(true, {mrYes}), (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐成功"}));
  EXPECT_EQ(Balance(Income), "30.00/50.00/120.00");
  EXPECT_EQ(Balance(Income, 2026, 2), "0.00/0.00/120.00");
  EXPECT_EQ(Begin(Income, 2026, 2), "120.00");
  EXPECT_EQ(SqlCount("SELECT FDetail FROM t_voucherbalance WHERE FYear=2026 AND FPeriod=2 AND FAccountID=906"), 1);
  EXPECT_EQ(Balance(Cash, 2026, 2), "0.00/0.00/-5.00");
  EXPECT_EQ(Balance(Bank, 2026, 2), "");  // a zero end carries no row
  EXPECT_EQ(SqlValue("SELECT CONCAT(FORMAT(FDebitAmount,2),'/',FORMAT(FEndAmount,2)) FROM t_VoucherBalanceItem WHERE FYear=2026 "
                     "AND FPeriod=1").toString(), "25.00/25.00");
  EXPECT_EQ(SqlValue("SELECT CONCAT(FORMAT(FBeginAmount,2),'/',FCustomerID,'/',FDeptID) FROM t_VoucherBalanceItem WHERE "
                     "FYear=2026 AND FPeriod=2").toString(), "25.00/901/901");
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsCloseAcc=1"), 2);
  EXPECT_EQ(OpenMonth(), "2026-02-01");
  EXPECT_EQ(m_window->lbl_VoucherPeriod->text(), "当前财务期间：2026年度第2期");
  EXPECT_EQ(Notices(), 1);
}

// Item rows are found by their combination, a missing id counting as 0, in the month and in the
// next: stored NULLs never make a second row of one combination.
TEST_F(VoucherClosing, ItemRowsAreMatchedByCombinationWhateverNullsTheyHold) {
  const int b = StoreVoucher(QDate(2026, 1, 6), 1, {{CustomerDept, "25.00", ""}, {Cash, "", "25.00"}}, 1);
  const int c = StoreVoucher(QDate(2026, 1, 7), 2, {{CustomerDept, "", "10.00"}, {Cash, "10.00", ""}}, 1);
  const int d = StoreVoucher(QDate(2026, 1, 8), 3, {{CustomerDept, "4.00", ""}, {Cash, "", "4.00"},
                                                    {CustomerDept, "", "4.00"}, {Cash, "4.00", ""}}, 1);
  SetItems(b, 1, Customer, 0, Dept);
  SetItems(c, 1, Customer);
  SetItems(d, 1, 0, 0, Dept);
  SetItems(d, 3, 0, 0, Dept);
  EXPECT_EQ(PostEach({b, c, d}), (QList<int>{PostDone, PostDone, PostDone}));
  // The month's rows as an older version stored them, and a February row already there.
  SqlExec("UPDATE t_VoucherBalanceItem SET FSupplierID=NULL, FEmployeeID=NULL WHERE FYear=2026 AND FPeriod=1");
  SqlExec(QStringLiteral("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
                         "FBeginAmount,FEndAmount) VALUES (2026,2,%1,%2,NULL,%3,NULL,7,7)")
              .arg(CustomerDept)
              .arg(Customer)
              .arg(Dept));

  EXPECT_EQ(Press(true, {mrYes}), (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐成功"}));
  const auto rows = [](int month) {
    return SqlText(QStringLiteral("SELECT GROUP_CONCAT(r ORDER BY r SEPARATOR '\\n') FROM (SELECT CONCAT(IFNULL(FCustomerID,0),'/',"
                                  "IFNULL(FDeptID,0),':',FORMAT(FBeginAmount,2),'/',FORMAT(FDebitAmount,2),'/',"
                                  "FORMAT(FCreditAmount,2),'/',FORMAT(FEndAmount,2)) r FROM t_VoucherBalanceItem WHERE "
                                  "FYear=2026 AND FPeriod=%1) x")
                       .arg(month));
  };
  const QString customer = QString::number(Customer), dept = QString::number(Dept);
  EXPECT_EQ(rows(1), QStringLiteral("0/%2:0.00/4.00/4.00/0.00\n%1/0:0.00/0.00/10.00/-10.00\n%1/%2:0.00/25.00/0.00/25.00")
                         .arg(customer, dept));
  // The stored February row takes January's end; a combination ending at 0 carries no row.
  EXPECT_EQ(rows(2), QStringLiteral("%1/0:-10.00/0.00/0.00/-10.00\n%1/%2:25.00/0.00/0.00/25.00").arg(customer, dept));
}

TEST_F(VoucherClosing, DecemberClosesIntoJanuaryWithoutASecondRow) {
  SetOpenMonth("2026-12-01");
  SqlExec("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FBeginAmount,FEndAmount) VALUES (2026,12,1,250,250),"
          "(2027,1,1,7,7)");
  Press(true, {mrYes});
  EXPECT_EQ(OpenMonth(), "2027-01-01");
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_voucherbalance WHERE FYear=2027 AND FPeriod=1 AND FAccountID=1"), 1);
  EXPECT_EQ(Begin(Cash, 2027, 1), "250.00");
}

TEST_F(VoucherClosing, AFailingStepRollsEverythingBack) {
  const int a = StoreVoucher(QDate(2026, 1, 5), 1, {{Cash, "5.00", ""}, {Bank, "", "5.00"}}, 1);
  PostEach({a});
  SqlExec("CREATE TRIGGER fail_period BEFORE UPDATE ON t_comParameters FOR EACH ROW "
          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'");
  const QStringList texts = Press(true, {mrYes});
  SqlExec("DROP TRIGGER fail_period");
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[1].startsWith("期末结帐失败")) << texts[1].toStdString();
  EXPECT_EQ(OpenMonth(), "2026-01-01");
  // A done reopening turns the window back to closing, the number-gap check enabled again.
  EXPECT_TRUE(m_window->chk_Acc->isChecked());
  EXPECT_TRUE(m_window->btn_CheckNo->isEnabled());
  EXPECT_EQ(m_window->btn_CloseAcc->text(), QStringLiteral("期末结帐"));
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_voucherbalance WHERE FPeriod=2"), 0);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsCloseAcc=1"), 0);
  EXPECT_EQ(Balance(Cash), "5.00/0.00/5.00");

  // Without the parameter row neither closing nor reopening starts.
  SqlExec("DELETE FROM t_comParameters WHERE FName='FVoucherAccDate'");
  EXPECT_EQ(Press(true), QStringList{"未能读取当前会计期间(FVoucherAccDate),不能结帐"});
  EXPECT_EQ(Press(false), QStringList{"未能读取当前会计期间(FVoucherAccDate),不能反结帐"});
  SqlExec("INSERT INTO t_comParameters (FName,FTypeID,FDatetimeValue) VALUES ('FVoucherAccDate',5,'2026-01-01')");
  EXPECT_EQ(Notices(), 3);
}

TEST_F(VoucherClosing, ReopeningRefusesThenUndoesTheClosing) {
  EXPECT_EQ(Press(false), QStringList{"初始化期间，不能反结帐，请使用反初始化"});

  const int a = StoreVoucher(QDate(2026, 1, 5), 1, {{Stationery, "40.00", ""}, {Cash, "", "40.00"}}, 1);
  SqlExec("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FBeginAmount,FEndAmount) VALUES (2026,1,1,100,100)");
  PostEach({a});
  Press(true, {mrYes});
  ASSERT_EQ(OpenMonth(), "2026-02-01");
  const int feb = StoreVoucher(QDate(2026, 2, 3), 1, {{Cash, "1", ""}, {Bank, "", "1"}}, 1, 1);
  EXPECT_EQ(Press(false), QStringList{"本期有已过帐的凭证,请先反过帐后再反结帐"});
  // A refused reopening stays chosen, without the number-gap check.
  EXPECT_TRUE(m_window->chk_UnAcc->isChecked());
  EXPECT_FALSE(m_window->btn_CheckNo->isEnabled());
  SqlExec(QStringLiteral("DELETE FROM t_VoucherForm WHERE FID=%1").arg(feb));

  // No to unposting keeps January posted with its balances.
  EXPECT_EQ(Press(false, {mrYes, mrNo}),
            (QStringList{"确定对 2026年度第1期 进行反结帐吗?", "本期有已过帐凭证,是否将已过帐凭证全部反过帐?", "反结帐成功"}));
  EXPECT_EQ(OpenMonth(), "2026-01-01");
  // A done reopening turns the window back to closing, the number-gap check enabled again.
  EXPECT_TRUE(m_window->chk_Acc->isChecked());
  EXPECT_TRUE(m_window->btn_CheckNo->isEnabled());
  EXPECT_EQ(m_window->btn_CloseAcc->text(), QStringLiteral("期末结帐"));
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_voucherbalance WHERE FPeriod=2"), 0);
  EXPECT_EQ(Posted(a), 1);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsCloseAcc=1"), 0);
  EXPECT_EQ(Balance(Cash), "0.00/40.00/60.00");

  // Yes unposts: the month's sums go to 0 and every end back to its opening.
  Press(true, {mrYes});
  Press(false, {mrYes, mrYes});
  EXPECT_EQ(Posted(a), 0);
  EXPECT_EQ(Balance(Cash), "0.00/0.00/100.00");
  EXPECT_EQ(Balance(901), "0.00/0.00/0.00");
  EXPECT_EQ(Notices(), 6);
}

// Posting and closing count an account's direction alike: an empty or 0 direction is debit, so
// such an account's end is carried into the next month like any other.
TEST_F(VoucherClosing, AnAccountWithoutADirectionIsCarriedAsDebit) {
  SqlExec("INSERT IGNORE INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,FDC) VALUES "
          "(970,'9701','无方向','无方向',1,0,970,1,NULL),(971,'9702','零方向','零方向',1,0,971,1,0)");
  const int a = StoreVoucher(QDate(2026, 1, 5), 1, {{970, "70.00", ""}, {971, "30.00", ""}, {Cash, "", "100.00"}}, 1);
  EXPECT_EQ(PostEach({a}), QList<int>{PostDone});
  EXPECT_EQ(Balance(970), "70.00/0.00/70.00");
  EXPECT_EQ(Press(true, {mrYes}), (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐成功"}));
  EXPECT_EQ(Balance(970), "70.00/0.00/70.00");
  EXPECT_EQ(Begin(970, 2026, 2), "70.00");
  EXPECT_EQ(Begin(971, 2026, 2), "30.00");
  EXPECT_EQ(Begin(Cash, 2026, 2), "-100.00");
}

// Such a set that the old version already posted into (the line in both repeated rows, once in
// the account's row) is merged before the closing, once, in the closing's transaction.
TEST_F(VoucherClosing, AnOldSetsRepeatedItemRowsAreMergedOnceBeforeClosing) {
  SeedRepeatedItemOpenings();
  const int id = StoreVoucher(QDate(2026, 1, 5), 1, {{CustomerDept, "5.00", ""}, {Cash, "", "5.00"}}, 1, 1);
  SetItems(id, 1, Customer, 0, Dept);
  SqlExec("UPDATE t_VoucherBalanceItem SET FDebitAmount=5, FEndAmount=FBeginAmount+5 WHERE FYear=2026");
  SqlExec("UPDATE t_voucherbalance SET FDebitAmount=5, FEndAmount=8 WHERE FAccountID=904");
  const QString old = ItemRows();
  ASSERT_EQ(old, "2025-12 1.00/0.00/0.00/1.00|2025-12 2.00/0.00/0.00/2.00|2026-1 1.00/5.00/0.00/6.00|2026-1 2.00/5.00/0.00/7.00");

  // A merge that fails refuses the closing and changes nothing.
  SqlExec("CREATE TRIGGER fail_merge BEFORE DELETE ON t_VoucherBalanceItem FOR EACH ROW "
          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'");
  const QStringList refused = Press(true, {mrYes});
  SqlExec("DROP TRIGGER fail_merge");
  EXPECT_EQ(refused, (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐失败,数据没有改变：核算项目余额的重复行未能合并"}));
  EXPECT_EQ(ItemRows(), old);
  EXPECT_EQ(Merged(), 0);
  EXPECT_EQ(OpenMonth(), "2026-01-01");

  EXPECT_EQ(Press(true, {mrYes}), (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐成功"}));
  const QString merged = "2025-12 3.00/0.00/0.00/3.00|2026-1 3.00/5.00/0.00/8.00|2026-2 8.00/0.00/0.00/8.00";
  EXPECT_EQ(ItemRows(), merged);
  EXPECT_EQ(Balance(CustomerDept, 2026, 2), "0.00/0.00/8.00");
  EXPECT_EQ(Merged(), 1);
  QFile log(LogFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral(
      "核算项目余额合并: 科目904 客户901 供应商0 部门901 职员0 2026年1月 行")));

  // Merging again (the parameter gone) finds nothing to change.
  SqlExec("DELETE FROM t_comParameters WHERE FName='FItemBalanceMerged'");
  {
    TqvTransaction again(*DM()->UniConnection1);
    ASSERT_TRUE(LockPostPeriod(*DM()->UniConnection1).Locked());
    again.commit();
  }
  EXPECT_EQ(ItemRows(), merged);
  EXPECT_EQ(Merged(), 1);
}

// Repeated rows that each ended at 0 were not carried by the old closing, though the combination
// ends at 5: the merge gives the open month its row back.
TEST_F(VoucherClosing, AMergeGivesBackTheRowAnOldClosingDidNotCarry) {
  SqlExec("DELETE FROM t_comParameters WHERE FName='FItemBalanceMerged'");
  const int id = StoreVoucher(QDate(2026, 1, 5), 1, {{CustomerDept, "", "5.00"}, {Cash, "5.00", ""}}, 1, 1);
  SetItems(id, 1, Customer, 0, Dept);
  SqlExec("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
          "FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) VALUES (2025,12,904,901,0,901,0,5,0,0,5),"
          "(2025,12,904,901,0,901,0,5,0,0,5),(2026,1,904,901,0,901,0,5,0,5,0),(2026,1,904,901,0,901,0,5,0,5,0)");
  SetOpenMonth("2026-02-01");
  {
    TqvTransaction merge(*DM()->UniConnection1);
    ASSERT_TRUE(LockPostPeriod(*DM()->UniConnection1).Locked());
    merge.commit();
  }
  EXPECT_EQ(ItemRows(), "2025-12 10.00/0.00/0.00/10.00|2026-1 10.00/0.00/5.00/5.00|2026-2 5.00/0.00/0.00/5.00");
  EXPECT_EQ(Merged(), 1);
}

// A refusal names what happened: a count that could not be read is no unchecked voucher, a wait
// for another workstation's posting that the user cancelled is no unreadable period, and neither is
// a voucher another workstation holds.
TEST_F(VoucherClosing, RefusalsNameTheirCause) {
  SqlExec("RENAME TABLE t_VoucherForm TO t_VoucherForm_away");
  const QStringList unreadable = Press(true);
  SqlExec("RENAME TABLE t_VoucherForm_away TO t_VoucherForm");
  EXPECT_EQ(unreadable, QStringList{"读取本期凭证失败,不能结帐"});

  // Another workstation's posting holds the month: the closing waits until the user cancels.
  QStringList busy;
  QString waiting;
  {
    TqvTransaction held(*SecondWorkstation()->UniConnection1);
    ASSERT_TRUE(AtSecond([] { return LockPostPeriod(*qvDMBase->UniConnection1).Locked(); }));
    EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { busy = Press(true, {mrYes}); },
                                              [&](TqvLockWaitDialog* w) {
                                                waiting = w->Text();
                                                w->CancelButton()->click();
                                              }));
    held.rollback();
  }
  EXPECT_EQ(waiting, "正在等待另一工作站生成报表(或过帐、结帐)结束……");
  EXPECT_EQ(busy, (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐失败,数据没有改变：等待另一工作站时已取消"}));

  SetLockWait(*DM()->UniConnection1, 1);

  // A voucher of the month held by another workstation's list action past the lock wait.
  const int held = StoreVoucher(QDate(2026, 1, 9), 1, {{Cash, "5.00", ""}, {Income, "", "5.00"}}, 1, 1);
  QStringList voucherBusy;
  {
    TqvTransaction list(*SecondWorkstation()->UniConnection1);
    TqvQuery lock(SecondWorkstation()->UniConnection1);
    ASSERT_EQ(OpenQuery(&lock, QStringLiteral("SELECT FID FROM t_VoucherForm WHERE FID=:id FOR UPDATE"), {{"id", held}}), 1);
    voucherBusy = Press(true, {mrYes});
    list.rollback();
  }
  SetLockWait(*DM()->UniConnection1, 50);
  EXPECT_EQ(voucherBusy,
            (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐失败,数据没有改变：另一工作站正在处理本期凭证,请稍后再试"}));
  EXPECT_EQ(OpenMonth(), "2026-01-01");
}

// Closing a month locks that month's vouchers only: a February voucher and its lines held by
// another workstation's list action (on this small book a table scan would look cheaper than the
// period index) do not hold up January's closing.
TEST_F(VoucherClosing, ClosingAMonthWaitsForNoVoucherOfAnother) {
  const int january = StoreVoucher(QDate(2026, 1, 9), 1, {{CustomerDept, "5.00", ""}, {Income, "", "5.00"}}, 1, 1);
  SqlExec("UPDATE t_VoucherList SET FCustomerID=:c WHERE FFormID=:f AND FSID=1", {{"c", Customer}, {"f", january}});
  const int february = StoreVoucher(QDate(2026, 2, 3), 1, {{Cash, "8.00", ""}, {Income, "", "8.00"}}, 0);
  SetLockWait(*DM()->UniConnection1, 1);
  QStringList texts;
  {
    TqvTransaction list(*SecondWorkstation()->UniConnection1);
    TqvQuery lock(SecondWorkstation()->UniConnection1);
    ASSERT_EQ(OpenQuery(&lock, QStringLiteral("SELECT FID FROM t_VoucherForm WHERE FID=:id FOR UPDATE"), {{"id", february}}), 1);
    ASSERT_EQ(OpenQuery(&lock, QStringLiteral("SELECT FID FROM t_VoucherList FORCE INDEX (idx_FormID) WHERE FFormID=:id FOR UPDATE"), {{"id", february}}), 2);
    texts = Press(true, {mrYes});
    list.rollback();
  }
  SetLockWait(*DM()->UniConnection1, 50);
  EXPECT_EQ(texts, (QStringList{"确定对 2026年度第1期 进行结帐吗?", "期末结帐成功"}));
  EXPECT_EQ(OpenMonth(), "2026-02-01");
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherBalanceItem WHERE FYear=2026 AND FPeriod=1 AND FCustomerID=%1")
                         .arg(Customer)),
            1);
}


// In a large tab the texts and buttons stay together at the top left.
TEST_F(VoucherClosing, ALargeTabKeepsTheBoxesTogether) {
  m_window->resize(1000, 600);
  QApplication::processEvents();
  for (QWidget* w : std::initializer_list<QWidget*>{m_window->btn_CheckNo, m_window->btn_CloseAcc, m_window->chk_UnAcc}) {
    const QRect r(w->mapTo(m_window.get(), QPoint(0, 0)), w->size());
    EXPECT_LT(r.bottom(), 300) << w->objectName().toStdString();
    EXPECT_LT(r.right(), 700) << w->objectName().toStdString();
  }
}
