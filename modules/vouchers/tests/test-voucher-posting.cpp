// Posting and unposting one voucher at a time: roll-up to every ancestor, item rows, answers in
// their test order, fresh end amounts, and a failing voucher undone alone.
#include "qvPostingFixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {
// The open period starts on 2026-01-01, so a voucher of this date can be posted; one of February
// answers PostNotInPeriod.
const QDate Jan(2026, 1, 15);
}

class VoucherPosting : public TqvPostingSuite {};

TEST_F(VoucherPosting, ALineReachesItsAccountAndEveryAncestorOnce) {
  // The 1 after the lines stores the voucher as checked; without it the posting would answer
  // PostUnchecked.
  const int three = StoreVoucher(Jan, 1, {{Stationery, "100.00", ""}, {Cash, "", "100.00"}}, 1);
  // Two lines on the same leaf: 0.10 + 0.20 must reach each ancestor as one sum of 0.30, not as
  // the last line's amount alone.
  const int nine = StoreVoucher(Jan, 2, {{DeepLeaf, "0.10", ""}, {DeepLeaf, "0.20", ""}, {Bank, "", "0.30"}}, 1);
  EXPECT_EQ(PostEach({three, nine}), (QList<int>{PostDone, PostDone}));

  // Balance gives debit/credit/end amount. 902 and 901 have no lines of their own here, so their
  // 100.00 can only come from the roll-up out of 903.
  for (int account : {903, 902, 901}) EXPECT_EQ(Balance(account), "100.00/0.00/100.00") << account;
  EXPECT_EQ(Balance(Cash), "0.00/100.00/-100.00");
  // The loop relies on the chain from DeepRoot to DeepLeaf having consecutive IDs.
  for (int account = DeepRoot; account <= DeepLeaf; ++account) EXPECT_EQ(Balance(account), "0.30/0.00/0.30") << account;
  EXPECT_EQ(Posted(three), 1);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=1 AND FPostID=1 AND FPostDate IS NOT NULL"), 2);

  // Unposting takes exactly the same amounts back and clears the flags.
  EXPECT_EQ(PostEach({three, nine}, 0), (QList<int>{PostDone, PostDone}));
  // Unposting keeps the balance rows and brings them to zero; an account without a row would give
  // an empty text instead.
  for (int account : {903, 901, DeepRoot, DeepLeaf}) EXPECT_EQ(Balance(account), "0.00/0.00/0.00") << account;
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=0 AND FPostID IS NULL AND FPostDate IS NULL"), 2);
}

TEST_F(VoucherPosting, EndAmountFollowsTheAccountsDirectionFromItsOpening) {
  SqlExec("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FBeginAmount,FEndAmount) VALUES (2026,1,906,100,100)");
  // Income moves on both sides so that the direction shows: a debit-natured account would end at
  // 100 + 50 − 30 = 120 instead of 80.
  const int id = StoreVoucher(Jan, 1, {{Cash, "30.00", ""}, {Income, "", "30.00"}, {Income, "50.00", ""}, {Cash, "", "50.00"}}, 1);
  EXPECT_EQ(PostEach({id}).first(), PostDone);
  EXPECT_EQ(Balance(Income), "50.00/30.00/80.00");  // credit-natured: 100 − 50 + 30
}

TEST_F(VoucherPosting, ItemRowsOnePerAccountAndCombination) {
  const int id = StoreVoucher(Jan, 1, {{CustomerDept, "40.00", ""}, {CustomerDept, "60.00", ""}, {SupplierAcc, "", "70.00"},
                                       {Cash, "", "30.00"}}, 1);
  SetItems(id, 1, Customer, 0, Dept);
  SetItems(id, 2, Customer, 0, Dept);
  SetItems(id, 3, Customer);
  EXPECT_EQ(PostEach({id}).first(), PostDone);
  // One row for account 904 and one for 905. The cash line carries no items and gets none.
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherBalanceItem"), 2);
  EXPECT_EQ(SqlValue("SELECT CONCAT(FORMAT(FDebitAmount,2),'/',FORMAT(FEndAmount,2)) FROM t_VoucherBalanceItem WHERE FAccountID=904 "
                     "AND FCustomerID=901 AND FDeptID=901").toString(), "100.00/100.00");
  // A credit of 70.00 ends at plus 70.00 because this account is credit-natured; on Cash the same
  // credit would end below zero.
  EXPECT_EQ(SqlValue("SELECT FORMAT(FEndAmount,2) FROM t_VoucherBalanceItem WHERE FAccountID=905").toString(), "70.00");
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherBalanceItem WHERE FAccountID=1"), 0);

  // Unposting subtracts from the same rows and makes none.
  EXPECT_EQ(PostEach({id}, 0).first(), PostDone);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherBalanceItem WHERE FDebitAmount<>0 OR FCreditAmount<>0 OR FEndAmount<>0"), 0);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherBalanceItem"), 2);
}

// The first posting on such a set, after one the old version posted into both repeated rows,
// merges them first (that line counted once) and adds its own line once.
TEST_F(VoucherPosting, AnOldSetsRepeatedItemRowsAreMergedBeforeTheLineIsAdded) {
  SeedRepeatedItemOpenings();
  // The two last arguments store this voucher as checked and already posted, so its amounts are
  // written by hand below instead of by a run.
  const int old = StoreVoucher(Jan, 1, {{CustomerDept, "5.00", ""}, {Cash, "", "5.00"}}, 1, 1);
  SetItems(old, 1, Customer, 0, Dept);
  // Each repeated 2026 row gets the full 5, while the account's own row counts the line once:
  // opening 3 + 5 = 8.
  SqlExec("UPDATE t_VoucherBalanceItem SET FDebitAmount=5, FEndAmount=FBeginAmount+5 WHERE FYear=2026");
  SqlExec("UPDATE t_voucherbalance SET FDebitAmount=5, FEndAmount=8 WHERE FAccountID=904");
  const int id = StoreVoucher(Jan, 2, {{CustomerDept, "2.00", ""}, {Cash, "", "2.00"}}, 1);
  SetItems(id, 1, Customer, 0, Dept);
  EXPECT_EQ(PostEach({id}).first(), PostDone);
  // The merged January row opens at 3, keeps the old 5 once and adds the new 2: debit 7, end 10,
  // the same as the account's balance.
  EXPECT_EQ(ItemRows(), "2025-12 3.00/0.00/0.00/3.00|2026-1 3.00/7.00/0.00/10.00");
  EXPECT_EQ(Balance(CustomerDept), "7.00/0.00/10.00");
  EXPECT_EQ(SqlText("SELECT CONCAT(FBeginAmountFor,'/',FEndAmountFor) FROM t_VoucherBalanceItem WHERE FYear=2025"),
            "3.000000/3.000000");
  EXPECT_EQ(Merged(), 1);
}

TEST_F(VoucherPosting, AnswersInTheirTestOrder) {
  struct Case {
    const char* name;
    QDate date;
    // mode 1 posts and 0 unposts; posted is also the flag expected afterwards, since a refusal
    // leaves it alone.
    int checked, posted, closed, mode, answer;
    // Of these refusals, only posting an unchecked voucher leaves a row in the results.
    bool errorRow;
  };
  // Cases with several obstacles fix the order. Unposting a voucher that is unchecked and closed
  // answers PostUnchecked, and one that is not posted but closed answers PostWrongState, so the
  // closed test comes last.
  const Case cases[] = {
      {"another month", QDate(2026, 2, 3), 1, 0, 0, 1, PostNotInPeriod, false},
      {"post unchecked", Jan, 0, 0, 0, 1, PostUnchecked, true},
      {"post posted", Jan, 1, 1, 0, 1, PostWrongState, false},
      {"unpost unchecked", Jan, 0, 1, 1, 0, PostUnchecked, false},
      {"unpost not posted", Jan, 1, 0, 1, 0, PostWrongState, false},
      {"unpost closed", Jan, 1, 1, 1, 0, PostClosed, false},
  };
  for (const Case& c : cases) {
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_VoucherList");
    const int id = StoreVoucher(c.date, 1, {{Stationery, "5.00", ""}, {Cash, "", "5.00"}}, c.checked, c.posted, 0, c.closed);
    TqvVoucherPosting posting(*DM()->UniConnection1, c.mode);
    EXPECT_EQ(posting.PostVoucher(id), c.answer) << c.name;
    EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_voucherbalance"), 0) << c.name;
    EXPECT_EQ(Posted(id), c.posted) << c.name;
    // ASSERT, because first() below must not be called on an empty list.
    ASSERT_EQ(posting.Results().size(), c.errorRow ? 1 : 0) << c.name;
    if (c.errorRow) {
      EXPECT_TRUE(posting.Results().first().error);
      EXPECT_EQ(posting.Results().first().info, "单据未审核");
      EXPECT_EQ(posting.Results().first().typeName, "记");
    }
  }
}

TEST_F(VoucherPosting, AFailingVoucherIsUndoneAloneInsideTheRun) {
  const int a = StoreVoucher(Jan, 1, {{Stationery, "10.00", ""}, {Cash, "", "10.00"}}, 1);
  const int b = StoreVoucher(Jan, 2, {{CustomerDept, "20.00", ""}, {Cash, "", "20.00"}}, 1);
  const int c = StoreVoucher(Jan, 3, {{Stationery, "30.00", ""}, {Cash, "", "30.00"}}, 1);
  const int cycle = StoreVoucher(Jan, 4, {{Cycle, "40.00", ""}, {Cash, "", "40.00"}}, 1);
  SetItems(b, 1, Customer, 0, Dept);
  // The item write of b fails as a full disk or a lost table would.
  SqlExec("CREATE TRIGGER fail_item BEFORE INSERT ON t_VoucherBalanceItem FOR EACH ROW "
          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'");
  TqvVoucherPosting posting(*DM()->UniConnection1, 1);
  {
    // One transaction spans all four vouchers, so b and cycle must be undone inside it without
    // losing a and c. The trigger is created before it and dropped after it, because such
    // statements commit implicitly in MySQL.
    TqvTransaction run(*DM()->UniConnection1);
    ASSERT_TRUE(LockPostPeriod(*DM()->UniConnection1).Locked());
    EXPECT_EQ(posting.PostVoucher(a), PostDone);
    EXPECT_EQ(posting.PostVoucher(b), PostItemsFailed);
    EXPECT_EQ(posting.PostVoucher(c), PostDone);
    // The account's chain of parents runs in a circle, so the roll-up has to stop with an answer
    // instead of climbing on.
    EXPECT_EQ(posting.PostVoucher(cycle), PostRollUpFailed);
    run.commit();
  }
  SqlExec("DROP TRIGGER fail_item");
  // Only a and c count: 10 + 30 = 40. The 20 of b and the 40 of the cycle voucher are gone from
  // Cash too.
  EXPECT_EQ(Balance(Cash), "0.00/40.00/-40.00");
  EXPECT_EQ(Balance(901), "40.00/0.00/40.00");
  EXPECT_EQ(Balance(CustomerDept), "");
  EXPECT_EQ(Balance(Cycle), "");
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherBalanceItem"), 0);
  EXPECT_EQ((QList<int>{Posted(a), Posted(b), Posted(c), Posted(cycle)}), (QList<int>{1, 0, 1, 0}));
  EXPECT_EQ(posting.Results(false).size(), 2);
  // The failed ones are listed with their reasons, none of them as unchecked.
  QStringList failed;
  for (const TqvPostResult& r : posting.Results(true)) failed << QStringLiteral("%1 %2 %3").arg(r.number).arg(r.failed).arg(r.info);
  EXPECT_EQ(failed, (QStringList{"2 1 过帐失败：核算项目余额更新失败", "4 1 过帐失败：科目上级循环"}));
}

TEST_F(VoucherPosting, UnpostingWithoutABalanceRowLeavesNegativeTotals) {
  // Stored as posted although no balance was ever written, so unposting has to create the rows
  // itself.
  const int id = StoreVoucher(Jan, 1, {{Stationery, "7.50", ""}, {Cash, "", "7.50"}}, 1, 1);
  EXPECT_EQ(PostEach({id}, 0).first(), PostDone);
  EXPECT_EQ(Balance(Stationery), "-7.50/0.00/-7.50");
  // Taking back a credit of 7.50 gives −7.50 on the credit side, and the end amount is 0 − (−7.50)
  // = 7.50.
  EXPECT_EQ(Balance(Cash), "0.00/-7.50/7.50");
}

TEST_F(VoucherPosting, WithoutAPeriodNothingIsPosted) {
  const int id = StoreVoucher(Jan, 1, {{Stationery, "1.00", ""}, {Cash, "", "1.00"}}, 1);
  SqlExec("DELETE FROM t_comParameters WHERE FName='FVoucherAccDate'");
  EXPECT_EQ(PostEach({id}).first(), PostNoPeriod);
  EXPECT_EQ(Posted(id), 0);
  // Puts the period back for whatever runs next on this database. The checks above are EXPECT, so
  // a failed one does not skip this.
  SqlExec("INSERT INTO t_comParameters (FName,FTypeID,FDatetimeValue) VALUES ('FVoucherAccDate',5,'2026-01-01')");
}
