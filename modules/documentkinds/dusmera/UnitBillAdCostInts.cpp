/*
 * Keeps the module's window table in a function-local static, built on the first call and shared
 * by the later ones.
 */
#include "UnitBillAdCostInts.h"

#include "qvBillType.h"
#include "qvFBaseForm_BillBase_BillNo_AdCost.h"
#include "qvFBaseForm_BillList.h"

TqvBillModule& DusmeraModule() {
  static TqvBillModule module(
      {qvOwnTypesPolicy,
       {{TqvWindowRole::Document, {qvBillType::ADCost}, qvMakeFormWindow<TFBaseForm_BillBase_BillNo_AdCost>},
        {TqvWindowRole::List, {qvBillType::ADCost}, qvMakeFormWindow<TFBaseForm_BillList>}}});
  return module;
}
