// The rebuild of the months that are not posted yet, on a small book open in March 2013.
#include "qvLedgerTestKit.h"
#include "qvTestDatabase.h"
#include "qvUnpostedBalances.h"

using namespace ledgerkit;

namespace {

class UnpostedBalances : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    EmptyBooks();
    SetPeriods(QStringLiteral("2013-01-01"), QStringLiteral("2013-03-01"));
    TqvBookBuilder book(*DM()->UniConnection1);
    book.Account(QStringLiteral("1001"), QStringLiteral("库存现金"));
    book.Account(QStringLiteral("1122"), QStringLiteral("应收账款"));
    book.Account(QStringLiteral("2202"), QStringLiteral("应付账款"), 0, 1, -1);
    const int fees = book.Account(QStringLiteral("6602"), QStringLiteral("管理费用"));
    book.Account(QStringLiteral("6602.01"), QStringLiteral("办公费"), fees);
    book.Account(QStringLiteral("6602.02"), QStringLiteral("差旅费"), fees);
    Flags(QStringLiteral("1122"), QStringLiteral("FDetailID=1,FIsCustomer=1"));
    Balance(2013, 2, QStringLiteral("1001"), "700", "0", "0", "700");
    Balance(2013, 2, QStringLiteral("2202"), "100", "0", "0", "100");
    // March: fees 10 and 20 and a debit of 30 on the payables against credits of 50 and 10.
    Voucher(QStringLiteral("2013-03-05"), 1, false,
            {{"6602.01", "10", "0"}, {"6602.02", "20", "0"}, {"2202", "30", "0"}, {"2202", "0", "50"}, {"1122", "0", "10", 7}});
    // April: the latest voucher.
    Voucher(QStringLiteral("2013-04-02"), 1, false, {{"1001", "5", "0"}, {"2202", "0", "5"}});
  }

  static QStringList Month(const char* table, int month) {
    return Rows(QStringLiteral("SELECT a.FNo,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount FROM %1 b JOIN t_voucheraccount a "
                               "ON a.FID=b.FAccountID WHERE FYear=2013 AND Fperiod=%2 ORDER BY a.FNo")
                    .arg(QLatin1String(table))
                    .arg(month));
  }
};

TEST_F(UnpostedBalances, RebuildsTheOpenMonthsUpToTheLatestVoucher) {
  struct Case {
    const char* end;
    bool rebuilt;
  } cases[] = {{"2013-02-01", false}, {"2013-05-01", true}};
  for (const Case& c : cases) {
    TqvReportRunner runner;
    EXPECT_EQ(BuildUnpostedBalances(runner, TqvUnpostedParts::AccountsAndItems, {}, {}, QDate::fromString(QString::fromLatin1(c.end), Qt::ISODate), QDate(2013, 3, 1)),
              c.rebuilt)
        << c.end;
  }
  // March: a carried balance without vouchers, a credit-side account (100 + 50 − 30 = 120), the
  // parent once with its children's sums, an account first met in the month.
  EXPECT_EQ(Month("tmp_Balance", 3), (QStringList{"1001|700|0|0|700", "1122|0|0|10|-10", "2202|100|30|50|120", "6602|0|30|0|30",
                                                 "6602.01|0|10|0|10", "6602.02|0|20|0|20"}));
  EXPECT_EQ(Month("tmp_Balance", 4), (QStringList{"1001|700|5|0|705", "1122|-10|0|0|-10", "2202|120|0|5|125", "6602|30|0|0|30",
                                                 "6602.01|10|0|0|10", "6602.02|20|0|0|20"}));
  EXPECT_TRUE(Month("tmp_Balance", 5).isEmpty());
  // The months before the open one are the posted rows.
  EXPECT_EQ(Month("tmp_Balance", 2), (QStringList{"1001|700|0|0|700", "2202|100|0|0|100"}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT FYear,Fperiod,FCustomerID,FDebitAmount,FCreditAmount,FEndAmount FROM tmp_balanceitem ORDER BY Fperiod")),
            (QStringList{"2013|3|7|0|10|-10", "2013|4|7|0|0|-10"}));
}

// A report that reads no item balances gets none rebuilt.
TEST_F(UnpostedBalances, AnAccountRangeTakesTheDescendants) {
  TqvReportRunner runner;
  runner.DropTable(QStringLiteral("tmp_balanceitem"));
  ASSERT_TRUE(BuildUnpostedBalances(runner, TqvUnpostedParts::Accounts,
                                    qvCodeRange(QStringLiteral("Fno"), QStringLiteral("6602"), QStringLiteral("6602")), {},
                                    QDate(2013, 3, 1), QDate(2013, 3, 1)));
  EXPECT_EQ(Month("tmp_Balance", 3), (QStringList{"6602|0|30|0|30", "6602.01|0|10|0|10", "6602.02|0|20|0|20"}));
  EXPECT_FALSE(ExecQuery(DM()->qryTool, QStringLiteral("SELECT * FROM tmp_balanceitem")));
}

// With an item condition only the item balances are rebuilt, without a roll-up.
TEST_F(UnpostedBalances, AnItemConditionRebuildsOnlyItems) {
  TqvReportRunner runner;
  runner.DropTable(QStringLiteral("tmp_Balance"));
  ASSERT_TRUE(BuildUnpostedBalances(runner, TqvUnpostedParts::Items, {}, TqvSqlFragment(QStringLiteral(" and FCustomerID in (7)")),
                                    QDate(2013, 3, 1), QDate(2013, 3, 1)));
  EXPECT_EQ(Rows(QStringLiteral("SELECT Fperiod,FCustomerID,FEndAmount FROM tmp_balanceitem")), (QStringList{"3|7|-10"}));
  EXPECT_FALSE(SqlValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_name='tmp_Balance'")).toInt() > 0);
  EXPECT_FALSE(ExecQuery(DM()->qryTool, QStringLiteral("SELECT * FROM tmp_Balance")));
}

}  // namespace
