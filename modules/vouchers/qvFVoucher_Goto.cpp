/*
 * Asks for year, period and number and turns them into a voucher's FID. ShowVoucherGoto presets
 * the fields through FYear and FPeriod, which showEvent copies into the editors, and runs the
 * dialog modally. The result travels back in FBillID, which stays 0 unless the lookup succeeds.
 */
#include "qvFVoucher_Goto.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include <QFormLayout>
#include <QLabel>

TFVoucher_Goto::TFVoucher_Goto(QWidget* owner) : TFBaseForm(owner) {
  setWindowTitle(QStringLiteral("凭证跳转"));
  auto* layout = new QFormLayout(this);
  layout->addRow(new QLabel(QStringLiteral("请输入要查询的凭证条件   "), this));
  edt_Year = new TqvSpinEdit(this);
  edt_Year->setObjectName(QStringLiteral("edt_Year"));
  edt_Year->setDecimals(0);
  edt_Year->setRange(1910, 2099);
  edt_Period = new TqvSpinEdit(this);
  edt_Period->setObjectName(QStringLiteral("edt_Period"));
  edt_Period->setDecimals(0);
  edt_Period->setRange(1, 12);
  edt_VoucherTypeName = new TqvComboBox(this);
  edt_VoucherTypeName->setObjectName(QStringLiteral("edt_VoucherTypeName"));
  // The one entry is for display: the lookup fixes FVoucherTypeID to 1 and does not read this box.
  edt_VoucherTypeName->SetItems({QStringLiteral("记")});
  edt_VoucherTypeName->setCurrentIndex(0);
  edt_FNumber = new TqvSpinEdit(this);
  edt_FNumber->setObjectName(QStringLiteral("edt_FNumber"));
  edt_FNumber->setDecimals(0);
  edt_FNumber->setRange(0, 10000);
  layout->addRow(QStringLiteral("会计年度："), edt_Year);
  layout->addRow(QStringLiteral("期 间："), edt_Period);
  layout->addRow(QStringLiteral("凭证字："), edt_VoucherTypeName);
  layout->addRow(QStringLiteral("凭证号："), edt_FNumber);
  btnAdd = new QPushButton(QStringLiteral("跳转"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addRow(btnAdd, btnCancel);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    // Cleared so that the caller, which reads FBillID and not the modal result, sees that nothing
    // was chosen.
    FBillID = 0;
    reject();
  });
}

void TFVoucher_Goto::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  edt_Year->SetValue(FYear);
  edt_Period->SetValue(FPeriod);
}

void TFVoucher_Goto::btnAddClick() {
  TqvQuery q(qvDMBase->UniConnection1);
  // Zero means no such voucher and a negative value means the read failed; both show the message
  // and leave the dialog open for another try. If several vouchers share the number, the order by
  // FID makes the lowest FID win.
  if (OpenQuery(&q, QStringLiteral("SELECT FID FROM t_voucherform WHERE FYear=:y AND FPeriod=:p AND FVoucherTypeID=1"
                                   " AND FNumber=:n ORDER BY FID"),
                {{QStringLiteral("y"), int(edt_Year->Value())},
                 {QStringLiteral("p"), int(edt_Period->Value())},
                 {QStringLiteral("n"), int(edt_FNumber->Value())}}) <= 0) {
    MessageDlg(QStringLiteral("未能找到该凭证"), mtInformation, mbOK);
    return;
  }
  FBillID = q.FieldByName(QStringLiteral("FID")).AsInteger();
  accept();
}

int ShowVoucherGoto(int year, int period) {
  TFVoucher_Goto dialog;
  dialog.FYear = year;
  dialog.FPeriod = period;
  dialog.FBillID = 0;
  dialog.ShowModal();
  // Leaving the dialog by any way other than a successful jump returns the 0 set above.
  return dialog.FBillID;
}
