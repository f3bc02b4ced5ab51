#pragma once
// The voucher suites' account set: a small chart on top of the template (a three-level branch,
// an account with customer and department items, a supplier account, a credit-natured account;
// the template's cash 1001 and bank 1002), a few items of each kind, stored vouchers built in one
// line each (by the book builder), and the entry window opened in a recording shell. Nothing runs
// inside an outer transaction: what a test writes is committed, and a second workstation can meet
// it.
#include "controls/qvGridDataController.h"
#include "qvBookBuilder.h"
#include "qvDBHelpers.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"
#include "qvRecordingShell.h"
#include "qvCommitSuite.h"
#include "qvTestSql.h"
#include <QApplication>
#include <QTableView>
#include <memory>

namespace fixture {
constexpr int Cash = 1;           // 1001 库存现金 (cash)
constexpr int Bank = 2;           // 1002 银行存款 (bank)
constexpr int Stationery = 903;   // 5602.01.01, the leaf of 5602 → 5602.01 → 5602.01.01
constexpr int CustomerDept = 904; // 1239: customer and department items
constexpr int SupplierAcc = 905;  // 2299: supplier item, credit-natured
constexpr int Income = 906;       // 6099: credit-natured, no items
constexpr int Customer = 901;     // C01
constexpr int Supplier = 902;     // S01
constexpr int Dept = 901;         // D01
constexpr int MainItem = 101;     // 01.01.01
constexpr int MainItem2 = 104;    // 01.02.01
constexpr int SubItem = 125;      // 05.01.01
}  // namespace fixture

class TqvVoucherSuite : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    SeedOnce({
        "INSERT INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,FGroupID,FDC,FDetailID,"
        "FIsCustomer,FIsSupplier,FIsDept,FIsEmployee,FIsCash,FIsBank) VALUES "
        "(901,'5602','管理费用','管理费用',1,0,901,0,5,1,0,0,0,0,0,0,0),"
        "(902,'5602.01','办公费','管理费用_办公费',2,901,901,0,5,1,0,0,0,0,0,0,0),"
        "(903,'5602.01.01','文具','管理费用_办公费_文具',3,902,901,1,5,1,0,0,0,0,0,0,0),"
        "(904,'1239','往来款','往来款',1,0,904,1,1,1,2,1,0,1,0,0,0),"
        "(905,'2299','应付货款','应付货款',1,0,905,1,3,-1,1,0,1,0,0,0,0),"
        "(906,'6099','其他收入','其他收入',1,0,906,1,5,-1,0,0,0,0,0,0,0)",
        "INSERT INTO t_comClient (FID,FNo,FName,FType) VALUES (901,'C01','客户甲',1),(902,'S01','供应商乙',2)",
        "INSERT INTO t_comDepartment (FID,FNo,FName) VALUES (901,'D01','财务部')",
        "INSERT INTO t_comEmployee (FID,FNo,FName) VALUES (901,'E01','张三')",
    });
    DM()->FUserID = 1;
    DM()->FUserName = QStringLiteral("系统管理员");
    DM()->FUseCheck = false;
    DM()->FSaveCheck = false;
    qApp->setProperty("calvettaPick", QVariant());
    SqlExec("DELETE FROM t_VoucherList");
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_vouchercashflowbal");
    SqlExec("DELETE FROM t_VoucherBalance");
    SqlExec("UPDATE t_comParameters SET FDatetimeValue='2026-01-01' WHERE FName='FVoucherAccDate'");
    SqlExec("UPDATE t_comParameters SET FBoolValue=0 WHERE FName IN ('FVoucherNewVchUseNumber','FVoucherFFormNumberReadOnly',"
            "'FVoucherCashItemNoNull','FVoucherSubCashItemNoNull')");
  }

  void TearDown() override {
    if (m_form) {
      m_form->FSave = false;
      delete m_form;
    }
    m_shell.reset();
  }

  // Stores a voucher as another workstation would; answers its FID.
  static int StoreVoucher(const QDate& date, int number, const QList<TqvVoucherLineSeed>& lines, int checked = 0, int posted = 0,
                          int fromBillType = 0, int closed = 0) {
    return TqvBookBuilder(*DM()->UniConnection1)
        .Voucher({.date = date, .number = number, .checked = checked != 0, .posted = posted != 0, .closed = closed != 0,
                  .fromBillType = fromBillType, .biller = 1},
                 lines);
  }

  // Opens the entry window for a new voucher (id 0) or a stored one, shown in a recording shell.
  template <class Form = TFBaseForm_VoucherBillBase_BillNo_Voucher>
  Form* OpenEntry(int id = 0, int operation = 2) {
    m_shell = std::make_unique<TqvRecordingShell>();
    m_shell->show();
    auto* form = new Form(nullptr, m_shell->SheelHandle());
    m_form = form;
    m_form->FBillTypeID = 3027;
    m_form->FBillStatusID = id == 0 ? 1 : operation;
    m_form->FMainHandle = m_shell->MainHandle();
    m_form->FBillID = id;
    m_form->show();
    QApplication::processEvents();
    return form;
  }

  TqvGridDataController* Lines() const { return m_form->GTVList->DataController(); }
  QVariant Cell(int row, const char* column) const { return Lines()->Value(row, QLatin1String(column)); }
  TqvGridColumn* Column(const char* name) const { return m_form->GTVList->ColumnByName(QLatin1String(name)); }
  // Moves the cell cursor as a click would.
  void Focus(int row, const char* column) const { m_form->GTVList->SetFocusedCell(row, Column(column)); }

  // Types a line as a user would: the account code, leaving the cell, then the amount.
  void TypeLine(int row, const QString& accountCode, const char* debit, const char* credit = "") {
    Focus(row, "R_FAccountName");
    Lines()->SetValue(row, QStringLiteral("R_FAccountName"), accountCode);
    ASSERT_TRUE(m_form->ResolveLineAccount(row)) << accountCode.toStdString();
    if (*debit) Lines()->SetValue(row, QStringLiteral("R_FDebitAmount"), QVariant::fromValue(TqvDecimal::fromString(QLatin1String(debit))));
    if (*credit)
      Lines()->SetValue(row, QStringLiteral("R_FCreditAmount"), QVariant::fromValue(TqvDecimal::fromString(QLatin1String(credit))));
    m_form->FSave = true;
  }
  void SetItem(int row, const char* kind, int id, const char* no) {
    Lines()->SetValue(row, QStringLiteral("R_F%1ID").arg(QLatin1String(kind)), id);
    Lines()->SetValue(row, QStringLiteral("R_F%1No").arg(QLatin1String(kind)), QLatin1String(no));
  }

  std::unique_ptr<TqvRecordingShell> m_shell;
  TFBaseForm_VoucherBillBase_BillNo_Voucher* m_form = nullptr;
};
