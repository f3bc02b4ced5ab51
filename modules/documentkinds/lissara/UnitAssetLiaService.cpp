#include "UnitAssetLiaService.h"

#include "qvStatementForms.h"

TqvBillModule& LissaraModule() {
  static TqvBillModule module({qvStatementPolicy,
                               {{TqvWindowRole::Statement, {4038}, qvMakeFormWindow<TFBaseForm_AssetLia>},
                                {TqvWindowRole::Statement, {4039}, qvMakeFormWindow<TFBaseForm_Profit>}}});
  return module;
}
