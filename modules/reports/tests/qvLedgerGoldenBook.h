#pragma once
// The small book the ledgers' golden files are computed from by hand (golden/book.txt lists it).
// Written with the book builder, posted and closed with the voucher module's own routines.
#include "qvCommitSuite.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerTestKit.h"
#include "qvTestDatabase.h"
#include "qvVoucherPeriodClose.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherPosting.h"

namespace ledgerkit {

namespace book {
constexpr int C01 = 1, C02 = 2, S01 = 3, D01 = 1;
constexpr int GroupEast = 10, GroupShanghai = 11, GroupMaterials = 20;
}  // namespace book

inline void PostAll(const QList<int>& ids) {
  ASSERT_TRUE(LoadPostPeriod());
  TqvVoucherPosting posting(*qvDMBase->UniConnection1, 1);
  for (int id : ids) ASSERT_EQ(posting.PostVoucher(id), int(PostDone)) << id;
}

inline void Close(int year, int month) {
  QString failure;
  ASSERT_TRUE(CloseAccountPeriodData(*qvDMBase->UniConnection1, year, month, &failure)) << failure.toStdString();
}

inline void Opening(const QString& no, const char* begin, const char* debit, const char* credit, const char* end) {
  Balance(2012, 10, no, begin, debit, credit, end);
  Balance(2012, 11, no, end, "0", "0", end);  // carried into the first period
}

inline void ItemOpening(const QString& no, int customer, int supplier, const char* debit, const char* credit, const char* end) {
  ItemBalance(2012, 10, no, customer, supplier, 0, "0", debit, credit, end);
  ItemBalance(2012, 11, no, customer, supplier, 0, end, "0", "0", end);
}

inline void BuildGoldenBook() {
  EmptyBooks();
  TqvBookBuilder b(*qvDMBase->UniConnection1);
  b.Account(QStringLiteral("1001"), QStringLiteral("库存现金"));
  b.Account(QStringLiteral("1002"), QStringLiteral("银行存款"));
  b.Account(QStringLiteral("1122"), QStringLiteral("应收账款"));
  b.Account(QStringLiteral("2202"), QStringLiteral("应付账款"), 0, 2, -1);
  b.Account(QStringLiteral("4001"), QStringLiteral("实收资本"), 0, 4, -1);
  b.Account(QStringLiteral("6001"), QStringLiteral("主营业务收入"), 0, 5, -1);
  const int fees = b.Account(QStringLiteral("6602"), QStringLiteral("管理费用"), 0, 5, 1);
  b.Account(QStringLiteral("6602.01"), QStringLiteral("办公费"), fees);
  const int travel = b.Account(QStringLiteral("6602.02"), QStringLiteral("差旅费"), fees);
  b.Account(QStringLiteral("6602.02.01"), QStringLiteral("国内差旅"), travel);
  Flags(QStringLiteral("1001"), QStringLiteral("FIsCash=1"));
  Flags(QStringLiteral("1002"), QStringLiteral("FIsBank=1"));
  Flags(QStringLiteral("1122"), QStringLiteral("FDetailID=1,FIsCustomer=1"));
  Flags(QStringLiteral("2202"), QStringLiteral("FDetailID=1,FIsSupplier=1"));
  Flags(QStringLiteral("6602.01"), QStringLiteral("FDetailID=1,FIsDept=1"));
  SqlExec(QStringLiteral("INSERT INTO t_comclientgroup (FID,FNo,FName,FLevel,FParentID) VALUES (1,'0','全部',0,0),"
                         "(10,'01','华东',1,1),(11,'01.01','上海',2,10)"));
  SqlExec(QStringLiteral("INSERT INTO t_comsuppliergroup (FID,FNo,FName,FLevel,FParentID) VALUES (1,'0','全部',0,0),(20,'01','原料',1,1)"));
  b.Customer(QStringLiteral("客户甲"), {book::C01, QStringLiteral("C01")});
  b.Customer(QStringLiteral("客户乙"), {book::C02, QStringLiteral("C02")});
  b.Supplier(QStringLiteral("供应商甲"), {book::S01, QStringLiteral("S01")});
  SqlExec(QStringLiteral("UPDATE t_comClient SET FGroupID=CASE FID WHEN 1 THEN 11 WHEN 2 THEN 10 ELSE 20 END"));
  b.Dept(QStringLiteral("销售部"), {book::D01, QStringLiteral("D01")});

  // The books start in November 2012; October holds the openings with the year's earlier movements.
  SetPeriods(QStringLiteral("2012-11-01"), QStringLiteral("2012-11-01"));
  Opening(QStringLiteral("1001"), "500", "700", "200", "1000");
  Opening(QStringLiteral("1002"), "5000", "0", "0", "5000");
  Opening(QStringLiteral("1122"), "0", "3000", "1000", "2000");
  ItemOpening(QStringLiteral("1122"), book::C01, 0, "2000", "500", "1500");
  ItemOpening(QStringLiteral("1122"), book::C02, 0, "1000", "500", "500");
  Opening(QStringLiteral("2202"), "800", "200", "400", "1000");
  ItemOpening(QStringLiteral("2202"), 0, book::S01, "200", "400", "1000");
  Opening(QStringLiteral("4001"), "7000", "0", "0", "7000");
  Opening(QStringLiteral("6001"), "0", "0", "300", "300");
  for (const char* no : {"6602", "6602.02", "6602.02.01"}) Opening(QString::fromLatin1(no), "0", "300", "0", "300");

  PostAll({Voucher(QStringLiteral("2012-11-05"), 1, false, {{"1001", "200", "0", 0, 0, 0, "现销"}, {"6001", "0", "200", 0, 0, 0, "现销"}}),
           Voucher(QStringLiteral("2012-11-20"), 2, false,
                   {{"1122", "1000", "0", book::C01, 0, 0, "赊销"}, {"6001", "0", "1000", 0, 0, 0, "赊销"}})});
  Close(2012, 11);
  PostAll({Voucher(QStringLiteral("2012-12-03"), 1, false,
                   {{"1002", "600", "0", 0, 0, 0, "收款"}, {"1122", "0", "600", book::C02, 0, 0, "收款"}}),
           Voucher(QStringLiteral("2012-12-15"), 2, false,
                   {{"6602.01", "150", "0", 0, 0, book::D01, "办公用品"}, {"1001", "0", "150", 0, 0, 0, "办公用品"}})});
  Close(2012, 12);
  PostAll({Voucher(QStringLiteral("2013-01-08"), 1, false,
                   {{"1001", "1000", "0", 0, 0, 0, "收现"}, {"1002", "0", "300", 0, 0, 0, "收现"},
                    {"1122", "0", "300", book::C01, 0, 0, "收现"}, {"6001", "0", "400", 0, 0, 0, "收现"}}),
           Voucher(QStringLiteral("2013-01-08"), 2, false,
                   {{"2202", "500", "0", 0, book::S01, 0, "付款"}, {"1002", "0", "500", 0, 0, 0, "付款"}})});
  Voucher(QStringLiteral("2013-01-25"), 3, false, {{"6602.02.01", "80", "0", 0, 0, 0, "差旅"}, {"1001", "0", "80", 0, 0, 0, "差旅"}});
  Voucher(QStringLiteral("2013-01-26"), 4, false,
          {{"1122", "-100", "0", book::C02, 0, 0, "冲销"}, {"6001", "0", "-100", 0, 0, 0, "冲销"}});
  Voucher(QStringLiteral("2013-02-10"), 1, false, {{"1001", "50", "0", 0, 0, 0, "现销"}, {"6001", "0", "50", 0, 0, 0, "现销"}});
  // Two lines on each side: the split by opposite lines leaves it as booked.
  Voucher(QStringLiteral("2013-02-20"), 2, false,
          {{"1001", "200", "0", 0, 0, 0, "两借两贷"}, {"1002", "800", "0", 0, 0, 0, "两借两贷"},
           {"6001", "0", "300", 0, 0, 0, "两借两贷"}, {"2202", "0", "700", 0, book::S01, 0, "两借两贷"}});
}

// The golden book with what the two-workstation suites build on it: a multi-column ledger of the
// receivables by customer (应收多栏) and a cash-flow item the cash vouchers are assigned to (9001).
inline void BuildGoldenBookWithReportDefinitions() {
  BuildGoldenBook();
  SqlExec(QStringLiteral("INSERT INTO t_vouchermulform (FID,FName,FAccountID,FItemType) SELECT 1,'应收多栏',FID,1 FROM t_voucheraccount "
                         "WHERE FNo='1122'"));
  SqlExec(QStringLiteral("INSERT INTO t_vouchermullist (FID,FFormID,FItemID,FName,FDC) VALUES (1,1,%1,'客户甲',1),(2,1,%2,'客户乙',1)")
              .arg(book::C01)
              .arg(book::C02));
  SqlExec(QStringLiteral("INSERT INTO t_VoucherCash (FID,FNo,FName) VALUES (9001,'01.01.09','销售收现')"));
}

// True for the first test of each suite that asks: a suite runs its tests one after another on
// an account set of its own, so what one suite builds once is built again for the next.
inline bool FirstAskOfSuite() {
  static QString asked;
  const QString suite = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_suite()->name());
  if (asked == suite) return false;
  asked = suite;
  return true;
}

}  // namespace ledgerkit

// A suite on the golden book, built once per suite's account set, with the report dates read.
class TqvGoldenBookSuite : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    if (ledgerkit::FirstAskOfSuite()) ledgerkit::BuildGoldenBook();
    ASSERT_TRUE(qvReadReportDates());
  }
};

// A suite of two workstations that commit, on the golden book with the report definitions, built
// once per suite's account set, with the report dates read; a test's statement recorder ends with
// the test.
class TqvReportBookSuite : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    if (!HasFailure() && ledgerkit::FirstAskOfSuite()) ledgerkit::BuildGoldenBookWithReportDefinitions();
    ASSERT_TRUE(qvReadReportDates());
  }
  void TearDown() override { TqvReportRunner::SetRecorder({}); }
};
