// Batch stock tests before check and uncheck, and the cost-recalculation flags, against a fresh
// account set; every case runs inside a transaction rolled back at its end.
#include "qvBatchTests.h"
#include "qvCostFlags.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvRollbackSuite.h"
#include "qvUpdateData.h"

#include <gtest/gtest.h>

using namespace qvTestKit;

namespace {
// Documents and batch rows share this storehouse, so that the lines find their batch.
constexpr int kStore = 2;

// Starts each case with both negative stock switches off; a case turns on what it needs.
class BatchTestTest : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    DM()->FNoNegativeStock = false;
    DM()->FAskNegativeStock = false;
  }
  void TearDown() override {
    // The rollback restores rows only. These switches are members of a shared object and would
    // carry over into later suites.
    DM()->FNoNegativeStock = false;
    DM()->FAskNegativeStock = false;
    TqvRollbackSuite::TearDown();
  }
  // The date equals the one the cases give AddBatch, so a line and its batch row agree in both
  // number and date.
  static QVariantMap batchLine(int product, const QString& qty, const QString& batch) {
    QVariantMap l = Line(product, 1, qty, "1");
    l.insert("FBatchNo1", batch);
    l.insert("FKFDate", QDate(2026, 2, 1));
    return l;
  }
  // A purchase return of 5 of a batch that holds 3 (stored as -5).
  static int shortReturn(int& product) {
    product = AddProduct("奶酪", true);
    AddBatch(kStore, product, "R1", QDate(2026, 2, 1), 3);
    return StoreDocument(3015, {{"FStorehouseID", kStore}}, {batchLine(product, "5", "R1")});
  }
};

TEST_F(BatchTestTest, ReturnShortOfBatchStockIsRefusedAskedOrPassed) {
  int product = 0;
  // One document serves all five settings: 5 returned against 3 held is short by 2 each time, so
  // only the switches change the outcome.
  const int bill = shortReturn(product);
  int code = 123;
  // The last row turns both switches on and expects the result of forbidding alone: a warning, no
  // question, and a refusal.
  struct Case {
    bool forbid, ask;
    int answer;  // 0: no dialog expected
    bool passes;
  } cases[] = {{true, false, 0, false}, {false, true, mrYes, true}, {false, true, mrNo, false}, {false, false, 0, true},
               {true, true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("forbid %1 ask %2 answer %3").arg(c.forbid).arg(c.ask).arg(c.answer).toStdString());
    DM()->FNoNegativeStock = c.forbid;
    DM()->FAskNegativeStock = c.ask;
    TqvDialogScript dialogs;
    // Only a question needs a scripted answer; a forbidding case still shows one warning, which
    // offers nothing but OK.
    if (c.answer) dialogs.Answer(c.answer);
    EXPECT_EQ(CheckBatchOnCheck(3015, bill, code), c.passes);
    if (c.forbid) {
      ASSERT_EQ(dialogs.Count(), 1);
      EXPECT_EQ(dialogs.LastText(), "商品[奶酪]批次库存不足");
      EXPECT_EQ(dialogs.Shown()[0].type, mtWarning);
      EXPECT_EQ(dialogs.Shown()[0].buttons, mbOK);
    } else if (c.ask) {
      ASSERT_EQ(dialogs.Count(), 1);
      EXPECT_EQ(dialogs.LastText(), "商品[奶酪]批次库存不足,是否允许负批次库存继续执行?");
      EXPECT_EQ(dialogs.Shown()[0].buttons, mbYesNo);
      // With No as the default button, confirming without reading does not let the stock go
      // negative.
      EXPECT_EQ(dialogs.Shown()[0].defaultButton, mbNo);
    } else {
      EXPECT_EQ(dialogs.Count(), 0);
    }
  }
  EXPECT_EQ(code, 123);  // neither read nor written
  // Other kinds have no check-time test.
  DM()->FNoNegativeStock = true;
  TqvDialogScript dialogs;
  // The bill is still the short 3015 document; passing another kind is what makes the call
  // succeed, even with negative stock forbidden.
  EXPECT_TRUE(CheckBatchOnCheck(3002, bill, code));
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(BatchTestTest, MissingBatchRowIsShortAndEnoughStockPasses) {
  DM()->FNoNegativeStock = true;
  const int p = AddProduct("黄油", true);
  // No row is added for batch NONE, so even a need of 1 counts as short.
  const int noRow = StoreDocument(3015, {{"FStorehouseID", kStore}}, {batchLine(p, "1", "NONE")});
  // Needs 2 and gets a row of exactly 2: a balance that just covers the need passes. The row is
  // added after the document is stored, since stock counts as it stands when the check is made.
  const int covered = StoreDocument(3015, {{"FStorehouseID", kStore}}, {batchLine(p, "2", "OK")});
  AddBatch(kStore, p, "OK", QDate(2026, 2, 1), 2);
  TqvDialogScript dialogs;
  int code = 0;
  EXPECT_FALSE(CheckBatchOnCheck(3015, noRow, code));
  EXPECT_TRUE(CheckBatchOnCheck(3015, covered, code));
  // The single dialog belongs to the refused document; the covered one shows nothing.
  EXPECT_EQ(dialogs.Count(), 1);
}

TEST_F(BatchTestTest, UncheckOfAReceiptWhoseBatchWasIssuedIsTested) {
  DM()->FNoNegativeStock = true;
  const int p = AddProduct("面粉", true);
  struct Case {
    int billType;
  } cases[] = {{3002}, {3019}, {3021}, {3016}};  // the sales return takes back what it received
  for (const Case& c : cases) {
    SCOPED_TRACE(c.billType);
    // The batch number is the bill type, so each round has a batch of its own and the rows of
    // earlier rounds cannot cover its shortage.
    const int bill = StoreDocument(c.billType, {{"FStorehouseID", kStore}}, {batchLine(p, "4", QString::number(c.billType))});
    AddBatch(kStore, p, QString::number(c.billType), QDate(2026, 2, 1), 1);  // 3 of the 4 were issued meanwhile
    TqvDialogScript dialogs;
    int code = 0;
    // Taking back the receipt would remove 4 from a batch that holds 1.
    EXPECT_FALSE(CheckBatchOnUnCheck(c.billType, bill, code));
    EXPECT_EQ(dialogs.Count(), 1);
    // The same bill id passes under 3004, a kind with no batch test on uncheck.
    EXPECT_TRUE(CheckBatchOnUnCheck(3004, bill, code));
  }
}

TEST_F(BatchTestTest, FailingSelectionRefusesWithAMessage) {
  TqvDialogScript dialogs;
  // The tables do not exist, so the read fails. That has to refuse with a message, and must not
  // pass as a document with no short batch.
  EXPECT_FALSE(CheckBatchStock("t_no_such_form", "t_no_such_list", 1, -1));
  EXPECT_EQ(dialogs.Texts(), QStringList{BatchStockUnreadableMessage()});
}

// Inherits the switches being off, so in the failing-insert case no stock test can refuse before
// the flags are written.
class CostFlagTest : public BatchTestTest {
protected:
  static QStringList flags(int product) {
    // Rows gives one string per row with the columns joined by "|": type, period, earliest date.
    // The order by period keeps the list comparisons stable.
    return Rows("SELECT FTypeID, FPeriod, FLastDate FROM t_billcalflag WHERE FProductID = :p ORDER BY FPeriod", {{"p", product}});
  }
};

TEST_F(CostFlagTest, EarliestBillDateOfThePeriodIsKept) {
  const int p = AddProduct("白糖", false);
  const int on10 = StoreDocument(3022, {{"FBillDate", QDate(2026, 5, 10)}}, {Line(p, 1, "1")});
  // Two lines of the same product, yet the count rises by only one when this document is flagged.
  const int on20 = StoreDocument(3022, {{"FBillDate", QDate(2026, 5, 20)}}, {Line(p, 1, "1"), Line(p, 1, "2")});
  const int on3 = StoreDocument(3021, {{"FBillDate", QDate(2026, 5, 3)}}, {Line(p, 1, "1")});
  const int june = StoreDocument(3021, {{"FBillDate", QDate(2026, 6, 30)}}, {Line(p, 1, "1")});
  // Every write counts a change, also one that keeps the date: a cost run that read the flag
  // before must not clear it.
  const auto changes = [p] {
    return Rows("SELECT FPeriod, FChangeCount FROM t_billcalflag WHERE FProductID = :p ORDER BY FPeriod", {{"p", p}});
  };
  ASSERT_TRUE(SetCostCalcFlag(3022, on10));
  EXPECT_EQ(flags(p), QStringList{"0|202605|2026-05-10"});
  EXPECT_EQ(changes(), QStringList{"202605|1"});
  // 20 May is later than the stored 10 May, so the date stays while the count goes from 1 to 2.
  ASSERT_TRUE(SetCostCalcFlag(3022, on20));
  EXPECT_EQ(flags(p), QStringList{"0|202605|2026-05-10"});
  EXPECT_EQ(changes(), QStringList{"202605|2"});
  // 3 May is earlier and replaces the date, raising the count to 3. It comes from another kind,
  // yet lands in the same row. The June document opens a row of its own with count 1.
  ASSERT_TRUE(SetCostCalcFlag(3021, on3));
  ASSERT_TRUE(SetCostCalcFlag(3021, june));
  EXPECT_EQ(flags(p), (QStringList{"0|202605|2026-05-03", "0|202606|2026-06-30"}));
  EXPECT_EQ(changes(), (QStringList{"202605|3", "202606|1"}));
}

TEST_F(CostFlagTest, WhichKindsFlag) {
  const int part = AddProduct("配件", false);
  const int kit = AddProduct("整机", false);
  const int adjusted = AddProduct("调价品", false);
  const int ordered = AddProduct("订货品", false);
  // The kit appears only in the header and the part only in a line, so finding both flagged proves
  // that both places are read.
  const int assembly = StoreDocument(3025, {{"FProductID", kit}, {"FBillDate", QDate(2026, 4, 2)}}, {Line(part, 1, "1")});
  const int adjustment = StoreDocument(3043, {{"FBillDate", QDate(2026, 4, 2)}}, {Line(adjusted, 1, "1")});
  const int order = StoreDocument(3001, {{"FBillDate", QDate(2026, 4, 2)}}, {Line(ordered, 1, "1")});
  ASSERT_TRUE(SetCostCalcFlag(3025, assembly));
  ASSERT_TRUE(SetCostCalcFlag(3043, adjustment));
  // From here on there is nothing to flag, and each call must still return true: false would make
  // a check or uncheck fail with code 9.
  ASSERT_TRUE(SetCostCalcFlag(3001, order));
  ASSERT_TRUE(SetCostCalcFlag(3003, order));
  ASSERT_TRUE(SetCostCalcFlag(3031, order));  // a stock kind without tables flags nothing
  ASSERT_TRUE(SetCostCalcFlag(3022, 987654));  // no such document
  EXPECT_EQ(flags(kit).size(), 1);  // the assembly's own product too
  EXPECT_EQ(flags(part).size(), 1);
  EXPECT_EQ(flags(adjusted).size(), 1);
  // This product is only in the order, so the empty list covers the calls for 3001, 3003 and 3031
  // together.
  EXPECT_TRUE(flags(ordered).isEmpty());
}

TEST_F(CostFlagTest, FailingFlagInsertFailsCheckAndUncheckWithCode9) {
  const int p = AddProduct("失败品", false);
  const int bill = StoreDocument(3022, {}, {Line(p, 1, "1")});
  // A temporary table of the same name hides the real one for this session; it lacks the columns.
  Exec("CREATE TEMPORARY TABLE t_billcalflag (x INT)");
  int code = 0;
  EXPECT_FALSE(SetCostCalcFlag(3022, bill));
  EXPECT_FALSE(UpdateDataOnCheck(3022, bill, "t_LossGainForm", code));
  // The check entered with 0 and the uncheck below enters with -1; both must end at 9.
  EXPECT_EQ(code, 9);
  // Stored checked, so that the uncheck has effects to take back.
  Exec("UPDATE t_LossGainForm SET FIsChecked = 1 WHERE FID = :b", {{"b", bill}});
  EXPECT_FALSE(UpdateDataOnUnCheck(3022, bill, "t_LossGainForm", code));
  EXPECT_EQ(code, 9);
  // TEMPORARY keeps the statement off the real table and, in MySQL and MariaDB, avoids the
  // implicit commit of a plain DROP TABLE, which would end the suite's transaction. The tests
  // above are EXPECT, so this line is reached even when one of them fails.
  Exec("DROP TEMPORARY TABLE t_billcalflag");
  // Stock is still 0 because both calls stopped at the flags, before their effect chains ran.
  EXPECT_EQ(Number("SELECT FCurStock FROM t_comProducts WHERE FID = :p", {{"p", p}}).toShortString(), "0");
}
}  // namespace
