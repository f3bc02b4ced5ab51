// Rebates: the spread over the supplier's purchase lines, the payment bill with its number, and
// the reversal; every case runs inside a transaction rolled back at its end.
#include "qvBillNumbers.h"
#include "qvDocumentTestKit.h"
#include "qvRebates.h"
#include "qvRollbackSuite.h"
#include "qvUpdateData.h"

#include <gtest/gtest.h>

using namespace qvTestKit;

namespace {
// Covers a rebate from the spread to its reversal. Most tests store purchases dated around March
// 2026 and a rebate for that month, then call CreateRebatePayment directly and read back the marks
// on the purchase lines, the payment bill and the link between the two bills; the last one goes
// through check and uncheck of type 3017, where the client amounts move as well.
class RebateTest : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    // The expected bill numbers contain the year and month of the server, so they are taken from
    // there and not from the clock of the machine that runs the test.
    GetServerDate(yearMonth);
    supplier = AddClient("返利供应商", 1000, 200);
  }

  // client 0 stands for the fixture's supplier; another id places the purchase outside the rebate.
  int purchase(const QDate& date, const QList<QVariantMap>& lines, int client = 0) {
    return StoreDocument(3002, {{"FClientID", client ? client : supplier}, {"FBillDate", date}}, lines);
  }
  // The period covers March with both end days, while the rebate itself is dated 1 April. The
  // payment bill takes that later date.
  int rebate(const QString& amount, const QList<QVariantMap>& products = {}) {
    return StoreDocument(3017, {{"FClientID", supplier}, {"FAmount", amount}, {"FBeginDate", QDate(2026, 3, 1)},
                                {"FEndDate", QDate(2026, 3, 31)}, {"FBillDate", QDate(2026, 4, 1)}},
                         products);
  }
  // Ordered by FSID, so an expected list follows the order in which the lines were stored. A line
  // without a rebate reads "0|0|0|0".
  static QStringList marks(int purchaseBill) {
    return Rows("SELECT FIsReturn, FReturnFromFormID, FReturnAmount, FReturnPrice FROM t_PurList WHERE FFormID = :b ORDER BY FSID",
                {{"b", purchaseBill}});
  }

  QString yearMonth;
  int supplier = 0;
};

// The lines amount to 3 x 100 = 300 and 7 x 100 = 700, so a rebate of 100 splits into 30 and 70,
// and per unit into 30 / 3 = 10 and 70 / 7 = 10. The gift's 50 must count neither as a share nor
// in the total.
TEST_F(RebateTest, SpreadFollowsTheLineAmountsWithinPeriodAndSelection) {
  const int p = AddProduct("饮料", false), q = AddProduct("零食", false), other = AddProduct("赠品", false);
  QVariantMap gift = Line(other, 1, "1", "50");
  gift.insert("FIsPresent", 1);
  // 31 March is the last day of the period and still counts; the purchase of the next day does
  // not.
  const int inPeriod = purchase(QDate(2026, 3, 31), {Line(p, 1, "3", "100"), Line(q, 1, "7", "100"), gift});
  const int outside = purchase(QDate(2026, 4, 1), {Line(p, 1, "1", "100")});
  const int otherSupplier = purchase(QDate(2026, 3, 5), {Line(p, 1, "1", "100")}, AddClient("别家"));
  const int r = rebate("100");
  int payment = 0;
  ASSERT_TRUE(CreateRebatePayment(r, payment));
  const QString id = QString::number(r);
  EXPECT_EQ(marks(inPeriod), (QStringList{"1|" + id + "|30|10", "1|" + id + "|70|10", "0|0|0|0"}));
  EXPECT_EQ(marks(outside), QStringList{"0|0|0|0"});
  EXPECT_EQ(marks(otherSupplier), QStringList{"0|0|0|0"});

  // With selected products only their lines share the rebate.
  QVariantMap selected{{"FProductID", q}, {"FIsSelected", 1}}, unselected{{"FProductID", p}, {"FIsSelected", 0}};
  // A product listed with FIsSelected 0 is not selected. Only q shares the 35, which gives 35 / 7
  // = 5 per unit, and its line now names this rebate in place of the first.
  const int limited = rebate("35", {selected, unselected});
  ASSERT_TRUE(CreateRebatePayment(limited, payment));
  const QStringList after = marks(inPeriod);
  EXPECT_EQ(after[0], "1|" + id + "|30|10");  // untouched by the later rebate
  EXPECT_EQ(after[1], "1|" + QString::number(limited) + "|35|5");
}

TEST_F(RebateTest, PaymentBillIsWrittenWithANewNumberEvenWithoutPurchases) {
  const int r = rebate("80");
  int payment = 0;
  ASSERT_TRUE(CreateRebatePayment(r, payment));
  ASSERT_GT(payment, 0);
  // FTypeID holds the id of the type's row, not 3042 itself. Client, date and amount come from the
  // rebate, and the number is FKD, year and month, and a count of five digits that starts at
  // 00001.
  EXPECT_EQ(Rows("SELECT FBillTypeID, FTypeID, FFromFormBillID, FBillerID, FBillNo, FClientID, FBillDate, FAmount, FNote "
                 "FROM t_ReceivePayForm WHERE FID = :p",
                 {{"p", payment}}),
            QStringList{QStringLiteral("2|%1|%2|1|FKD").arg(TypeRowOf(3042)).arg(r) + yearMonth +
                        QStringLiteral("00001|%1|2026-04-01|80|返利单生成的付款单,用于抵供应商欠款").arg(supplier)});
  // The two bills point at each other: the payment names its rebate in FFromFormBillID, and the
  // rebate names its payment here. Both have to be written together.
  EXPECT_EQ(Value("SELECT FReceiveFormID FROM t_ReturnForm WHERE FID = :r", {{"r", r}}).toInt(), payment);
  // Stored checked: its effects come with the rebate; and known as a rebate's bill.
  EXPECT_EQ(Rows("SELECT FIsChecked, FCheckerID, FCheckerDate IS NOT NULL FROM t_ReceivePayForm WHERE FID = :p", {{"p", payment}}),
            QStringList{"1|1|1"});
  bool fromRebate = false;
  ASSERT_TRUE(IsRebatePayment(payment, fromRebate));
  EXPECT_TRUE(fromRebate);
  // The counterexample: an ordinary payment of the same type and supplier, which must not be taken
  // for a rebate's.
  const int plainPayment = StoreDocument(3042, {{"FClientID", supplier}, {"FAmount", 5}});
  ASSERT_TRUE(IsRebatePayment(plainPayment, fromRebate));
  EXPECT_FALSE(fromRebate);
  // Checking the bill again would book the rebate twice: refused.
  int code = 0;
  EXPECT_FALSE(UpdateDataOnCheck(3042, payment, "t_ReceivePayForm", code));
  EXPECT_EQ(code, qvUpdateRefusal::Checked);
  // The plain payment stored in between has drawn no number, so the second rebate's bill gets
  // 00002.
  const int second = rebate("10");
  ASSERT_TRUE(CreateRebatePayment(second, payment));
  EXPECT_EQ(Value("SELECT FBillNo FROM t_ReceivePayForm WHERE FID = :p", {{"p", payment}}).toString(),
            "FKD" + yearMonth + "00002");
}

TEST_F(RebateTest, MissingRebateOrMissingPaymentBill) {
  // Starts at 5 so that the 0 below proves the failed call resets the id; a caller would otherwise
  // go on with an old one.
  int payment = 5;
  EXPECT_FALSE(CreateRebatePayment(987654, payment));
  EXPECT_EQ(payment, 0);
  // The check refuses a rebate that is not there before anything runs.
  int code = -5;
  EXPECT_FALSE(UpdateDataOnCheck(3017, 987654, "t_ReturnForm", code));
  EXPECT_EQ(code, qvUpdateRefusal::RowGone);

  // FReceiveFormID names a bill that is gone: a new row with a newly drawn key, not the stale one.
  const int r = rebate("20");
  Exec("UPDATE t_ReturnForm SET FReceiveFormID = 424242 WHERE FID = :r", {{"r", r}});
  ASSERT_TRUE(CreateRebatePayment(r, payment));
  EXPECT_GT(payment, 0);
  EXPECT_NE(payment, 424242);
  EXPECT_EQ(Value("SELECT FFromFormBillID FROM t_ReceivePayForm WHERE FID = :p", {{"p", payment}}).toInt(), r);
  EXPECT_EQ(Value("SELECT FReceiveFormID FROM t_ReturnForm WHERE FID = :r", {{"r", r}}).toInt(), payment);
}

// The whole round through the chain: paid 200 + 40 = 240 and open 800 - 40 = 760, then back. The
// only purchase line takes all 40, which is 40 / 2 = 20 per unit.
TEST_F(RebateTest, CheckUncheckCheckWritesANewBillEachTimeAndUncheckClearsEverything) {
  const int p = AddProduct("咖啡", false);
  const int bought = purchase(QDate(2026, 3, 10), {Line(p, 1, "2", "50")});
  const int r = rebate("40");
  int code = 0;
  ASSERT_TRUE(UpdateDataOnCheck(3017, r, "t_ReturnForm", code)) << code;
  const int first = Value("SELECT FReceiveFormID FROM t_ReturnForm WHERE FID = :r", {{"r", r}}).toInt();
  EXPECT_EQ(Rows("SELECT FPayAmount, FUnPayAmount FROM t_comClient WHERE FID = :c", {{"c", supplier}}), QStringList{"240|760"});
  EXPECT_EQ(marks(bought), QStringList{"1|" + QString::number(r) + "|40|20"});

  ASSERT_TRUE(UpdateDataOnUnCheck(3017, r, "t_ReturnForm", code)) << code;
  EXPECT_EQ(code, -1);
  EXPECT_EQ(Rows("SELECT FPayAmount, FUnPayAmount FROM t_comClient WHERE FID = :c", {{"c", supplier}}), QStringList{"200|800"});
  EXPECT_EQ(marks(bought), QStringList{"0|0|0|0"});
  // The payment bill is deleted and the rebate's link set to 0; a link left behind would name a
  // bill that is gone.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM t_ReceivePayForm WHERE FID = :p", {{"p", first}}).toInt(), 0);
  EXPECT_EQ(Value("SELECT FReceiveFormID FROM t_ReturnForm WHERE FID = :r", {{"r", r}}).toInt(), 0);

  ASSERT_TRUE(UpdateDataOnCheck(3017, r, "t_ReturnForm", code)) << code;
  const int again = Value("SELECT FReceiveFormID FROM t_ReturnForm WHERE FID = :r", {{"r", r}}).toInt();
  EXPECT_GT(again, 0);
  // The number of the deleted bill is not used again: 00001 stays a gap and the new bill gets
  // 00002.
  EXPECT_EQ(Value("SELECT FBillNo FROM t_ReceivePayForm WHERE FID = :p", {{"p", again}}).toString(), "FKD" + yearMonth + "00002");
}
}  // namespace
