// The module's one export.
#include "UnitProtaskService.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TProtackService>(intf); }
