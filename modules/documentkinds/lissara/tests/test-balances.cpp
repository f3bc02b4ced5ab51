// ACCT against the account set: the template chart with sub-accounts and balance rows.
#include "qvAccountSplit.h"
#include "qvBookBuilder.h"
#include "qvStatementBalances.h"
#include "qvStatementTestData.h"
#include "qvTestDatabase.h"

namespace {

class StatementBalances : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    // Only the first test of the suite seeds; the later ones find the rows already there, so a
    // test that changes them has to put them back.
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    TqvBookBuilder book(*DM()->UniConnection1);
    const int income = AccountId(QStringLiteral("5001"));
    book.Account(QStringLiteral("5001.01"), QStringLiteral("产品收入"), income);
    book.Account(QStringLiteral("5001.02"), QStringLiteral("劳务收入"), income);
    ClearBalances();
    // 1001 (debit): an opening of 500 carried into January, +200 in January; February ends at -300.
    Balance(2026, 1, "1001", "500", "200", "0", "700");
    Balance(2026, 2, "1001", "700", "0", "1000", "-300");
    // 2202 (credit) ends February on the debit side.
    Balance(2026, 2, "2202", "0", "50", "0", "-50");
    // 5001 (credit) holds its sub-accounts' sums.
    Balance(2026, 1, "5001", "0", "0", "150", "150");
    Balance(2026, 1, "5001.01", "0", "0", "100", "100");
    Balance(2026, 1, "5001.02", "0", "0", "50", "50");
    Balance(2026, 2, "5001", "0", "0", "30", "180");
    // 5001.02 gets no row for February. The year figure of 5001.01:5001.02 must therefore add the
    // months, 100 + 30 + 50 = 180; February's closing amounts alone would give 130.
    Balance(2026, 2, "5001.01", "0", "0", "30", "130");
    // 5401 (debit).
    Balance(2026, 1, "5401", "0", "80", "0", "80");
    Balance(2026, 2, "5401", "0", "20", "0", "100");
  }
};

TEST_F(StatementBalances, EveryKindAndPeriodOfBothStatements) {
  using K = TqvStatementKind;
  using C = TqvAmountColumn;
  struct Case {
    K statement;
    int month;
    // Decides which opening the balance sheet's year column reads: for 1001 in February, 1 gives
    // January's 500 and 2 gives February's 700.
    int openingMonth;
    const char* account;
    const char* kind;
    C column;
    const char* expected;  // nullptr: contributes nothing
  };
  // The signs are the hard part. 1001 is a debit account ending at -300, so its debit kind JC
  // gives 0 and its credit kind DY gives 300. 2202 is a credit account ending at -50, so JY gives
  // 50 and DC gives 0. Kind C keeps the sign for both.
  const Case cases[] = {
      {K::Profit, 2, 1, "5001", "SY", C::Year, "180"},
      {K::Profit, 2, 1, "5001", "SL", C::Period, "30"},
      {K::Profit, 1, 1, "5001", "SL", C::Period, "150"},
      {K::Profit, 2, 1, "5401", "SY", C::Year, "100"},
      {K::Profit, 2, 1, "5401", "SL", C::Period, "20"},
      {K::Profit, 1, 1, "5001:5051", "SY", C::Year, "150"},  // the parent's row only, not 300
      {K::Profit, 2, 1, "5001.01", "SY", C::Year, "130"},
      {K::Profit, 2, 1, "5001.01:5001.02", "SY", C::Year, "180"},
      {K::Profit, 2, 1, "9999", "SY", C::Year, "0"},
      {K::Profit, 2, 1, "5001", "C", C::Year, nullptr},
      {K::BalanceSheet, 1, 1, "1001", "Y", C::Year, "500"},  // 年初数: the year's opening
      {K::BalanceSheet, 1, 1, "1001", "C", C::Period, "700"},
      {K::BalanceSheet, 2, 1, "1001", "Y", C::Year, "500"},
      {K::BalanceSheet, 2, 2, "1001", "Y", C::Year, "700"},  // books starting in February
      {K::BalanceSheet, 2, 1, "1001", "C", C::Period, "-300"},
      {K::BalanceSheet, 2, 1, "1001", "JC", C::Period, "0"},
      {K::BalanceSheet, 2, 1, "1001", "DY", C::Period, "300"},
      {K::BalanceSheet, 2, 1, "2202", "JY", C::Period, "50"},
      {K::BalanceSheet, 2, 1, "2202", "DC", C::Period, "0"},
      {K::BalanceSheet, 2, 1, "2202", "C", C::Period, "-50"},
      {K::BalanceSheet, 1, 1, "1001", "JC", C::Period, "700"},
      {K::BalanceSheet, 2, 1, "5001:5051", "C", C::Period, "180"},
      {K::BalanceSheet, 2, 1, "1001", "SL", C::Period, nullptr},
  };
  for (const Case& c : cases) {
    // Kind, year and months are fixed when the object is made and its rows are read only once, so
    // each case needs a new one.
    TqvStatementBalances balances(c.statement, {2026, c.month, c.openingMonth}, DM()->qryTool);
    const auto amount = balances.Acct(QString::fromLatin1(c.account), QString::fromLatin1(c.kind), c.column);
    const std::string what = std::string(c.account) + " " + c.kind + " month " + std::to_string(c.month);
    // No value and the value 0 are different answers: the unknown account 9999 gives 0, a kind
    // that belongs to the other statement gives nothing.
    if (!c.expected) {
      EXPECT_FALSE(amount.has_value()) << what;
      continue;
    }
    ASSERT_TRUE(amount.has_value()) << what;
    EXPECT_EQ(*amount, TqvDecimal::fromString(QString::fromLatin1(c.expected))) << what;
  }
}

// An account whose direction is empty or 0 counts as a debit account, as posting wrote its
// balance: the profit statement takes its debit, the balance sheet's kinds read its balance as a
// debit account's.
TEST_F(StatementBalances, AnEmptyOrZeroDirectionIsADebitAccount) {
  TqvBookBuilder book(*DM()->UniConnection1);
  for (const char* no : {"9801", "9802"}) {
    book.Account(QString::fromLatin1(no), QStringLiteral("旧科目"));
    // Debit and credit differ so that a wrong direction shows. Read as a credit account the row
    // would give SL 45, JC 25 and DC 0 instead of 20, 0 and 25.
    Balance(2026, 2, no, "0", "20", "45", "-25");
  }
  // The direction is set by SQL after the accounts exist, to get both forms of "none": NULL for
  // 9801 and 0 for 9802.
  SqlExec(QStringLiteral("UPDATE t_voucheraccount SET FDC=CASE FNo WHEN '9801' THEN NULL ELSE 0 END WHERE FNo IN ('9801','9802')"));
  using K = TqvStatementKind;
  struct Case {
    K statement;
    const char* kind;
    const char* expected;
  } cases[] = {{K::Profit, "SL", "20"}, {K::BalanceSheet, "C", "-25"}, {K::BalanceSheet, "JC", "0"}, {K::BalanceSheet, "DC", "25"}};
  for (const char* no : {"9801", "9802"})
    for (const Case& c : cases) {
      TqvStatementBalances balances(c.statement, {2026, 2, 1}, DM()->qryTool);
      const auto amount = balances.Acct(QString::fromLatin1(no), QString::fromLatin1(c.kind), TqvAmountColumn::Period);
      ASSERT_TRUE(amount.has_value()) << no << " " << c.kind;
      EXPECT_EQ(amount->toShortString().toStdString(), c.expected) << no << " " << c.kind;
    }
}

TEST_F(StatementBalances, AFailingReadAddsNothing) {
  // With the table renamed the read of the balances fails. It happens at the first ACCT term,
  // inside qvComputeColumn, so the table must stay away until that call is over.
  SqlExec(QStringLiteral("RENAME TABLE t_voucherbalance TO t_voucherbalance_away"));
  TqvStatementBalances balances(TqvStatementKind::BalanceSheet, {2026, 1, 1}, DM()->qryTool);
  // Row 1 has its seven arguments, so only the failed read can leave it empty; otherwise it would
  // show January's 700. Row 2 adds that empty cell as 0, and 0 shows as empty text.
  const TqvColumnResult r =
      qvComputeColumn({QStringLiteral("ACCT(1001,C,,0,0,0,)"), QStringLiteral("SUM(C1:C1)")},
                      TqvAmountColumn::Period, balances);
  // Renamed back before the check, so that the table is there again for whatever runs next.
  SqlExec(QStringLiteral("RENAME TABLE t_voucherbalance_away TO t_voucherbalance"));
  EXPECT_EQ(r.cells, (std::vector<QString>{QString(), QString()}));
}

}  // namespace

namespace {

// An account in use gets its first sub-account (its amounts move there, it keeps the roll-up):
// both statements show the same figures for it, and for ranges over it, before and after.
class StatementsAfterASplit : public TqvDatabaseSuite {};

TEST_F(StatementsAfterASplit, ShowTheSameFigures) {
  ClearBalances();
  Balance(2026, 1, "1002", "900", "100", "0", "1000");
  Balance(2026, 2, "1002", "1000", "0", "400", "600");
  Balance(2026, 1, "5401", "0", "80", "0", "80");
  Balance(2026, 2, "5401", "0", "20", "0", "100");
  using K = TqvStatementKind;
  using C = TqvAmountColumn;
  // Each statement is read through a single account and through a range. The ranges matter most,
  // because after the split they also cover the new sub-accounts.
  const std::tuple<K, const char*, const char*, C> reads[] = {
      {K::BalanceSheet, "1002", "Y", C::Year}, {K::BalanceSheet, "1002", "C", C::Period},
      {K::BalanceSheet, "1001:1012", "JC", C::Period}, {K::Profit, "5401", "SY", C::Year},
      {K::Profit, "5401", "SL", C::Period}, {K::Profit, "5401:5402", "SY", C::Year},
  };
  auto figures = [&] {
    QStringList out;
    for (const auto& [statement, account, kind, column] : reads) {
      // A new object on each pass, since one that has loaded would repeat the old figures and hide
      // any change made by the split.
      TqvStatementBalances balances(statement, {2026, 2, 1}, DM()->qryTool);
      const auto amount = balances.Acct(QString::fromLatin1(account), QString::fromLatin1(kind), column);
      out << QString::fromLatin1(account) + QLatin1Char(' ') + QString::fromLatin1(kind) + QLatin1Char('=') +
                 (amount ? amount->toShortString() : QStringLiteral("-"));
    }
    return out;
  };
  const QStringList before = figures();
  // Pins the figures themselves, so that the second comparison cannot pass on two equally wrong
  // lists: 900 is January's opening, 600 February's closing, 100 the year's 80 + 20.
  EXPECT_EQ(before, (QStringList{"1002 Y=900", "1002 C=600", "1001:1012 JC=600", "5401 SY=100", "5401 SL=20", "5401:5402 SY=100"}));
  TqvBookBuilder book(*DM()->UniConnection1);
  for (const char* no : {"1002", "5401"}) {
    const int parent = AccountId(QString::fromLatin1(no));
    const int sub = book.Account(QString::fromLatin1(no) + QStringLiteral(".01"), QStringLiteral("首个下级"), parent);
    // Each account is moved in a transaction of its own, committed before the figures are read
    // again.
    TqvTransaction guard(*DM()->UniConnection1);
    MoveOwnAmounts(*DM()->UniConnection1, parent, sub);
    guard.commit();
  }
  // The range 5401:5402 now covers both 5401 and 5401.01. Counting the two would double the 100 to
  // 200; only the parent's row may count.
  EXPECT_EQ(figures(), before);
}

}  // namespace
