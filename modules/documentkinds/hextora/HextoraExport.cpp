// The module's one export.
#include "UnitOutPickingService.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TOutPickingService>(intf); }
