// The module's one export.
#include "UnitBillAdCostInts.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TAdCostService>(intf); }
