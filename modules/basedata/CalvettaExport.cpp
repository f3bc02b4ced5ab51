// The module's one export.
#include "UnitCommVoucherInts.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetCommInts(ICommInterface** intf) { qvExportService<TCommVoucherService>(intf); }
