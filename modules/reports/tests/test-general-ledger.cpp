// The general ledger on the golden book.
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvGeneralLedgerReport.h"
#include "qvLedgerGoldenBook.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

using namespace ledgerkit;

namespace {

// Builds the general ledger for a span of periods and account codes, and checks its rows against
// golden files, the item level it reports and the session limits it leaves behind. Range()
// supplies the basic conditions, a test switches on what it needs, and Build() turns them into a
// select for the golden comparison to run.
class GeneralLedger : public TqvGoldenBookSuite {
protected:
  static TqvGeneralLedgerConditions Range(int s, int e, const char* from, const char* to, int levelTo = 1) {
    TqvGeneralLedgerConditions c;
    c.startPeriod = s;
    c.endPeriod = e;
    c.codeFrom = QString::fromLatin1(from);
    c.codeTo = QString::fromLatin1(to);
    c.levelTo = levelTo;
    return c;
  }
  // The runner ends with this call but the select is run later by the caller, so whatever it reads
  // must outlive the runner. The builder writes itemLevel through its last argument, and level
  // hands it on when a caller asks.
  static TqvSqlFragment Build(const TqvGeneralLedgerConditions& c, int* level = nullptr) {
    TqvReportRunner runner;
    int itemLevel = 0;
    const TqvReportResult r =
        qvBuildGeneralLedger(runner, c, TqvReportPeriods::From(c.startPeriod, c.endPeriod, GVoucherAccDate, GVoucherStartDate), itemLevel);
    if (level) *level = itemLevel;
    return r.select;
  }
};

TEST_F(GeneralLedger, GoldenFiles) {
  struct Case {
    const char* name;
    TqvGeneralLedgerConditions c;
  };
  auto unposted = Range(201211, 201302, "1001", "6602");
  unposted.unposted = true;
  auto items = Range(201211, 201301, "1122", "2202");
  items.itemDetail = true;
  items.allItemLevels = true;
  // The range ends at a third-level code, 6602.02.01, so levelTo is raised from its default of 1
  // to 3.
  auto moving = Range(201212, 201301, "6602", "6602.02.01", 3);
  moving.onlyWithMovement = true;
  moving.unposted = true;
  auto itemsMoving = Range(201211, 201302, "1122", "2202");
  itemsMoving.itemDetail = true;
  itemsMoving.allItemLevels = true;
  itemsMoving.unposted = true;
  itemsMoving.onlyWithMovement = true;
  const Case cases[] = {{"general-posted-2012-11-to-2013-01", Range(201211, 201301, "1001", "6602")},
                        {"general-unposted-across-year-end", unposted},
                        {"general-items-and-groups", items},
                        {"general-levels-only-moving", moving},
                        {"general-items-unposted-only-moving", itemsMoving}};
  for (const Case& c : cases) ExpectGoldenRows(QString::fromLatin1(c.name), Build(c.c));
}

// The level comes back as 2 although levelTo stays at 1: it follows the item groups, not the
// account levels.
TEST_F(GeneralLedger, ItemLevelFollowsTheDeepestGroup) {
  auto items = Range(201211, 201211, "1122", "1122");
  items.itemDetail = true;
  items.allItemLevels = true;
  int level = 0;
  Build(items, &level);
  EXPECT_EQ(level, 2);
}

// The item sums may grow in memory during the build only: the window's own limits (the row cap of
// its later MEMORY work tables) hold again after it.
TEST_F(GeneralLedger, ItemBuildKeepsTheWindowsTempTableLimits) {
  // Two different values, 67108864 and 33554432 bytes, would reveal a build that restores one
  // limit but not the other, or mixes them up.
  SqlExec(QStringLiteral("SET SESSION tmp_table_size=64*1024*1024, max_heap_table_size=32*1024*1024"));
  auto items = Range(201211, 201301, "1122", "2202");
  items.itemDetail = true;
  Build(items);
  EXPECT_EQ(SqlText(QStringLiteral("select concat(@@session.tmp_table_size,'/',@@session.max_heap_table_size)")),
            QStringLiteral("67108864/33554432"));
  // DEFAULT takes the session back to the server's global values, so later statements on this
  // connection do not inherit the limits set above.
  SqlExec(QStringLiteral("SET SESSION tmp_table_size=DEFAULT, max_heap_table_size=DEFAULT"));
}

}  // namespace
