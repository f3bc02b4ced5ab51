// Checking and unchecking through the chains, table-driven over every bill type with a chain:
// check then uncheck restores stock, balances, batches, client amounts, cash and completion; a
// second check applies once; each step forced to fail (by a trigger that raises on its target
// while @qv_fail names it) gives its code. Every case runs inside a transaction rolled back at its
// end. The chain data is also compared, in written form, with a golden text.
#include "qvDocumentTestKit.h"
#include "qvEffectChainText.h"
#include "catalogue/qvBillKinds.h"
#include "qvEffectInterpreter.h"
#include "qvGolden.h"
#include "qvRollbackSuite.h"
#include "qvUpdateData.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace qvTestKit;

namespace {
// richDocument writes this id into its link fields and RestartCase inserts the target rows under
// it, so one number links a document of any type to whatever its chain completes.
constexpr int kLinked = 900001;  // the completion target rows of every kind share this id
// Stock leaves from kStore, where batch B1 lies; kInStore is only the receiving side of a
// transfer. The expected texts such as "5|-12" and "6|12" spell these ids out, so they change
// together.
constexpr int kStore = 5, kInStore = 6;

// What forces one step to fail: a trigger on its target that raises while @qv_fail = key.
struct Failure {
  // key becomes part of the trigger's name and is the value @qv_fail must hold; an empty key means
  // there is nothing to force. event may list several events split by '|', and condition is SQL
  // over NEW and OLD.
  QString key, table, event, condition;
};

// Steps that end on the same key share one trigger. Where several steps write to one table, the
// condition tells them apart by the column that changes, compared with <=> so that a change from
// or to null counts too.
Failure failureOf(const TqvEffectStep& s) {
  const QString client = QStringLiteral("t_comClient");
  switch (s.op) {
    case TqvEffectOp::ClientPayAmount: return {"pay", client, "UPDATE", "NOT (NEW.FPayAmount <=> OLD.FPayAmount)"};
    case TqvEffectOp::ClientUnPayAmount:
      // A total step can move the open amount as well. Asking for an unchanged total keeps such a
      // step from raising under "unpay", whose code would then be expected from the wrong step.
      return {"unpay", client, "UPDATE", "NOT (NEW.FUnPayAmount <=> OLD.FUnPayAmount) AND NEW.FTotalAmount <=> OLD.FTotalAmount"};
    case TqvEffectOp::ClientTotalAmount: return {"total", client, "UPDATE", "NOT (NEW.FTotalAmount <=> OLD.FTotalAmount)"};
    case TqvEffectOp::CashBalance: return {"cash", "t_comCash", "UPDATE", "1"};
    case TqvEffectOp::FinishQty:
      // The table name is part of the key, so each completion target gets its own trigger and its
      // own case. The column is not: two steps that complete different columns of t_SaleOrderList
      // share one key.
      return {"finish_" + QString::fromLatin1(s.target).toLower(), QString::fromLatin1(s.target), "UPDATE", "1"};
    case TqvEffectOp::ProductStock: return {"stock", "t_comProducts", "UPDATE", "1"};
    case TqvEffectOp::StoreBalance:
    case TqvEffectOp::StoreBalanceOfTable: return {"balance", "t_Balance", "INSERT|UPDATE", "1"};  // adds or moves
    case TqvEffectOp::AddBatchStock:
    case TqvEffectOp::AddBatchStockOfTable:
      // An update of the batch row that leaves FAmount as it was passes this trigger, so a step is
      // stopped here only when it changes the batch's amount.
      return {"receipt", "t_comProductBatchNo", "UPDATE", "NOT (NEW.FAmount <=> OLD.FAmount)"};
    case TqvEffectOp::IssueBatchStock:
      // The sign splits one operation into two keys: issuing inserts the out-batch rows and giving
      // back deletes them, so the two directions need triggers on different events.
      return s.sign < 0 ? Failure{"issue", "t_comProductOutBatchNo", "INSERT", "1"}
                        : Failure{"giveback", "t_comProductOutBatchNo", "DELETE", "1"};
    case TqvEffectOp::LastPrice: return {"lastprice", "t_comProductUnit", "UPDATE", "1"};
    case TqvEffectOp::ClientPrice: return {"clientprice", "t_comProductsPrice", "INSERT", "1"};
    case TqvEffectOp::CreateRebatePayment: return {"rebate", "t_ReceivePayForm", "INSERT", "1"};
    case TqvEffectOp::ClearRebateMarks: return {"marks", "t_PurList", "UPDATE", "NOT (NEW.FIsReturn <=> OLD.FIsReturn)"};
    case TqvEffectOp::DeleteRebatePayment: return {"delpayment", "t_ReceivePayForm", "DELETE", "1"};
    case TqvEffectOp::FindRebatePayment: return {};  // a read; nothing to force
  }
  // An operation without a case above ends here with an empty key. It then gets no trigger, and
  // EachStepForcedToFailGivesItsCode skips it silently, so a new operation needs a case of its
  // own.
  return {};
}

// Only a change of FIsChecked raises, so a chain may still write other columns of its own header,
// as a rebate does with FReceiveFormID. Bill types that share a header table share this key.
Failure markFailure(const QString& headerTable) {
  return {"mark_" + headerTable.toLower(), headerTable, "UPDATE", "NOT (NEW.FIsChecked <=> OLD.FIsChecked)"};
}

// Fixture in two layers: the triggers are made once for the suite and lie dormant while @qv_fail
// is null, and the rows are seeded by RestartCase in each new transaction. Tests that loop over
// bill types call RestartCase in each round, then store a document, and only then take a snapshot
// or arm a trigger; ids from an earlier round no longer name existing rows.
class ChainTest : public TqvRollbackSuite {
public:
  // This static function hides the one of the base class, so the base is called by name, and
  // first, because the connection tested below is needed for creating triggers.
  static void SetUpTestSuite() {
    TqvDatabaseSuite::SetUpTestSuite();
    if (!qvDMBase) return;
    // Triggers are created once, outside any transaction (DDL would commit it).
    QSet<QString> made;
    // Many chains contain the same steps, and a second CREATE TRIGGER under an existing name would
    // fail; made lets each key through once.
    auto make = [&](const Failure& f) {
      if (f.key.isEmpty() || made.contains(f.key)) return;
      made.insert(f.key);
      // "INSERT|UPDATE" for balance yields qvfail_balance_INSERT and qvfail_balance_UPDATE, both
      // armed by the one key 'balance'. A DELETE trigger has no NEW row, so its condition is
      // rewritten to read OLD.
      for (const QString& event : f.event.split(QLatin1Char('|')))
        Exec(QStringLiteral("CREATE TRIGGER qvfail_%1_%2 BEFORE %2 ON %3 FOR EACH ROW IF @qv_fail = '%1' AND (%4) THEN "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'forced failure'; END IF")
                 .arg(f.key, event, f.table, QString(f.condition).replace("NEW.", event == "DELETE" ? "OLD." : "NEW.")));
    };
    // Both chains are walked because some keys can occur in one direction only, such as "giveback"
    // for an issue with a positive sign.
    for (const TqvBillKind& k : BillKinds()) {
      for (const TqvEffectStep& s : k.effects.check) make(failureOf(s));
      for (const TqvEffectStep& s : k.effects.uncheck) make(failureOf(s));
      // The same test on the check chain as in chainTypes, so each type the loops visit has a
      // trigger for its mark.
      if (!k.effects.check.empty()) make(markFailure(TablesOf(k.type).header));
    }
  }

protected:
  void TearDown() override {
    // A user variable belongs to the connection and not to the transaction: the rollback would
    // leave it set, and the next test would run with a trigger still armed.
    Exec("SET @qv_fail = NULL");
    TqvRollbackSuite::TearDown();
  }

  // Each case starts from the same seeded data in a new transaction.
  void RestartCase() override {
    // The base goes first, since the rows below must belong to the new transaction to vanish with
    // its rollback. The id members are all assigned anew here.
    TqvRollbackSuite::RestartCase();
    Exec("SET @qv_fail = NULL");
    // The figures are total and paid, so the customer starts with 1000 - 300 = 700 open and the
    // supplier with 500 - 100 = 400.
    customer = AddClient("客户", 1000, 300);
    supplier = AddClient("供应商", 500, 100);
    cash = AddCash("银行", 5000);
    // Unit 2 is a box of 12 pieces. A document line of 1 box must therefore move 12 in stock,
    // balance and batch, which shows whether a step converts units.
    batchProduct = AddProduct("批次品", true, {{1, 1}, {2, 12}});
    plainProduct = AddProduct("普通品", false);
    // This fills the batch but not t_Balance, so storehouse balances start from nothing: issuing a
    // box leaves the batch at 100 - 12 = 88 and the balance at -12.
    AddBatch(kStore, batchProduct, "B1", QDate(2026, 1, 1), 100, 0, QVariant(), 500);
    // Completion targets, and a purchase of the customer that a rebate spreads over.
    for (const char* t : {"t_SaleOrderList", "t_PurOrderList", "t_ProTasklist"})
      InsertRow(t, {{"FID", kLinked}, {"FNumber", 50}});
    InsertRow("t_ProTaskForm", {{"FID", kLinked}, {"FNumber", 50}});
    InsertRow("t_SaleOutForm", {{"FID", kLinked}, {"FAmount", 300}});
    InsertRow("t_PurForm", {{"FID", kLinked}, {"FClientID", customer}, {"FBillDate", QDate::currentDate()}, {"FAmount", 300}});
    // A row trigger raises only if its statement touches a row. Without a purchase line of the
    // rebate's client within its period, the spread would mark nothing and the forced failure of
    // the marks would not happen.
    InsertRow("t_PurList", {{"FID", kLinked}, {"FFormID", kLinked}, {"FProductID", plainProduct}, {"FNumber", 3},
                            {"FTobeDiscountAmount", 300}});
  }

  // A document of the bill type that gives every step of its chains something to move.
  int richDocument(int billType, int itemType = 2, int rowType = 1) {
    // One set of header fields serves all bill types. The rebate period runs from yesterday to
    // today, so it takes in the purchase that RestartCase dates today. FAmount 100, FPayAmount 30
    // and FTobeAmount 60 differ, so a step that reads the wrong one ends in another figure.
    QVariantMap header{{"FClientID", customer}, {"FCashID", cash}, {"FStorehouseID", kStore},
                       {"FOutStorehouseID", kStore}, {"FInStorehouseID", kInStore}, {"FCustomerID", customer},
                       {"FSupplierID", supplier}, {"FItemID", customer}, {"FItemTypeID", itemType},
                       {"FAmount", 100}, {"FPayAmount", 30}, {"FReceiveAmount", 40}, {"FPosCashAmount", 25},
                       {"FPosBankAmount", 15}, {"FTobeAmount", 60}, {"FPayTobeAmount", 70},
                       {"FProductID", batchProduct}, {"FUnitID", 1}, {"FNumber", 2}, {"FBatchNo1", "B1"},
                       {"FKFDate", QDate(2026, 1, 1)}, {"FFromListID", kLinked},
                       {"FBeginDate", QDate::currentDate().addDays(-1)}, {"FEndDate", QDate::currentDate()}};
    // rowType has an effect only for t_Account, where it is the direction of the money; for other
    // header tables the argument is ignored.
    if (TablesOf(billType).header.compare("t_Account", Qt::CaseInsensitive) == 0) header.insert("FBillTypeID", rowType);
    // 1 box, thus 12 pieces, of the batch product, and below it 4 pieces of the plain product.
    // Having both in one document lets a chain meet lines with and without a batch.
    QVariantMap batchLine = Line(batchProduct, 2, "1", "10");
    QVariantMap plainLine = Line(plainProduct, 1, "4", "5");
    batchLine.insert("FBatchNo1", "B1");
    batchLine.insert("FKFDate", QDate(2026, 1, 1));
    // The loop changes both maps through pointers and must come before lines is built, because the
    // list holds copies.
    for (QVariantMap* l : {&batchLine, &plainLine}) {
      l->insert("FStorehouseID", kStore);
      // Gain and loss differ on purpose in value: 3 against 2 leaves a net of 1, whereas equal
      // numbers would cancel out and a check of the document could appear to move nothing.
      l->insert("FInGainNumber", 3);
      l->insert("FOutLossNumber", 2);
      l->insert("FFromOrderListID", kLinked);
      l->insert("FFromBillID", kLinked);
      l->insert("FFromListID", kLinked);
    }
    QList<QVariantMap> lines{batchLine, plainLine};
    // A type whose document is a header alone has no table to put lines in.
    if (TablesOf(billType).lines.isEmpty()) lines.clear();
    return StoreDocument(billType, header, lines);
  }

  // Everything a chain may move, except the prices (which a check keeps).
  QStringList snapshot() const {
    // Products and clients use the same placeholder names :a and :b, hence two maps; a query given
    // the wrong one would look up ids of the other table.
    const QVariantMap p{{"a", batchProduct}, {"b", plainProduct}};
    const QVariantMap c{{"a", customer}, {"b", supplier}};
    QStringList s;
    s << Rows("SELECT FID, FCurStock FROM t_comProducts WHERE FID IN (:a,:b) ORDER BY FID", p);
    // A check may add a balance row that the uncheck brings back to 0 without deleting it. Leaving
    // out zero rows makes that state equal to the one before, and the batch query below does the
    // same with its HAVING.
    s << Rows("SELECT FStorehouseID, FProductID, FNumber FROM t_Balance WHERE FProductID IN (:a,:b) AND FNumber <> 0 "
              "ORDER BY 1, 2", p);
    s << Rows("SELECT FStorehouseID, FProductID, FBatchNo1, FKFDate, SUM(FNumber), SUM(FAmount) FROM t_comProductBatchNo "
              "WHERE FProductID IN (:a,:b) GROUP BY 1, 2, 3, 4 HAVING SUM(FNumber) <> 0 OR SUM(FAmount) <> 0 ORDER BY 1, 2, 3, 4", p);
    // Only the number of rows is compared. Rows written by a second check may carry new keys, and
    // listing them would make equal states look different.
    s << Rows("SELECT COUNT(*) FROM t_comProductOutBatchNo WHERE FProductID IN (:a,:b)", p);
    s << Rows("SELECT FID, FPayAmount, FTotalAmount, FUnPayAmount FROM t_comClient WHERE FID IN (:a,:b) ORDER BY FID", c);
    s << Rows("SELECT FBalance FROM t_comCash WHERE FID = :k", {{"k", cash}});
    s << Rows("SELECT FFinishNumber, FPurOrderFinishNumber, FProtaskFinishNumber FROM t_SaleOrderList WHERE FID = :l", {{"l", kLinked}});
    for (const char* t : {"t_PurOrderList", "t_ProTasklist", "t_ProTaskForm"})
      s << Rows(QStringLiteral("SELECT FFinishNumber FROM %1 WHERE FID = :l").arg(t), {{"l", kLinked}});
    for (const char* t : {"t_SaleOutForm", "t_PurForm"})
      s << Rows(QStringLiteral("SELECT FFinishAmount FROM %1 WHERE FID = :l").arg(t), {{"l", kLinked}});
    return s;
  }

  // The table follows from the bill type given here, not from the name a test hands to
  // UpdateDataOnCheck, so the mark is read correctly when that name carries blanks.
  static int checked(int billType, int bill) {
    return Value(QStringLiteral("SELECT FIsChecked FROM %1 WHERE FID = :b").arg(TablesOf(billType).header), {{"b", bill}}).toInt();
  }

  int customer = 0, supplier = 0, cash = 0, batchProduct = 0, plainProduct = 0;
};

// The loops draw their types from the bill kinds themselves, so a kind that gains a check chain is
// tested without a change here, provided richDocument gives its steps something to move.
QList<int> chainTypes() {
  QList<int> types;
  for (const TqvBillKind& k : BillKinds())
    if (!k.effects.check.empty()) types << k.type;
  return types;
}

// Compares data only and uses no fixture, so it needs no rows of its own. An intended change to a
// chain has to be made in the golden text as well.
TEST(ChainText, MatchesTheDocumentedTables) {
  ExpectGolden(QStringLiteral("effect-chains.txt"), EffectChainsText());
}

// For a purchase return, batch B1 goes 100, 88, 100, 88 through the three calls. A remainder left
// by the uncheck shows in the comparison with before, and a doubled effect in the last one with
// afterCheck.
TEST_F(ChainTest, CheckThenUncheckRestoresAndASecondCheckAppliesOnce) {
  for (int billType : chainTypes()) {
    SCOPED_TRACE(billType);
    RestartCase();
    const int bill = richDocument(billType);
    const QString table = TablesOf(billType).header;
    const QStringList before = snapshot();
    int code = 99;
    // code starts at 99, which is no expected result, so a call that leaves it unset is noticed.
    // Success is 0 for a check and -1 for an uncheck.
    ASSERT_TRUE(UpdateDataOnCheck(billType, bill, table, code)) << code;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(checked(billType, bill), 1);
    const QStringList afterCheck = snapshot();
    // Without this the test could pass on a document that moves nothing, since an empty check is
    // trivially restored.
    EXPECT_NE(afterCheck, before) << "the check moved nothing";
    ASSERT_TRUE(UpdateDataOnUnCheck(billType, bill, table, code)) << code;
    EXPECT_EQ(code, -1);
    EXPECT_EQ(checked(billType, bill), 0);
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(UpdateDataOnCheck(billType, bill, table, code)) << code;
    EXPECT_EQ(snapshot(), afterCheck);
  }
}

// Takes the expected codes from the chain data itself: for each direction it lists the keys that
// can stop the chain, then runs one fresh document per key with just that trigger armed.
TEST_F(ChainTest, EachStepForcedToFailGivesItsCode) {
  for (int billType : chainTypes()) {
    const TqvEffectFacts& effects = BillKind(billType).effects;
    const QString table = TablesOf(billType).header;
    for (bool check : {true, false}) {
      // The first step of the chain that each trigger stops, in chain order, then the mark.
      QList<QPair<QString, int>> cases;
      QSet<QString> seen;
      for (const TqvEffectStep& s : check ? effects.check : effects.uncheck) {
        const Failure f = failureOf(s);
        // Left out are steps that do not run for this type, steps with nothing to force, and steps
        // for outgoing rows, because richDocument stores row type 1. A key already seen is left
        // out too: its trigger stops the earlier step, so the later step's code cannot come up.
        if (!StepRunsFor(s, billType) || f.key.isEmpty() || s.when == TqvEffectWhen::RowTypeOut || seen.contains(f.key))
          continue;
        seen.insert(f.key);
        // A step without a code of its own leaves the starting value, 0 for a check and -1 for an
        // uncheck. These equal the codes of success, so only the returned false tells the failure.
        cases << qMakePair(f.key, s.code == kEffectNoCode ? (check ? 0 : -1) : s.code);
      }
      // Failing to write the mark gives 7 in both directions.
      cases << qMakePair(markFailure(table).key, 7);
      for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(billType).arg(check ? "check" : "uncheck", c.first).toStdString());
        RestartCase();
        const int bill = richDocument(billType);
        int code = 99;
        // An uncheck needs an applied document, so the check runs first, while @qv_fail is still
        // null; armed any earlier, the trigger could stop this check instead.
        if (!check) { ASSERT_TRUE(UpdateDataOnCheck(billType, bill, table, code)) << code; }
        Exec("SET @qv_fail = :k", {{"k", c.first}});
        EXPECT_FALSE(check ? UpdateDataOnCheck(billType, bill, table, code) : UpdateDataOnUnCheck(billType, bill, table, code));
        EXPECT_EQ(code, c.second);
        Exec("SET @qv_fail = NULL");
      }
    }
  }
}

TEST_F(ChainTest, KindsWithoutChainsAndTheEarlyExits) {
  int code = 99;
  // Voucher template: nothing, not even the mark or the flags.
  const int tmpl = richDocument(3002);
  // The document is a stored purchase but the call names type 3047. The type alone decides that
  // nothing runs, and since t_PurForm really holds the row, a mark written by mistake would show
  // in checked below.
  EXPECT_TRUE(UpdateDataOnCheck(3047, tmpl, "t_PurForm", code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(UpdateDataOnUnCheck(3047, tmpl, "t_PurForm", code));
  EXPECT_EQ(code, -1);
  EXPECT_EQ(checked(3002, tmpl), 0);

  // Bill id 0: true without touching even the cost flags.
  const int flagsBefore = Value("SELECT COUNT(*) FROM t_billcalflag").toInt();
  // Type 3022 does have a chain, so it is the id 0 that ends the call early, with the same result
  // as a successful uncheck.
  EXPECT_TRUE(UpdateDataOnUnCheck(3022, 0, "t_LossGainForm", code));
  EXPECT_EQ(code, -1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM t_billcalflag").toInt(), flagsBefore);

  // The voucher is only marked, through a table name with a trailing blank.
  const int voucher = StoreDocument(3027, {});
  ASSERT_TRUE(UpdateDataOnCheck(3027, voucher, "t_VoucherForm ", code));
  EXPECT_EQ(Rows("SELECT FIsChecked, FCheckerID, FCheckerDate IS NULL FROM t_VoucherForm WHERE FID = :v", {{"v", voucher}}),
            QStringList{"1|1|0"});
  ASSERT_TRUE(UpdateDataOnUnCheck(3027, voucher, "t_VoucherForm ", code));
  EXPECT_EQ(Rows("SELECT FIsChecked, FCheckerID, FCheckerDate FROM t_VoucherForm WHERE FID = :v", {{"v", voucher}}),
            QStringList{"0|~|~"});

  // A cost adjustment has no chain but flags its products.
  const QStringList before = snapshot();
  const int adjust = StoreDocument(3043, {{"FBillDate", QDate(2026, 7, 9)}}, {Line(plainProduct, 1, "1")});
  ASSERT_TRUE(UpdateDataOnCheck(3043, adjust, "t_costadjustform", code));
  EXPECT_EQ(checked(3043, adjust), 1);
  EXPECT_EQ(snapshot(), before);
  // The period is year times 100 plus month of the bill date: 2026-07-09 gives 202607, and the day
  // itself is kept as the last date.
  EXPECT_EQ(Value("SELECT FLastDate FROM t_billcalflag WHERE FProductID = :p AND FPeriod = 202607", {{"p", plainProduct}}).toDate(),
            QDate(2026, 7, 9));

  // A blank table leaves no header to guard: nothing runs, the check fails with 8 and the uncheck
  // with 7 (it used to run the whole chain first).
  const int loss = richDocument(3022);
  EXPECT_FALSE(UpdateDataOnCheck(3022, loss, "  ", code));
  EXPECT_EQ(code, 8);
  // before was taken ahead of the cost adjustment and still holds, because neither that check nor
  // storing the loss document moves anything in the snapshot.
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(UpdateDataOnUnCheck(3022, loss, "", code));
  EXPECT_EQ(code, 7);
}

// Each case puts the header into a state by hand, makes one call and expects stock, cost flags and
// the mark to be as they were, whether the call refuses or finds nothing to take back.
TEST_F(ChainTest, TheGuardRefusesUnderTheHeadersLockBeforeAnyEffect) {
  using namespace qvUpdateRefusal;
  struct Case {
    const char* name;
    bool check;
    const char* marks;  // the header's FIsChecked, FIsCreateVoucher, FIsCloseAcc
    // Passed on only by the uncheck cases; in the check cases the value fills the column and has
    // no effect.
    TqvNotChecked notChecked;
    bool gone;
    int code;  // 0: applied (check) or taken back (uncheck); -1: nothing to take back
  } cases[] = {
      {"checked twice", true, "1,0,0", TqvNotChecked::Refuse, false, Checked},
      {"check with a voucher", true, "0,1,0", TqvNotChecked::Refuse, false, VoucherMade},
      {"check of a deleted document", true, "0,0,0", TqvNotChecked::Refuse, true, RowGone},
      {"unchecked twice", false, "0,0,0", TqvNotChecked::Refuse, false, NotChecked},
      {"never applied: nothing to take back", false, "0,0,0", TqvNotChecked::Skip, false, -1},
      {"uncheck with a voucher", false, "1,1,0", TqvNotChecked::Skip, false, VoucherMade},
      {"uncheck in a closed period", false, "1,0,1", TqvNotChecked::Refuse, false, PeriodClosed},
      {"uncheck of a deleted document", false, "1,0,0", TqvNotChecked::Skip, true, RowGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartCase();
    const int bill = richDocument(3022);
    const QStringList marks = QString::fromLatin1(c.marks).split(',');
    // The marks are set without running a chain. A document marked as checked has therefore moved
    // nothing yet, and whatever differs in the snapshot afterwards comes from the call under test.
    Exec("UPDATE t_LossGainForm SET FIsChecked = :c, FIsCreateVoucher = :v, FIsCloseAcc = :a WHERE FID = :b",
         {{"c", marks[0]}, {"v", marks[1]}, {"a", marks[2]}, {"b", bill}});
    if (c.gone) Exec("DELETE FROM t_LossGainForm WHERE FID = :b", {{"b", bill}});
    const int flags = Value("SELECT COUNT(*) FROM t_billcalflag").toInt();
    const QStringList before = snapshot();
    int code = 99;
    const bool done = c.check ? UpdateDataOnCheck(3022, bill, "t_LossGainForm", code)
                              : UpdateDataOnUnCheck(3022, bill, "t_LossGainForm", code, c.notChecked);
    // Codes up to 0 go with true and positive ones with false: the skipped uncheck returns true
    // with -1, the refused one false with NotChecked. The refusal text further down follows the
    // same border.
    EXPECT_EQ(done, c.code <= 0);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM t_billcalflag").toInt(), flags);
    if (!c.gone) { EXPECT_EQ(checked(3022, bill), marks[0].toInt()); }
    EXPECT_EQ(UpdateRefusalText(code).isEmpty(), c.code <= 0);
  }
  // Code 4 has no text of its own, so the number is appended to the caller's words; a refusal code
  // replaces those words with its own sentence.
  EXPECT_EQ(UpdateFailureText("审核更新数据失败", 4), "审核更新数据失败4");
  EXPECT_EQ(UpdateFailureText("审核更新数据失败", Checked), "该单据已经审核过了,不能重复审核");
}

TEST_F(ChainTest, ReturnsMoveTheBatchesTheyNameBySize) {
  // A purchase return of 1 box (12) issues its named batch; a sales return of 1 box receives
  // into it; each uncheck restores the batch exactly.
  struct Case {
    int billType;
    const char* afterCheck;
  } cases[] = {{3015, "88"}, {3016, "112"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.billType);
    RestartCase();
    const int bill = richDocument(c.billType);
    const QString table = TablesOf(c.billType).header;
    const QString batch = "SELECT SUM(FNumber) FROM t_comProductBatchNo WHERE FProductID = :p AND FBatchNo1 = 'B1'";
    int code = 0;
    ASSERT_TRUE(UpdateDataOnCheck(c.billType, bill, table, code)) << code;
    EXPECT_EQ(Number(batch, {{"p", batchProduct}}).toShortString(), c.afterCheck);
    // The batch follows the storehouse: both moved by the same 12.
    EXPECT_EQ(Number("SELECT FNumber FROM t_Balance WHERE FProductID = :p AND FStorehouseID = :s",
                     {{"p", batchProduct}, {"s", kStore}})
                  .toShortString(),
              c.billType == 3015 ? "-12" : "12");
    ASSERT_TRUE(UpdateDataOnUnCheck(c.billType, bill, table, code)) << code;
    EXPECT_EQ(Number(batch, {{"p", batchProduct}}).toShortString(), "100");
    // The uncheck must also remove this bill's out-batch rows; restoring the number alone would
    // leave a record of an issue that no longer counts.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM t_comProductOutBatchNo WHERE FBillID = :b", {{"b", bill}}).toInt(), 0);
  }
}

TEST_F(ChainTest, ConditionsChooseTheSteps) {
  int code = 0;
  // Other receipts and issues touch the client only when the counterparty is one.
  for (int billType : {3019, 3020}) {
    for (int itemType : {1, 2}) {
      SCOPED_TRACE(QStringLiteral("%1 item type %2").arg(billType).arg(itemType).toStdString());
      RestartCase();
      const int bill = richDocument(billType, itemType);
      ASSERT_TRUE(UpdateDataOnCheck(billType, bill, "t_OtherOutInForm", code));
      // Both client steps run with -1: paid 300 - 100, total 1000 - 60, open = total - paid.
      EXPECT_EQ(Rows("SELECT FPayAmount, FTotalAmount, FUnPayAmount FROM t_comClient WHERE FID = :c", {{"c", customer}}),
                QStringList{itemType == 1 ? "300|1000|700" : "200|940|740"});
    }
  }
  // Income and expense move money by the row's own type: 1 in, 2 out, anything else not at all.
  struct Case {
    int rowType;
    const char* balance;
  } cases[] = {{1, "5100"}, {2, "4900"}, {3, "5000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowType);
    RestartCase();
    // The amount is FAmount, 100, on an account of 5000. The uncheck has to pick its step by the
    // same row type, or type 2 would end at 4800 instead of 5000.
    const int bill = richDocument(3014, 2, c.rowType);
    ASSERT_TRUE(UpdateDataOnCheck(3014, bill, "t_Account", code));
    EXPECT_EQ(Number("SELECT FBalance FROM t_comCash WHERE FID = :k", {{"k", cash}}).toShortString(), c.balance);
    ASSERT_TRUE(UpdateDataOnUnCheck(3014, bill, "t_Account", code));
    EXPECT_EQ(Number("SELECT FBalance FROM t_comCash WHERE FID = :k", {{"k", cash}}).toShortString(), "5000");
  }
}

TEST_F(ChainTest, RetailTransferAndUnlinkedPurchase) {
  int code = 0;
  {
    RestartCase();
    const int retail = richDocument(3005);
    ASSERT_TRUE(UpdateDataOnCheck(3005, retail, "t_SaleOutForm", code));
    EXPECT_EQ(Number("SELECT FBalance FROM t_comCash WHERE FID = :k", {{"k", cash}}).toShortString(), "5040");  // 25 + 15
  }
  {
    RestartCase();
    const int transfer = richDocument(3018);
    ASSERT_TRUE(UpdateDataOnCheck(3018, transfer, "t_TransferForm", code));
    // The product's stock spans all storehouses: a transfer takes 12 out and puts 12 in, which
    // leaves 0, so the move can only be seen in the balances per storehouse.
    EXPECT_EQ(Rows("SELECT FCurStock FROM t_comProducts WHERE FID IN (:a,:b) ORDER BY FID", {{"a", batchProduct}, {"b", plainProduct}}),
              (QStringList{"0", "0"}));
    EXPECT_EQ(Rows("SELECT FStorehouseID, FNumber FROM t_Balance WHERE FProductID = :p ORDER BY 1", {{"p", batchProduct}}),
              (QStringList{"5|-12", "6|12"}));
    // The batch moves along with the goods: 100 - 12 = 88 stay in the first storehouse and 12
    // arrive in the second, still 100 together.
    EXPECT_EQ(Rows("SELECT FStorehouseID, SUM(FNumber) FROM t_comProductBatchNo WHERE FProductID = :p GROUP BY 1 ORDER BY 1",
                   {{"p", batchProduct}}),
              (QStringList{"5|88", "6|12"}));
  }
  {
    RestartCase();
    // Built without richDocument, which would fill in the link fields. With no link the check must
    // succeed and leave the order line's finished number at 0.
    const int purchase = StoreDocument(3002, {{"FStorehouseID", kStore}}, {Line(plainProduct, 1, "2", "3")});
    ASSERT_TRUE(UpdateDataOnCheck(3002, purchase, "t_PurForm", code));
    EXPECT_EQ(Number("SELECT FFinishNumber FROM t_PurOrderList WHERE FID = :l", {{"l", kLinked}}).toShortString(), "0");
  }
}
}  // namespace
