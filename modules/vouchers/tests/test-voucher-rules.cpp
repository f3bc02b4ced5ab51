// The voucher rules without a window: number proposal, navigation key, a line's side, typed
// amounts, totals with red lines, the "=" amount, the running balance and the cash-flow compare.
#include "qvVoucherRules.h"
#include <gtest/gtest.h>

namespace {
TqvDecimal d(const char* text) { return TqvDecimal::fromString(QString::fromLatin1(text)); }
}  // namespace

TEST(VoucherRules, NumberProposal) {
  struct Case {
    QList<int> numbers;
    bool fillGaps;
    int expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 5}, true, 4}, {{1, 2, 3, 5}, false, 6}, {{3, 4}, true, 5},   {{}, true, 1},
      {{}, false, 1},          {{5, 3, 1, 2}, true, 4},  {{1, 1, 2, 2, 4}, true, 3}, {{7}, false, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProposeVoucherNumber(c.numbers, c.fillGaps), c.expected) << c.numbers.size() << " " << c.fillGaps;
}

TEST(VoucherRules, NavigationKeyOrdersYearMonthNumber) {
  EXPECT_LT(VoucherNavigationKey(2011, 12, 7), VoucherNavigationKey(2012, 1, 1));
  EXPECT_LT(VoucherNavigationKey(2012, 1, 99999), VoucherNavigationKey(2012, 2, 1));
}

TEST(VoucherRules, LineSideAndTypedAmounts) {
  EXPECT_EQ(VoucherLineSide(d("20"), TqvDecimal()), 1);
  EXPECT_EQ(VoucherLineSide(TqvDecimal(), d("20")), -1);
  EXPECT_EQ(VoucherLineSide(TqvDecimal(), TqvDecimal()), 1);
  EXPECT_TRUE(NormalizeTypedAmount(QString()).isNull());
  EXPECT_TRUE(NormalizeTypedAmount(QStringLiteral("-")).isNull());
  EXPECT_TRUE(NormalizeTypedAmount(QStringLiteral("0")).isNull());
  EXPECT_EQ(NormalizeTypedAmount(QStringLiteral("-50")).value<TqvDecimal>(), d("50"));
  EXPECT_EQ(NormalizeTypedAmount(QStringLiteral("12.34")).value<TqvDecimal>(), d("12.34"));
}

TEST(VoucherRules, TotalsCountRedLinesNegatively) {
  const QList<TqvVoucherLineAmounts> lines = {{true, d("50"), {}, false}, {true, d("100"), {}, true}, {true, {}, d("0.10"), false},
                                              {true, {}, d("0.20"), false}};
  EXPECT_EQ(VoucherDebitTotal(lines), d("-50"));
  EXPECT_EQ(VoucherCreditTotal(lines), d("0.30"));
}

TEST(VoucherRules, BalancingAmount) {
  // Debits 100 and 30, the credit "=" on line 3 gives 130.
  QList<TqvVoucherLineAmounts> lines = {{true, d("100"), {}, false}, {true, d("30"), {}, false}, {true, {}, {}, false}};
  TqvBalancingAmount b = BalancingAmount(lines, 2, -1);
  EXPECT_TRUE(b.applies);
  EXPECT_EQ(b.amount, d("130"));
  EXPECT_FALSE(b.makeRed);
  // A red debit of 20 beside a debit of 100: the credit is 80.
  lines = {{true, d("100"), {}, false}, {true, d("20"), {}, true}, {true, {}, {}, false}};
  EXPECT_EQ(BalancingAmount(lines, 2, -1).amount, d("80"));
  // The other debits outweigh the credits: the debit "=" makes the line red.
  lines = {{true, {}, d("30"), false}, {true, d("50"), {}, false}, {true, {}, {}, false}};
  b = BalancingAmount(lines, 2, 1);
  EXPECT_EQ(b.amount, d("20"));
  EXPECT_TRUE(b.makeRed);
  // Not applied without an account or with an amount on the other side.
  lines = {{true, d("100"), {}, false}, {false, {}, {}, false}, {true, d("5"), {}, false}};
  EXPECT_FALSE(BalancingAmount(lines, 1, -1).applies);
  EXPECT_FALSE(BalancingAmount(lines, 2, -1).applies);
}

TEST(VoucherRules, RunningBalanceFollowsTheAccountSide) {
  EXPECT_EQ(AccountRunningBalance(d("1000"), 1, d("200"), d("50")), d("1150"));
  EXPECT_EQ(AccountRunningBalance(d("1000"), -1, d("200"), d("50")), d("850"));
}

TEST(VoucherRules, CashFlowMismatchesCompareExactly) {
  EXPECT_EQ(CashFlowMismatches({{1, d("500")}}, {{1, d("400")}}), QList<int>{1});
  EXPECT_TRUE(CashFlowMismatches({{1, d("500")}, {2, d("-30")}}, {{1, d("500")}, {2, d("-30")}}).isEmpty());
  EXPECT_EQ(CashFlowMismatches({{2, d("0.30")}}, {}), QList<int>{2});
}
