// The module's one export.
#include "UnitInFinishService.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TInFinishService>(intf); }
