#pragma once
// The cash-flow statement's condition dialog: periods or dates, the summary level and the
// unposted switch.
#include "qvCashFlowStatement.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvItemLedgerEditors.h"

class TFBaseForm_ReportVoucherBase_VoucherCaseFlow : public TFBaseForm_ReportVoucherBase {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_VoucherCaseFlow(QWidget* owner = nullptr);

  TqvDateRange dates;
  QSpinBox* Level_start;
  QCheckBox* cb_uncheck;

  void SetDefault() override;
  TqvCashFlowConditions Conditions() const;

protected:
  bool Build() override;
};
