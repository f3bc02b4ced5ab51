// The detail ledger on the golden book: builds, drill-down rows and the split by opposite lines.
#include "qvDetailLedgerReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerGoldenBook.h"
#include "qvTestDatabase.h"

using namespace ledgerkit;

namespace {

class DetailLedger : public TqvGoldenBookSuite {
protected:

  static TqvDetailLedgerConditions Range(int s, int e, const char* from, const char* to) {
    TqvDetailLedgerConditions c;
    c.startPeriod = s;
    c.endPeriod = e;
    c.codeFrom = QString::fromUtf8(from);
    c.codeTo = QString::fromUtf8(to);
    c.levelTo = 3;
    return c;
  }
  // What the golden files hold of the ledger: title, date, kind, voucher, summary, opposite account,
  // amounts, balance word and balance (the keys vary between runs).
  static inline const QList<int> Shown{14, 2, 3, 7, 8, 9, 10, 11, 12, 13};
  // The ledger of all rows.
  static TqvSqlFragment Ledger(const TqvDetailLedgerConditions& c, int rowId = 0) {
    TqvReportRunner runner;
    const TqvReportResult r = qvBuildDetailLedger(runner, c, TqvReportPeriods::From(c.startPeriod, c.endPeriod, GVoucherAccDate, GVoucherStartDate), rowId);
    return r.select;
  }
  static TqvSqlFragment Build(const TqvDetailLedgerConditions& c) {
    TqvReportRunner runner;
    qvBuildDetailLedgerRows(runner, c);
    return Ledger(c);
  }
};

TEST_F(DetailLedger, GoldenFiles) {
  struct Case {
    const char* name;
    TqvDetailLedgerConditions c;
  };
  auto cashUnposted = Range(201301, 201301, "1001", "1002");
  cashUnposted.unposted = true;
  auto split = Range(201301, 201302, "1001", "1001");
  split.splitOpposite = true;
  split.unposted = true;
  auto items = Range(201211, 201301, "1122", "2202");
  items.itemDetail = true;
  items.unposted = true;
  auto customers = Range(201211, 201301, "1122", "1122");
  customers.itemDetail = true;
  customers.itemKind = qvItemKind::Customer;
  customers.allItemLevels = true;
  auto parents = Range(201212, 201302, "6602", "6602.02");
  parents.unposted = true;
  auto onlyMoving = Range(201302, 201302, "1001", "6602");
  onlyMoving.levelTo = 1;
  onlyMoving.unposted = true;
  onlyMoving.onlyWithMovement = true;
  const Case cases[] = {{"detail-cash-bank-2013-01-unposted", cashUnposted},
                        {"detail-cash-2012-11-to-2013-01-posted", Range(201211, 201301, "1001", "1001")},
                        {"detail-cash-2013-01-to-02-split", split},
                        {"detail-items-across-year-end", items},
                        {"detail-customer-groups", customers},
                        {"detail-parent-after-open-period", parents},
                        {"detail-2013-02-only-moving", onlyMoving}};
  for (const Case& c : cases) ExpectGoldenRows(QString::fromLatin1(c.name), Build(c.c), Shown);
}

// A drill-down row shows exactly that row: an item combination, a supplier group.
TEST_F(DetailLedger, DrilledRowsOpenExactlyThatRow) {
  auto c = Range(201301, 201301, "1122", "1122");
  c.itemDetail = true;
  c.unposted = true;
  TqvLedgerRowKey item;
  item.accountId = AccountId(QStringLiteral("1122"));
  item.isSub = true;
  item.customerId = book::C02;
  TqvReportRunner runner;
  qvBuildDetailLedgerRow(runner, item);
  ExpectGoldenRows(QStringLiteral("detail-drill-customer-item"), Ledger(c), Shown);

  auto s = Range(201301, 201301, "2202", "2202");
  s.itemDetail = true;
  TqvLedgerRowKey group;
  group.accountId = AccountId(QStringLiteral("2202"));
  group.isSub = group.isGroup = true;
  group.groupId = book::GroupMaterials;
  group.groupKind = qvItemKind::Supplier;
  group.groupNo = QStringLiteral("01");
  qvBuildDetailLedgerRow(runner, group);
  ExpectGoldenRows(QStringLiteral("detail-drill-supplier-group"), Ledger(s), Shown);
}

// A statement that fails ends the build with the failure, not with partial rows.
TEST_F(DetailLedger, AFailingStatementEndsTheBuild) {
  TqvReportRunner runner;
  EXPECT_THROW(runner.Exec(QStringLiteral("select * from no_such_table")), TqvReportFailure);
}

}  // namespace
