// Roll-ups through deep branches and cycles, a row without lines, and a ledger of 30,000 lines.
#include "qvDetailLedgerReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerTestKit.h"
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
  Exec(QStringLiteral("UPDATE t_voucheraccount SET FParentID=:p WHERE FID=:c"), {{QStringLiteral("p"), cash}, {QStringLiteral("c"), cash}});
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
  Exec(QStringLiteral("INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FVoucherTypeID,FNumber,FIsChecked,FIsPost) "
                      "SELECT seq,DATE_ADD('2013-01-01',INTERVAL seq MOD 28 DAY),2013,1,1,seq,1,0 FROM seq_1_to_15000"));
  Exec(QStringLiteral("INSERT INTO t_VoucherList (FID,FFormID,FSID,FAccountID,FDC,FDebitAmount,FCreditAmount) "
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

}  // namespace
