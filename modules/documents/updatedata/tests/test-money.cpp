// Client amounts, money accounts and completion against a fresh account set; every case runs inside
// a transaction that is rolled back at its end.
#include "qvDocumentTestKit.h"
#include "qvMoneyEffects.h"
#include "qvRollbackSuite.h"

#include <gtest/gtest.h>

using namespace qvTestKit;

namespace {
// Calls the effect functions directly, without chains, guard or mark. Each call names the
// document's table and key, the field that holds the account or target, the amount field and a
// sign; repeating the call with the opposite sign takes the effect back. The tests store a
// document, apply the calls a chain would make, and compare the client, cash or completion row
// with worked figures.
class MoneyTest : public TqvRollbackSuite {
protected:
  // The expected texts read paid|total|open, in this column order.
  static QStringList client(int id) {
    return Rows("SELECT FPayAmount, FTotalAmount, FUnPayAmount FROM t_comClient WHERE FID = :c", {{"c", id}});
  }
  static QString cash(int id) { return Number("SELECT FBalance FROM t_comCash WHERE FID = :c", {{"c", id}}).toShortString(); }

};

// Paid goes 200 + 30 = 230 and total 500 + 100 = 600, which leaves 600 - 230 = 370 open. The pair
// of calls has to keep open equal to total minus paid without a separate call for the open amount.
TEST_F(MoneyTest, PurchasePaymentMovesPaidTotalAndOpenAmounts) {
  const int supplier = AddClient("供应商甲", 500, 200);
  const int bill = StoreDocument(3002, {{"FClientID", supplier}, {"FAmount", 100}, {"FPayAmount", 30}});
  ASSERT_TRUE(UpdateClientPayAmount("t_PurForm", "FID", bill, 1, "FClientID", "FPayAmount"));
  ASSERT_TRUE(UpdateClientTotalAmount("t_PurForm", "FID", bill, 1, "FClientID", "FAmount"));
  EXPECT_EQ(client(supplier), QStringList{"230|600|370"});
  EXPECT_FALSE(Value("SELECT FLastInOuDateTime FROM t_comClient WHERE FID = :c", {{"c", supplier}}).isNull());

  // Taken back in the uncheck's order.
  ASSERT_TRUE(UpdateClientPayAmount("t_PurForm", "FID", bill, -1, "FClientID", "FPayAmount"));
  ASSERT_TRUE(UpdateClientTotalAmount("t_PurForm", "FID", bill, -1, "FClientID", "FAmount"));
  EXPECT_EQ(client(supplier), QStringList{"200|500|300"});
}

// A receipt settles debt without changing the total, so paid and open move by the same 50 with
// opposite signs: paid 100 + 50 = 150, open 200 - 50 = 150, total still 300. The account gains the
// same amount, 1000 + 50 = 1050.
TEST_F(MoneyTest, ReceiptLowersOpenAmountAndUncheckRestoresIt) {
  const int customer = AddClient("客户乙", 300, 100);
  const int account = AddCash("现金", 1000);
  const int bill = StoreDocument(3007, {{"FClientID", customer}, {"FAmount", 50}, {"FCashID", account}});
  ASSERT_TRUE(UpdateClientPayAmount("t_ReceivePayForm", "FID", bill, 1, "FClientID", "FAmount"));
  ASSERT_TRUE(UpdateClientUnPayAmount("t_ReceivePayForm", "FID", bill, -1, "FClientID", "FAmount"));
  ASSERT_TRUE(UpdateCashBalance("t_ReceivePayForm", bill, 1, "FID", "FCashID", "FAmount"));
  EXPECT_EQ(client(customer), QStringList{"150|300|150"});
  EXPECT_EQ(cash(account), "1050");

  // All three signs are turned round. Leaving one as it was would apply that part twice, for
  // instance paid 200 instead of 100.
  ASSERT_TRUE(UpdateClientPayAmount("t_ReceivePayForm", "FID", bill, -1, "FClientID", "FAmount"));
  ASSERT_TRUE(UpdateClientUnPayAmount("t_ReceivePayForm", "FID", bill, 1, "FClientID", "FAmount"));
  ASSERT_TRUE(UpdateCashBalance("t_ReceivePayForm", bill, -1, "FID", "FCashID", "FAmount"));
  EXPECT_EQ(client(customer), QStringList{"100|300|200"});
  EXPECT_EQ(cash(account), "1000");
}

// The document has real amounts but names no client and no account, so the calls must return true
// and touch no row. The bystander with 80 - 20 = 60 open shows that a missing client does not hit
// another one.
TEST_F(MoneyTest, NoClientOrCashAccountChangesNothingAndSucceeds) {
  const int untouched = AddClient("旁人", 80, 20);
  const int bill = StoreDocument(3002, {{"FClientID", QVariant()}, {"FCashID", QVariant()}, {"FAmount", 100}, {"FPayAmount", 30}});
  EXPECT_TRUE(UpdateClientPayAmount("t_PurForm", "FID", bill, 1, "FClientID", "FPayAmount"));
  EXPECT_TRUE(UpdateClientTotalAmount("t_PurForm", "FID", bill, 1, "FClientID", "FAmount"));
  EXPECT_TRUE(UpdateClientUnPayAmount("t_PurForm", "FID", bill, 1, "FClientID", "FPayAmount"));
  EXPECT_TRUE(UpdateCashBalance("t_PurForm", bill, -1, "FID", "FCashID", "FPayAmount"));
  EXPECT_EQ(client(untouched), QStringList{"20|80|60"});
  // Null amounts count 0.
  const int c = AddClient("空额", 10, 0);
  // In SQL a sum with null is null, so an amount taken as it stands would wipe out the client's
  // total; expected is 10 + 0 = 10.
  const int empty = StoreDocument(3002, {{"FClientID", c}, {"FAmount", QVariant()}, {"FPayAmount", QVariant()}});
  EXPECT_TRUE(UpdateClientTotalAmount("t_PurForm", "FID", empty, 1, "FClientID", "FAmount"));
  EXPECT_EQ(client(c), QStringList{"0|10|10"});
}

// Two lines of one bill complete the same order line, so their numbers have to be added up before
// the update: a joined UPDATE in MySQL changes a matched row once, however many lines match it,
// and would lose one of them.
TEST_F(MoneyTest, CompletionSumsTheLinesThatLinkOneTargetRow) {
  const int order = StoreDocument(3001, {}, {Line(AddProduct("钢管", false), 1, "10")});
  const int orderLine = Value("SELECT FID FROM t_PurOrderList WHERE FFormID = :b", {{"b", order}}).toInt();
  // Unit 2 holds 100 pieces, so the two linked lines are 3 of unit 2 and 4 of unit 1. The expected
  // 3 + 4 = 7 differs clearly from the converted 304, and the unlinked 9 must not be added at all.
  const int p = AddProduct("钢板", false, {{1, 1}, {2, 100}});
  QVariantMap a = Line(p, 2, "3"), b = Line(p, 1, "4"), unlinked = Line(p, 1, "9");
  a.insert("FFromOrderListID", orderLine);
  b.insert("FFromOrderListID", orderLine);
  unlinked.insert("FFromOrderListID", 0);
  const int bill = StoreDocument(3002, {}, {a, b, unlinked});
  ASSERT_TRUE(UpdateFinishQty("t_PurOrderList", "FFinishNumber", "t_PurList", "FFormID", bill, 1, "FNumber", "FFromOrderListID"));
  // The covering lines' own units, not converted.
  EXPECT_EQ(Number("SELECT FFinishNumber FROM t_PurOrderList WHERE FID = :l", {{"l", orderLine}}).toShortString(), "7");
  ASSERT_TRUE(UpdateFinishQty("t_PurOrderList", "FFinishNumber", "t_PurList", "FFormID", bill, -1, "FNumber", "FFromOrderListID"));
  EXPECT_EQ(Number("SELECT FFinishNumber FROM t_PurOrderList WHERE FID = :l", {{"l", orderLine}}).toShortString(), "0");
  // A name that is not a plain identifier never reaches the server.
  EXPECT_FALSE(UpdateFinishQty("t_PurOrderList", "FFinishNumber = 0 --", "t_PurList", "FFormID", bill, 1, "FNumber",
                               "FFromOrderListID"));
}
}  // namespace
