// The account balance sheet on the golden book.
#include "qvAccountBalanceReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerGoldenBook.h"
#include "qvTestDatabase.h"

using namespace ledgerkit;

namespace {

class AccountBalance : public TqvGoldenBookSuite {
protected:

  static TqvReportResult Build(const TqvAccountBalanceConditions& c) {
    TqvReportRunner runner;
    return qvBuildAccountBalance(runner, c, TqvReportPeriods::From(c.startPeriod, c.endPeriod, GVoucherAccDate, GVoucherStartDate),
                                 GVoucherStartDate.year());
  }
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
  for (const Case& c : cases) ExpectGoldenRows(QString::fromLatin1(c.name), Build(c.c).select);
}

TEST_F(AccountBalance, TotalsCountLevelOneAccountRowsOnly) {
  const TqvReportResult r = Build(Range(201301, 201301));
  QStringList totals;
  for (const auto& [name, value] : r.parameters) totals << name + QLatin1Char('=') + value;
  EXPECT_EQ(totals.join(QLatin1Char(' ')), QStringLiteral("pDBeginAmount=9500.00 pCBeginAmount=9500.00 pDPeriodAmount=1480.00 "
                                                           "pCPeriodAmount=1480.00 pDYearAmount=1480.00 pCYearAmount=1480.00 "
                                                           "pDEndAmount=9300.00 pCEndAmount=9300.00"));
  EXPECT_EQ(r.condition, QStringLiteral("期间:2013年第1期"));
}

}  // namespace
