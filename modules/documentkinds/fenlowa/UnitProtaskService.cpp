/*
 * Holds one module description, built on the first call, that ties the task type to its own window
 * and lists to the general list window.
 */
#include "UnitProtaskService.h"

#include "qvBillType.h"
#include "qvFBaseForm_BillList.h"
#include "qvFBaseForm_BillBase_BillNo_Protask.h"

TqvBillModule& FenlowaModule() {
  static TqvBillModule module(
      {qvReferencePolicy,
       {{TqvWindowRole::Document, {qvBillType::Protask}, qvMakeFormWindow<TFBaseForm_BillBase_BillNo_Protask>},
        {TqvWindowRole::List, {}, qvMakeFormWindow<TFBaseForm_BillList>}}});
  return module;
}
