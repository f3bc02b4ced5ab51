/*
 * Turns a date or period range, a summary level and the unposted switch into a cash-flow
 * statement. The constructor creates the editors and ends with SetDefault, which dereferences them
 * and so has to come last. Build reads them once through Conditions, so the statement and the
 * condition text shown with it describe the same range.
 */
#include "qvFBaseForm_ReportVoucherBase_VoucherCaseFlow.h"

#include "qvLedgerEditors.h"
#include "qvReportDialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

TFBaseForm_ReportVoucherBase* qvCreateCashFlowDialog() { return new TFBaseForm_ReportVoucherBase_VoucherCaseFlow(); }

TFBaseForm_ReportVoucherBase_VoucherCaseFlow::TFBaseForm_ReportVoucherBase_VoucherCaseFlow(QWidget* owner) : TFBaseForm_ReportVoucherBase(owner) {
  setWindowTitle(QStringLiteral("现金流量表"));
  QWidget* page = ConditionPage();
  QGridLayout* grid = ConditionGrid();
  dates = qvDateRangeEditors(this, page, grid, 1);
  Level_start = qvSpin(page, "Level_start", 3, 999, 3);
  grid->addWidget(new QLabel(QStringLiteral("项目汇总级次："), page), 3, 0);
  grid->addWidget(Level_start, 3, 1);
  cb_uncheck = qvCheck(page, "cb_uncheck", QStringLiteral("包括未过账凭证"), false);
  grid->addWidget(cb_uncheck, 4, 0, 1, 2);
  SetDefault();
}

void TFBaseForm_ReportVoucherBase_VoucherCaseFlow::SetDefault() {
  qvResetDateRange(dates, this);
  Level_start->setValue(3);
  cb_uncheck->setChecked(false);
}

TqvCashFlowConditions TFBaseForm_ReportVoucherBase_VoucherCaseFlow::Conditions() const {
  TqvCashFlowConditions c;
  c.range = qvReadDateRange(dates, this);
  c.unposted = cb_uncheck->isChecked();
  c.summaryLevel = Level_start->value();
  // Taken from a global and not from an editor, so the same entries can give other conditions
  // after that global changes.
  c.voucherStartDate = GVoucherStartDate;
  return c;
}

bool TFBaseForm_ReportVoucherBase_VoucherCaseFlow::Build() {
  const TqvCashFlowConditions c = Conditions();
  TqvReportRunner runner;
  ShowRows(qvBuildCashFlowStatement(runner, c), c.range.ConditionText());
  return true;
}
