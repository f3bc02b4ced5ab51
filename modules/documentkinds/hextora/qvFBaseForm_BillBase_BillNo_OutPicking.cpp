#include "qvFBaseForm_BillBase_BillNo_OutPicking.h"

#include "qvBillType.h"
#include "controls/qvEditors.h"

TFBaseForm_BillBase_BillNo_OutPicking::TFBaseForm_BillBase_BillNo_OutPicking(QWidget* owner)
    : TFBaseForm_BillBase_BillNo(owner) {
  bindStorehouse();
}

TFBaseForm_BillBase_BillNo_OutPicking::TFBaseForm_BillBase_BillNo_OutPicking(QWidget* owner, HWND parentHandle)
    : TFBaseForm_BillBase_BillNo(owner, parentHandle) {
  bindStorehouse();
}

void TFBaseForm_BillBase_BillNo_OutPicking::bindStorehouse() {
  FBillTypeID = qvBillType::Outpicking;
  BuildLayout();
  // The stock check compares with the stock of the storehouse the materials leave.
  FCbbStorehouse = qobject_cast<TqvComboBox*>(HeaderBox(QStringLiteral("FStorehouseName")));
}

void TFBaseForm_BillBase_BillNo_OutPicking::R_FNumberPropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::N, r, v);
}

void TFBaseForm_BillBase_BillNo_OutPicking::R_FPricePropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::P, r, v);
}

void TFBaseForm_BillBase_BillNo_OutPicking::R_FAmountPropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::A, r, v);
}
