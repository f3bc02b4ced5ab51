// The module's one export.
#include "UnitReportVoucherInts.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetReportInts(IReportVoucherInterface** intf) { qvExportService<TReportVoucherService>(intf); }
