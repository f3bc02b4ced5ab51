/*
 * Prints or previews one document or a list of documents, and exports the result to a spreadsheet,
 * PDF or image. ShowBillReport copies the caller's arguments into the window and runs it modally;
 * the overrides then supply what the base window asks for: caption, template, data and printing
 * habits. FBillList selects the path: a document can have a statement of its own bill type, while
 * a list runs the caller's statement with its parameters and column layout. The blank-row flag
 * lives in three places that must agree: the ini file, the loaded template and the action's text.
 */
#include "qvFBaseForm_BillReport.h"

#include "catalogue/qvBillKinds.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "catalogue/qvPrintDataSets.h"
#include "printing/qvFieldCaptions.h"
#include "printing/qvGridPrintColumns.h"
#include "qvPrintViewer.h"
#include "qvQuery.h"
#include "qvReportsPath.h"
#include "qvSettings.h"
#include "windows/qvSaveFileDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

namespace {

const char* const kBlankRowKey = "Main/AppendBlankRow";

QAction* makeAction(QWidget* owner, const QString& name, const QString& caption) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(name);
  return a;
}

}  // namespace

TFBaseForm_BillReport::TFBaseForm_BillReport(QWidget* owner) : TFBaseForm_ReportWindow(owner) {
  setObjectName(QStringLiteral("FBaseForm_BillReport"));
  // Without the data module the query has no connection; the window still opens, and
  // BindReportData reports the failure. m_query owns the object, qryReportMain just points to it.
  m_query = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  qryReportMain = m_query.get();

  act_PrintEmtpy = makeAction(this, QStringLiteral("act_PrintEmtpy"), QStringLiteral("打印空白行"));
  act_ExportOut = makeAction(this, QStringLiteral("act_ExportOut"), QStringLiteral("导出"));
  act_ExportExcel = makeAction(this, QStringLiteral("act_ExportExcel"), QStringLiteral("导出至Excel"));
  act_exportPDF = makeAction(this, QStringLiteral("act_exportPDF"), QStringLiteral("导出至PDF"));
  act_ExportIMG = makeAction(this, QStringLiteral("act_ExportIMG"), QStringLiteral("导出至图像"));
  ToolBar1->insertAction(act_ZoomIn, act_PrintEmtpy);
  auto* exportMenu = new QMenu(this);
  exportMenu->addAction(act_ExportExcel);
  exportMenu->addAction(act_exportPDF);
  exportMenu->addAction(act_ExportIMG);
  act_ExportOut->setMenu(exportMenu);
  AddToolbarAction(act_ExportOut);
  // The button keeps its own click, which exports a spreadsheet, and its arrow opens the menu with
  // the three formats.
  if (auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(act_ExportOut)))
    button->setPopupMode(QToolButton::MenuButtonPopup);

  // Qt does not support exceptions that pass through its signal calls, so each handler runs inside
  // qvGuard.
  auto guarded = [this](auto handler) {
    return [this, handler] { qvGuard([&] { handler(); }); };
  };
  connect(act_PrintEmtpy, &QAction::triggered, this, guarded([this] { act_PrintEmtpyExecute(); }));
  // The kind number is shared by exportAs and exportExtension: 5 is PDF, 7 is an image, and any
  // other value falls through to the spreadsheet.
  connect(act_ExportOut, &QAction::triggered, this, guarded([this] { exportAs(1); }));
  connect(act_ExportExcel, &QAction::triggered, this, guarded([this] { exportAs(1); }));
  connect(act_exportPDF, &QAction::triggered, this, guarded([this] { exportAs(5); }));
  connect(act_ExportIMG, &QAction::triggered, this, guarded([this] { exportAs(7); }));
}

TFBaseForm_BillReport::~TFBaseForm_BillReport() = default;

// Kinds marked printsReceipt print without the dialog; LoadTemplate and UsesFooterMark treat them
// separately too.
bool TFBaseForm_BillReport::PrintShowsDialog() const { return !BillKind(FBillTypeID).printsReceipt; }

void TFBaseForm_BillReport::BeforePrepare() {
  // LoadTemplate copies this flag into the template, so it has to be read first.
  ReadBlankRowSetting();
}

// The catalogue's captions under the list window's own (a user may have renamed its columns).
QHash<QString, QString> TFBaseForm_BillReport::FieldCaptions() const {
  QHash<QString, QString> captions = qvFieldCaptions(FBillTypeID, FBillList);
  // A column captioned with its bare field name says nothing new, so the catalogue's caption
  // stays; any other non-empty caption replaces it.
  for (const TqvReportColumn& c : FColumns)
    if (!c.caption.isEmpty() && c.caption != c.BoundField()) captions.insert(c.BoundField(), c.caption);
  return captions;
}

void TFBaseForm_BillReport::ReadBlankRowSetting() {
  QSettings ini(qvProgramPath(QStringLiteral("quor.ini")), QSettings::IniFormat);
  FAppendBlankRow = ini.value(QLatin1String(kBlankRowKey), false).toBool();
  // The text names what the next click does: with blank rows on, it offers to leave them out.
  act_PrintEmtpy->setText(FAppendBlankRow ? QStringLiteral("不打印空白行") : QStringLiteral("打印空白行"));
}

void TFBaseForm_BillReport::SetReportCaption() {
  const QString caption = BillKind(FBillTypeID).ReportCaption(FBillList);
  if (!caption.isEmpty()) setWindowTitle(caption);
}

// Answers 0 when the template is ready, 1 when the type has no template name or the file is
// missing, and 2 when the file exists but cannot be loaded. In the last case the path and file
// name are already set.
int TFBaseForm_BillReport::LoadTemplate() {
  const QString name = BillKind(FBillTypeID).TemplateName(FBillList, FPrintStyle);
  const QString fileName = name.trimmed().isEmpty() ? QString() : name + QStringLiteral(".grf");
  const QString path = qvReportsPath(QStringLiteral("Bill/") + fileName);
  if (fileName.isEmpty() || !QFileInfo(path).isFile()) return 1;
  FTemplaceDirFileName = path;
  FTemplaceFileName = fileName;
  if (!GridppReportMain->LoadFromFile(path)) return 2;
  // Changes to the template follow the load, since they apply to the template just read. The
  // window title goes in as the report's title, so SetReportCaption has to come before this.
  GridppReportMain->Template().grid.appendBlankRow = FAppendBlankRow;
  if (FBillList) ApplyGridPrintColumns(GridppReportMain->Template(), FColumns);
  SetCompanyParameters(windowTitle(), !BillKind(FBillTypeID).printsReceipt);
  return 0;
}

bool TFBaseForm_BillReport::UsesFooterMark() const {
  return qvDMBase && qvDMBase->FPrintFooterMark && !BillKind(FBillTypeID).printsReceipt;
}

bool TFBaseForm_BillReport::BindReportData() {
  // A document type without its own print statement runs the SQL the caller passed.
  if (!FBillList && qvHasPrintDataSQL(FBillTypeID)) FSQL = qvPrintDataSQL(FBillTypeID, FBillID);
  try {
    // Thrown inside the try so that a missing connection ends in the same message and false as a
    // failing statement.
    if (!qryReportMain->Connection()) throw EDatabaseError(QStringLiteral("no connection"));
    qryReportMain->SetSQL(FSQL);
    if (FBillList)
      for (const auto& [name, value] : FSQLParams) qryReportMain->SetParam(name, value);
    qryReportMain->Open();
  } catch (...) {
    MessageDlg(QStringLiteral("加载数据发生错误,请检查"), mtInformation, mbOK);
    return false;
  }
  GridppReportMain->BindQuery(*qryReportMain);
  return true;
}

void TFBaseForm_BillReport::act_PrintEmtpyExecute() {
  FAppendBlankRow = !FAppendBlankRow;
  // The loaded template is changed in place, so the preview needs a refresh but no reload and no
  // new query.
  GridppReportMain->Template().grid.appendBlankRow = FAppendBlankRow;
  {
    // The block ends the life of the settings object, whose destructor writes the file, before the
    // preview is drawn again. The stored 1 or 0 reads back through toBool as true or false.
    QSettings ini(qvProgramPath(QStringLiteral("quor.ini")), QSettings::IniFormat);
    ini.setValue(QLatin1String(kBlankRowKey), FAppendBlankRow ? 1 : 0);
  }
  act_PrintEmtpy->setText(FAppendBlankRow ? QStringLiteral("不打印空白行") : QStringLiteral("打印空白行"));
  GRPrintViewerMain->Refresh();
}

namespace {
QString exportExtension(int kind) {
  return kind == 5 ? QStringLiteral(".pdf") : kind == 7 ? QStringLiteral(".jpg") : QStringLiteral(".xlsx");
}
}  // namespace

QString TFBaseForm_BillReport::ExportFileName(int kind) const { return windowTitle() + exportExtension(kind); }

void TFBaseForm_BillReport::exportAs(int kind) {
  const QString filter = kind == 5   ? QStringLiteral("PDF文件(*.pdf)")
                         : kind == 7 ? QStringLiteral("JPEG图像(*.jpg)")
                                     : QStringLiteral("Microsoft Office Excel文件(*.xlsx)");
  const QString path = AskSaveFileName(this, ExportFileName(kind), filter, exportExtension(kind));
  // An empty path means the user cancelled, so nothing is touched.
  if (path.isEmpty()) return;
  QFile::remove(path);  // the save dialog asked before an existing file is replaced
  bool ok = false;
  switch (kind) {
    case 5: ok = GridppReportMain->ExportPdf(path); break;
    case 7: ok = GridppReportMain->ExportImage(path); break;
    default: ok = GridppReportMain->ExportXlsx(path); break;
  }
  if (!ok)
    MessageDlg(QStringLiteral("导出文件失败,请检查：") + QDir::toNativeSeparators(path), mtWarning, mbOK);
  else
    SayExportedTo(path);
}

void ShowBillReport(const TqvBillReportArgs& args) {
  qvGuard([&] {
    auto* form = new TFBaseForm_BillReport(nullptr);
    // Owns the window, so it is freed after the modal loop and also when an exception leaves it.
    std::unique_ptr<TFBaseForm_BillReport> owner(form);
    form->FMainHandle = args.MainHandle;
    form->FBillTypeID = args.BillTypeID;
    form->FBillID = args.BillID;
    form->FPrintOrPreview = args.PrintOrPreview;
    form->FBillList = args.BillList;
    form->FSQL = args.SQL;
    form->FSQLParams = args.SQLParams;
    form->FColumns = args.Columns;
    form->FPrintStyle = args.PrintStyle;
    // Comes last: the window prepares its report from the fields set above.
    form->ShowModal();
  });
}
