#include "UnitBillAdCostInts.h"

#include "qvBillType.h"
#include "qvFBaseForm_BillBase_BillNo_AdCost.h"

TqvBillModule& DusmeraModule() {
  static TqvBillModule module(
      {qvOwnTypesPolicy, {{TqvWindowRole::Document, {qvBillType::ADCost}, qvMakeFormWindow<TFBaseForm_BillBase_BillNo_AdCost>}}});
  return module;
}
