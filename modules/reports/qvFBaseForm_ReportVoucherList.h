#pragma once
// The one window every report of the module is shown in: it loads the report's template, lets the
// report's condition dialog build the data, shows it in the display viewer and offers find,
// refresh, print and preview (continuous for the ledgers that step through rows), stepping
// through the rows, column settings kept in t_comfieldname, help, and the drill-down that asks the
// shell (copy-data command 10) for the next level.
#include "qvFBaseForm.h"
#include "qvQuery.h"
#include "qvReportData.h"
#include "qvSqlText.h"
#include "qvWindows.h"

#include <QString>

#include <memory>

class QAction;
class QLabel;
class QToolBar;
class TFBaseForm_ReportVoucherBase;
class TqvDisplayViewer;
class TqvReport;
struct TqvReportKind;
struct TqvReportColumn;

class TFBaseForm_ReportVoucherList : public TFBaseForm {
  Q_OBJECT

public:
  TFBaseForm_ReportVoucherList(QWidget* owner, HWND parentHandle);
  explicit TFBaseForm_ReportVoucherList(QWidget* owner = nullptr);
  ~TFBaseForm_ReportVoucherList() override;

  QString CompanyName, CompanyTel, CompanyAddr;
  QString FFormCaption;
  HWND FMainHandle = NullHWND;
  HWND SheelHandle = NullHWND;
  int BillType = 0;
  bool IsPenetrate = false;
  QString FilterSQL;
  QString PShowFieldList;
  QString ReportTemplateName;
  QString GReportStr;

  TqvReport* GridppReportMain;
  TqvDisplayViewer* GRDisplayViewerMain;
  // The shown rows, kept on the server and read a page at a time (a ledger of a large book has
  // millions of rows): the window's memory grows with the rows looked at.
  TqvReportData qryReportMain;
  TqvQuery qryReportList;
  TqvQuery qrytool;
  QWidget* pnLoading;
  QToolBar* ToolBar;

  QAction* actFind;
  QAction* actprint;
  QAction* actpriview;
  QAction* act_more;
  QAction* act_morepreview;
  QAction* act_moreprint;
  QAction* act_first;
  QAction* act_pre;
  QAction* act_after;
  QAction* act_last;
  QAction* actRefresh;
  QAction* actFieldSet;
  QAction* act_Video;
  QAction* acthelp;
  QAction* actclose;
  QAction* actexport;

  // The condition dialog of this window's type (created at the first find).
  TFBaseForm_ReportVoucherBase* Dialog() const { return m_dialog; }

  // Called by the dialogs: the shown rows, and the rows of continuous output. A select that fails
  // throws TqvReportFailure (the builds' fail-closed path shows the message); the shown rows stay.
  void LoadData(const QString& sql, const TqvParams& binds = {});
  void LoadDatalist(const QString& sql, const TqvParams& binds = {});
  void SetNavigater();
  void setRecordNavigater(int tag);

  void SetCursorFocus();
  bool LoadReportTemplate();
  void ApplyColumnSettings();
  void actreadFieldFromReport();
  void actWriteFieldSet();
  // Sends the drill-down of the report's row (its fields by name).
  void DrillDown(const QVariantMap& row);

protected:
  void showEvent(QShowEvent* e) override;
  void FormClose(TCloseAction& action) override;

private:
  void build();
  void StartUp();
  bool InitReportWindow();
  void LoadCompanyInfo();
  // The shell calls it on every open window after 公司信息 was saved: the report shows the new
  // company name.
  Q_INVOKABLE void CompanyInfoChanged();
  void SetToolButtons();
  void Find();
  void Refresh();
  void PrintOrPreview(bool print);
  void ContinuousOutput(bool print);
  void SaveColumnDefault(const TqvReportColumn& column, const QString& groupTitle);

  const TqvReportKind* m_kind = nullptr;
  TFBaseForm_ReportVoucherBase* m_dialog = nullptr;
  bool Ginit = false;
  bool m_defaultsWritten = false;  // this start-up has written the column defaults
  bool GBReportMove = false;
  bool m_started = false;
};
