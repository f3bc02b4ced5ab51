#pragma once
// The jump dialog (凭证跳转): finds a voucher of word 1 by year, period and number.
#include "qvFBaseForm.h"
#include "controls/qvEditors.h"
#include <QPushButton>

class TFVoucher_Goto : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFVoucher_Goto(QWidget* owner = nullptr);
  int FYear = 0;
  int FPeriod = 0;
  int FBillID = 0;
  TqvSpinEdit* edt_Year;
  TqvSpinEdit* edt_Period;
  TqvComboBox* edt_VoucherTypeName;
  TqvSpinEdit* edt_FNumber;
  QPushButton* btnAdd;
  QPushButton* btnCancel;
  // 跳转: closes with OK when the voucher exists, else says so and stays open.
  void btnAddClick();

protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the dialog for the year and period; the chosen voucher's FID, 0 when none.
int ShowVoucherGoto(int year, int period);
