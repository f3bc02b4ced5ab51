#pragma once
// The editors the item and cash-flow dialogs share: the item kind drop-down, the code editors
// whose button picks an item of the chosen kind, and the choice of periods or dates.
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QWidget;
class TFBaseForm_ReportVoucherBase;
struct TqvReportRange;

// "客户", "供应商", "部门", "职员", fixed list, "客户" chosen.
QComboBox* qvItemKindCombo(QWidget* parent);
// A code editor picking one record of the kind the combo shows from the common module.
QLineEdit* qvItemCodeEdit(QWidget* parent, const char* name, QComboBox* kind);

// "按期间查询" (cb_Month) shows the dialog's period editors, "按日期查询" (cb_date) the panel
// pnl_date with edt_dateStart and edt_dateEnd; moving one date past the other pulls it along.
struct TqvDateRange {
  QRadioButton* byPeriod;
  QRadioButton* byDate;
  QWidget* panel;
  QDateEdit* start;
  QDateEdit* end;
};
TqvDateRange qvDateRangeEditors(TFBaseForm_ReportVoucherBase* dialog, QWidget* page, QGridLayout* grid, int row);
// Period mode; the dates on the start period, not before the month before the books' start.
void qvResetDateRange(const TqvDateRange& range, TFBaseForm_ReportVoucherBase* dialog);
// The range the editors show: the dialog's periods or the two dates.
TqvReportRange qvReadDateRange(const TqvDateRange& range, const TFBaseForm_ReportVoucherBase* dialog);
