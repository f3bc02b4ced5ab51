// The module's one export.
#include "UnitBillVoucherInts.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TVoucherService>(intf); }
