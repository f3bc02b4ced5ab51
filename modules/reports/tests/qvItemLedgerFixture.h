#pragma once
// The item ledgers' account set: books opened 2012-11 (opening-balance period 2012-10, with
// movements before the start), Nov and Dec 2012 closed, Jan 2013 open with posted and unposted
// vouchers, Feb 2013 unposted. Customers on 1122 (debit side) and 2203 (credit side), cash 1001:
//   opening 2012-10  C01/1122: debit 300, credit 100, closing 200
//   V1 2012-11-05 posted   1122 C01 debit 500            / 5001 credit 500
//   V2 2012-12-10 posted   1001 debit 200                / 1122 C01 credit 200
//   V3 2012-12-20 posted   1001 debit 80                 / 2203 C01 credit 80
//   V4 2013-01-08 posted   1122 C01 debit 100            / 5001 credit 100
//   V5 2013-01-15 posted   1122 C01 (dept D01) debit 50  / 5001 credit 50
//   V6 2013-01-15 posted   1001 debit 40                 / 1122 C02 credit 40   (cash: two lines on one day)
//   V7 2013-01-20 posted   1122 C02 debit 40             / 5001 credit 40
//   V8 2013-01-28 unposted 1122 C03 debit 70             / 5001 credit 70
//   V9 2013-02-03 unposted 1001 debit 30                 / 1122 C01 credit 30
// and a petty-cash account 1009 (cash, department items):
//   V10 2012-12-05 posted  1009 D01 debit 10             / 5001 credit 10
//   V11 2013-01-12 posted  1009 D01 debit 60, 1009 D01 credit 25 / 5001 credit 35
// and a cash-equivalent account 1013:
//   V12 2013-01-25 posted  1013 debit 20                 / 5051 credit 20
// Cash-flow items 01.01.01, 01.02.01 (main) and 05.01.01 (supplementary); V6's line on 1122 carries
// two assignments (01.01.01 with 05.01.01 for 30, 01.02.01 for 10); the cash voucher V11 none.
// Account balances of the opening-balance period: cash 1001 opening 900, debit 100, closing 1000;
// the cash equivalent 1013 debit 5, closing 5. Opening cash-flow amount of item 01.01.01: 7.
// The item balance rows are those posting and closing leave for the posted vouchers; the account
// rows of January are those the multi-column ledger reads (1122: 500, 1009: 10).
// Multi-column definitions: "收入多栏" on 5001 with account columns 1122 and 1009 (debit side) and
// 5001 (credit side); "客户多栏" on 1122 with customer columns C01 and C02.
#include "qvDBHelpers.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerTemplates.h"
#include "qvQuery.h"
#include "printing/qvReportsPath.h"
#include "qvSqlFragment.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <QRegularExpression>
#include <QStringList>

namespace book {
constexpr int Cash = 1, Receivable = 6, Advance = 36, Income = 55;  // 1001, 1122, 2203, 5001
constexpr int C01 = 8001, C02 = 8002, C03 = 8003, Dept = 8001;
constexpr int PettyCash = 8101;  // 1009
}  // namespace book

class TqvItemLedgerSuite : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SeedOnce({
        "UPDATE t_comParameters SET FDatetimeValue='2012-11-01' WHERE FName='FVoucherStartDate'",
        "UPDATE t_comParameters SET FDatetimeValue='2013-01-01' WHERE FName='FVoucherAccDate'",
        "INSERT INTO t_comclientgroup (FID,FNo,FName,FLevel,FParentID) VALUES (8001,'G1','一级',1,0),(8002,'G1.01','二级',2,8001)",
        "INSERT INTO t_comClient (FID,FNo,FName,FType,FGroupID) VALUES (8001,'C01','客户甲',1,8002),(8002,'C02','客户乙',1,8001),"
        "(8003,'C03','客户丙',1,8001),(8004,'S01','供应商甲',2,0)",
        "INSERT INTO t_comDepartment (FID,FNo,FName) VALUES (8001,'D01','财务部')",
        "INSERT INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,FGroupID,FDC,FDetailID,FIsDept,FIsCash) "
        "VALUES (8101,'1009','备用金','备用金',1,0,8101,1,1,1,1,1,1)",
        "INSERT INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,FGroupID,FDC,FDetailID,FIsCAE) "
        "VALUES (8102,'1013','现金等价物','现金等价物',1,0,8102,1,1,1,0,1)",
        "INSERT INTO t_VoucherCash (FID,FNo,FName) VALUES (9001,'01.01.01','销售收到的现金'),(9002,'01.02.01','购买支付的现金'),"
        "(9003,'05.01.01','附表项目甲')",
        "INSERT INTO t_vouchercashflowbal (FID,FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,FAmount) VALUES "
        "(1,1,6,1,6,9001,9003,30),(2,2,6,1,6,9002,0,10)",
        "INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FVoucherTypeID,FNumber,FIsChecked,FIsPost) VALUES "
        "(1,'2012-11-05',2012,11,1,1,1,1),(2,'2012-12-10',2012,12,1,1,1,1),(3,'2012-12-20',2012,12,1,2,1,1),"
        "(4,'2013-01-08',2013,1,1,1,1,1),(5,'2013-01-15',2013,1,1,2,1,1),(6,'2013-01-15',2013,1,1,3,1,1),"
        "(7,'2013-01-20',2013,1,1,4,1,1),(8,'2013-01-28',2013,1,1,5,0,0),(9,'2013-02-03',2013,2,1,1,0,0),"
        "(10,'2012-12-05',2012,12,1,3,1,1),(11,'2013-01-12',2013,1,1,6,1,1),(12,'2013-01-25',2013,1,1,7,1,1)",
        "INSERT INTO t_VoucherList (FID,FFormID,FSID,FNote,FAccountID,FDC,FDebitAmount,FCreditAmount,FCustomerID,FDeptID) VALUES "
        "(1,1,1,'销售',6,1,500,0,8001,0),(2,1,2,'销售',55,-1,0,500,0,0),"
        "(3,2,1,'收款',1,1,200,0,0,0),(4,2,2,'收款',6,-1,0,200,8001,0),"
        "(5,3,1,'预收',1,1,80,0,0,0),(6,3,2,'预收',36,-1,0,80,8001,0),"
        "(7,4,1,'销售',6,1,100,0,8001,0),(8,4,2,'销售',55,-1,0,100,0,0),"
        "(9,5,1,'服务',6,1,50,0,8001,8001),(10,5,2,'服务',55,-1,0,50,0,0),"
        "(11,6,1,'收款',1,1,40,0,0,0),(12,6,2,'收款',6,-1,0,40,8002,0),"
        "(13,7,1,'销售',6,1,40,0,8002,0),(14,7,2,'销售',55,-1,0,40,0,0),"
        "(15,8,1,'销售',6,1,70,0,8003,0),(16,8,2,'销售',55,-1,0,70,0,0),"
        "(17,9,1,'收款',1,1,30,0,0,0),(18,9,2,'收款',6,-1,0,30,8001,0),"
        "(19,10,1,'备用',8101,1,10,0,0,8001),(20,10,2,'备用',55,-1,0,10,0,0),"
        "(21,11,1,'借支',8101,1,60,0,0,8001),(22,11,2,'报销',8101,-1,0,25,0,8001),(23,11,3,'其他',55,-1,0,35,0,0),"
        "(24,12,1,'理财',8102,1,20,0,0,0),(25,12,2,'理财',56,-1,0,20,0,0)",
        "INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FDeptID,FBeginAmount,FDebitAmount,FCreditAmount,"
        "FEndAmount) VALUES (2012,10,6,8001,0,0,300,100,200),(2012,11,6,8001,0,200,500,0,700),(2012,12,6,8001,0,700,0,200,500),"
        "(2012,12,36,8001,0,0,0,80,80),(2013,1,6,8001,0,500,100,0,600),(2013,1,6,8001,8001,0,50,0,50),(2013,1,36,8001,0,80,0,0,80),"
        "(2013,1,6,8002,0,0,40,40,0),(2012,12,8101,0,8001,0,10,0,10),(2013,1,8101,0,8001,10,60,25,45)",
        "INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) VALUES "
        "(2013,1,6,500,190,40,650),(2013,1,8101,10,60,25,45),(2012,10,1,900,100,0,1000),(2012,10,8102,0,5,0,5)",
        "INSERT INTO T_VoucherInitCashBal (FCashTypeID,FCashID,FIsDetail,FAmount) VALUES (3,9001,1,7)",
        "INSERT INTO t_vouchermulform (FID,FAccountID,FName,FItemType) VALUES (1,55,'收入多栏',0),(2,6,'客户多栏',1)",
        "INSERT INTO t_vouchermullist (FID,FFormID,FItemID,FName,FDC) VALUES (1,1,55,'收入',-1),(2,1,6,'应收',1),(3,1,8101,'备用金',1),"
        "(4,2,8001,'客户甲',1),(5,2,8002,'客户乙',1)",
    });
    qvReadReportDates();
  }

  // The rows of a select, one line each, the columns joined with "|"; amounts in their short form.
  static QStringList Rows(const TqvSqlFragment& select, const QStringList& columns) {
    TqvQuery q(DM()->UniConnection1);
    EXPECT_GE(OpenQuery(&q, select.text, select.binds), 0) << select.text.toStdString();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList cells;
      for (const QString& c : columns) {
        QString cell = q.FieldByName(c).AsString();
        // Decimals in their short form ("500.000000" → "500").
        if (QRegularExpression(QStringLiteral("^-?\\d+\\.\\d+$")).match(cell).hasMatch()) cell = TqvDecimal::fromString(cell).toShortString();
        cells << cell;
      }
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  // The templates of the report window, where the window looks for them.
  static void WriteTemplates() { ASSERT_GT(qvWriteLedgerTemplates(GetReportsPath() + QStringLiteral("ReportVocher")), 0); }
};
