/*
 * Describes the module's windows once, in a table that TVouTempService passes to its base: one
 * document window and one list window.
 */
#include "UnitVouTempService.h"

#include "qvBillType.h"
#include "qvFBaseForm_BillBase_BillNo_InterfactModel.h"
#include "qvFBaseForm_BillList_Tree.h"

TqvBillModule& JomviraModule() {
  // Built on the first call; later calls return the same object.
  static TqvBillModule module(
      {qvOwnTypesPolicy,
       {{TqvWindowRole::Document, {qvBillType::VoucherModel}, qvMakeFormWindow<TFBaseForm_BillBase_BillNo_InterfactModel>},
        {TqvWindowRole::List, {qvBillType::VoucherModel}, qvMakeFormWindow<TFBaseForm_BillList_Tree>}}});
  return module;
}
