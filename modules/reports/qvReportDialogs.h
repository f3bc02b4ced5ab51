#pragma once
// The condition dialogs of the report types, made by the report window at its first find.
class TFBaseForm_ReportVoucherBase;

TFBaseForm_ReportVoucherBase* qvCreateAccountBalanceDialog();
TFBaseForm_ReportVoucherBase* qvCreateDetailLedgerDialog();
TFBaseForm_ReportVoucherBase* qvCreateGeneralLedgerDialog();

// The item ledgers' dialogs, defined with their classes.
TFBaseForm_ReportVoucherBase* qvCreateItemSummaryDialog();
TFBaseForm_ReportVoucherBase* qvCreateItemDetailDialog();
TFBaseForm_ReportVoucherBase* qvCreateMultiColumnDialog();
TFBaseForm_ReportVoucherBase* qvCreateCashFlowDialog();
TFBaseForm_ReportVoucherBase* qvCreateCashFlowDetailDialog();
