/*
 * Hosts one report: a toolbar, a template-driven report and its viewer, with a condition dialog
 * that builds the rows. The first show looks up the report kind by BillType, loads the template
 * and its column settings, and opens the dialog through Find. The dialog calls back into this
 * window to load rows, and the navigation, printing and drill-down actions then work on what was
 * loaded. Column titles, widths and order live in t_comfieldname under the report's caption, with
 * template defaults beside the user's own values. Moves made in the viewer are flagged and saved
 * before the next search, settings dialog or close.
 */
#include "qvFBaseForm_ReportVoucherList.h"

#include "windows/qvCopyData.h"
#include "windows/qvHelp.h"
#include "printing/qvReportsPath.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvDisplayViewer.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvHelpPages.h"
#include "qvMessageDlg.h"
#include "qvReport.h"
#include "qvReportKinds.h"
#include "qvReportRunner.h"
#include "qvReportSupport.h"
#include "qvRights.h"
#include "qvSettings.h"
#include "qvShownRows.h"
#include "qvSysLog.h"
#include "qvTextLog.h"
#include "windows/qvFBaseForm_SetDefined.h"
#include "windows/qvWaitCursor.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTemporaryFile>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Adding the action to the window as well as to the toolbar keeps its shortcut working throughout
// the window.
QAction* action(QWidget* owner, const char* name, const QString& caption, const QKeySequence& key = {}) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  if (!key.isEmpty()) a->setShortcut(key);
  owner->addAction(a);
  return a;
}

// Widths are kept in hundredths of a centimetre.
int widthToStore(double cm) { return qRound(cm * 100); }
// The stored number is an integer: 2.4 cm is kept as 240 and read back as 2.4. Rounding matters on
// the way in, since 2.3 * 100 is slightly below 230 in floating point and cutting it off would
// store 229.
double widthFromStore(const QVariant& v) { return v.toDouble() / 100.0; }

}  // namespace

TFBaseForm_ReportVoucherList::TFBaseForm_ReportVoucherList(QWidget* owner, HWND parentHandle) : TFBaseForm(owner, parentHandle) {
  build();
}

TFBaseForm_ReportVoucherList::TFBaseForm_ReportVoucherList(QWidget* owner) : TFBaseForm(owner) { build(); }

// Find creates the dialog without a parent, so it is deleted here. Deleting a null pointer is
// harmless if no dialog was made.
TFBaseForm_ReportVoucherList::~TFBaseForm_ReportVoucherList() { delete m_dialog; }

// Only creates and connects the controls. The report kind is not looked up until the first show,
// so nothing here may depend on it; the lambdas read BillType and m_kind when they are triggered.
void TFBaseForm_ReportVoucherList::build() {
  if (qvDMBase) {
    for (TqvQuery* q : {&qryReportList, &qrytool}) q->SetConnection(qvDMBase->UniConnection1);
  }
  qvReadReportDates();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ToolBar = new QToolBar(this);
  layout->addWidget(ToolBar);
  pnLoading = new QLabel(QStringLiteral("正在查询，请稍等......"), this);
  pnLoading->setObjectName(QStringLiteral("pnLoading"));
  pnLoading->hide();
  layout->addWidget(pnLoading);
  GridppReportMain = new TqvReport(this);
  GRDisplayViewerMain = new TqvDisplayViewer(this);
  GRDisplayViewerMain->setObjectName(QStringLiteral("GRDisplayViewerMain"));
  layout->addWidget(GRDisplayViewerMain, 1);

  actFind = action(this, "actFind", QStringLiteral("过滤"), QKeySequence(QStringLiteral("Ctrl+F")));
  actprint = action(this, "actprint", QStringLiteral("打印"), QKeySequence(QStringLiteral("Ctrl+P")));
  actpriview = action(this, "actpriview", QStringLiteral("预览"), QKeySequence(QStringLiteral("Ctrl+L")));
  act_more = action(this, "act_more", QStringLiteral("更多功能"));
  act_morepreview = action(this, "act_morepreview", QStringLiteral("连续预览"));
  act_moreprint = action(this, "act_moreprint", QStringLiteral("连续打印"));
  act_first = action(this, "act_first", QStringLiteral("第一"));
  act_pre = action(this, "act_pre", QStringLiteral("上一"));
  act_after = action(this, "act_after", QStringLiteral("下一"));
  act_last = action(this, "act_last", QStringLiteral("最后"));
  actRefresh = action(this, "actRefresh", QStringLiteral("刷新"), QKeySequence(Qt::Key_F5));
  actFieldSet = action(this, "actFieldSet", QStringLiteral("设置"));
  act_Video = action(this, "act_Video", QStringLiteral("视频帮助"));
  acthelp = action(this, "acthelp", QStringLiteral("帮助"), QKeySequence(Qt::Key_F1));
  actclose = action(this, "actclose", QStringLiteral("退出"), QKeySequence(QStringLiteral("Ctrl+Q")));
  actexport = action(this, "actexport", QStringLiteral("导出"), QKeySequence(QStringLiteral("Ctrl+O")));
  auto* more = new QMenu(this);
  more->addAction(act_morepreview);
  more->addAction(act_moreprint);
  act_more->setMenu(more);
  for (QAction* a : {actFind, actprint, actpriview, act_more, act_first, act_pre, act_after, act_last, actRefresh, actFieldSet,
                     act_Video, acthelp, actclose})
    ToolBar->addAction(a);

  connect(actFind, &QAction::triggered, this, [this] { Find(); });
  connect(actRefresh, &QAction::triggered, this, [this] { Refresh(); });
  connect(actprint, &QAction::triggered, this, [this] { PrintOrPreview(true); });
  connect(actpriview, &QAction::triggered, this, [this] { PrintOrPreview(false); });
  connect(act_moreprint, &QAction::triggered, this, [this] { ContinuousOutput(true); });
  connect(act_morepreview, &QAction::triggered, this, [this] { ContinuousOutput(false); });
  int tag = 1;
  // The order of this list fixes the tags 1 to 4, which setRecordNavigater takes as first,
  // previous, next and last.
  for (QAction* a : {act_first, act_pre, act_after, act_last}) {
    const int t = tag++;
    connect(a, &QAction::triggered, this, [this, t] { setRecordNavigater(t); });
  }
  connect(actFieldSet, &QAction::triggered, this, [this] {
    // Pending column moves are saved before the settings open, so that the settings start from the
    // layout on the screen and a later save does not overwrite what the user sets there.
    actWriteFieldSet();
    if (ShowSetDefined(BillType)) {
      ApplyColumnSettings();
      Refresh();
    }
  });
  connect(acthelp, &QAction::triggered, this, [] { ShowHelp(QStringLiteral("目录")); });
  connect(act_Video, &QAction::triggered, this, [] {
    qvOpenUrl(QUrl::fromLocalFile(qvProgramPath(QStringLiteral("Video/报表中心.html"))));
  });
  // The request is posted, not sent, so this handler has returned before the main window acts on
  // it.
  connect(actclose, &QAction::triggered, this, [this] { PostMessage(FMainHandle, qvMsg::CloseWindow, BillType, 0); });
  // Only marks the layout as changed; actWriteFieldSet does the saving later, once for any number
  // of moves.
  connect(GRDisplayViewerMain, &TqvDisplayViewer::ColumnLayoutChanged, this, [this] { GBReportMove = true; });
  connect(GRDisplayViewerMain, &TqvDisplayViewer::ContentCellDblClick, this,
          [this](int, const QVariantMap& values) { DrillDown(values); });
}

void TFBaseForm_ReportVoucherList::showEvent(QShowEvent* e) {
  TFBaseForm::showEvent(e);
  // Qt sends a show event each time the window appears again, but the start-up belongs to the
  // first. The flag is set before StartUp because the modal dialog opened there runs its own event
  // loop, in which another show event can arrive.
  if (m_started) return;
  m_started = true;
  StartUp();
}

void TFBaseForm_ReportVoucherList::StartUp() {
  // Ginit allows actreadFieldFromReport to write column defaults, so it covers the template load
  // and the first search. The local object clears it on every way out, including an early return
  // or an exception.
  Ginit = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{Ginit};
  if (!InitReportWindow()) return;
  Find();
  GRDisplayViewerMain->setFocus();
}

// The order matters: the kind decides the buttons and the template, and the company data must be
// read before LoadReportTemplate passes the name to the report. False means no template, and
// StartUp then opens no condition dialog.
bool TFBaseForm_ReportVoucherList::InitReportWindow() {
  m_kind = FindReportKind(BillType);
  // These settings hold for this connection's session only. MySQL keeps an internal temporary
  // table in memory up to the smaller of the two limits, here 32 MB. The results are not checked,
  // so a refused setting does not stop the report.
  ExecQuery(ToolQuery(), QStringLiteral("SET SESSION tmp_table_size=64*1024*1024 "));
  ExecQuery(ToolQuery(), QStringLiteral("SET SESSION max_heap_table_size=32*1024*1024"));
  pnLoading->hide();
  SetToolButtons();
  LoadCompanyInfo();
  if (!LoadReportTemplate()) {
    MessageDlg(QStringLiteral("打开套打模板发生错误,请检查"), mtInformation, mbOK);
    return false;
  }
  GSqlLog = ReadIniSwitch(QStringLiteral("Report"), QStringLiteral("FReportLog"));
  // With the log switch on the word is left out, so a table created with this text is an ordinary
  // one that outlives the session and can be looked at. Otherwise it is private to the session and
  // dropped with it.
  GTemporary = GSqlLog ? QString() : QStringLiteral(" temporary ");
  GSqlLogName = FFormCaption;
  return true;
}

void TFBaseForm_ReportVoucherList::SetToolButtons() {
  const bool mayPrint = HasRight(BillType, 8);
  actprint->setEnabled(mayPrint);
  actpriview->setEnabled(mayPrint);
  // An unknown kind counts as one that does not navigate, which hides the record buttons and the
  // continuous output menu.
  const bool navigates = m_kind && m_kind->navigates;
  for (QAction* a : {act_first, act_pre, act_after, act_last, act_more}) a->setVisible(navigates);
  actexport->setVisible(false);
}

void TFBaseForm_ReportVoucherList::LoadCompanyInfo() {
  // Cleared first, so a failed or empty read leaves blanks rather than the values of an earlier
  // read. Only the first row of the table is used.
  CompanyName.clear();
  CompanyTel.clear();
  CompanyAddr.clear();
  TqvQuery* q = ToolQuery();
  if (q && OpenQuery(q, QStringLiteral("select * from t_comCompany ")) > 0) {
    q->First();
    CompanyName = q->FieldByName(QStringLiteral("FName")).AsString();
    CompanyTel = q->FieldByName(QStringLiteral("FTel")).AsString();
    CompanyAddr = q->FieldByName(QStringLiteral("FAddress")).AsString();
  }
}

void TFBaseForm_ReportVoucherList::CompanyInfoChanged() {
  LoadCompanyInfo();
  // The parameter is set on the report already loaded, so a changed company name shows without
  // loading the template or the rows again.
  GridppReportMain->SetParameter(QStringLiteral("CompanyName"), CompanyName);
  GRDisplayViewerMain->Refresh();
}

bool TFBaseForm_ReportVoucherList::LoadReportTemplate() {
  // A freshly loaded template has no moves by the user yet, so there is nothing to save.
  GBReportMove = false;
  FFormCaption = m_kind ? m_kind->name : QString();
  GSqlLogName = FFormCaption;
  setWindowTitle(FFormCaption);
  if (FFormCaption.isEmpty()) return false;
  // The caption is both the template's file name and the key of the column settings. Renaming a
  // kind therefore needs a renamed file, and settings saved under the old name are no longer
  // found.
  ReportTemplateName = GetReportsPath() + QStringLiteral("ReportVocher/") + FFormCaption + QStringLiteral(".grf");
  if (!GridppReportMain->LoadFromFile(ReportTemplateName)) return false;
  GridppReportMain->SetParameter(QStringLiteral("Title"), FFormCaption);
  GridppReportMain->SetParameter(QStringLiteral("CompanyName"), CompanyName);
  if (m_kind && !m_kind->colourField.isEmpty()) GridppReportMain->SetRowColorRule(m_kind->colourField, m_kind->colours);
  GRDisplayViewerMain->SetReport(GridppReportMain);
  // Column settings exist only for a detail grid; without one the settings button is hidden.
  if (GridppReportMain->Template().hasDetailGrid)
    ApplyColumnSettings();
  else
    actFieldSet->setVisible(false);
  return true;
}

// Lays the stored settings over the template's columns. Each value is the user's own if filled and
// the default otherwise: an empty FSetWidth with a default of 240 gives 2.4 cm. When settings are
// missing, the defaults are first written from the template and this method runs again from there.
void TFBaseForm_ReportVoucherList::ApplyColumnSettings() {
  const int rows = OpenQuery(
      &qrytool,
      QStringLiteral("select FFieldName,case when IfNull(FSetName,'') = '' then FDefaultName else FSetName end as FSetname,"
                     "case when IfNull(FIsShow,'') = '' then FDefaultIsShow else FIsShow end as FIsShow,"
                     "case when IfNull(FSetWidth,'') = '' then FDefaultWidth else FSetWidth end as FSetWidth,"
                     "case when IfNull(FSID,'') = '' then FSystemSID else FSID end as FSID from t_comfieldname "
                     "where FBillTypeName=:name order by case when IfNull(FSID,'') = '' then FSystemSID else FSID end "),
      {{QStringLiteral("name"), FFormCaption}});
  // Kept in capitals because the column names are converted to capitals before the comparison.
  static const QStringList productNames{"FPRODUCTNO", "FPRODUCTNAME", "FUNITNAME", "FPRODUCTDEFINED1", "FPRODUCTDEFINED2",
                                        "FPRODUCTDEFINED3"};
  PShowFieldList = QStringLiteral("FProductNo,FProductName,FUnitName,FProductDefined1,FProductDefined2,FProductDefined3");
  // Covers both a failed select and a report without stored settings. The full product field list
  // set above then stays in force until settings can be read.
  if (rows <= 0) {
    actreadFieldFromReport();
    return;
  }
  PShowFieldList.clear();
  TqvDetailGrid& grid = GridppReportMain->Template().grid;
  QStringList order;
  for (int i = 0; i < qrytool.RecordCount(); ++i) order << qrytool.FieldValue(i, 0).toString();
  for (TqvReportColumn& c : grid.columns) {
    // One template column without a stored row is enough to have the defaults written again, which
    // happens when a template has gained a column.
    if (!qrytool.Locate({QStringLiteral("FFieldName")}, {c.name}, true)) {
      actreadFieldFromReport();
      return;
    }
    QString title = qrytool.FieldByName(QStringLiteral("FSetname")).AsString();
    // The stored title of a grouped column carries its group, so "借方|金额" becomes "金额" here; the
    // group draws its own caption. Titles of ungrouped columns are kept whole, bar included.
    if (!c.group.isEmpty() && title.contains(QLatin1Char('|'))) title = title.section(QLatin1Char('|'), 1);
    c.caption = title;
    c.width = widthFromStore(qrytool.FieldByName(QStringLiteral("FSetWidth")).Value());
    c.visible = qrytool.FieldByName(QStringLiteral("FIsShow")).AsInteger() == 1;
    if (c.visible && productNames.contains(c.name.toUpper())) PShowFieldList += QLatin1Char(',') + c.name;
  }
  // The stored order is applied only to a grid without groups; a grouped grid keeps the template's
  // order.
  if (grid.groups.isEmpty()) GridppReportMain->Template().ArrangeColumns(order);
  // Every name was added with a comma before it, so ",FProductNo,FUnitName" becomes
  // "FProductNo,FUnitName".
  if (PShowFieldList.startsWith(QLatin1Char(','))) PShowFieldList.remove(0, 1);
  GRDisplayViewerMain->Refresh();
}

// Makes sure the column has a row, then updates its defaults. Only default fields are written, so
// the user's own title, width, position and visibility survive. Every failure is thrown, which
// makes the caller leave before its commit.
void TFBaseForm_ReportVoucherList::SaveColumnDefault(const TqvReportColumn& column, const QString& groupTitle) {
  TqvQuery* q = qvDMBase->qryTool2;
  const int id = GetNextID(QStringLiteral("t_comfieldname"), QStringLiteral("FID"));
  // No usable id means the row cannot be added, so it is treated like a failed statement.
  if (id <= 0) throw EDatabaseError(QStringLiteral("t_comfieldname"));
  // The row is inserted by a statement that tests for it itself: a second workstation starting the
  // report at the same moment waits for the first one's rows instead of adding its own.
  if (!ExecQuery(q, QStringLiteral("insert into t_comfieldname (FID,FBillTypeName,FFieldName,FSystemSID) select :id,:name,:field,"
                                   "(select ifnull(max(s.FSystemSID),0)+1 from t_comfieldname s where s.FBillTypeName=:name2) from dual "
                                   "where not exists (select 1 from t_comfieldname f where f.FBillTypeName=:name3 and f.FFieldName=:field2)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("name"), FFormCaption}, {QStringLiteral("field"), column.name},
                  {QStringLiteral("name2"), FFormCaption}, {QStringLiteral("name3"), FFormCaption}, {QStringLiteral("field2"), column.name}}))
    throw EDatabaseError(QStringLiteral("t_comfieldname"));
  // Group and column title are joined by a bar, the form ApplyColumnSettings takes apart again.
  const QString title = groupTitle.isEmpty() ? column.caption : groupTitle + QLatin1Char('|') + column.caption;
  if (!ExecQuery(q, QStringLiteral("update t_comfieldname set FFormOrListID=1,FBillTypeID=:type,FDefaultIsShow=:show,"
                                   "FDefaultName=:title,FDefaultWidth=:width where FBillTypeName=:name and FFieldName=:field"),
                 {{QStringLiteral("type"), BillType}, {QStringLiteral("show"), column.visible ? 1 : 0},
                  {QStringLiteral("title"), title}, {QStringLiteral("width"), widthToStore(column.width)},
                  {QStringLiteral("name"), FFormCaption}, {QStringLiteral("field"), column.name}}))
    throw EDatabaseError(QStringLiteral("t_comfieldname"));
}

void TFBaseForm_ReportVoucherList::actreadFieldFromReport() {
  // Once per start-up: settings that still cannot be read after the write keep the template's.
  if (!Ginit || !qvDMBase || m_defaultsWritten) return;
  // Set before the work starts: ApplyColumnSettings can call back into this method, and without
  // the flag the two would call each other without end when a column still cannot be found.
  m_defaultsWritten = true;
  const TqvDetailGrid& grid = GridppReportMain->Template().grid;
  QStringList names;
  try {
    // All columns are written in one transaction, so a failure half way does not leave a report
    // with settings for only some of them.
    TqvTransaction guard(*qvDMBase->UniConnection1);
    for (const TqvReportColumn& c : grid.columns) {
      QString groupTitle;
      // An ungrouped column keeps an empty group title, and SaveColumnDefault then stores its
      // caption alone.
      for (const TqvColumnGroup& g : grid.groups)
        if (!c.group.isEmpty() && g.name == c.group) groupTitle = g.caption;
      SaveColumnDefault(c, groupTitle);
      names << c.name;
    }
    // Removes the rows of columns the template no longer has. The names are bound as values, with
    // a comma before each but the first. For a grid without columns the clause is left out, since
    // "not in ()" is not valid SQL, and all rows of the report go.
    TqvSqlFragment del(QStringLiteral("delete from t_comfieldname where FBillTypeName=:name"), {{QStringLiteral("name"), FFormCaption}});
    if (!names.isEmpty()) {
      del += TqvSqlFragment(QStringLiteral(" and FFieldName not in ("));
      for (int i = 0; i < names.size(); ++i) del += (i ? TqvSqlFragment(QStringLiteral(",")) : TqvSqlFragment()) + qvBind(names[i]);
      del += TqvSqlFragment(QStringLiteral(")"));
    }
    if (!ExecQuery(qvDMBase->qryTool2, del.text, del.binds)) throw EDatabaseError(QStringLiteral("t_comfieldname"));
    guard.commit();
  } catch (const EDatabaseError&) {
    return;  // the defaults stay as the template has them; the failing statement is in the log
  }
  // Runs after the commit, when every template column has a row.
  ApplyColumnSettings();
}

void TFBaseForm_ReportVoucherList::actWriteFieldSet() {
  if (!GBReportMove || !qvDMBase) return;
  // Cleared before the work, so a save that fails is not tried again until the user moves a column
  // once more.
  GBReportMove = false;
  GRDisplayViewerMain->WriteLayoutToReport();
  // The layout goes through a private temporary file, read back as the saved template.
  QTemporaryFile file;
  // Opening the file is what creates it and gives it its unique name. It is deleted when the
  // object goes out of scope, on each of the returns below.
  if (!file.open()) return;
  file.close();
  TqvReport saved;
  if (!GridppReportMain->SaveToFile(file.fileName()) || !saved.LoadFromFile(file.fileName())) return;
  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    int position = 0;
    for (const TqvReportColumn& c : saved.Template().grid.columns) {
      // Positions are counted from 1 in the saved order and stored as FSID, which
      // ApplyColumnSettings prefers to the default FSystemSID. A later failure throws before the
      // commit, so widths and positions are stored together or not at all.
      ++position;
      if (!ExecQuery(qvDMBase->qryTool2,
                     QStringLiteral("update t_comfieldname set FSetWidth=:width,FSID=:sid where FBillTypeName=:name and FFieldName=:field"),
                     {{QStringLiteral("width"), widthToStore(c.width)}, {QStringLiteral("sid"), position},
                      {QStringLiteral("name"), FFormCaption}, {QStringLiteral("field"), c.name}}))
        throw EDatabaseError(QStringLiteral("t_comfieldname"));
    }
    guard.commit();
  } catch (const EDatabaseError&) {
    return;
  }
  ApplyColumnSettings();
}

// Opens the conditions, or runs them straight from a drill-down text when IsPenetrate is set. The
// dialog is created once and reused, so later searches start from the conditions entered before.
void TFBaseForm_ReportVoucherList::Find() {
  // A drill-down text is read once, whatever becomes of its build.
  struct EndDrill {
    TFBaseForm_ReportVoucherList* w;
    ~EndDrill() { w->IsPenetrate = false; }
  } endDrill{this};
  // Saves the user's column moves before a new build can change the report's layout.
  actWriteFieldSet();
  if (m_dialog) {
    // Cancelling a dialog that already exists leaves the shown report open, unlike the first one
    // below.
    if (IsPenetrate)
      m_dialog->SetFilterCross(FilterSQL);
    else
      m_dialog->ShowModal();
  } else if (m_kind && m_kind->createDialog) {
    m_dialog = m_kind->createDialog();
    m_dialog->setWindowTitle(FFormCaption + QStringLiteral("-查询条件"));
    // Must be set before the dialog runs in either way, because its build hands the rows to this
    // window.
    m_dialog->Window = this;
    if (IsPenetrate) {
      m_dialog->SetFilterCross(FilterSQL);
    } else if (m_dialog->ShowModal() != mrOk) {
      // Cancelling the first condition dialog closes the report.
      PostMessage(FMainHandle, qvMsg::CloseWindow, BillType, qintptr(quint32(SheelHandle)));
    }
  }
  GRDisplayViewerMain->setFocus();
}

void TFBaseForm_ReportVoucherList::Refresh() {
  // Without a dialog there are no conditions to repeat, and kinds not marked as refreshing ignore
  // the request. The search runs again with the dialog's present conditions, without showing it.
  if (!m_dialog || !m_kind || !m_kind->refreshes) return;
  m_dialog->Search();
}

// Replaces the rows on the screen. The local object hides the waiting notice on every way out,
// also when the read throws.
void TFBaseForm_ReportVoucherList::LoadData(const QString& sql, const TqvParams& binds) {
  pnLoading->show();
  struct Hide {
    QWidget* panel;
    ~Hide() { panel->hide(); }
  } hide{pnLoading};
  // The rows are read first: a select that fails leaves the shown rows as they are.
  const TqvReportData rows = qvOpenShownRows(qrytool.Connection(), sql, binds);
  // The viewer is stopped while the rows under it are exchanged. They are kept in qryReportMain
  // because ContinuousOutput binds them again after its own output.
  GRDisplayViewerMain->Stop();
  qryReportMain = rows;
  GridppReportMain->BindData(qryReportMain);
  GRDisplayViewerMain->SetReport(GridppReportMain);
  GRDisplayViewerMain->Start();
}

void TFBaseForm_ReportVoucherList::LoadDatalist(const QString& sql, const TqvParams& binds) {
  pnLoading->show();
  // A negative count means the select failed and is thrown on to the caller; zero rows is a valid
  // result. The notice is hidden before either outcome is handled.
  const int count = OpenQuery(&qryReportList, sql, binds);
  pnLoading->hide();
  if (count >= 0) return;
  // Nothing of an earlier list may be printed in its place.
  qryReportList.Close();
  throw TqvReportFailure(sql);
}

void TFBaseForm_ReportVoucherList::SetNavigater() {
  TqvQuery* q = (m_dialog && m_kind && m_kind->navigates) ? m_dialog->NavigationQuery() : nullptr;
  if (!q) return;
  // With fewer than two records all four buttons are off. RecNo counts from 1, so at record 1 of 3
  // only next and last are on, and at record 3 only first and previous.
  const bool several = q->RecordCount() >= 2;
  const int at = q->RecNo();
  act_first->setEnabled(several && at > 1);
  act_pre->setEnabled(several && at > 1);
  act_after->setEnabled(several && at < q->RecordCount());
  act_last->setEnabled(several && at < q->RecordCount());
}

void TFBaseForm_ReportVoucherList::setRecordNavigater(int tag) {
  if (!m_dialog || !m_kind || !m_kind->navigates) return;
  TqvQuery* q = m_dialog->NavigationQuery();
  // Tag 5 moves no cursor, so it alone may go on without a navigation query.
  if (!q && tag != 5) return;
  switch (tag) {
    case 1: q->First(); break;
    case 2: q->Prior(); break;
    case 3: q->Next(); break;
    case 4: q->Last(); break;
    case 5: break;
    default: return;
  }
  // The cursor has already moved when the build starts. A failed build is reported here and goes
  // no further, so SetNavigater below still sets the buttons to the record now current.
  try {
    TqvWaitCursor wait;
    // 5: the rows of every item for continuous output.
    if (tag == 5)
      m_dialog->GetMorePrint();
    else
      m_dialog->SetBalace(false);
  } catch (const TqvReportFailure& failure) {
    qvReportBuildFailed(failure);
  }
  SetNavigater();
}

void TFBaseForm_ReportVoucherList::SetCursorFocus() {
  GRDisplayViewerMain->setFocus();
  if (GRDisplayViewerMain->Table()) GRDisplayViewerMain->Table()->setFocus();
}

void TFBaseForm_ReportVoucherList::PrintOrPreview(bool print) {
  // Nothing to output before the first successful load or after an empty one.
  if (qryReportMain.RowCount() == 0) return;
  // Rows kept on the server that went with a lost connection read as blanks: never output so.
  if (!qryReportMain.RowsReadable()) {
    MessageDlg(QStringLiteral("报表数据已无法读取(与数据库的连接已断开),请刷新报表或重新登录后再打印"), mtWarning, mbOK);
    return;
  }
  WriteSysLog((print ? QStringLiteral("打印") : QStringLiteral("预览")) + FFormCaption, FFormCaption);
  // Copies the widths and order on the screen into the report, so the output matches what the user
  // sees.
  GRDisplayViewerMain->WriteLayoutToReport();
  if (print)
    GridppReportMain->Print(true, this);
  else
    GridppReportMain->PrintPreview(this);
}

void TFBaseForm_ReportVoucherList::ContinuousOutput(bool print) {
  if (!m_kind || !m_kind->navigates) return;
  if (print) GRDisplayViewerMain->WriteLayoutToReport();
  // Has the dialog gather the rows of all items. A failure is reported inside that call and does
  // not reach this point as an exception, so the list is tested for rows next.
  setRecordNavigater(5);
  if (qryReportList.IsEmpty()) return;
  WriteSysLog((print ? QStringLiteral("打印") : QStringLiteral("预览")) + FFormCaption, FFormCaption);
  GRDisplayViewerMain->Stop();
  GridppReportMain->BindQuery(qryReportList);
  GRDisplayViewerMain->Start();
  // The report is shared by the screen and the output, so the rows of the current record are bound
  // back when the output ends, also if it throws.
  struct Restore {
    TFBaseForm_ReportVoucherList* w;
    ~Restore() {
      w->GRDisplayViewerMain->Stop();
      w->GridppReportMain->BindData(w->qryReportMain);
      w->GRDisplayViewerMain->Start();
    }
  } restore{this};
  if (print)
    GridppReportMain->Print(true, this);
  else
    GridppReportMain->PrintPreview(this);
}

// Turns the double-clicked row into a condition text and sends it to the main window with the
// target report's type. The text is GReportStr, then ";name=value" for each drill name, then the
// dialog's own suffix. A column the row lacks is sent with an empty value.
void TFBaseForm_ReportVoucherList::DrillDown(const QVariantMap& row) {
  if (!m_kind || m_kind->drill.targetType == 0) return;
  auto field = [&row](const QString& name) {
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
    return QString();
  };
  const TqvReportDrill& drill = m_kind->drill;
  // With onlyKind 0 every row can be opened; with 2, only rows whose Ftype is 2.
  if (drill.onlyKind != 0 && field(QStringLiteral("Ftype")).toInt() != drill.onlyKind) return;
  QString text = GReportStr;
  for (const QString& name : drill.names) text += QLatin1Char(';') + name + QLatin1Char('=') + field(name);
  if (m_dialog) text += m_dialog->DrillSuffixFor(row);
  SendCopyData(FMainHandle, drill.targetType, text, 10);
}

void TFBaseForm_ReportVoucherList::FormClose(TCloseAction& action) {
  // The last chance to store column moves, while the report and viewer still exist.
  actWriteFieldSet();
  TFBaseForm::FormClose(action);
}
