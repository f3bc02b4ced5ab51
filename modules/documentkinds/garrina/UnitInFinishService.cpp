/*
 * Keeps the module's window table in a function-local static, so it is built once on first use and
 * shared by each service.
 */
#include "UnitInFinishService.h"

#include "qvBillType.h"
#include "qvFBaseForm_BillList.h"
#include "qvFBaseForm_BillBase_BillNo_InFinish.h"

TqvBillModule& GarrinaModule() {
  static TqvBillModule module(
      {qvReferencePolicy,
       {{TqvWindowRole::Document, {qvBillType::Infinish}, qvMakeFormWindow<TFBaseForm_BillBase_BillNo_InFinish>},
        {TqvWindowRole::List, {}, qvMakeFormWindow<TFBaseForm_BillList>}}});
  return module;
}
