// Opening balances carried one month forward, the in-use test of an account and the code text
// helpers.
#include "qvDMBase.h"
#include "qvDecimal.h"
#include "qvQuery.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"
#include "qvVoucher.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from empty balance and voucher line tables, seeds rows with plain SQL, calls
// the function under test and compares what the tables then hold as one string. The string helpers
// cover a whole month in a fixed order, so a row too many or too few fails as surely as a wrong
// amount. They read through the connection on which the rollback test opens its transaction. A
// carry is given a day in the source month and writes the month after it. The text helper tests at
// the end use neither the fixture nor a table.
class Carry : public TqvDatabaseSuite {
protected:
  // Expected strings list a month's rows in full, so rows left by an earlier test would break
  // them; hence the three tables are emptied each time.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec("delete from t_voucherbalance; delete from t_voucherbalanceitem; delete from t_voucherlist");
  }
  // Flattens a query result: cells are joined by a blank and rows by a bar, as in "1 80|2 7", and
  // no rows give an empty string. Row order is the query's own, so callers with several rows need
  // an order by.
  static QString balances(const QString& sql) {
    TqvQuery q(DM()->UniConnection1);
    q.SetSQL(sql);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList cells;
      for (int f = 0; f < q.FieldCount(); ++f) {
        const QVariant v = q.FieldValue(q.RecNo() - 1, f);
        // A null prints as a word and not as 0, so a column that a carry leaves unset shows up in
        // the comparison.
        cells << (v.isNull() ? QStringLiteral("null") : TqvDecimal::fromVariant(v).toShortString());
      }
      rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('|'));
  }
  // After the account and its detail flag come begin, debit, credit and end of the For columns,
  // then the same four of the other columns. "1 1 80 0 0 80 500 0 0 500" is thus account 1, detail
  // 1, opening and closing at 80 and at 500 without movements.
  static QString accountRows(int year, int month) {
    return balances(QStringLiteral("select FAccountID, FDetail, FBeginAmountFor, FDebitAmountFor, FCreditAmountFor,"
                                   " FEndAmountFor, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount"
                                   " from t_voucherbalance where FYear=%1 and FPeriod=%2 order by FAccountID")
                        .arg(year)
                        .arg(month));
  }
};

// December's closing amounts open January of the next year: an existing target row is
// overwritten, a missing one added, and a target row without source row goes.
TEST_F(Carry, AccountBalancesOpenTheNextMonthAtTheSourceClosing) {
  // Account 1 exists in December only, 2 in both months, 3 in January only and 4 in November only.
  // Account 1 has movements (10 + 90 - 20 = 80), which must not reach January.
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDetail, FCurrencyID, FBeginAmountFor,"
          " FDebitAmountFor, FCreditAmountFor, FEndAmountFor, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount) values"
          " (2023, 12, 1, 1, 1, 10, 90, 20, 80, 100, 600, 200, 500),"
          " (2023, 12, 2, 0, 1, 0, 0, 0, 7, 0, 0, 0, 7),"
          " (2024, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),"
          " (2024, 1, 3, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9),"
          " (2023, 11, 4, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5)");
  // -1 carries every account. The day does not matter: 15 December selects period 12 of 2023.
  ASSERT_TRUE(CarryAccountBalance(-1, QDate(2023, 12, 15)));
  EXPECT_EQ(accountRows(2024, 1).toStdString(),
            "1 1 80 0 0 80 500 0 0 500|"
            "2 0 7 0 0 7 7 0 0 7");
  EXPECT_EQ(accountRows(2023, 11).toStdString(), "4 1 5 5 5 5 5 5 5 5");
}

// An account id limits the removal step too: account 3 has no March row, yet keeps its April 9,
// which a carry of all accounts would delete. Account 2 has a March row but gets none in April.
TEST_F(Carry, OneAccountLeavesTheOthersAlone) {
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FEndAmountFor, FEndAmount) values"
          " (2024, 3, 1, 80, 500), (2024, 3, 2, 7, 7), (2024, 4, 3, 9, 9)");
  ASSERT_TRUE(CarryAccountBalance(1, QDate(2024, 3, 1)));
  EXPECT_EQ(accountRows(2024, 4).toStdString(),
            "1 0 80 0 0 80 500 0 0 500|"
            "3 0 0 0 0 9 0 0 0 9");
}

// Item balances match on the account and the four item ids with null counted as 0; the item
// carry carries the account balances too.
TEST_F(Carry, ItemBalancesMatchNullItemIdsAsZero) {
  // Customer 0 has a null department in December and a 0 in January. If the two did not match,
  // January would end with a second row for customer 0. Customer 5 has to be added and customer 6
  // removed.
  SqlExec("insert into t_voucherbalanceitem (FYear, FPeriod, FAccountID, FCustomerID, FSupplierID, FDeptID,"
          " FEmployeeID, FEndAmountFor, FEndAmount) values"
          " (2023, 12, 1, 0, 0, null, 0, 80, 500),"
          " (2023, 12, 1, 5, 0, 0, 0, 3, 3),"
          " (2024, 1, 1, 0, 0, 0, 0, 1, 1),"
          " (2024, 1, 1, 6, 0, 0, 0, 4, 4)");
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FEndAmountFor, FEndAmount) values (2023, 12, 1, 83, 503)");
  ASSERT_TRUE(CarryItemBalance(-1, QDate(2023, 12, 31)));
  // The ifnull accepts either form of an empty department in the carried row.
  EXPECT_EQ(balances("select FCustomerID, ifnull(FDeptID, 0), FBeginAmountFor, FDebitAmountFor, FEndAmountFor,"
                     " FBeginAmount, FCreditAmount, FEndAmount from t_voucherbalanceitem"
                     " where FYear=2024 and FPeriod=1 order by FCustomerID")
                .toStdString(),
            "0 0 80 0 80 500 0 500|5 0 3 0 3 3 0 3");
  EXPECT_EQ(accountRows(2024, 1).toStdString(), "1 0 83 0 0 83 503 0 0 503");
}

// One combination on two source rows (10 and 20) carries as one row of 30, also onto a target
// month that holds the combination twice; the item rows then agree with the account row.
TEST_F(Carry, RepeatedItemRowsCarryAsOneSummedRow) {
  SqlExec("insert into t_voucherbalanceitem (FYear, FPeriod, FAccountID, FCustomerID, FSupplierID, FDeptID,"
          " FEmployeeID, FEndAmountFor, FEndAmount) values"
          " (2023, 12, 1, 7, 0, 0, 0, 10, 10), (2023, 12, 1, 7, null, 0, 0, 20, 20), (2023, 12, 1, 8, 0, 0, 0, 5, 5),"
          " (2024, 1, 1, 7, 0, 0, 0, 1, 1), (2024, 1, 1, 7, 0, 0, null, 2, 2)");
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FEndAmountFor, FEndAmount) values (2023, 12, 1, 35, 35)");
  // The second pass carries onto the result of the first. The same rows must come out, so the
  // carry replaces amounts: 30 stays 30 and does not grow to 60.
  for (int twice = 0; twice < 2; ++twice) {
    ASSERT_TRUE(CarryItemBalance(1, QDate(2023, 12, 1)));
    EXPECT_EQ(balances("select FCustomerID, FBeginAmountFor, FEndAmountFor, FBeginAmount, FEndAmount, FDebitAmount"
                       " from t_voucherbalanceitem where FYear=2024 and FPeriod=1 order by FCustomerID")
                  .toStdString(),
              "7 30 30 30 30 0|8 5 5 5 5 0");
  }
  EXPECT_EQ(balances("select sum(FEndAmount) from t_voucherbalanceitem where FYear=2024 and FPeriod=1").toStdString(),
            balances("select FEndAmount from t_voucherbalance where FYear=2024 and FPeriod=1 and FAccountID=1").toStdString());
}

// A failing statement answers false, and the caller's rollback leaves the target month as it was.
TEST_F(Carry, AFailingStatementAnswersFalseAndTheRollbackKeepsTheMonth) {
  // A carry has work of both kinds here: account 1 is to be inserted, and account 2, which has no
  // December row, is to go from January.
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FEndAmountFor, FEndAmount) values"
          " (2023, 12, 1, 80, 500), (2024, 1, 2, 1, 1)");
  const QString before = accountRows(2024, 1);
  // The insert step fails: a trigger refuses every new balance row.
  SqlExec("create trigger carry_refuse before insert on t_voucherbalance for each row"
          " signal sqlstate '45000' set message_text = 'refused'");
  // Starts as true so that only the call itself can turn it to false.
  bool carried = true;
  {
    // The guard is not committed, so leaving the block rolls back. The block must end before the
    // trigger is dropped, because in MySQL a drop trigger commits the open transaction of its
    // connection.
    TqvTransaction guard(*DM()->UniConnection1);
    carried = CarryAccountBalance(-1, QDate(2023, 12, 1));
  }
  SqlExec("drop trigger carry_refuse");
  EXPECT_FALSE(carried);
  EXPECT_EQ(accountRows(2024, 1).toStdString(), before.toStdString());
}

// Account 11 has only a balance row, 12 only a voucher line and 13 neither, so each kind of use is
// tested alone.
TEST_F(Carry, AccountInUseByBalanceOrVoucherLineWithoutCompanyRow) {
  SqlExec("delete from t_comcompany");
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID) values (2024, 1, 11)");
  SqlExec("insert into t_voucherlist (FID, FAccountID) values (900001, 12)");
  EXPECT_TRUE(AccountInUse(11));
  EXPECT_TRUE(AccountInUse(12));
  EXPECT_FALSE(AccountInUse(13));
  // Without its table the query fails. Account 13 has just answered false, so a true can come only
  // from that failure. The table gets its name back before the result is checked.
  SqlExec("rename table t_voucherlist to t_voucherlist_away");
  const bool inUse = AccountInUse(13);
  SqlExec("rename table t_voucherlist_away to t_voucherlist");
  EXPECT_TRUE(inUse) << "a failing query must count as in use";
}

// Positions count from 1 and 0 means not found: the last dot of "1001.02.03" is its 8th character.
TEST(TextHelpers, LastPosAndPadWithZeros) {
  struct LastPosCase { const char* sub; const char* text; int pos; };
  for (const LastPosCase& c : {LastPosCase{".", "1001.02.03", 8}, LastPosCase{".", "1001", 0},
                               LastPosCase{"01", "01.01", 4}, LastPosCase{".", "", 0}})
    EXPECT_EQ(LastPos(QString::fromUtf8(c.sub), QString::fromUtf8(c.text)), c.pos) << c.text;

  // Zeros go in front up to the length, and a longer text is not cut: "123" at length 2 stays
  // "123".
  struct PadCase { const char* text; int length; const char* padded; };
  for (const PadCase& c : {PadCase{"7", 2, "07"}, PadCase{"123", 2, "123"}, PadCase{"", 3, "000"}, PadCase{"5", 0, "5"}})
    EXPECT_EQ(PadWithZeros(QString::fromUtf8(c.text), c.length).toStdString(), c.padded);

}

// The second argument is the month offset, and both cases cross a year end. Account -1 adds no
// account condition while 7 does, and the prefix is put before each column name.
TEST(TextHelpers, PeriodConditionMovesByMonths) {
  EXPECT_EQ(PeriodCondition(-1, 1, QString(), QDate(2023, 12, 5)).toStdString(), "Fyear=2024 and Fperiod=1");
  EXPECT_EQ(PeriodCondition(7, -1, QStringLiteral("t_voucherbalance."), QDate(2024, 1, 31)).toStdString(),
            "t_voucherbalance.Fyear=2023 and t_voucherbalance.Fperiod=12 and t_voucherbalance.FAccountID=7");
}

}  // namespace
