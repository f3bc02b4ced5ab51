#pragma once
// The finished-goods receipt: the described numbered document of its kind with the receipt's
// hooks: the quantity, price and amount rule of production lines, the amount payable (the sum of
// the processing amounts less the rounding-off amount), the system settlement account as default,
// and the refusal of a payment without a settlement account.
#include "qvFBaseForm_BillBase_BillNo.h"

class TFBaseForm_BillBase_BillNo_InFinish : public TFBaseForm_BillBase_BillNo {
  Q_OBJECT

public:
  explicit TFBaseForm_BillBase_BillNo_InFinish(QWidget* owner = nullptr);
  TFBaseForm_BillBase_BillNo_InFinish(QWidget* owner, HWND parentHandle);

  void actFormShowExecute() override;
  void InitBillForm() override;
  bool CheckBeforeSave() override;
  void actCheckedExecute() override;
  void GTVListEditValueChanged(int record, TqvGridColumn* column) override;
  void R_FNumberPropertiesValidate(int record, QVariant& value) override;
  void R_FPricePropertiesValidate(int record, QVariant& value) override;
  void R_FAmountPropertiesValidate(int record, QVariant& value) override;

  // "应付金额" := the sum of the processing amounts less "抹零金额"; blank without amounts.
  // `typedAmount` stands for the amount of `record` while its typed value is not yet stored.
  void UpdateAmountPayable(int record = -1, const QVariant* typedAmount = nullptr);
  // "抹零金额" entered: a blank one becomes 0.
  void RoundingOffChanged();

  // The picked production tasks (ids as text, anything but whole numbers dropped) written from the
  // focused row on with their unfinished quantities; false when none is found.
  bool FillFromTasks(const QString& taskIDs);
  void TakeSources(const QString& keys) override;

private:
  void connectHeader();
};
