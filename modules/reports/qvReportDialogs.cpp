#include "qvReportDialogs.h"

#include "qvFBaseForm_ReportVoucherBase_AccountBalance.h"

TFBaseForm_ReportVoucherBase* qvCreateAccountBalanceDialog() { return new TFBaseForm_ReportVoucherBase_AccountBalance(); }
