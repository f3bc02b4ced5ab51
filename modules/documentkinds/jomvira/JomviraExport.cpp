// The module's one export.
#include "UnitVouTempService.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TVouTempService>(intf); }
