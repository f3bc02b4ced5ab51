// A report reads the books in one consistent read: a posting another workstation commits between two
// statements of a build is in none of the report's figures or in all of them, never in some.
#include "qvAccountBalanceReport.h"
#include "qvCommitSuite.h"
#include "qvGeneralLedgerReport.h"
#include "qvReadSnapshot.h"
#include "qvLedgerGoldenBook.h"

#include <functional>

using namespace ledgerkit;

namespace {

class ReportSnapshot : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    static bool built = false;
    if (!built && !HasFailure()) {
      BuildGoldenBook();
      built = true;
    }
    ASSERT_TRUE(qvReadReportDates());
  }
  void TearDown() override { TqvReportRunner::SetRecorder({}); }

  // January's general ledger of the posted balances, with item rows.
  static QStringList GeneralLedger() {
    TqvGeneralLedgerConditions c;
    c.startPeriod = c.endPeriod = 201301;
    c.codeFrom = QStringLiteral("1001");
    c.codeTo = QStringLiteral("6602");
    c.itemDetail = true;
    TqvReportRunner runner;
    int itemLevel = 0;
    const TqvReportResult r =
        qvBuildGeneralLedger(runner, c, TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate), itemLevel);
    return Rows(r.select.text, r.select.binds);
  }
  // January's balance sheet of the posted vouchers, with item rows, and its totals.
  static QStringList AccountBalance() {
    TqvAccountBalanceConditions c;
    c.startPeriod = c.endPeriod = 201301;
    c.depth = 3;
    c.unposted = false;
    TqvReportRunner runner;
    const TqvReportResult r =
        qvBuildAccountBalance(runner, c, TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate), GVoucherStartDate.year());
    QStringList rows = Rows(r.select.text, r.select.binds);
    for (const auto& [name, value] : r.parameters) rows << name + QLatin1Char('=') + value;
    return rows;
  }
};

TEST_F(ReportSnapshot, APostingCommittedDuringABuildIsInNoneOrAllOfItsFigures) {
  struct Case {
    const char* name;
    std::function<QStringList()> build;
    const char* table;  // another workstation posts right before the build's statement that reads this table
    int occurrence;     // for the occurrence-th time
  } cases[] = {
      // The account sums are read before the item sums.
      {"general ledger", GeneralLedger, "t_VoucherBalanceItem", 1},
      // The account movements are read before the item movements.
      {"account balance sheet", AccountBalance, "t_VoucherList", 2},
  };
  int number = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int voucher = Voucher(QStringLiteral("2013-01-27"), ++number, false,
                                {{"1122", "70", "0", book::C02, 0, 0, "赊销"}, {"6001", "0", "70", 0, 0, 0, "赊销"}});
    const QStringList before = c.build();
    // The posting runs from the build's hook on this same thread: when it waits for what the build
    // has read, it gives up after a second and is done again once the build has ended.
    bool hooked = false, postedDuring = false;
    int reads = 0;
    auto post = [&] {
      return AtSecond([&] {
        SetLockWait(*qvDMBase->UniConnection1, 1);
        return LoadPostPeriod() && TqvVoucherPosting(*qvDMBase->UniConnection1, 1).PostVoucher(voucher) == PostDone;
      });
    };
    TqvReportRunner::SetRecorder([&](const TqvSqlFragment& statement) {
      if (hooked || !statement.text.contains(QLatin1String(c.table), Qt::CaseInsensitive) || ++reads < c.occurrence) return;
      hooked = true;
      postedDuring = post();
    });
    const QStringList during = c.build();
    TqvReportRunner::SetRecorder({});
    ASSERT_TRUE(hooked);
    if (!postedDuring) { ASSERT_TRUE(post()); }
    ASSERT_EQ(Committed(QStringLiteral("SELECT FIsPost FROM t_VoucherForm WHERE FID=%1").arg(voucher)).toInt(), 1);
    const QStringList after = c.build();
    EXPECT_NE(before, after);
    EXPECT_TRUE(during == before || during == after) << "before:\n"
                                                     << before.join(QLatin1Char('\n')).toStdString() << "\nduring:\n"
                                                     << during.join(QLatin1Char('\n')).toStdString() << "\nafter:\n"
                                                     << after.join(QLatin1Char('\n')).toStdString();
  }
}

// The read ends with its build, also when a statement of it failed; a write cannot begin inside it,
// and a build inside a write's transaction reads in that transaction.
TEST_F(ReportSnapshot, TheReadEndsWithItsBuildAndNestsWithWrites) {
  TqvConnection& connection = *qvDMBase->UniConnection1;
  auto failingBuild = [&connection] {
    TqvReportRunner runner;
    EXPECT_TRUE(qvInReadSnapshot(connection));
    EXPECT_THROW(TqvTransaction write(connection), EDatabaseError);
    runner.Exec(QStringLiteral("select * from no_such_table"));
  };
  EXPECT_THROW(failingBuild(), TqvReportFailure);
  EXPECT_FALSE(qvInReadSnapshot(connection));
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT @@in_transaction")).toInt(), 0);

  TqvTransaction write(connection);
  SqlExec(QStringLiteral("UPDATE t_voucheraccount SET FName='库存现金(改)' WHERE FNo='1001'"));
  {
    TqvReportRunner runner;
    EXPECT_FALSE(qvInReadSnapshot(connection));
    EXPECT_EQ(runner.Value(QStringLiteral("select FName from t_voucheraccount where FNo='1001'")).toString(), QStringLiteral("库存现金(改)"));
  }
  EXPECT_TRUE(connection.InTransaction());
  write.rollback();
  EXPECT_EQ(SqlText(QStringLiteral("SELECT FName FROM t_voucheraccount WHERE FNo='1001'")), QStringLiteral("库存现金"));
}

}  // namespace
