/*
 * Each factory allocates a new condition dialog on every call and returns it as a base-class
 * pointer, so callers can choose a report's dialog without including its class.
 */
#include "qvReportDialogs.h"

#include "qvFBaseForm_ReportVoucherBase_AccountBalance.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherTotal.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherList.h"

TFBaseForm_ReportVoucherBase* qvCreateAccountBalanceDialog() { return new TFBaseForm_ReportVoucherBase_AccountBalance(); }
TFBaseForm_ReportVoucherBase* qvCreateDetailLedgerDialog() { return new TFBaseForm_ReportVoucherBase_VoucherList(); }
TFBaseForm_ReportVoucherBase* qvCreateGeneralLedgerDialog() { return new TFBaseForm_ReportVoucherBase_VoucherTotal(); }
