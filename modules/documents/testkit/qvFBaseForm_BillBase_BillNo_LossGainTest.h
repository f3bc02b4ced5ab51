#pragma once
// A test-only numbered document on the gain and loss tables (t_LossGainForm / t_LossGainList,
// types 3021 and 3022): a storehouse combo and amount, discount and freight editors in the header,
// its own statements and header save, and a discount rate of 100, so tests drive the numbered
// document as a document module would.
#include "qvFBaseForm_BillBase_BillNo.h"

class TqvComboBox;
class TqvCurrencyEdit;
class TqvMemo;

class TFBaseForm_BillBase_BillNo_LossGainTest : public TFBaseForm_BillBase_BillNo {
  Q_OBJECT
public:
  // billType 3021 (gain) or 3022 (loss).
  explicit TFBaseForm_BillBase_BillNo_LossGainTest(int billType, QWidget* owner = nullptr);

  TqvComboBox* edt_FStorehouseName;
  TqvCurrencyEdit* edt_FAmount;
  TqvCurrencyEdit* edt_FDiscountAmount;
  TqvCurrencyEdit* edt_FFreightAmount;
  TqvMemo* edt_FNote;

  void FormShow() override;
  void SetBillSQL() override;
  int SaveFormData() override;

private:
  void addHeaderEditor(QWidget* editor, const QString& column, const QString& caption);
};
