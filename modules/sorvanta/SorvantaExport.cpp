// The module's one export.
#include "SorvantaService.h"
#include "qvServiceExport.h"

QV_MODULE_EXPORT void GetCommInts(ICommInterface** intf) { qvExportService<TSorvantaService>(intf); }
