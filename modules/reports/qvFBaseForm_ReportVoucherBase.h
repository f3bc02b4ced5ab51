#pragma once
// The condition dialog every report derives from: the accounting-period range with its defaults
// and bounds, "恢复默认(&R)", "确定(&O)", "取消(&C)", the drill-down entry SetFilterCross and the
// editor conventions (pickers, code ranges). A report adds its editors on the tab "条件"
// (ConditionPage), reads a drill-down text in GetFilterSQL and builds in Build.
#include "qvFBaseForm.h"
#include "qvReportPeriods.h"
#include "qvSqlFragment.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TFBaseForm_ReportVoucherList;
class TqvQuery;
class TqvReport;

// The two system dates the reports work from (FVoucherStartDate, FVoucherAccDate).
extern QDate GVoucherStartDate;
extern QDate GVoucherAccDate;
// Reads both again; false when one cannot be read.
bool qvReadReportDates();

// "报表数据生成失败,请重试!"
QString qvReportFailedMessage();
class TqvReportFailure;
// A build that failed: its statement to the daily log, the message shown; a cancelled one shows
// nothing. The caller's hourglass guard is down by then.
void qvReportBuildFailed(const TqvReportFailure& failure);

class TFBaseForm_ReportVoucherBase : public TFBaseForm {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase(QWidget* owner = nullptr);

  bool InitType = false;
  // The report window the dialog builds for (set by the window).
  TFBaseForm_ReportVoucherList* Window = nullptr;

  QSpinBox* year_start;
  QSpinBox* month_start;
  QSpinBox* year_end;
  QSpinBox* month_end;
  QPushButton* btnDefault;
  QPushButton* btnConfirm;
  QPushButton* btnCancel;
  QAction* actSearch;

  // The drill-down entry: clears the editors, applies the defaults, reads the pairs of the text
  // (split at ";" only) through GetFilterSQL and builds without showing the dialog.
  void SetFilterCross(const QString& filterSQL);
  // Empties the editors (text, check boxes, button edits' hint "0"); spin editors keep their values.
  void ClearEditors();

  virtual void GetFilterSQL(const QStringList& items) { Q_UNUSED(items); }
  virtual void SetDefault() {}
  // The navigation list of a report that steps through rows (nullptr: none).
  virtual TqvQuery* NavigationQuery() { return nullptr; }
  // Rebuilds for the navigation list's current row (false) or builds all rows (true).
  virtual void SetBalace(bool allPrint) { Q_UNUSED(allPrint); }
  virtual void GetMorePrint() {}
  // Text appended to a drill-down from this report's rows.
  virtual QString DrillSuffix() const { return {}; }
  // The same for one clicked row (its fields by name); by default DrillSuffix.
  virtual QString DrillSuffixFor(const QVariantMap& row) const {
    Q_UNUSED(row);
    return DrillSuffix();
  }

  int StartPeriod() const;
  int EndPeriod() const;
  // Runs the build: the report's Build under the hourglass; a failing statement restores the
  // cursor and shows qvReportFailedMessage, the window keeping its rows. False when the dialog
  // refused the conditions (it then stays open).
  bool Search();

  // A picker button edit: the editor shows the code, its hint keeps the id ("0": none).
  static void PickInto(QLineEdit* edit, int listType, const QString& filter, const QString& library);
  // The code-range rule: a bound the user has not set follows the other (TqvCodeRangeLink); the
  // search refuses a range whose start is above its end.
  static void LinkCodeRange(QLineEdit* from, QLineEdit* to);

protected:
  // The report's own part of the confirm; false refuses (the dialog stays open).
  virtual bool Build() = 0;
  // Whether the base step (system dates read again, dialog hidden) runs first.
  virtual bool ReadsDatesOnSearch() const { return true; }
  // Whether a failed build leaves the dialog open with the user's conditions.
  virtual bool StaysOpenOnFailure() const { return false; }
  // Hands the build's rows and condition caption to the window (when there is one).
  void ShowRows(const TqvSqlFragment& select, const QString& caption);
  QWidget* ConditionPage() const { return m_page; }
  QGridLayout* ConditionGrid() const { return m_grid; }

private:
  void applyBounds(bool fromStart);
  // False (with the message, the focus on the end) when a code range runs backwards.
  bool CodeRangesInOrder();
  QWidget* m_page;
  QGridLayout* m_grid;
  bool m_bounding = false;
};
