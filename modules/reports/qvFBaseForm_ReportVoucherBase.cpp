/*
 * Drives the shared life of a report's condition dialog, from choosing the periods to showing the
 * rows. The constructor presets the period editors from the two global dates, and applyBounds
 * keeps the range in order on every later change. Search is the one way into a build, whether from
 * the button, the action or a drill-down through SetFilterCross. It checks the code ranges, may
 * read the dates again, runs the report's Build and turns a TqvReportFailure into a message.
 * InitType is true while the editors are being filled by code.
 */
#include "qvFBaseForm_ReportVoucherBase.h"

#include "loading/qvCallComm.h"
#include "qvCodeRangeLink.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvReportRunner.h"
#include "qvReportSupport.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvSysParam.h"
#include "qvTextLog.h"
#include "windows/qvWaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

// Shared by the reports; both stay invalid until a first successful read, which is why their users
// here test isValid().
QDate GVoucherStartDate;
QDate GVoucherAccDate;

bool qvReadReportDates() {
  QVariant start, acc;
  const bool ok = GetSysParam(QStringLiteral("FVoucherStartDate"), start) && GetSysParam(QStringLiteral("FVoucherAccDate"), acc);
  // Both dates change together or not at all: if either parameter cannot be read, the globals keep
  // their former values.
  if (ok) {
    GVoucherStartDate = start.toDateTime().date();
    GVoucherAccDate = acc.toDateTime().date();
  }
  return ok;
}

QString qvReportFailedMessage() { return QStringLiteral("报表数据生成失败,请重试!"); }

void qvReportBuildFailed(const TqvReportFailure& failure) {
  // The user ended the build's wait for another workstation: nothing failed, nothing to say.
  if (dynamic_cast<const TqvReportCancelled*>(&failure)) return;
  try {
    WriteLogFile(QString::fromStdString(failure.what()));
  } catch (...) {
    // The message still shows when the log cannot be written.
  }
  MessageDlg(qvReportFailedMessage(), mtWarning, mbOK);
}

namespace {
QSpinBox* spin(QWidget* parent, const char* name, int min, int max) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(min, max);
  return s;
}
}  // namespace

TFBaseForm_ReportVoucherBase::TFBaseForm_ReportVoucherBase(QWidget* owner) : TFBaseForm(owner) {
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  m_page = new QWidget(tabs);
  tabs->addTab(m_page, QStringLiteral("条件"));
  layout->addWidget(tabs);
  m_grid = new QGridLayout(m_page);

  year_start = spin(m_page, "year_start", 0, 9999);
  month_start = spin(m_page, "month_start", 1, 12);
  year_end = spin(m_page, "year_end", 0, 9999);
  month_end = spin(m_page, "month_end", 1, 12);
  auto* periods = new QHBoxLayout;
  periods->addWidget(new QLabel(QStringLiteral("会计期间："), m_page));
  periods->addWidget(year_start);
  periods->addWidget(new QLabel(QStringLiteral("年"), m_page));
  periods->addWidget(month_start);
  periods->addWidget(new QLabel(QStringLiteral("期"), m_page));
  periods->addWidget(new QLabel(QStringLiteral("至："), m_page));
  periods->addWidget(year_end);
  periods->addWidget(new QLabel(QStringLiteral("年"), m_page));
  periods->addWidget(month_end);
  periods->addWidget(new QLabel(QStringLiteral("期"), m_page));
  m_grid->addLayout(periods, 0, 0, 1, 4);

  btnDefault = new QPushButton(QStringLiteral("恢复默认(&R)"), this);
  btnDefault->setObjectName(QStringLiteral("btnDefault"));
  btnConfirm = new QPushButton(QStringLiteral("确定(&O)"), this);
  btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
  btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDefault);
  buttons->addStretch();
  buttons->addWidget(btnConfirm);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  // The action runs Search without accept(), so here the dialog closes only through the hide()
  // inside Search.
  actSearch = new QAction(QStringLiteral("确定(&O)"), this);
  actSearch->setObjectName(QStringLiteral("actSearch"));
  addAction(actSearch);
  connect(actSearch, &QAction::triggered, this, [this] { Search(); });
  // A refusal returns false and keeps the dialog open. A failed build also counts as true unless
  // the report overrides StaysOpenOnFailure.
  connect(btnConfirm, &QPushButton::clicked, this, [this] {
    if (Search()) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // ClearEditors has to come first, because it would wipe what SetDefault has just set. The period
  // spin boxes keep their values.
  connect(btnDefault, &QPushButton::clicked, this, [this] {
    ClearEditors();
    SetDefault();
  });

  // Defaults: the open period, no year before the first accounting year.
  const QDate acc = GVoucherAccDate.isValid() ? GVoucherAccDate : QDate::currentDate();
  // The minimum is set after the value, so an accounting year before the first year is lifted:
  // 2022 with a first year of 2023 becomes 2023.
  for (QSpinBox* y : {year_start, year_end}) {
    y->setValue(acc.year());
    if (GVoucherStartDate.isValid()) y->setMinimum(GVoucherStartDate.year());
  }
  month_start->setValue(acc.month());
  month_end->setValue(acc.month());
  // Connected only after the presets are in place, so setting them does not start applyBounds; the
  // call below does it once for the finished state.
  for (QSpinBox* s : {year_start, month_start})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { applyBounds(true); });
  for (QSpinBox* s : {year_end, month_end})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { applyBounds(false); });
  applyBounds(true);
}

// Keeps start <= end by moving the end the user did not touch; fromStart tells which side was
// changed.
void TFBaseForm_ReportVoucherBase::applyBounds(bool fromStart) {
  // setValue and setMinimum emit valueChanged at once and would re-enter this method with the
  // other side as the changed one; the flag stops that.
  if (m_bounding) return;
  m_bounding = true;
  if (fromStart && year_start->value() > year_end->value()) year_end->setValue(year_start->value());
  if (!fromStart && year_end->value() < year_start->value()) year_start->setValue(year_end->value());
  // Month 0 is no period: the minimum is 1.
  month_start->setMinimum(1);
  month_end->setMinimum(1);
  // Months are compared only within one year. With 2024/3 to 2024/6, raising the start month to 9
  // moves the end to 2024/9; with an end in 2025 nothing moves.
  if (year_start->value() == year_end->value()) {
    if (fromStart && month_start->value() > month_end->value()) month_end->setValue(month_start->value());
    if (!fromStart && month_end->value() < month_start->value()) month_start->setValue(month_end->value());
  }
  // Within the year of the opening-balance period nothing before that period can be chosen.
  if (GVoucherStartDate.isValid()) {
    // The day before the first of the start month gives the opening-balance period: a start date
    // of 2024-05-10 gives 2024-04-30, so month 4 is the lowest in 2024. A January start gives
    // December of the year before, and the months of the start year keep their minimum of 1.
    const QDate d = QDate(GVoucherStartDate.year(), GVoucherStartDate.month(), 1).addDays(-1);
    for (auto [y, m] : {std::pair{year_start, month_start}, std::pair{year_end, month_end}}) {
      if (y->value() != d.year()) continue;
      m->setMinimum(d.month());
      if (m->value() <= d.month()) m->setValue(d.month());
    }
  }
  m_bounding = false;
}

int TFBaseForm_ReportVoucherBase::StartPeriod() const { return qvPeriod(year_start->value(), month_start->value()); }
int TFBaseForm_ReportVoucherBase::EndPeriod() const { return qvPeriod(year_end->value(), month_end->value()); }

void TFBaseForm_ReportVoucherBase::ClearEditors() {
  InitType = true;
  for (QObject* o : findChildren<QObject*>()) {
    if (auto* e = qobject_cast<QLineEdit*>(o)) {
      // findChildren also returns the line edit inside a spin box or combo box. Clearing the one
      // in a spin box would lose its number, and a combo box is reset as a whole below.
      if (qobject_cast<QSpinBox*>(e->parent()) || qobject_cast<QComboBox*>(e->parent())) continue;
      e->clear();
      // The hint holds the picked id, so it must go back to "0" with the text, or the old id would
      // outlive its code.
      if (e->property("qvButtonEdit").toBool()) e->setToolTip(QStringLiteral("0"));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(o)) {
      m->clear();
    } else if (auto* c = qobject_cast<QCheckBox*>(o)) {
      c->setChecked(false);
    } else if (auto* t = qobject_cast<QTimeEdit*>(o)) {
      t->setTime(QTime(0, 0));
    } else if (auto* d = qobject_cast<QDateEdit*>(o)) {
      d->clear();
    } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
      cb->setCurrentIndex(-1);
      if (cb->isEditable()) cb->setEditText(QString());
    }
  }
  InitType = false;
}

void TFBaseForm_ReportVoucherBase::SetFilterCross(const QString& filterSQL) {
  ClearEditors();
  SetDefault();
  // ClearEditors ends by setting InitType to false, so it is raised again for the filling and the
  // build.
  InitType = true;
  try {
    GetFilterSQL(filterSQL.split(QLatin1Char(';')));
    // The result is not passed on: a refused or failed build has already shown its message.
    // Exceptions other than TqvReportFailure leave Search, and the handler below resets InitType
    // before passing them on.
    Search();
  } catch (...) {
    InitType = false;
    throw;
  }
  InitType = false;
}

bool TFBaseForm_ReportVoucherBase::Search() {
  if (!CodeRangesInOrder()) return false;
  if (ReadsDatesOnSearch()) {
    // A failed read does not stop the search; it goes on with the dates read before.
    qvReadReportDates();
    if (isVisible()) btnConfirm->setFocus();
  }
  bool built = false;
  try {
    // The guard lives inside the try block, so it is destroyed before the handler runs and the
    // message appears under the normal cursor.
    TqvWaitCursor wait;
    built = Build();
  } catch (const TqvReportFailure& failure) {
    qvReportBuildFailed(failure);
    // True by default, which lets the confirm button close the dialog although no rows were built.
    return !StaysOpenOnFailure();
  }
  if (built && ReadsDatesOnSearch()) hide();
  return built;
}

void TFBaseForm_ReportVoucherBase::ShowRows(const TqvSqlFragment& select, const QString& caption) {
  // A dialog without a window still builds, but shows nothing.
  if (!Window) return;
  SetReportCondition(Window->GridppReportMain, caption);
  Window->LoadData(select.text, select.binds);
}

void TFBaseForm_ReportVoucherBase::PickInto(QLineEdit* edit, int listType, const QString& filter, const QString& library) {
  if (!qvDMBase || !edit) return;
  // Cleared first so that the fields read below come from this pick; a cancelled pick leaves the
  // editor's code and hint untouched.
  qvDMBase->ClearSelection();
  if (!PickFromCommonModule(listType, 22, filter, library)) return;
  edit->setText(qvDMBase->FSelectNo);
  edit->setToolTip(qvDMBase->FSelectIDs);
}

void TFBaseForm_ReportVoucherBase::LinkCodeRange(QLineEdit* from, QLineEdit* to) {
  // The property marks both editors for ClearEditors, which then resets their id hint.
  from->setProperty("qvButtonEdit", true);
  to->setProperty("qvButtonEdit", true);
  new TqvCodeRangeLink(from, to);
}

// Finds the links made by LinkCodeRange among the dialog's children and stops at the first
// backward range, so the user gets one message at a time.
bool TFBaseForm_ReportVoucherBase::CodeRangesInOrder() {
  for (TqvCodeRangeLink* range : findChildren<TqvCodeRangeLink*>()) {
    if (range->InOrder()) continue;
    MessageDlg(QStringLiteral("开始代码大于结束代码，请重新输入"), mtInformation, mbOK);
    range->To()->setFocus();
    return false;
  }
  return true;
}
