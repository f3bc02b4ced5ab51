/*
 * Creates the item and date-range widgets, wires them so that they keep each other consistent, and
 * turns their state into a TqvReportRange. A dialog gets its widgets from qvDateRangeEditors, puts
 * them in their starting state with qvResetDateRange and reads them with qvReadDateRange. The
 * returned struct only points at the widgets; their Qt parents own them.
 */
#include "qvItemLedgerEditors.h"

#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerItemKinds.h"
#include "qvReportRange.h"

#include "values/qvDateUtils.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

QLineEdit* pickerEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setProperty("qvButtonEdit", true);
  edit->setToolTip(QStringLiteral("0"));
  return edit;
}

}  // namespace

// The row number is the kind: rows follow the order of ItemKinds(), and the pick button passes
// currentIndex() to LedgerItemKind. Sorting the combo or inserting a row would pick from the wrong
// list.
QComboBox* qvItemKindCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("cb_item"));
  for (const TqvItemKind& kind : ItemKinds()) combo->addItem(kind.caption);
  combo->setCurrentIndex(0);
  return combo;
}

QLineEdit* qvItemCodeEdit(QWidget* parent, const char* name, QComboBox* kind) {
  QLineEdit* edit = pickerEdit(parent, name);
  QAction* pick = edit->addAction(QStringLiteral("…"), QLineEdit::TrailingPosition);
  // The kind is looked up at each click, so a changed combo takes effect at once. The combo must
  // live as long as the editor.
  QObject::connect(pick, &QAction::triggered, edit, [edit, kind] {
    TFBaseForm_ReportVoucherBase::PickInto(edit, LedgerItemKind(kind->currentIndex()).listType, QString(),
                                           QStringLiteral("Sorvanta.dll"));
  });
  return edit;
}

// Takes grid rows row and row + 1 across four columns. Neither button is checked yet;
// qvResetDateRange does that.
TqvDateRange qvDateRangeEditors(TFBaseForm_ReportVoucherBase* dialog, QWidget* page, QGridLayout* grid, int row) {
  TqvDateRange r;
  r.byPeriod = new QRadioButton(QStringLiteral("按期间查询"), page);
  r.byPeriod->setObjectName(QStringLiteral("cb_Month"));
  r.byDate = new QRadioButton(QStringLiteral("按日期查询"), page);
  r.byDate->setObjectName(QStringLiteral("cb_date"));
  grid->addWidget(r.byPeriod, row, 0, 1, 2);
  grid->addWidget(r.byDate, row, 2, 1, 2);
  r.panel = new QWidget(page);
  r.panel->setObjectName(QStringLiteral("pnl_date"));
  auto* dates = new QHBoxLayout(r.panel);
  r.start = new QDateEdit(r.panel);
  r.start->setObjectName(QStringLiteral("edt_dateStart"));
  r.end = new QDateEdit(r.panel);
  r.end->setObjectName(QStringLiteral("edt_dateEnd"));
  for (QDateEdit* d : {r.start, r.end}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  dates->addWidget(new QLabel(QStringLiteral("起始日期："), r.panel));
  dates->addWidget(r.start);
  dates->addWidget(new QLabel(QStringLiteral("截止日期："), r.panel));
  dates->addWidget(r.end);
  grid->addWidget(r.panel, row + 1, 0, 1, 4);
  QDateEdit* start = r.start;
  QDateEdit* end = r.end;
  // With the end on 5 March, a start of 10 March moves the end to 10 March; the end's own handler
  // then finds nothing to move, so the two do not loop.
  QObject::connect(start, &QDateEdit::dateChanged, end, [end](const QDate& d) {
    if (end->date() < d) end->setDate(d);
  });
  QObject::connect(end, &QDateEdit::dateChanged, start, [start](const QDate& d) {
    if (start->date() > d) start->setDate(d);
  });
  QRadioButton* byPeriod = r.byPeriod;
  QWidget* panel = r.panel;
  // The two buttons exclude each other under one parent, so this one signal covers switching
  // either way.
  QObject::connect(byPeriod, &QRadioButton::toggled, dialog, [dialog, byPeriod, panel] {
    for (QSpinBox* s : {dialog->year_start, dialog->month_start, dialog->year_end, dialog->month_end}) s->setEnabled(byPeriod->isChecked());
    panel->setVisible(!byPeriod->isChecked());
  });
  return r;
}

void qvResetDateRange(const TqvDateRange& range, TFBaseForm_ReportVoucherBase* dialog) {
  range.byPeriod->setChecked(true);
  // The limits come before the dates, because the editors clamp what setDate gives them to their
  // minimum.
  if (GVoucherStartDate.isValid()) {
    range.start->setMinimumDate(PrevMonthFirstDay(GVoucherStartDate));
    range.end->setMinimumDate(PrevMonthFirstDay(GVoucherStartDate));
  }
  range.start->setDate(qvPeriodFirstDay(dialog->StartPeriod()));
  range.end->setDate(qvPeriodLastDay(dialog->StartPeriod()));
  range.panel->setVisible(false);
}

// Periods and dates are both filled in either mode; byDate tells which pair counts.
TqvReportRange qvReadDateRange(const TqvDateRange& range, const TFBaseForm_ReportVoucherBase* dialog) {
  TqvReportRange r;
  r.byDate = range.byDate->isChecked();
  r.startPeriod = dialog->StartPeriod();
  r.endPeriod = dialog->EndPeriod();
  r.startDate = range.start->date();
  r.endDate = range.end->date();
  return r;
}
