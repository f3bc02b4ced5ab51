// Stock, storehouse balance, batch and price effects against a fresh account set; every case runs
// inside a transaction that is rolled back at its end.
#include "qvDocumentTestKit.h"
#include "qvRollbackSuite.h"
#include "qvStockEffects.h"

#include <gtest/gtest.h>

using namespace qvTestKit;

namespace {
// Storehouse of most documents below; the expected balance strings spell it out as "7|...", so
// changing it means changing those literals too.
constexpr int kStore = 7;

// Read helpers return one string per row with the columns joined by '|', a NULL column showing as
// '~' and an empty one as nothing. So "12|~|5" and "12||5" differ, and some cases below depend on
// that difference.
class StockTest : public TqvRollbackSuite {
protected:
  static QString stock(int product) {
    return Number(QStringLiteral("SELECT FCurStock FROM t_comProducts WHERE FID = :p"), {{"p", product}}).toShortString();
  }
  static QStringList balances(int product) {
    // Ordering by storehouse fixes the sequence of the expected lists: the row of storehouse 0
    // comes before that of 7.
    return Rows(QStringLiteral("SELECT FStorehouseID, FNumber FROM t_Balance WHERE FProductID = :p ORDER BY FStorehouseID"),
                {{"p", product}});
  }
  static QStringList batches(int product) {
    // The id comes first so that a case can tell a batch row that was reused from one that was
    // made anew; ordering by it gives creation order.
    return Rows(QStringLiteral("SELECT FID, FBatchNo1, FNumber FROM t_comProductBatchNo WHERE FProductID = :p ORDER BY FID"),
                {{"p", product}});
  }
  static QStringList issues(int bill) {
    // Ordered by id, so the list also shows the sequence in which the batches were drawn on, not
    // just the quantities.
    return Rows(QStringLiteral("SELECT FFromID, FListID, FBatchNo1, FNumber FROM t_comProductOutBatchNo "
                               "WHERE FBillID = :b ORDER BY FID"),
                {{"b", bill}});
  }
  // A loss (3022, issue from the header's storehouse) of the given lines.
  static int loss(const QList<QVariantMap>& lines) {
    return StoreDocument(3022, {{"FStorehouseID", kStore}}, lines);
  }
  // A sign of -1 takes the quantities out of the batches and writes issue rows; 1 gives back what
  // those rows record. The cases rely on calling them in that order for one bill.
  static bool issue(int bill, int sign) {
    return IssueBatchStock(3022, TqvIssueSource::HeaderStorehouse, "t_LossGainForm", "t_LossGainList", bill, sign,
                           "FStorehouseID", "FProductID", "FID", "FNumber");
  }
  static QVariantMap batchLine(int product, const QString& qty, const QString& batch, const QVariant& kfDate) {
    // Unit 1 at price 2 throughout, which is where the amounts expected of batch lines come from.
    QVariantMap l = Line(product, 1, qty, "2");
    l.insert("FBatchNo1", batch);
    l.insert("FKFDate", kfDate);
    return l;
  }

};

// Each case stores a quantity of 2 in another unit and checks how far the stock moves: 2 x 12 = 24
// for unit 2, 2 for unit 4, which counts as ratio 1 without a row, and 0 for unit 3, whose row
// exists but has no ratio.
TEST_F(StockTest, BaseQuantityFollowsTheUnitRow) {
  // Unit 2 holds 12 base units; unit 3 has a row with an empty ratio; unit 4 has no row.
  const int p = AddProduct("箱装", false, {{1, 1}, {2, 12}, {3, QVariant()}});
  struct Case {
    int unit;
    const char* moved;
  } cases[] = {{2, "24"}, {4, "2"}, {3, "0"}, {1, "2"}};
  // The product is shared by all the cases, so its stock carries over from one to the next; only
  // the difference around each call is compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const int bill = StoreDocument(3021, {{"FStorehouseID", kStore}}, {Line(p, c.unit, "2")});
    const QString before = stock(p);
    ASSERT_TRUE(UpdateProductStock("t_LossGainList", bill, 1, "FFormID", "FProductID", "FNumber"));
    // Subtracting as decimals and comparing the short text avoids any floating-point rounding.
    EXPECT_EQ((TqvDecimal::fromString(stock(p)) - TqvDecimal::fromString(before)).toShortString(), c.moved);
  }
}

// Covers how lines gather into balance rows: per product and storehouse, whatever the number of
// lines, with an empty storehouse counted as storehouse 0.
TEST_F(StockTest, TwoLinesOfOneProductMakeOneBalanceRowAndEmptyStorehouseIsZero) {
  const int p = AddProduct("螺丝", false);
  const int bill = StoreDocument(3021, {{"FStorehouseID", kStore}}, {Line(p, 1, "2"), Line(p, 1, "3")});
  ASSERT_TRUE(UpdateStoreBalance("t_LossGainForm", "t_LossGainList", bill, 1, "FStorehouseID", "FProductID", "FID", "FNumber"));
  // 2 + 3 from the two lines land in one row of storehouse 7.
  EXPECT_EQ(balances(p), QStringList{"7|5"});
  ASSERT_TRUE(UpdateStoreBalance("t_LossGainForm", "t_LossGainList", bill, -1, "FStorehouseID", "FProductID", "FID", "FNumber"));
  // Reversing lowers the row to 0 and keeps it; it is not deleted.
  EXPECT_EQ(balances(p), QStringList{"7|0"});
  // A row whose number is empty moves from 0.
  Exec(QStringLiteral("UPDATE t_Balance SET FNumber = NULL WHERE FProductID = :p"), {{"p", p}});
  ASSERT_TRUE(UpdateStoreBalance("t_LossGainForm", "t_LossGainList", bill, 1, "FStorehouseID", "FProductID", "FID", "FNumber"));
  // In SQL, NULL + 5 is NULL, so 5 here shows that the empty number was read as 0 before adding.
  EXPECT_EQ(balances(p), QStringList{"7|5"});
  // Brings storehouse 7 back to 0, which the "7|0" expected after the next document depends on.
  ASSERT_TRUE(UpdateStoreBalance("t_LossGainForm", "t_LossGainList", bill, -1, "FStorehouseID", "FProductID", "FID", "FNumber"));

  // The header has a null storehouse, so its 4 units must go to a row of their own and leave
  // storehouse 7 as it was.
  const int noStore = StoreDocument(3021, {{"FStorehouseID", QVariant()}}, {Line(p, 1, "4")});
  ASSERT_TRUE(UpdateStoreBalance("t_LossGainForm", "t_LossGainList", noStore, 1, "FStorehouseID", "FProductID", "FID", "FNumber"));
  EXPECT_EQ(balances(p), (QStringList{"0|4", "7|0"}));

  // The single-table form fills the batch columns of the rows it makes.
  const int p2 = AddProduct("垫片", false);
  // This document has no lines: storehouse, product and the quantity 6 all stand in the header
  // row, which the single-table call reads directly.
  const int assembly = StoreDocument(3025, {{"FStorehouseID", 3}, {"FProductID", p2}, {"FUnitID", 1}, {"FNumber", 6}});
  ASSERT_TRUE(UpdateStoreBalanceOfTable("t_AssemblyForm", assembly, 1, "FStorehouseID", "FProductID", "FID", "FNumber"));
  // The three batch columns must be empty strings; a NULL would show as '~' instead.
  EXPECT_EQ(Rows("SELECT FNumber, FBatchNo1, FBatchNo2, FBatchNo3 FROM t_Balance WHERE FProductID = :p", {{"p", p2}}),
            QStringList{"6|||"});
}

// Walks one receipt forward, back and forward again to show that the batch row found by its key is
// reused each time, and then repeats the key match against a stored NULL.
TEST_F(StockTest, ReceiptReusesItsBatchRowAndNullBatchColumnsMatchEmpty) {
  const int p = AddProduct("奶粉", true);
  const int plain = AddProduct("散装", false);
  QVariantMap l = batchLine(p, "3", "", QVariant());
  // Replaces the '' that batchLine put in, so that this line and the next differ only in null
  // against empty.
  l.insert("FBatchNo1", QVariant());  // null batch number
  const int bill = StoreDocument(3021, {{"FStorehouseID", kStore}},
                                 {l, batchLine(p, "2", "", QVariant()), batchLine(p, "0", "Z", QVariant()),
                                  batchLine(plain, "5", "A", QVariant())});
  // The same bill is received and reversed through this one call, so only the sign changes between
  // the steps.
  auto receive = [&](int sign) {
    return AddBatchStock("t_LossGainForm", "t_LossGainList", bill, sign, "FStorehouseID", "FProductID", "FID", "FNumber",
                         "FTobeDiscountAmount");
  };
  ASSERT_TRUE(receive(1));
  const QStringList first = batches(p);
  // An ASSERT, because first[0] is read right after and must exist.
  ASSERT_EQ(first.size(), 1);  // null and '' are one key; the 0 line and the plain product make none
  EXPECT_TRUE(first[0].endsWith("||5")) << first[0].toStdString();
  // Both lines add up in the amount as well: 3 x 2 + 2 x 2 = 10.
  EXPECT_EQ(Number("SELECT FAmount FROM t_comProductBatchNo WHERE FProductID = :p", {{"p", p}}).toShortString(), "10");
  EXPECT_TRUE(batches(plain).isEmpty());

  ASSERT_TRUE(receive(-1));
  // The id is kept as text to build the next expectations; finding it again proves that no second
  // row was made.
  const QString id = first[0].section('|', 0, 0);
  EXPECT_EQ(batches(p), QStringList{id + "||0"});  // lowered, not deleted
  ASSERT_TRUE(receive(1));
  EXPECT_EQ(batches(p), QStringList{id + "||5"});

  // A stored row with a null batch number is the same key as a line with ''.
  const int q = AddProduct("米", true);
  // The batch starts with 1 unit and has the same date as the line below, leaving the batch number
  // as the only thing that could keep the two apart.
  const int stored = AddBatch(kStore, q, "", QDate(2026, 1, 5), 1);
  Exec("UPDATE t_comProductBatchNo SET FBatchNo1 = NULL WHERE FID = :f", {{"f", stored}});
  const int bill2 = StoreDocument(3021, {{"FStorehouseID", kStore}}, {batchLine(q, "4", "", QDate(2026, 1, 5))});
  ASSERT_TRUE(AddBatchStock("t_LossGainForm", "t_LossGainList", bill2, 1, "FStorehouseID", "FProductID", "FID",
                            "FNumber", "FTobeDiscountAmount"));
  // 1 + 4 = 5 on the stored row, and '~' shows that its batch number is still NULL: the receipt
  // changes the quantity and does not rewrite the key.
  EXPECT_EQ(batches(q), QStringList{QString::number(stored) + "|~|5"});
}

// One line of 10 is spread over three batches: 4 from its own, then by date 5 from January and the
// last 1 from May, which keeps 6.
TEST_F(StockTest, IssueTakesOwnBatchThenOthersByProductionDate) {
  const int p = AddProduct("药片", true);
  // The batches are created in the order own, later, earlier, so that drawing by id instead of by
  // date would give a different result.
  const int own = AddBatch(kStore, p, "OWN", QDate(2026, 3, 1), 4);
  const int later = AddBatch(kStore, p, "LATE", QDate(2026, 5, 1), 7);
  const int earlier = AddBatch(kStore, p, "EARLY", QDate(2026, 1, 1), 5);
  // The oldest date and plenty of stock, but in storehouse 8: it would be drawn on first if the
  // storehouse were not part of the search.
  AddBatch(kStore + 1, p, "ELSEWHERE", QDate(2025, 1, 1), 50);
  const int bill = loss({batchLine(p, "10", "OWN", QDate(2026, 3, 1))});
  // The bill has a single line, so this is the id that all three issue rows must carry.
  const int line = Value("SELECT FID FROM t_LossGainList WHERE FFormID = :b", {{"b", bill}}).toInt();

  ASSERT_TRUE(issue(bill, -1));
  const QString l = QString::number(line);
  EXPECT_EQ(issues(bill), (QStringList{QString::number(own) + "|" + l + "|OWN|4",
                                       QString::number(earlier) + "|" + l + "|EARLY|5",
                                       QString::number(later) + "|" + l + "|LATE|1"}));
  // In id order this reads own, later, earlier: 4 - 4, 7 - 1 and 5 - 5.
  EXPECT_EQ(Rows("SELECT FNumber FROM t_comProductBatchNo WHERE FID IN (:a,:b,:c) ORDER BY FID",
                 {{"a", own}, {"b", later}, {"c", earlier}}),
            (QStringList{"0", "6", "0"}));
  // The issue rows are written with price and amount 0 and with the document kind's type row.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM t_comProductOutBatchNo WHERE FBillID = :b AND FTypeID = :t AND FPrice = 0 AND FAmount = 0",
                  {{"b", bill}, {"t", TypeRowOf(3022)}}).toInt(),
            3);

  // Giving back restores every batch and removes the document's issue rows.
  ASSERT_TRUE(issue(bill, 1));
  EXPECT_EQ(Rows("SELECT FNumber FROM t_comProductBatchNo WHERE FID IN (:a,:b,:c) ORDER BY FID",
                 {{"a", own}, {"b", later}, {"c", earlier}}),
            (QStringList{"4", "7", "5"}));
  EXPECT_TRUE(issues(bill).isEmpty());
}

// Checks that the lines of one bill share a running remainder. A goes 3, 1, 0, -2 and B goes 4, 0,
// so no unit is handed out twice.
TEST_F(StockTest, LinesOfOneProductDrawInTurnOnWhatEarlierLinesLeft) {
  const int p = AddProduct("滤芯", true);
  const int a = AddBatch(kStore, p, "A", QDate(2026, 1, 1), 3);
  const int b = AddBatch(kStore, p, "B", QDate(2026, 2, 1), 4);
  // The second line finds its own batch and then A's last unit; the third finds nothing left and
  // takes its shortfall from its own batch A, which goes negative.
  const int bill = loss({batchLine(p, "2", "A", QDate(2026, 1, 1)), batchLine(p, "5", "B", QDate(2026, 2, 1)),
                         batchLine(p, "2", "A", QDate(2026, 1, 1))});
  // Sorted by FSID, so that lines[0] to lines[2] match the order in which the lines were passed
  // in.
  const QStringList lines = Rows("SELECT FID FROM t_LossGainList WHERE FFormID = :b ORDER BY FSID", {{"b", bill}});
  ASSERT_TRUE(issue(bill, -1));
  const QString A = QString::number(a), B = QString::number(b);
  // Four rows for three lines: the second line has two, its own batch B first and then A. The
  // shortfall of the third line is an issue row like the others.
  EXPECT_EQ(issues(bill), (QStringList{A + "|" + lines[0] + "|A|2", B + "|" + lines[1] + "|B|4", A + "|" + lines[1] + "|A|1",
                                       A + "|" + lines[2] + "|A|2"}));
  EXPECT_EQ(batches(p), (QStringList{A + "|A|-2", B + "|B|0"}));
  ASSERT_TRUE(issue(bill, 1));
  // The rows of A hold 2 + 1 + 2 = 5, so -2 + 5 gives back the original 3; B returns from 0 to 4.
  EXPECT_EQ(batches(p), (QStringList{A + "|A|3", B + "|B|4"}));
}

// What no batch can cover is still issued, charged to the line's own batch. Of the 5 asked for,
// OLD gives 2 and the remaining 3 take NEW to -3.
TEST_F(StockTest, ShortfallLeavesTheOwnBatchNegative) {
  const int p = AddProduct("胶水", true);
  const int other = AddBatch(kStore, p, "OLD", QDate(2026, 1, 1), 2);
  // The own batch does not exist yet: it is created with the shortfall, its id read back.
  const int bill = loss({batchLine(p, "5", "NEW", QDate(2026, 4, 1))});
  ASSERT_TRUE(issue(bill, -1));
  const int created = Value("SELECT FID FROM t_comProductBatchNo WHERE FProductID = :p AND FBatchNo1 = 'NEW'", {{"p", p}}).toInt();
  // The id goes into the expectations below, so the case stops here if the batch was not created.
  ASSERT_GT(created, 0);
  EXPECT_EQ(batches(p), (QStringList{QString::number(other) + "|OLD|0", QString::number(created) + "|NEW|-3"}));
  // The shortfall comes last and names the new row's id, so giving the bill back can find the
  // batch to raise.
  EXPECT_EQ(Rows("SELECT FFromID, FNumber FROM t_comProductOutBatchNo WHERE FBillID = :b ORDER BY FID", {{"b", bill}}),
            (QStringList{QString::number(other) + "|2", QString::number(created) + "|3"}));

  // An existing own batch at 0 takes the shortfall and goes negative.
  const int bill2 = loss({batchLine(p, "1", "OLD", QDate(2026, 1, 1))});
  ASSERT_TRUE(issue(bill2, -1));
  // OLD stood at 0 and ends at -1, while NEW stays at -3: a batch below 0 has nothing to offer to
  // another line.
  EXPECT_EQ(batches(p), (QStringList{QString::number(other) + "|OLD|-1", QString::number(created) + "|NEW|-3"}));

  // Lines of 0 or below and products without batches take nothing.
  const int plain = AddProduct("散货", false);
  // One line has quantity 0; the other has a quantity, but its product does not keep batches.
  const int bill3 = loss({batchLine(p, "0", "OLD", QDate(2026, 1, 1)), batchLine(plain, "3", "", QVariant())});
  ASSERT_TRUE(issue(bill3, -1));
  EXPECT_TRUE(issues(bill3).isEmpty());
}

// Three lines fall short in one bill, two of them on a batch that has no row when the issue
// starts. They must end in one new row, not one each.
TEST_F(StockTest, ShortfallsOfOneKeyShareTheOwnBatchRowTheFirstOneCreated) {
  const int p = AddProduct("墨盒", true);
  const int zero = AddBatch(kStore, p, "ZERO", QDate(2026, 1, 1), 0);
  // Line 1 falls short on ZERO (a row at 0); lines 2 and 3 on NEW, which has no row yet: line 2
  // creates it with its shortfall, line 3 adds its own to that row (the batch text compares as
  // the database compares it, case aside).
  const int bill = loss({batchLine(p, "1", "ZERO", QDate(2026, 1, 1)), batchLine(p, "2", "NEW", QDate(2026, 4, 1)),
                         batchLine(p, "3", "new", QDate(2026, 4, 1))});
  const QStringList lines = Rows("SELECT FID FROM t_LossGainList WHERE FFormID = :b ORDER BY FSID", {{"b", bill}});
  ASSERT_TRUE(issue(bill, -1));
  // Selected by the spelling of the second line, which is the one that created the row.
  const QString created =
      Value("SELECT FID FROM t_comProductBatchNo WHERE FProductID = :p AND FBatchNo1 = 'NEW'", {{"p", p}}).toString();
  // 0 - 1 for ZERO, and -2 - 3 = -5 for the row the two other lines share.
  EXPECT_EQ(batches(p), (QStringList{QString::number(zero) + "|ZERO|-1", created + "|NEW|-5"}));
  // The third issue row points to the shared batch but keeps the text of its own line, "new".
  EXPECT_EQ(issues(bill), (QStringList{QString::number(zero) + "|" + lines[0] + "|ZERO|1", created + "|" + lines[1] + "|NEW|2",
                                       created + "|" + lines[2] + "|new|3"}));
  ASSERT_TRUE(issue(bill, 1));
  // Giving back adds 2 + 3 to -5. The row created for the shortfall remains, at 0.
  EXPECT_EQ(batches(p), (QStringList{QString::number(zero) + "|ZERO|0", created + "|NEW|0"}));
}

// Guards the number of round trips: issuing a bill of 40 lines must send exactly as many
// statements as one of 2, so no query may run per line or per batch.
TEST_F(StockTest, IssueSendsAsManyStatementsForManyLinesAsForFew) {
  // Every line draws on two batches of its own product.
  const auto questions = [] {
    // QUESTIONS counts the statements the client has sent in this session, so it must be read on
    // the connection that does the issuing. Reading it counts too, but equally in both runs.
    return Value("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'").toInt();
  };
  const auto statementsOf = [&](int lineCount) {
    QList<QVariantMap> lines;
    for (int i = 0; i < lineCount; ++i) {
      // The line count is part of the name, which keeps the products of the two runs apart.
      const int p = AddProduct(QStringLiteral("计数%1_%2").arg(lineCount).arg(i), true);
      AddBatch(kStore, p, "A", QDate(2026, 1, 1), 1);
      AddBatch(kStore, p, "B", QDate(2026, 2, 1), 5);
      // 3 units against batches of 1 and 5: one from A and two from B, hence two issue rows per
      // line.
      lines << batchLine(p, "3", "A", QDate(2026, 1, 1));
    }
    const int bill = loss(lines);
    // Read after the products, batches and bill are stored, so that the setup is not counted.
    const int before = questions();
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
    // lambda returns an int.
    EXPECT_TRUE(issue(bill, -1));
    const int sent = questions() - before;
    // Runs after the difference has been taken and so does not add to it; it confirms that the
    // work really grew with the lines.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM t_comProductOutBatchNo WHERE FBillID = :b", {{"b", bill}}).toInt(), 2 * lineCount);
    return sent;
  };
  // 40 lines write 80 issue rows and 2 lines write 4, with the same number of statements.
  EXPECT_EQ(statementsOf(40), statementsOf(2));
}

// The same batch number exists in storehouses 3 and 4, with 4 units each. Lines naming different
// storehouses in one bill must keep separate remainders.
TEST_F(StockTest, OneDocumentIssuesFromTheBatchesOfEveryLineStorehouse) {
  const int part = AddProduct("螺母", true);
  const int inStore3 = AddBatch(3, part, "A", QVariant(), 4);
  const int inStore4 = AddBatch(4, part, "A", QVariant(), 4);
  QVariantMap from3 = batchLine(part, "3", "A", QVariant()), from4 = batchLine(part, "1", "A", QVariant());
  from3.insert("FStorehouseID", 3);
  from4.insert("FStorehouseID", 4);
  // A second line for storehouse 3, asking for 2 after the first one took 3 of the 4.
  QVariantMap again3 = from3;
  again3.insert("FNumber", 2);
  const int assembly = StoreDocument(3025, {{"FStorehouseID", 5}, {"FProductID", AddProduct("成品", true)}, {"FUnitID", 1},
                                            {"FNumber", 1}},
                                     {from3, from4, again3});
  ASSERT_TRUE(IssueBatchStock(3025, TqvIssueSource::LineStorehouse, "t_AssemblyForm", "t_AssemblyList", assembly, -1,
                              "FStorehouseID", "FProductID", "FID", "FNumber"));
  // The third line finds one unit left in storehouse 3 and takes its shortfall there.
  EXPECT_EQ(batches(part), (QStringList{QString::number(inStore3) + "|A|-1", QString::number(inStore4) + "|A|3"}));
  // The third line leaves two rows on one batch: the unit that was left and the unit it fell short
  // by. They are not merged.
  EXPECT_EQ(Rows("SELECT FFromID, FStorehouseID, FNumber FROM t_comProductOutBatchNo WHERE FBillID = :b ORDER BY FID",
                 {{"b", assembly}}),
            (QStringList{QString::number(inStore3) + "|3|3", QString::number(inStore4) + "|4|1", QString::number(inStore3) + "|3|1",
                         QString::number(inStore3) + "|3|1"}));
}

// The issue source decides what leaves stock: the lines from their own storehouses for an
// assembly, the header's own product for a disassembly.
TEST_F(StockTest, AssemblyIssuesFromLineStorehousesAndDisassemblyFromItsHeader) {
  const int part = AddProduct("零件", true);
  const int kit = AddProduct("套件", true);
  const int inStore3 = AddBatch(3, part, "A", QVariant(), 10);
  const int inStore4 = AddBatch(4, part, "A", QVariant(), 10);
  AddBatch(kStore, kit, "K", QVariant(), 5);
  QVariantMap line = batchLine(part, "2", "A", QVariant());
  // Differs from the header's storehouse 3, where the part is in stock as well, so a mix-up of the
  // two would show.
  line.insert("FStorehouseID", 4);
  const int assembly = StoreDocument(3025, {{"FStorehouseID", 3}, {"FProductID", kit}, {"FUnitID", 1}, {"FNumber", 1}}, {line});
  ASSERT_TRUE(IssueBatchStock(3025, TqvIssueSource::LineStorehouse, "t_AssemblyForm", "t_AssemblyList", assembly, -1,
                              "FStorehouseID", "FProductID", "FID", "FNumber"));
  // Storehouse 3 keeps its 10; storehouse 4 drops by the line's 2 to 8.
  EXPECT_EQ(Rows("SELECT FID, FNumber FROM t_comProductBatchNo WHERE FID IN (:a,:b) ORDER BY FID", {{"a", inStore3}, {"b", inStore4}}),
            (QStringList{QString::number(inStore3) + "|10", QString::number(inStore4) + "|8"}));

  // Here the header names the kit, its batch K and quantity 2, while the line names a part that
  // must not be issued.
  const int disassembly = StoreDocument(3026, {{"FStorehouseID", kStore}, {"FProductID", kit}, {"FUnitID", 1},
                                               {"FNumber", 2}, {"FBatchNo1", "K"}},
                                        {batchLine(part, "9", "A", QVariant())});
  ASSERT_TRUE(IssueBatchStock(3026, TqvIssueSource::HeaderRow, "t_AssemblyForm", "t_AssemblyList", disassembly, -1,
                              "FStorehouseID", "FProductID", "FID", "FNumber"));
  // The only row is for the kit, with list id 0 because it comes from the header and not from a
  // line.
  EXPECT_EQ(Rows("SELECT FProductID, FListID, FNumber FROM t_comProductOutBatchNo WHERE FBillID = :b", {{"b", disassembly}}),
            QStringList{QString::number(kit) + "|0|2"});
}

// Follows the type code on issue rows: written from the document kind when the header has none,
// not required to match when giving back, and needed for a kind to be issued at all.
TEST_F(StockTest, IssueRowsCarryTheKindsTypeCodeAndAKindTheCostingCannotPlaceIsRefused) {
  const int p = AddProduct("编码品", true);
  const int batch = AddBatch(kStore, p, "A", QVariant(), 8);
  const auto issueOf = [](int billType, const QString& header, const QString& lines, int bill, int sign) {
    return IssueBatchStock(billType, TqvIssueSource::HeaderStorehouse, header, lines, bill, sign, "FStorehouseID", "FProductID",
                           "FID", "FNumber");
  };
  // A sale whose header names no type row (older data): its rows carry the sale's own.
  const int sale = StoreDocument(3004, {{"FStorehouseID", kStore}, {"FTypeID", QVariant()}}, {batchLine(p, "3", "A", QVariant())});
  ASSERT_TRUE(issueOf(3004, "t_SaleOutForm", "t_SaleOutList", sale, -1));
  EXPECT_EQ(Rows("SELECT FTypeID, FNumber + 0 FROM t_comProductOutBatchNo WHERE FProductID = :p", {{"p", p}}),
            QStringList{QString::number(TypeRowOf(3004)) + "|3"});
  // A row an older check wrote with code 0 (it took 2 more) is given back with the others.
  InsertRow("t_comProductOutBatchNo", {{"FFromID", batch}, {"FTypeID", 0}, {"FBillID", sale}, {"FListID", 1},
                                       {"FStorehouseID", kStore}, {"FProductID", p}, {"FBatchNo1", "A"}, {"FNumber", 2}});
  // Puts the batch where that row would have left it: 8 - 3 - 2 = 3.
  Exec("UPDATE t_comProductBatchNo SET FNumber = FNumber - 2 WHERE FID = :b", {{"b", batch}});
  ASSERT_TRUE(issueOf(3004, "t_SaleOutForm", "t_SaleOutList", sale, 1));
  // Both rows are given back, 3 + 3 + 2 = 8, although their type codes differ.
  EXPECT_EQ(batches(p), QStringList{QString::number(batch) + "|A|8"});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM t_comProductOutBatchNo WHERE FProductID = :p", {{"p", p}}).toInt(), 0);

  // A purchase issues no batches the cost calculation could place: refused, nothing taken.
  const int purchase = StoreDocument(3002, {{"FStorehouseID", kStore}}, {batchLine(p, "1", "A", QVariant())});
  EXPECT_FALSE(issueOf(3002, "t_PurForm", "t_PurList", purchase, -1));
  // The refusal comes before any change: the batch still holds 8 and no issue row exists.
  EXPECT_EQ(batches(p), QStringList{QString::number(batch) + "|A|8"});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM t_comProductOutBatchNo WHERE FProductID = :p", {{"p", p}}).toInt(), 0);
}

// The last price is chosen per product and unit: among several lines of a unit the highest FSID
// decides, and a price of 0 does not become a last price.
TEST_F(StockTest, LastAndClientPricesTakeTheLastNonZeroLine) {
  const int p = AddProduct("茶叶", false, {{1, 1}, {2, 10}});
  const int client = AddClient("老客户");
  // Two lines of unit 1 (the later one by FSID wins), one of unit 2 at price 0.
  QVariantMap first = Line(p, 1, "1", "8");
  first.insert("FSID", 2);
  QVariantMap second = Line(p, 1, "3", "9");
  second.insert("FSID", 5);
  // The line with FSID 5 is passed before the one with FSID 2, so that the order of storing cannot
  // be what picks the winner.
  const int bill = StoreDocument(3004, {{"FClientID", client}, {"FStorehouseID", kStore}},
                                 {second, first, Line(p, 2, "4", "0")});
  // The two signs serve the in and the out price, so both are called before the row is checked; 0
  // is neither and is refused.
  ASSERT_TRUE(UpdateLastPrice("t_SaleOutList", bill, -1, "FFormID"));
  ASSERT_TRUE(UpdateLastPrice("t_SaleOutList", bill, 1, "FFormID"));
  EXPECT_FALSE(UpdateLastPrice("t_SaleOutList", bill, 0, "FFormID"));
  // Unit 1 shows 9 in both columns and has an out date. Unit 2 sold only at 0 and keeps its zeros
  // and an empty date.
  EXPECT_EQ(Rows("SELECT FUnitID, FLastInPrice, FLastOutPrice, FLastOutDate IS NULL FROM t_comProductUnit "
                 "WHERE FProductID = :p ORDER BY FUnitID", {{"p", p}}),
            (QStringList{"1|9|9|0", "2|0|0|1"}));

  ASSERT_TRUE(UpdateClientPrice("t_SaleOutForm", "t_SaleOutList", bill, "FClientID", "FProductID", "FID", "FNumber",
                                "FPrice", "FAmount"));
  // Unit 1 takes quantity, price and amount from the winning line alone, 3 x 9 = 27; the other
  // line's 1 x 8 is not added.
  EXPECT_EQ(Rows("SELECT FUnitID, FNumber, FPrice, FAmount, FDate IS NULL FROM t_comProductsPrice "
                 "WHERE FClientID = :c AND FProductID = :p ORDER BY FUnitID", {{"c", client}, {"p", p}}),
            (QStringList{"1|3|9|27|0", "2|0|0|0|1"}));  // the price-0 unit still gets its row
}

// Table and column names cannot be bound as query parameters, so the functions check them and
// return false for anything but a plain identifier.
TEST_F(StockTest, NamesThatAreNotPlainIdentifiersAreRefused) {
  EXPECT_FALSE(UpdateProductStock("t_LossGainList; drop table x", 1, 1, "FFormID", "FProductID", "FNumber"));
  // One bad column name is enough for a refusal, even when both table names are fine.
  EXPECT_FALSE(UpdateStoreBalance("t_LossGainForm", "t_LossGainList", 1, 1, "FStore`ID", "FProductID", "FID", "FNumber"));
  // Surrounding blanks are trimmed, as callers pass "t_VoucherForm "-style names.
  EXPECT_TRUE(UpdateProductStock(" t_LossGainList ", 1, 1, "FFormID", "FProductID", "FNumber"));
}
}  // namespace
