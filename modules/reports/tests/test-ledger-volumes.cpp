// Roll-ups through deep branches and cycles, a row without lines, a ledger of 30,000 lines, codes
// with the characters a pattern would read as wildcards, and item ledgers of 20,000 customers.
#include "qvDetailLedgerReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvItemDetailLedger.h"
#include "qvItemSummaryLedger.h"
#include "qvLedgerTestKit.h"
#include "qvQuery.h"
#include "qvTestDatabase.h"
#include "qvVoucherMovements.h"

using namespace ledgerkit;

namespace {

class LedgerVolumes : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    EmptyBooks();
    SetPeriods(QStringLiteral("2013-01-01"), QStringLiteral("2013-01-01"));
    ASSERT_TRUE(qvReadReportDates());
  }
};

// Movements reach every ancestor of a nine-level branch; parents in a cycle fail the build.
TEST_F(LedgerVolumes, MovementsRollUpToTheRootAndCyclesFail) {
  TqvBookBuilder b(*DM()->UniConnection1);
  int parent = 0;
  QString no = QStringLiteral("9001");
  for (int level = 1; level <= 9; ++level) {
    if (level > 1) no += QStringLiteral(".0%1").arg(level);
    parent = b.Account(no, QStringLiteral("深%1").arg(level), parent);
  }
  const int cash = b.Account(QStringLiteral("1001"), QStringLiteral("库存现金"));
  Voucher(QStringLiteral("2013-01-05"), 1, true, {{no, "70", "0"}, {"1001", "0", "70"}});
  TqvReportRunner runner;
  qvBuildVoucherMovements(runner, QStringLiteral("tmp_test_moves"), 201301, 201301, false);
  EXPECT_EQ(Rows(QStringLiteral("SELECT a.FLevel,m.FDebitAmount FROM tmp_test_moves m JOIN t_voucheraccount a ON a.FID=m.FAccountID "
                                "WHERE a.FNo LIKE '9001%' ORDER BY a.FLevel")),
            (QStringList{"1|70", "2|70", "3|70", "4|70", "5|70", "6|70", "7|70", "8|70", "9|70"}));
  SqlExec(QStringLiteral("UPDATE t_voucheraccount SET FParentID=:p WHERE FID=:c"), {{QStringLiteral("p"), cash}, {QStringLiteral("c"), cash}});
  EXPECT_THROW(qvBuildVoucherMovements(runner, QStringLiteral("tmp_test_moves"), 201301, 201301, false), TqvReportFailure);
}

// A row without lines gets an opening, a period and a year total dated the first day of the range;
// a ledger of 30,000 lines builds and ends at the exact sum.
TEST_F(LedgerVolumes, EmptyRowAndALargeLedger) {
  TqvBookBuilder b(*DM()->UniConnection1);
  b.Account(QStringLiteral("1001"), QStringLiteral("库存现金"));
  b.Account(QStringLiteral("1002"), QStringLiteral("银行存款"));
  b.Account(QStringLiteral("4001"), QStringLiteral("实收资本"), 0, 4, -1);
  Balance(2013, 1, QStringLiteral("4001"), "500", "0", "0", "500");
  TqvDetailLedgerConditions c;
  c.startPeriod = c.endPeriod = 201301;
  c.codeFrom = c.codeTo = QStringLiteral("4001");
  c.unposted = true;
  const TqvReportPeriods p = TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate);
  TqvReportRunner runner;
  qvBuildDetailLedgerRows(runner, c);
  TqvReportResult r = qvBuildDetailLedger(runner, c, p, 0);
  EXPECT_EQ(Rows(QStringLiteral("SELECT FDate,Ftype,FDC,FEndAmount FROM (%1) x").arg(r.select.text)),
            (QStringList{"2013-01-01|11|贷|500", "2013-01-01|42|贷|500", "2013-01-01|43|贷|500"}));

  // 15,000 vouchers of two lines: 1001 debit n cents against 1002.
  const int cash = AccountId(QStringLiteral("1001")), bank = AccountId(QStringLiteral("1002"));
  SqlExec(QStringLiteral("INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FVoucherTypeID,FNumber,FIsChecked,FIsPost) "
                         "SELECT seq,DATE_ADD('2013-01-01',INTERVAL seq MOD 28 DAY),2013,1,1,seq,1,0 FROM seq_1_to_15000"));
  SqlExec(QStringLiteral("INSERT INTO t_VoucherList (FID,FFormID,FSID,FAccountID,FDC,FDebitAmount,FCreditAmount) "
                         "SELECT seq*2-1,seq,1,%1,1,seq/100,0 FROM seq_1_to_15000 UNION ALL "
                         "SELECT seq*2,seq,2,%2,-1,0,seq/100 FROM seq_1_to_15000")
              .arg(cash)
              .arg(bank));
  c.codeFrom = c.codeTo = QStringLiteral("1001");
  qvBuildDetailLedgerRows(runner, c);
  r = qvBuildDetailLedger(runner, c, p, 0);
  const QStringList rows = Rows(QStringLiteral("SELECT Ftype,FDebitAmount,FEndAmount FROM (%1) x WHERE Ftype IN (21,42)").arg(r.select.text));
  EXPECT_EQ(rows.count(), 15001);
  // The sum of n/100 for n = 1..15000 is 1,125,075.
  EXPECT_TRUE(rows.contains(QStringLiteral("42|1125075|1125075")));
}

// "_" and "%" in account and group codes are plain characters: the ledger of 10_1 holds its own
// lines and its child's, never those of 1001.01, and group 0% never takes the customers of 01.01.
TEST_F(LedgerVolumes, CodesWithPatternCharactersArePlainText) {
  TqvBookBuilder b(*DM()->UniConnection1);
  const int odd = b.Account(QStringLiteral("10_1"), QStringLiteral("备用金"));
  b.Account(QStringLiteral("10_1.01"), QStringLiteral("备用金一"), odd);
  const int cash = b.Account(QStringLiteral("1001"), QStringLiteral("库存现金"));
  b.Account(QStringLiteral("1001.01"), QStringLiteral("现金一"), cash);
  b.Account(QStringLiteral("20_1"), QStringLiteral("短期借款"), 0, 2, -1);
  b.Account(QStringLiteral("2001.01"), QStringLiteral("借款一"), b.Account(QStringLiteral("2001"), QStringLiteral("借款"), 0, 2, -1), 2, -1);
  b.Account(QStringLiteral("1122"), QStringLiteral("应收账款"));
  b.Account(QStringLiteral("4001"), QStringLiteral("实收资本"), 0, 4, -1);
  Flags(QStringLiteral("1122"), QStringLiteral("FDetailID=1,FIsCustomer=1"));
  SqlExec(QStringLiteral("INSERT INTO t_comclientgroup (FID,FNo,FName,FLevel,FParentID) VALUES (1,'0','全部',0,0),(30,'0%','百分',1,1),"
                         "(31,'01','华东',1,1),(32,'01.01','上海',2,31)"));
  SqlExec(QStringLiteral("INSERT INTO t_comClient (FID,FNo,FName,FType,FGroupID) VALUES (1,'C01','客户甲',1,30),(2,'C02','客户乙',1,32)"));
  Voucher(QStringLiteral("2013-01-05"), 1, true, {{"10_1.01", "10", "0"}, {"4001", "0", "10"}});
  Voucher(QStringLiteral("2013-01-06"), 2, true, {{"1001.01", "70", "0"}, {"2001.01", "0", "70"}});
  Voucher(QStringLiteral("2013-01-07"), 3, true, {{"1122", "5", "0", 1}, {"4001", "0", "5"}});
  Voucher(QStringLiteral("2013-01-08"), 4, true, {{"1122", "40", "0", 2}, {"4001", "0", "40"}});
  const TqvReportPeriods p = TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate);
  auto ledger = [&](TqvReportRunner& runner, const TqvDetailLedgerConditions& c) {
    const TqvReportResult r = qvBuildDetailLedger(runner, c, p, 0);
    return Rows(QStringLiteral("SELECT FActName,Ftype,FDebitAmount,FEndAmount FROM (%1) x WHERE Ftype IN (21,42)").arg(r.select.text));
  };
  TqvDetailLedgerConditions c;
  c.startPeriod = c.endPeriod = 201301;
  c.codeFrom = c.codeTo = QStringLiteral("10_1");
  TqvReportRunner runner;
  qvBuildDetailLedgerRows(runner, c);
  EXPECT_EQ(ledger(runner, c), (QStringList{"[10_1]备用金|21|10|10", "[10_1]备用金|42|10|10"}));
  // Only accounts that moved themselves or through their descendants: 2001 (by 2001.01), not 20_1.
  c.codeFrom = QStringLiteral("2001");
  c.codeTo = QStringLiteral("20_1");
  c.onlyWithMovement = true;
  qvBuildDetailLedgerRows(runner, c);
  EXPECT_EQ(Rows(QStringLiteral("SELECT FAccountNo FROM %1 ORDER BY FAccountNo").arg(runner.Table(kqvDetailRows))), QStringList{"2001"});

  TqvLedgerRowKey group;
  group.accountId = AccountId(QStringLiteral("1122"));
  group.isSub = group.isGroup = true;
  group.groupId = 30;
  group.groupNo = QStringLiteral("0%");
  qvBuildDetailLedgerRow(runner, group);
  c.codeFrom = c.codeTo = QStringLiteral("1122");
  c.onlyWithMovement = false;
  c.itemDetail = true;
  EXPECT_EQ(ledger(runner, c), (QStringList{"[1122]应收账款([0%]百分)|21|5|5", "[1122]应收账款([0%]百分)|42|5|5"}));
}

// Item lists longer than a memory table of the window's 32 MB holds (about 11,900 items): the
// summary ledger of 20,000 customers with balances, each item's rows and all of them, and the
// detail ledger's list of the same customers.
TEST_F(LedgerVolumes, ItemLedgersOfTwentyThousandCustomers) {
  TqvBookBuilder b(*DM()->UniConnection1);
  b.Account(QStringLiteral("1122"), QStringLiteral("应收账款"));
  Flags(QStringLiteral("1122"), QStringLiteral("FDetailID=1,FIsCustomer=1"));
  const int receivable = AccountId(QStringLiteral("1122"));
  SqlExec(QStringLiteral("INSERT INTO t_comClient (FID,FNo,FName,FType) SELECT 100000+seq,concat('C',lpad(seq,5,'0')),concat('客户',seq),1 "
                         "FROM seq_1_to_20000"));
  // Customer n opens at n and moves n/100 in January.
  SqlExec(QStringLiteral("INSERT INTO t_VoucherBalanceItem (FID,FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
                         "FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) SELECT seq,2013,1,%1,100000+seq,0,0,0,seq,seq/100,0,seq+seq/100 "
                         "FROM seq_1_to_20000")
              .arg(receivable));
  SqlExec(QStringLiteral("SET SESSION max_heap_table_size=32*1024*1024"));

  TqvItemLedgerConditions c;
  c.startPeriod = c.endPeriod = 201301;
  c.accDate = GVoucherAccDate;
  TqvReportRunner runner;
  TqvItemSummaryLedger summary(runner);
  TqvQuery items(DM()->UniConnection1);
  ASSERT_EQ(summary.CollectItems(c, &items), 20000);
  EXPECT_EQ(items.FieldByName(QStringLiteral("FNo")).AsString(), QStringLiteral("C00001"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT FBeginAmount,FDebitAmount,FEndAmount FROM (%1) x").arg(summary.Build(c, 100007).text)),
            (QStringList{"7|0.07|7.07"}));
  // The sum of n/100 for n = 1..20000 is 2,000,100.
  EXPECT_EQ(Rows(QStringLiteral("SELECT count(*),sum(FDebitAmount) FROM (%1) x").arg(summary.Build(c, 0).text)),
            (QStringList{"20000|2000100"}));

  TqvItemDetailConditions d;
  d.accountNo = QStringLiteral("1122");
  d.range.startPeriod = d.range.endPeriod = 201301;
  d.accDate = GVoucherAccDate;
  d.voucherStartDate = GVoucherStartDate;
  TqvItemDetailLedger detail(runner);
  TqvItemDetailAccount account;
  ASSERT_EQ(detail.CollectItems(d, &items, &account), 20000);
  EXPECT_EQ(Rows(QStringLiteral("SELECT Ftype,FEndAmount FROM (%1) x").arg(detail.Build(d, account, 120000).text)),
            (QStringList{"11|20000", "42|20000", "43|20000"}));
  SqlExec(QStringLiteral("SET SESSION max_heap_table_size=DEFAULT"));
}

}  // namespace
