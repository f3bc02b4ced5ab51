// The pending recalculation and the monthly weighted average: which months run, what they open
// from, the prices written into issue lines, and the lock between workstations.
#include "qvCostFixture.h"

#include "qvConnection.h"

using namespace qvCostTest;

namespace {
// The tests set up documents, mark a run as pending, trigger it through a stock query and read the
// prices that it wrote into the issue lines.
class AverageCostTest : public CostSuite {
protected:
  // Runs what is pending, as the next stock query does.
  bool Recalculate(int seconds = 30) {
    TqvStockAtDate s;
    TqvCostOptions o;
    o.lockTimeoutSeconds = seconds;
    // Product 0 and the late date only serve to make a query; its figures are thrown away. The
    // result is false when the pending run could not be done, for instance when the lock was not
    // free in time.
    return GetStockAtDate(kStore, 0, QDate(2026, 12, 31), QString(), QString(), s, o);
  }
  // Null is the cleared state; the date that SetMarker(false) writes would not count as cleared.
  static bool MarkerCleared() { return Value("select FDatetimeValue from t_comParameters where FName='FAccFirstDate'").isNull(); }
  static int FlagCount() { return Value("select count(*) from t_billcalflag").toInt(); }
};

TEST_F(AverageCostTest, OneAveragePerMonthInEveryStorehouseCheckedOrNot) {
  const int p = Product("大米", 1);
  Opening(kStore, p, "10", "5");
  // The receipt lies in the other storehouse on purpose. Taken together the average is (10 * 5 +
  // 10 * 7) / 20 = 6, while each storehouse alone would give 5 and 7.
  Checked(3002, QDate(2026, 3, 2), {Line(p, 1, "10", "7")}, {{"FStorehouseID", kOtherStore}});
  const int sale = Checked(3004, QDate(2026, 3, 5), {Line(p, 1, "3", "9")});
  const int other = Checked(3004, QDate(2026, 3, 6), {Line(p, 1, "2", "9")}, {{"FStorehouseID", kOtherStore}});
  const int issue = Checked(3020, QDate(2026, 3, 7), {Line(p, 1, "1", "0")});
  const int unchecked = StoreDocument(3004, {{"FBillDate", QDate(2026, 3, 8)}, {"FStorehouseID", kStore}}, {Line(p, 1, "50", "9")});
  const int picking = Checked(3089, QDate(2026, 3, 9), {Line(p, 1, "2", "0")});
  SetMarker(true);
  // Marker and flag are both set, to see that one run clears both.
  Flag(p, QDate(2026, 3, 5));
  ASSERT_TRUE(Recalculate());
  for (int line : {LineOf("t_SaleOutList", sale), LineOf("t_SaleOutList", other), LineOf("t_SaleOutList", unchecked)})
    EXPECT_EQ(CostOf("t_SaleOutList", line), D("6"));
  EXPECT_EQ(CostOf("t_OtherOutInList", LineOf("t_OtherOutInList", issue)), D("6"));
  EXPECT_EQ(CostOf("t_outpickinglist", LineOf("t_outpickinglist", picking), "FPrice"), D("6"));
  // A picking line stores its amount as well as the price: 2 * 6 = 12.
  EXPECT_EQ(CostOf("t_outpickinglist", LineOf("t_outpickinglist", picking), "FAmount"), D("12"));
  EXPECT_TRUE(MarkerCleared());
  EXPECT_EQ(FlagCount(), 0);
  // The unchecked sale is priced but not counted: 20 - 3 - 2 - 1 - 2 remain.
  EXPECT_EQ(Stock(kStore, p, QDate(2026, 4, 1)).number + Stock(kOtherStore, p, QDate(2026, 4, 1)).number, D("12"));
}

TEST_F(AverageCostTest, AdjustmentAndFallbackPrices) {
  const int p = Product("小麦", 1);
  Opening(kStore, p, "10", "5");
  // Adds value without quantity: (50 + 20) / 10 = 7.
  Checked(3043, QDate(2026, 3, 3), {{{"FProductID", p}, {"FUnitID", 1}, {"FStorehouseID", kStore}, {"FAdjustAmount", 20}}});
  // If this one counted, the March price would be (50 + 20 + 500) / 10 = 57.
  StoreDocument(3043, {{"FBillDate", QDate(2026, 3, 3)}},
                {{{"FProductID", p}, {"FUnitID", 1}, {"FStorehouseID", kStore}, {"FAdjustAmount", 500}}});  // unchecked
  // Sells the whole stock, so April opens with nothing and cannot take its price from what March
  // left.
  const int sale = Checked(3004, QDate(2026, 3, 5), {Line(p, 1, "10", "9")});
  // April brings only a gift: no price of its own, so the latest month with stock gives it.
  Checked(3002, QDate(2026, 4, 2), {With(Line(p, 1, "5", "5"), {{"FIsPresent", 1}})});
  const int april = Checked(3004, QDate(2026, 4, 5), {Line(p, 1, "1", "9")});
  SetMarker(true);
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sale)), D("7"));
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", april)), D("7"));
}

TEST_F(AverageCostTest, FullRunCoversEveryMonthFromTheFirstDocument) {
  const int p = Product("豆油", 1);
  Opening(kStore, p, "10", "5");
  const int months[] = {3, 4, 5};
  const char* receipts[] = {"7", "8", "9"};
  QList<int> sales;
  for (int i = 0; i < 3; ++i) {
    Checked(3002, QDate(2026, months[i], 2), {Line(p, 1, "10", receipts[i])});
    // Each month sells half of its 20, so the 10 left over carry that month's average into the
    // next: March leaves 10 * 6 = 60.
    sales << Checked(3004, QDate(2026, months[i], 5), {Line(p, 1, "10", "20")});
  }
  // A month holding only a material picking is recalculated too.
  const int picking = Checked(3089, QDate(2026, 6, 3), {Line(p, 1, "1", "0")});
  SetMarker(true);
  // The flag names April, but with the marker set the run still starts in March, as the price of
  // the first sale shows.
  Flag(p, QDate(2026, 4, 1));
  ASSERT_TRUE(Recalculate());
  // March (50+70)/20, April (60+80)/20, May (70+90)/20, June what May left.
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[0])), D("6"));
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[1])), D("7"));
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[2])), D("8"));
  EXPECT_EQ(CostOf("t_outpickinglist", LineOf("t_outpickinglist", picking), "FPrice"), D("8"));
  EXPECT_TRUE(MarkerCleared());
  EXPECT_EQ(FlagCount(), 0);
}

TEST_F(AverageCostTest, FlaggedRunStartsAtTheClosingDateFromTheClosedMonth) {
  const int p = Product("黄豆", 1);
  const int untouched = Product("绿豆", 1);
  CloseBefore(QDate(2026, 6, 1));
  // The closed month's end balance, 10 worth 100 for each product, is what June opens from.
  for (int product : {p, untouched})
    InsertRow("t_periodbalance", {{"FID", NextId("t_periodbalance")}, {"FYear", 2026}, {"Fmonth", 5}, {"FStorehouseID", kStore},
                                  {"FProductID", product}, {"FEndNumber", 10}, {"FEndAmount", 100}});
  const char* receipts[] = {"12", "13", "14"};
  QList<int> sales;
  for (int i = 0; i < 3; ++i) {
    Checked(3002, QDate(2026, 6 + i, 2), {Line(p, 1, "10", receipts[i]), Line(untouched, 1, "10", "1")});
    // The second line has a cost price of 3 that no average here would give, so a rewrite would
    // show.
    sales << Checked(3004, QDate(2026, 6 + i, 5), {Line(p, 1, "10", "20"), With(Line(untouched, 1, "1", "20"), {{"FCostPrice", 3}})});
  }
  // Flagged for July, yet June is priced too: the run starts at the closing date. June is (100 +
  // 120) / 20 = 11, July (110 + 130) / 20 = 12, August (120 + 140) / 20 = 13.
  Flag(p, QDate(2026, 7, 5));
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[0])), D("11"));
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[1])), D("12"));
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[2])), D("13"));
  // A product without a flag keeps its prices.
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[2], 2)), D("3"));
  EXPECT_EQ(FlagCount(), 0);
}

TEST_F(AverageCostTest, NothingPendingRunsNothing) {
  const int p = Product("香油", 1);
  Opening(kStore, p, "10", "5");
  // With neither marker nor flag the 2 has to stay; a run would have replaced it with the
  // opening's price of 5.
  const int sale = Checked(3004, QDate(2026, 3, 5), {With(Line(p, 1, "1", "9"), {{"FCostPrice", 2}})});
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sale)), D("2"));
}

TEST_F(AverageCostTest, SecondWorkstationWaitsForTheLockThenGivesUp) {
  const int p = Product("芝麻", 1);
  Checked(3002, QDate(2026, 3, 2), {Line(p, 1, "10", "7")});
  Flag(p, QDate(2026, 3, 2));
  std::unique_ptr<TqvConnection> other = OpenSecondConnection();
  // The lock belongs to this transaction on the second connection, which plays the other
  // workstation.
  auto running = std::make_unique<TqvTransaction>(*other);
  ASSERT_TRUE(other->HoldNamedLock(kCostLockName, 0));
  EXPECT_FALSE(Recalculate(1));
  // The run that gave up leaves its flag, so the work stays pending and the later call can do it.
  EXPECT_EQ(FlagCount(), 1);
  // Ending the transaction releases the named lock.
  running.reset();
  EXPECT_TRUE(Recalculate(1));
  EXPECT_EQ(FlagCount(), 0);
}

TEST_F(AverageCostTest, FlagsChangedDuringTheRunStayForTheNext) {
  const int p = Product("花生", 1);
  const int q = Product("核桃", 1);
  Checked(3002, QDate(2026, 3, 2), {Line(p, 1, "10", "7"), Line(q, 1, "1", "1")});
  Flag(p, QDate(2026, 3, 9));
  Flag(q, QDate(2026, 3, 9));
  TqvStockAtDate s;
  TqvCostOptions o;
  // Another check lowers one flag and adds one while the run works.
  o.afterFlagsRead = [&] {
    Exec("update t_billcalflag set FLastDate='2026-03-01' where FProductID=:p", {{"p", p}});
    Flag(q, QDate(2026, 4, 1));
  };
  ASSERT_TRUE(GetStockAtDate(kStore, p, QDate(2026, 12, 31), QString(), QString(), s, o));
  // Only a flag that is still as it was read may go, here the March one of q. The lowered flag of
  // p no longer matches, and the April one of q was never read, so both stay; deleting by product
  // alone would lose them.
  EXPECT_EQ(Rows("select FProductID, FPeriod, FLastDate from t_billcalflag order by FProductID"),
            QStringList({QStringLiteral("%1|202603|2026-03-01").arg(p), QStringLiteral("%1|202604|2026-04-01").arg(q)}));
}
}  // namespace
