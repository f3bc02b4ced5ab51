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

// The lines of one voucher on one account show in their booked order (by line number, whatever
// their keys), read from the books or from the copy of the unposted vouchers alike: a debit of 3
// booked before a credit of 1 gives the balances 3 and 2.
TEST_F(DetailLedger, AVouchersLinesOnOneAccountShowInTheirBookedOrder) {
  TqvTransaction scratch(*DM()->UniConnection1);  // rolled back: the golden book stays as it is
  Book().Account(QStringLiteral("1012"), QStringLiteral("其他货币资金"));
  // The credit line is stored first, then both are renumbered: the debit is line 1 with the greater key.
  const int voucher = Voucher(QStringLiteral("2013-01-20"), 90, false,
                              {{"1012", "0", "1", 0, 0, 0, "互转"}, {"1012", "3", "0", 0, 0, 0, "互转"}, {"6001", "0", "2", 0, 0, 0, "互转"}});
  SqlExec(QStringLiteral("UPDATE t_VoucherList SET FSID=3-FSID WHERE FFormID=:v AND FSID IN (1,2)"), {{"v", voucher}});
  // The line rows: debit, credit, balance word and balance.
  auto lines = [&](bool unposted) {
    auto c = Range(201301, 201301, "1012", "1012");
    c.unposted = unposted;
    QStringList out;
    const TqvSqlFragment select = Build(c);
    for (const QString& row : Rows(select.text, select.binds))
      if (const QStringList f = row.split(QLatin1Char('|')); f.value(3) == QLatin1String("21")) out << QStringList(f.mid(10, 4)).join(QLatin1Char('|'));
    return out;
  };
  const QStringList booked{QStringLiteral("3|0|借|3"), QStringLiteral("0|1|借|2")};
  EXPECT_EQ(lines(true), booked);
  SqlExec(QStringLiteral("UPDATE t_VoucherForm SET FIsPost=1 WHERE FID=:v"), {{"v", voucher}});
  EXPECT_EQ(lines(false), booked);
}

// A statement that fails ends the build with the failure, not with partial rows.
TEST_F(DetailLedger, AFailingStatementEndsTheBuild) {
  TqvReportRunner runner;
  EXPECT_THROW(runner.Exec(QStringLiteral("select * from no_such_table")), TqvReportFailure);
}

}  // namespace
