// First-in-first-out layers: the order of consumption, rounding, adjustment timing, batches and
// transfers, returns, consignment, and the layers a month leaves to the next.
#include "qvCostFixture.h"
#include "qvUpdateData.h"

using namespace qvCostTest;

namespace {
// Each test stores checked documents through the fixture, runs the cost engine over them, and then
// compares the cost written on the document lines or batch issue rows, and mostly also the layers
// left in temp_periodbatch. Quantities and prices are small enough to work out by hand. The sale
// price on the lines is 9, which no layer costs, so a sale price taken for a cost would show.
class FifoCostTest : public CostSuite {
protected:
  // Runs over product 0, that is, over all products, up to the end of 2026. The stock returned in
  // s is dropped, since the tests read what the run wrote to the tables.
  bool Recalculate() {
    SetMarker(true);
    TqvStockAtDate s;
    return GetStockAtDate(kStore, 0, QDate(2026, 12, 31), QString(), QString(), s);
  }
  // The layers the run left (remaining quantity and price), oldest first, of the last month.
  static QStringList Layers(int product, int store = kStore) {
    // Each row reads batch|quantity|price, with the batch empty for a product without batches. The
    // month is the latest in the whole table, not the latest of this product, so a product whose
    // layers are used up gives an empty list and not those of an earlier month.
    return Rows(QStringLiteral("select FBatchNo1, FNumber + 0, FPrice + 0 from temp_periodbatch where FProductID=%1 and FStorehouseID=%2 "
                               "and (FYear*100+Fmonth)=(select max(FYear*100+Fmonth) from temp_periodbatch) order by FID")
                    .arg(product)
                    .arg(store));
  }
  // The fixed FKFDate is the one BatchIssue writes too, so a receipt and its issue agree on both
  // batch number and date.
  static QVariantMap BatchLine(int product, const char* qty, const char* price, const char* batch) {
    return With(Line(product, 1, qty, price), {{"FBatchNo1", batch}, {"FKFDate", QDate(2026, 1, 1)}});
  }
  // The batch issue row a check writes.
  static int BatchIssue(int kind, int billId, int listId, const QDate& date, int store, int product, const char* batch, const char* qty) {
    // FTypeID takes the type's row from TypeRowOf, not the bill kind itself. FCostPrice is left
    // out, so a price read later through the returned id was written by the run.
    return InsertRow("t_comProductOutBatchNo", {{"FTypeID", TypeRowOf(kind)}, {"FBillID", billId}, {"FListID", listId}, {"FBillDate", date},
                                                {"FStorehouseID", store}, {"FProductID", product}, {"FBatchNo1", batch},
                                                {"FKFDate", QDate(2026, 1, 1)}, {"FNumber", qty}});
  }
};

// Layers of 10 at 5 and 10 at 6. An issue of 15 costs (50 + 5 x 6) / 15 = 5.33 and leaves 5 at 6.
// The second case repeats this with no quantity decimals: the price must keep its two decimals all
// the same.
TEST_F(FifoCostTest, IssuesTakeTheOldestLayersFirst) {
  struct Case {
    const char* issue;
    int numberDecimals;
    const char* price;
    QStringList left;
  } cases[] = {
      {"15", 2, "5.33", {"|5|6"}},
      {"15", 0, "5.33", {"|5|6"}},
      // Beyond the layers the last layer's price: (50 + 60 + 5 x 6) / 25.
      {"25", 2, "5.6", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.issue);
    RestartCase();
    Exec("update t_comCompany set FNumberDecimal=:n", {{"n", c.numberDecimals}});
    const int p = Product("铜线", 2);
    Checked(3002, QDate(2026, 3, 1), {Line(p, 1, "10", "5")});
    Checked(3002, QDate(2026, 3, 2), {Line(p, 1, "10", "6")});
    const int sale = Checked(3004, QDate(2026, 3, 5), {Line(p, 1, c.issue, "9")});
    ASSERT_TRUE(Recalculate());
    EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sale)), D(c.price));
    EXPECT_EQ(Layers(p), c.left);
  }
}

TEST_F(FifoCostTest, IssueFromAStorehouseWithoutLayersTakesTheLatestMonthWithStock) {
  // January's receipts are in one storehouse; February issues from the other, where no layer
  // is: each product's price comes from its own January balance row, (begin + in) / number.
  const int copper = Product("铜线", 2), steel = Product("钢管", 2);
  // Steel is bought at two prices so that its January average, (30 + 48) / 10 = 7.8, differs from
  // both layers. A fallback that took the first or last layer would give 7.5 or 8.
  Checked(3002, QDate(2026, 1, 5), {Line(copper, 1, "10", "5"), Line(steel, 1, "4", "7.5")});
  Checked(3002, QDate(2026, 1, 6), {Line(steel, 1, "6", "8")});
  const int sale = Checked(3004, QDate(2026, 2, 3), {Line(copper, 1, "2", "9"), Line(steel, 1, "3", "9")},
                           {{"FStorehouseID", kOtherStore}});
  ASSERT_TRUE(Recalculate());
  const QStringList costs = Rows(QStringLiteral("select FProductID, FCostPrice + 0 from t_SaleOutList where FFormID=%1 order by FID").arg(sale));
  EXPECT_EQ(costs, (QStringList{QStringLiteral("%1|5").arg(copper), QStringLiteral("%1|7.8").arg(steel)}));
}

TEST_F(FifoCostTest, MonthLeavesItsLayersToTheNext) {
  const int p = Product("铝线", 2);
  Opening(kStore, p, "4", "4");
  Checked(3002, QDate(2026, 3, 1), {Line(p, 1, "10", "5")});
  Checked(3004, QDate(2026, 3, 9), {Line(p, 1, "2", "9")});
  const int april = Checked(3004, QDate(2026, 4, 5), {Line(p, 1, "6", "9")});
  ASSERT_TRUE(Recalculate());
  // March used 2 of the opening; April takes its other 2 at 4 and 4 at 5: 28 / 6.
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", april)), D("4.67"));
  // April took 4 of March's 10 at 5, so 6 remain, and the used-up opening layer must not appear as
  // a row of quantity 0.
  EXPECT_EQ(Layers(p), QStringList({"|6|5"}));
}

TEST_F(FifoCostTest, FlaggedRunOpensFromTheClosedMonthsLayers) {
  const int p = Product("锡线", 2);
  CloseBefore(QDate(2026, 6, 1));
  // The closed month's layers are kept in t_periodbatch, while the run writes its own to
  // temp_periodbatch, the table Layers reads. Without this row the sale would find only June's
  // receipt and cost 6.
  InsertRow("t_periodbatch", {{"FID", NextId("t_periodbatch")}, {"FYear", 2026}, {"Fmonth", 5}, {"FBillDate", QDate(2026, 5, 3)},
                              {"FSID", 1}, {"FStorehouseID", kStore}, {"FProductID", p}, {"FNumber", 3}, {"FPrice", 4}});
  Checked(3002, QDate(2026, 6, 2), {Line(p, 1, "10", "6")});
  const int sale = Checked(3004, QDate(2026, 6, 5), {Line(p, 1, "5", "9")});
  // No marker is set here, unlike in Recalculate; the flag alone names the product to cost. It
  // carries the sale's date, yet the receipt of the 2nd must still count as a layer, as the 8 left
  // at 6 show.
  Flag(p, QDate(2026, 6, 5));
  TqvStockAtDate s;
  ASSERT_TRUE(GetStockAtDate(kStore, p, QDate(2026, 12, 31), QString(), QString(), s));
  // 3 at 4 left by May, then 2 at 6: 24 / 5.
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sale)), D("4.8"));
  EXPECT_EQ(Layers(p), QStringList({"|8|6"}));
}

TEST_F(FifoCostTest, AdjustmentReachesTheLayersAtItsTime) {
  struct Case {
    // Both lists run in parallel: the price at an index is the cost expected for the issue on that
    // day of March.
    QList<int> issueDays;
    QList<const char*> prices;
  } cases[] = {
      {{5, 10}, {"5", "7"}},  // right after the first issue every pending adjustment applies
      {{10}, {"5"}},
      {{25}, {"7"}},  // dated before the issue: applied first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.issueDays.first());
    RestartCase();
    const int p = Product("钢板", 2);
    Checked(3002, QDate(2026, 3, 1), {Line(p, 1, "10", "5")});
    // FPrice is the layer's new price, here 7 in place of 5. FAdjustAmount is not what moves it: 1
    // added to the layer's 50 would make 5.1.
    Checked(3043, QDate(2026, 3, 20), {{{"FProductID", p}, {"FUnitID", 1}, {"FStorehouseID", kStore}, {"FPrice", 7}, {"FAdjustAmount", 1}}});
    QList<int> sales;
    // Against an adjustment dated the 20th, an issue on the 5th costs 5 but the next one, on the
    // 10th, already costs 7. A lone issue on the 10th keeps 5, because it is itself the first
    // issue.
    for (int day : c.issueDays) sales << Checked(3004, QDate(2026, 3, day), {Line(p, 1, "2", "9")});
    ASSERT_TRUE(Recalculate());
    for (int i = 0; i < sales.size(); ++i) EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sales[i])), D(c.prices[i])) << i;
  }
}

TEST_F(FifoCostTest, BatchTransferArrivesAsOneLayerPerBatch) {
  const int p = Product("疫苗", 2, true);
  Checked(3002, QDate(2026, 3, 1), {BatchLine(p, "10", "3", "B1"), BatchLine(p, "10", "4", "B2")});
  // The line names only B1, but the issue rows below split its 15 into 10 of B1 and 5 of B2. Those
  // rows decide which layers are taken.
  const int transfer = Checked(3018, QDate(2026, 3, 5), {BatchLine(p, "15", "0", "B1")},
                               {{"FOutStorehouseID", kStore}, {"FInStorehouseID", kOtherStore}});
  const int line = LineOf("t_TransferList", transfer);
  const int r1 = BatchIssue(3018, transfer, line, QDate(2026, 3, 5), kStore, p, "B1", "10");
  const int r2 = BatchIssue(3018, transfer, line, QDate(2026, 3, 5), kStore, p, "B2", "5");
  // Takes the whole 5 of B2 that arrived. It must cost 4, the price of its own batch, and not the
  // transfer line's average of 50 / 15.
  const int sale = Checked(3004, QDate(2026, 3, 6), {BatchLine(p, "5", "9", "B2")}, {{"FStorehouseID", kOtherStore}});
  const int r3 = BatchIssue(3004, sale, LineOf("t_SaleOutList", sale), QDate(2026, 3, 6), kOtherStore, p, "B2", "5");
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(CostOf("t_comProductOutBatchNo", r1), D("3"));
  EXPECT_EQ(CostOf("t_comProductOutBatchNo", r2), D("4"));
  EXPECT_EQ(CostOf("t_comProductOutBatchNo", r3), D("4"));
  EXPECT_EQ(CostOf("t_TransferList", line), D("50") / D("15"));
  // At the receiving storehouse B2 is sold out and B1 is whole. The sending one has no B1 left and
  // half of B2.
  EXPECT_EQ(Layers(p, kOtherStore), QStringList({"B1|10|3"}));
  EXPECT_EQ(Layers(p), QStringList({"B2|5|4"}));
}

TEST_F(FifoCostTest, ReturnsAndRetailGetTheirCost) {
  // The same documents run twice, first with nothing to take a cost from and then with purchases
  // at 5 and 6. The first pass shows that a missing cost gives 0 and does not stop the run.
  for (bool purchased : {false, true}) {
    SCOPED_TRACE(purchased);
    RestartCase();
    const int p = Product("电池", 2);
    const int b = Product("药片", 2, true);
    if (purchased) {
      Checked(3002, QDate(2026, 3, 1), {Line(p, 1, "10", "5")});
      Checked(3002, QDate(2026, 3, 1), {BatchLine(b, "10", "6", "B1")});
    }
    const int back = Checked(3016, QDate(2026, 3, 5), {Line(p, 1, "2", "9")});
    const int batchBack = Checked(3016, QDate(2026, 3, 5), {BatchLine(b, "1", "9", "B1")});
    // The retail header has an empty FBillTypeID, and its line must be costed like the others.
    const int retail = Checked(3005, QDate(2026, 3, 6), {Line(p, 1, "1", "9")}, {{"FBillTypeID", QVariant()}});
    const int batchRetail = Checked(3005, QDate(2026, 3, 6), {BatchLine(b, "1", "9", "B1")});
    // For a batch product the cost goes on the issue row and also on the sale line, so both are
    // checked below.
    const int row = BatchIssue(3005, batchRetail, LineOf("t_SaleOutList", batchRetail), QDate(2026, 3, 6), kStore, b, "B1", "1");
    ASSERT_TRUE(Recalculate());
    // Without a purchase or an opening a returned sale comes back at 0.
    EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", back)), purchased ? D("5") : D("0"));
    EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", batchBack)), purchased ? D("6") : D("0"));
    EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", retail)), purchased ? D("5") : D("0"));
    EXPECT_EQ(CostOf("t_comProductOutBatchNo", row), purchased ? D("6") : D("0"));
    EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", batchRetail)), purchased ? D("6") : D("0"));
  }
}

TEST_F(FifoCostTest, ConsignmentSaleNetsStorehouseZeroToNothing) {
  const int p = Product("手表", 2);
  // Nothing was purchased, so there is no layer to take. The cost comes from the line's own
  // FInAmount: 30 / 4 = 7.5.
  const int sale = Checked(3006, QDate(2026, 3, 4), {With(Line(p, 1, "4", "9"), {{"FInAmount", 30}})});
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(CostOf("t_SaleForList", LineOf("t_SaleForList", sale)), D("7.5"));
  // The sale counts under storehouse 0 both as a receipt of 4 for 30 and as an issue of 4 at 7.5,
  // so quantity and amount must both end at zero.
  const TqvStockAtDate s = Stock(0, p, QDate(2026, 4, 1));
  EXPECT_TRUE(s.number.isZero());
  EXPECT_TRUE(s.amount.isZero());
}

TEST_F(FifoCostTest, OnlyAPurchaseReturnIssuesByItsAbsoluteQuantity) {
  const int p = Product("更正商品", 2);
  Checked(3002, QDate(2026, 3, 1), {Line(p, 1, "10", "4")});
  Checked(3015, QDate(2026, 3, 2), {Line(p, 1, "2", "4")});  // stored -2: issues 2
  // A sale's line below zero (a correction) issues nothing and keeps its price.
  const int sale = Checked(3004, QDate(2026, 3, 6), {Line(p, 1, "3", "9"), With(Line(p, 1, "-1", "9"), {{"FCostPrice", 1}})});
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sale)), D("4"));
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sale, 2)), D("1"));
  // 10 less the return's 2 and the sale's 3. Had the line of -1 been issued by its absolute
  // quantity 4 would be left, and had it been put back 6.
  EXPECT_EQ(Layers(p), QStringList({"|5|4"}));
}

TEST_F(FifoCostTest, ADisassembledBatchProductGetsItsCostOnTheHeader) {
  const int kit = Product("拆卸套件", 2, true);
  Checked(3002, QDate(2026, 3, 1), {BatchLine(kit, "5", "20", "K1")});
  // The document has no lines: the product taken apart, its quantity and its batch are on the
  // header, so the cost is read from t_AssemblyForm.
  const int taken = Checked(3026, QDate(2026, 3, 5), {},
                            {{"FProductID", kit}, {"FUnitID", 1}, {"FNumber", 2}, {"FBatchNo1", "K1"}, {"FKFDate", QDate(2026, 1, 1)}});
  BatchIssue(3026, taken, 0, QDate(2026, 3, 5), kStore, kit, "K1", "2");  // the header issued itself: line id 0
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(Number(QStringLiteral("select FCostPrice from t_AssemblyForm where FID=%1").arg(taken)), D("20"));
}

TEST_F(FifoCostTest, ABatchSaleWhoseHeaderNamesNoTypeIsCheckedAndCosted) {
  const int p = Product("无类型轮胎", 2, true);
  Checked(3002, QDate(2026, 3, 1), {BatchLine(p, "10", "3", "B1")});
  // Stored unchecked and then checked by UpdateDataOnCheck, because the batch issue row must come
  // from the check itself and not from BatchIssue. With FTypeID empty on the header, the row must
  // still carry the type row of kind 3004, or the run could not place the issue.
  const int sale = StoreDocument(3004, {{"FBillDate", QDate(2026, 3, 5)}, {"FStorehouseID", kStore}, {"FTypeID", QVariant()}},
                                 {BatchLine(p, "4", "9", "B1")});
  int code = 0;
  ASSERT_TRUE(UpdateDataOnCheck(3004, sale, "t_SaleOutForm", code)) << code;
  ASSERT_TRUE(Recalculate());
  EXPECT_EQ(Rows("select FTypeID, FCostPrice + 0 from t_comProductOutBatchNo where FProductID=:p", {{"p", p}}),
            QStringList{QStringLiteral("%1|3").arg(TypeRowOf(3004))});
  EXPECT_EQ(CostOf("t_SaleOutList", LineOf("t_SaleOutList", sale)), D("3"));
}

TEST_F(FifoCostTest, UnknownTypeCodeStopsTheRun) {
  const int p = Product("轮胎", 2, true);
  Checked(3002, QDate(2026, 3, 1), {BatchLine(p, "10", "3", "B1")});
  // 9999 belongs to no bill kind. The run must answer false and name the type and the document in
  // its message, not skip the row and leave a wrong cost unnoticed.
  InsertRow("t_comProductOutBatchNo", {{"FTypeID", 9999}, {"FBillID", 1}, {"FListID", 1}, {"FBillDate", QDate(2026, 3, 2)},
                                       {"FStorehouseID", kStore}, {"FProductID", p}, {"FBatchNo1", "B1"}, {"FNumber", 1}});
  // Recalculate is spelled out here because it does not pass on the failure text. After the failed
  // run FAccFirstDate must still hold its value, which the last check reads.
  SetMarker(true);
  TqvStockAtDate s;
  QString failure;
  EXPECT_FALSE(GetStockAtDate(kStore, 0, QDate(2026, 12, 31), QString(), QString(), s, {}, &failure));
  EXPECT_EQ(failure, QStringLiteral("批次出库记录的单据类型9999不是出库单据（单据内码1）"));
  EXPECT_FALSE(Value("select FDatetimeValue from t_comParameters where FName='FAccFirstDate'").isNull());
}
}  // namespace
