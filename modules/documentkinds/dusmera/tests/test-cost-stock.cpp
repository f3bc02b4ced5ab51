// The stock of a product at a date: openings, every family's receipts and issues in base units,
// checked documents only, the closing date's period balance, batches, and failures.
#include "qvCostFixture.h"

using namespace qvCostTest;

namespace {
class StockAtDateTest : public CostSuite {};

TEST_F(StockAtDateTest, RatiosGiftsAndUncheckedLines) {
  // Unit 2 holds 12 base units; ratios 0 and empty count one.
  const int p = Product("螺丝", 1, false, {{1, 1}, {2, 12}, {3, 0}, {4, QVariant()}});
  Checked(3002, QDate(2026, 3, 5),
          {Line(p, 2, "1", "120"), Line(p, 3, "2", "5"), Line(p, 4, "3", "5"),
           With(Line(p, 1, "4", "5"), {{"FIsPresent", 1}})});
  StoreDocument(3002, {{"FBillDate", QDate(2026, 3, 6)}, {"FStorehouseID", kStore}}, {Line(p, 1, "100", "1")});
  const TqvStockAtDate s = Stock(kStore, p, QDate(2026, 3, 10));
  EXPECT_EQ(s.number, D("21"));
  EXPECT_EQ(s.amount, D("145"));
  EXPECT_EQ(s.price, D("145") / D("21"));
  // The day itself does not count: the stock is at the end of the day before.
  EXPECT_TRUE(Stock(kStore, p, QDate(2026, 3, 5)).number.isZero());
}

TEST_F(StockAtDateTest, GainsReturnsTransfersAndConsignment) {
  const int p = Product("面粉", 1);
  Opening(kStore, p, "10", "5");
  Checked(3021, QDate(2026, 3, 2), {With(Line(p, 1, "2", "0"), {{"FAmount", 0}, {"FCostPrice", 5}}), Line(p, 1, "1", "8")});
  Checked(3011, QDate(2026, 3, 2), {{{"FProductID", p}, {"FUnitID", 1}, {"FInGainNumber", 3}, {"FAmount", 0}, {"FCostPrice", 6}}});
  Checked(3015, QDate(2026, 3, 3), {Line(p, 1, "2", "5")});                                 // purchase return: receipts -2 / -10
  Checked(3004, QDate(2026, 3, 3), {With(Line(p, 1, "3", "9"), {{"FCostPrice", 5}})});     // sale: 3 at 5
  Checked(3016, QDate(2026, 3, 4), {With(Line(p, 1, "1", "9"), {{"FCostPrice", 5}})});     // sales return: issues -1
  Checked(3018, QDate(2026, 3, 4), {With(Line(p, 1, "4", "0"), {{"FCostPrice", 5}})},
          {{"FOutStorehouseID", kStore}, {"FInStorehouseID", kOtherStore}});
  Checked(3006, QDate(2026, 3, 4), {With(Line(p, 1, "2", "7"), {{"FInAmount", 10}, {"FCostPrice", 5}})});
  // 10+2+1+3-2 in, 3-1+4 out.
  TqvStockAtDate s = Stock(kStore, p, QDate(2026, 3, 10));
  EXPECT_EQ(s.number, D("8"));
  EXPECT_EQ(s.amount, D("50") + D("10") + D("8") + D("18") - D("10") - D("15") + D("5") - D("20"));
  s = Stock(kOtherStore, p, QDate(2026, 3, 10));
  EXPECT_EQ(s.number, D("4"));
  EXPECT_EQ(s.amount, D("20"));
  // The consignment sale counts under storehouse 0 and nets to nothing there.
  s = Stock(0, p, QDate(2026, 3, 10));
  EXPECT_TRUE(s.number.isZero());
  EXPECT_TRUE(s.amount.isZero());

  // A first-in-first-out product takes a gain's amount as it is, also an empty one.
  const int f = Product("糖", 2);
  Checked(3021, QDate(2026, 3, 2), {With(Line(f, 1, "2", "0"), {{"FAmount", 0}, {"FCostPrice", 5}}), Line(f, 1, "1", "8")});
  s = Stock(kStore, f, QDate(2026, 3, 10));
  EXPECT_EQ(s.number, D("3"));
  EXPECT_EQ(s.amount, D("8"));
}

TEST_F(StockAtDateTest, OpeningsFromPeriodBalanceOnceClosed) {
  const int p = Product("盐", 1);
  Opening(kStore, p, "1", "1");  // read only without a closing date
  InsertRow("t_periodbalance", {{"FID", NextId("t_periodbalance")}, {"FYear", 2026}, {"Fmonth", 2}, {"FStorehouseID", kStore},
                                {"FProductID", p}, {"FEndNumber", 7}, {"FEndAmount", 70}});
  InsertRow("t_periodbalance", {{"FID", NextId("t_periodbalance")}, {"FYear", 2026}, {"Fmonth", 4}, {"FStorehouseID", kStore},
                                {"FProductID", p}, {"FEndNumber", 5}, {"FEndAmount", 50}});
  Checked(3002, QDate(2026, 3, 4), {Line(p, 1, "3", "10")});
  Checked(3002, QDate(2026, 5, 4), {Line(p, 1, "5", "12")});
  EXPECT_EQ(Stock(kStore, p, QDate(2026, 3, 10)).number, D("4"));  // opening 1 + 3
  CloseBefore(QDate(2026, 3, 1));
  TqvStockAtDate s = Stock(kStore, p, QDate(2026, 3, 10));
  EXPECT_EQ(s.number, D("10"));
  EXPECT_EQ(s.amount, D("100"));
  // May closed: a query dated the first open day counts May's movements on April's end.
  CloseBefore(QDate(2026, 6, 1));
  s = Stock(kStore, p, QDate(2026, 6, 1));
  EXPECT_EQ(s.number, D("10"));
  EXPECT_EQ(s.amount, D("110"));
  EXPECT_EQ(s.price, D("11"));
}

TEST_F(StockAtDateTest, BatchOfFifoProductLessItsIssues) {
  const int p = Product("奶粉", 2, true);
  Checked(3002, QDate(2026, 3, 2), {With(Line(p, 1, "10", "3"), {{"FBatchNo1", "B1"}, {"FKFDate", QDate(2026, 1, 1)}}),
                                    With(Line(p, 1, "7", "4"), {{"FBatchNo1", "B2"}, {"FKFDate", QDate(2026, 1, 1)}})});
  InsertRow("t_comProductOutBatchNo", {{"FTypeID", TypeRowOf(3004)}, {"FBillID", 99}, {"FListID", 99}, {"FBillDate", QDate(2026, 3, 3)},
                                       {"FStorehouseID", kStore}, {"FProductID", p}, {"FBatchNo1", "B1"},
                                       {"FKFDate", QDate(2026, 1, 1)}, {"FNumber", 4}, {"FCostPrice", 3}});
  const TqvStockAtDate s = Stock(kStore, p, QDate(2026, 3, 10), "B1", "2026-01-01");
  EXPECT_EQ(s.number, D("6"));
  EXPECT_EQ(s.amount, D("18"));
  EXPECT_EQ(s.price, D("3"));
  // A batch number is a bound value, never statement text.
  EXPECT_TRUE(Stock(kStore, p, QDate(2026, 3, 10), "B1' or '1'='1", "2026-01-01").number.isZero());
}

TEST_F(StockAtDateTest, BrokenStatementAnswersFalseAndLeavesNoWorkTable) {
  const int p = Product("油", 1);
  Opening(kStore, p, "10", "5");
  // A temporary table of the same name hides the opening table from this connection.
  Exec("create temporary table t_initbalance (FID int)");
  TqvStockAtDate s;
  s.number = D("3");
  EXPECT_FALSE(GetStockAtDate(kStore, p, QDate(2026, 3, 10), QString(), QString(), s));
  EXPECT_TRUE(s.number.isZero() && s.amount.isZero() && s.price.isZero());
  Exec("drop temporary table t_initbalance");
  EXPECT_EQ(Stock(kStore, p, QDate(2026, 3, 10)).number, D("10"));
  EXPECT_TRUE(Rows("select table_name from information_schema.tables where table_schema=database() "
                   "and table_type='BASE TABLE' and (table_name like 'temp\\_%' or table_name like 'tmp\\_%')")
                  .isEmpty());
}
}  // namespace
