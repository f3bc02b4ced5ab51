/*
 * Creates, on first use, the single module object that ties each statement's bill type to the form
 * class opened for it.
 */
#include "UnitAssetLiaService.h"

#include "qvBillType.h"
#include "qvStatementForms.h"

TqvBillModule& LissaraModule() {
  static TqvBillModule module({qvStatementPolicy,
                               {{TqvWindowRole::Statement, {qvBillType::ReportAssetLia}, qvMakeFormWindow<TFBaseForm_AssetLia>},
                                {TqvWindowRole::Statement, {qvBillType::ReportProfit}, qvMakeFormWindow<TFBaseForm_Profit>}}});
  return module;
}
