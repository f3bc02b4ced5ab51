// The account balance sheet on the golden book.
#include "qvAccountBalanceReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerGoldenBook.h"
#include "qvTestDatabase.h"

using namespace ledgerkit;

namespace {

// Tests here vary only the conditions: Range gives a base set, a test switches single fields, and
// Build turns the result into a report over the golden book's periods.
class AccountBalance : public TqvGoldenBookSuite {
protected:

  // The runner ends with this call, before a test executes the returned select, so that select
  // cannot lean on anything living only as long as the runner.
  static TqvReportResult Build(const TqvAccountBalanceConditions& c) {
    TqvReportRunner runner;
    return qvBuildAccountBalance(runner, c, TqvReportPeriods::From(c.startPeriod, c.endPeriod, GVoucherAccDate, GVoucherStartDate),
                                 GVoucherStartDate.year());
  }
  // Periods are year * 100 + month, so 201212 to 201302 crosses a year end. Fields not set here
  // keep the struct's defaults, and the golden files depend on those too.
  static TqvAccountBalanceConditions Range(int s, int e) {
    TqvAccountBalanceConditions c;
    c.startPeriod = s;
    c.endPeriod = e;
    c.depth = 3;
    return c;
  }
};

// Each condition set against its hand-computed file.
TEST_F(AccountBalance, GoldenFiles) {
  struct Case {
    const char* name;
    TqvAccountBalanceConditions c;
  };
  auto posted = Range(201301, 201301);
  posted.unposted = false;
  posted.itemDetail = false;
  auto noItems = Range(201211, 201212);
  noItems.itemDetail = false;
  auto level1 = Range(201212, 201302);
  level1.depth = 1;
  level1.codeFrom = QStringLiteral("1122");
  level1.codeTo = QStringLiteral("6602");
  auto filtered = Range(201301, 201301);
  filtered.keepNoPeriodMovement = filtered.keepZeroBalance = filtered.keepNoYearMovement = filtered.keepNoOpening = false;
  const Case cases[] = {{"balance-2012-11-first-period", Range(201211, 201211)},
                        {"balance-2012-11-to-12-closed", noItems},
                        {"balance-2013-01-posted", posted},
                        {"balance-2013-01-unposted-items", Range(201301, 201301)},
                        {"balance-2013-02-after-open", Range(201302, 201302)},
                        {"balance-2012-12-to-2013-02-level1-range", level1},
                        {"balance-2013-01-filtered", filtered}};
  // No column list is passed, so every field of the select is compared, and adding or reordering a
  // report column changes all these files.
  for (const Case& c : cases) ExpectGoldenRows(QString::fromLatin1(c.name), Build(c.c).select);
}

// At depth 3 sub-account rows repeat amounts already in their parents, so summing every row would
// count them twice. January's year totals equal its period totals, 1,480.00, as no earlier month
// of 2013 exists.
TEST_F(AccountBalance, TotalsCountLevelOneAccountRowsOnly) {
  const TqvReportResult r = Build(Range(201301, 201301));
  QStringList totals;
  for (const auto& [name, value] : r.parameters) totals << name + QLatin1Char('=') + value;
  EXPECT_EQ(totals.join(QLatin1Char(' ')), QStringLiteral("pDBeginAmount=9,500.00 pCBeginAmount=9,500.00 pDPeriodAmount=1,480.00 "
                                                           "pCPeriodAmount=1,480.00 pDYearAmount=1,480.00 pCYearAmount=1,480.00 "
                                                           "pDEndAmount=9,300.00 pCEndAmount=9,300.00"));
  EXPECT_EQ(r.condition, QStringLiteral("期间:2013年第1期"));
}

// Unticking only "包括没有业务发生的科目(期初、本年累计)" drops the accounts with neither an opening
// balance nor a movement this year: an account with movement but no opening stays, and so does one
// with an opening but no movement.
class AccountBalanceIdleFilter : public AccountBalance {};

TEST_F(AccountBalanceIdleFilter, KeepsAnOpeningOrAYearsMovement) {
  TqvBookBuilder b(*qvDMBase->UniConnection1);
  b.Account(QStringLiteral("6603"), QStringLiteral("财务费用"), 0, 5, 1);
  b.Account(QStringLiteral("6604"), QStringLiteral("闲置科目"), 0, 5, 1);
  Voucher(QStringLiteral("2013-01-15"), 9, true, {{"6603", "50", "0", 0, 0, 0, "利息"}, {"1001", "0", "50", 0, 0, 0, "利息"}});
  // The voucher is stored as already posted without running the posting routine, so its balance
  // row is written by hand: opening 0, debit 50, end 50.
  Balance(2013, 1, QStringLiteral("6603"), "0", "50", "0", "50");
  // An all-zero row makes 6604 known to the period but idle, with no opening and no movement.
  Balance(2013, 1, QStringLiteral("6604"), "0", "0", "0", "0");
  auto c = Range(201301, 201301);
  c.depth = 1;
  c.unposted = false;
  c.itemDetail = false;
  c.keepNoOpening = false;
  const TqvReportResult r = Build(c);
  QStringList names;
  // The wrapper picks one column and adds no parameters, so the report's own binds still fit.
  // Names are trimmed because the report may indent them.
  for (const QString& row : Rows(QStringLiteral("select FAccountName from (%1) x").arg(r.select.text), r.select.binds))
    names << row.trimmed();
  EXPECT_TRUE(names.contains(QStringLiteral("财务费用"))) << names.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("实收资本"))) << "an opening balance, no movement";
  EXPECT_FALSE(names.contains(QStringLiteral("闲置科目")));
}

}  // namespace
