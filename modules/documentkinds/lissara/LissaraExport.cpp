// The module's one export.
#include "UnitAssetLiaService.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TAssetLiaService>(intf); }
