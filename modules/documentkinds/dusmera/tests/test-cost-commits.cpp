// The pending recalculation against workstations that really commit: a check that lands while a
// run finishes keeps its flag for the next run, and an account set from before the flags counted
// their changes gets the counter from its first run.
#include "qvCommitSuite.h"
#include "qvCostFixture.h"
#include "qvUpdateData.h"

using namespace qvCostTest;

namespace {
// A check as a workstation makes it: its own transaction, committed.
void CheckAndCommit(int billType, int billId, const QString& headerTable) {
  TqvTransaction guard(*qvDMBase->UniConnection1);
  int code = 0;
  ASSERT_TRUE(UpdateDataOnCheck(billType, billId, headerTable, code)) << code;
  guard.commit();
}

class CostCommits : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    DM()->FCloseDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  }
  static TqvDecimal CommittedNumber(const QString& sql) { return TqvDecimal::fromVariant(Committed(sql)); }
  static QString FlagDate(int product) {
    return Committed(QStringLiteral("select FLastDate from t_billcalflag where FProductID=%1").arg(product)).toDate().toString(Qt::ISODate);
  }
  static bool RunAt(const TqvCostOptions& options = {}) {
    TqvStockAtDate s;
    return GetStockAtDate(kStore, 0, QDate(2026, 12, 31), QString(), QString(), s, options);
  }
};

TEST_F(CostCommits, ASaleCheckedAtTheOtherWorkstationAsTheRunEndsIsCostedByTheNextRun) {
  const int p = Product("晚到商品", 2);
  Checked(3002, QDate(2026, 3, 5), {Line(p, 1, "10", "7")});
  Flag(p, QDate(2026, 3, 5));
  const int sale = StoreDocument(3004, {{"FBillDate", QDate(2026, 3, 20)}, {"FStorehouseID", kStore}}, {Line(p, 1, "2", "9")});
  const QString saleCost = QStringLiteral("select FCostPrice from t_SaleOutList where FFormID=%1").arg(sale);
  const QString flags = QStringLiteral("select count(*) from t_billcalflag where FProductID=%1").arg(p);

  // March is written without the sale (unchecked then); the other workstation checks it before
  // the run clears the flags. The flag keeps its date (the 5th is earlier) but not its count.
  TqvCostOptions options;
  options.beforeFlagsCleared = [&] {
    EXPECT_TRUE(Committed(saleCost).isNull() || CommittedNumber(saleCost).isZero());
    AtSecond([&] { CheckAndCommit(3004, sale, QStringLiteral("t_SaleOutForm")); });
  };
  ASSERT_TRUE(RunAt(options));
  EXPECT_EQ(FlagDate(p), "2026-03-05");
  EXPECT_TRUE(Committed(saleCost).isNull() || CommittedNumber(saleCost).isZero());

  ASSERT_TRUE(RunAt());
  EXPECT_EQ(CommittedNumber(saleCost), D("7"));
  EXPECT_EQ(Committed(flags).toInt(), 0);
}

// A suite of its own: its account set loses the counter column as an older one never had it.
class OlderAccountSet : public CostCommits {};

TEST_F(OlderAccountSet, ChecksFlagWithoutTheCounterAndTheFirstRunAddsIt) {
  const QString column = QStringLiteral("select count(*) from information_schema.columns where table_schema=database() "
                                        "and table_name='t_billcalflag' and column_name='FChangeCount'");
  Exec("alter table t_billcalflag drop column FChangeCount");
  ASSERT_EQ(Committed(column).toInt(), 0);
  const int p = Product("旧帐套商品", 2);
  const int purchase = StoreDocument(3002, {{"FBillDate", QDate(2026, 3, 5)}, {"FStorehouseID", kStore}}, {Line(p, 1, "10", "7")});
  const int sale = StoreDocument(3004, {{"FBillDate", QDate(2026, 3, 20)}, {"FStorehouseID", kStore}}, {Line(p, 1, "2", "9")});
  CheckAndCommit(3002, purchase, QStringLiteral("t_PurForm"));
  AtSecond([&] { CheckAndCommit(3004, sale, QStringLiteral("t_SaleOutForm")); });
  EXPECT_EQ(FlagDate(p), "2026-03-05");

  ASSERT_TRUE(RunAt());
  EXPECT_EQ(Committed(column).toInt(), 1);
  EXPECT_EQ(CommittedNumber(QStringLiteral("select FCostPrice from t_SaleOutList where FFormID=%1").arg(sale)), D("7"));
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from t_billcalflag where FProductID=%1").arg(p)).toInt(), 0);
  // From now on the checks count their changes.
  const int later = StoreDocument(3004, {{"FBillDate", QDate(2026, 3, 25)}, {"FStorehouseID", kStore}}, {Line(p, 1, "1", "9")});
  CheckAndCommit(3004, later, QStringLiteral("t_SaleOutForm"));
  EXPECT_EQ(Committed(QStringLiteral("select FChangeCount from t_billcalflag where FProductID=%1").arg(p)).toInt(), 1);
}
}  // namespace
