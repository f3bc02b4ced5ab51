#pragma once
// The material picking: the described numbered document of its kind with the picking's hooks:
// the quantity rule of production lines (cost price and amount are read-only), and the stock
// check against the header storehouse.
#include "qvFBaseForm_BillBase_BillNo.h"

class TFBaseForm_BillBase_BillNo_OutPicking : public TFBaseForm_BillBase_BillNo {
  Q_OBJECT

public:
  explicit TFBaseForm_BillBase_BillNo_OutPicking(QWidget* owner = nullptr);
  TFBaseForm_BillBase_BillNo_OutPicking(QWidget* owner, HWND parentHandle);

  void R_FNumberPropertiesValidate(int record, QVariant& value) override;
  void R_FPricePropertiesValidate(int record, QVariant& value) override;
  void R_FAmountPropertiesValidate(int record, QVariant& value) override;

  // The picked task material lines (ids as text, anything but whole numbers dropped) written from
  // the focused row on with the quantities not yet picked; false when none is found.
  bool FillFromTaskLines(const QString& lineIDs);
  void TakeSources(const QString& keys) override;

private:
  void bindStorehouse();
};
