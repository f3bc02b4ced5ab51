/*
 * Builds the module record once, on the first call, and shares it afterwards; the document role
 * carries the picking type, the list role none.
 */
#include "UnitOutPickingService.h"

#include "qvBillType.h"
#include "qvFBaseForm_BillList.h"
#include "qvFBaseForm_BillBase_BillNo_OutPicking.h"

TqvBillModule& HextoraModule() {
  static TqvBillModule module(
      {qvReferencePolicy,
       {{TqvWindowRole::Document, {qvBillType::Outpicking}, qvMakeFormWindow<TFBaseForm_BillBase_BillNo_OutPicking>},
        {TqvWindowRole::List, {}, qvMakeFormWindow<TFBaseForm_BillList>}}});
  return module;
}
