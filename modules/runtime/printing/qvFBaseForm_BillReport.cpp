#include "qvFBaseForm_BillReport.h"

#include "qvBillKinds.h"
#include "qvBillReportCatalog.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvFBaseForm_BillReport_Designer.h"
#include "qvMessageDlg.h"
#include "qvPrintDataSets.h"
#include "qvPrintViewer.h"
#include "qvQuery.h"
#include "qvReportFiles.h"
#include "qvSettings.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kBlankRowKey = "Main/AppendBlankRow";

QAction* makeAction(QWidget* owner, const QString& name, const QString& caption) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(name);
  return a;
}

}  // namespace

TFBaseForm_BillReport::TFBaseForm_BillReport(QWidget* owner) : TFBaseForm(owner) {
  setObjectName(QStringLiteral("FBaseForm_BillReport"));
  setWindowTitle(QStringLiteral("打印预览"));
  resize(900, 640);

  GridppReportMain = new TqvReport(this);
  GridppReportMain->setObjectName(QStringLiteral("GridppReportMain"));
  m_query = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  qryReportMain = m_query.get();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  act_Print = makeAction(this, QStringLiteral("act_Print"), QStringLiteral("打印"));
  act_PageSet = makeAction(this, QStringLiteral("act_PageSet"), QStringLiteral("页面设置"));
  act_PrintEmtpy = makeAction(this, QStringLiteral("act_PrintEmtpy"), QStringLiteral("打印空白行"));
  act_ZoomIn = makeAction(this, QStringLiteral("act_ZoomIn"), QStringLiteral("放大"));
  act_ZoomOut = makeAction(this, QStringLiteral("act_ZoomOut"), QStringLiteral("缩小"));
  act_ZoomToHeight = makeAction(this, QStringLiteral("act_ZoomToHeight"), QStringLiteral("适应高度"));
  act_ZoomToWidth = makeAction(this, QStringLiteral("act_ZoomToWidth"), QStringLiteral("适应宽度"));
  act_ExportOut = makeAction(this, QStringLiteral("act_ExportOut"), QStringLiteral("导出"));
  act_ExportExcel = makeAction(this, QStringLiteral("act_ExportExcel"), QStringLiteral("导出至Excel"));
  act_exportPDF = makeAction(this, QStringLiteral("act_exportPDF"), QStringLiteral("导出至PDF"));
  act_ExportIMG = makeAction(this, QStringLiteral("act_ExportIMG"), QStringLiteral("导出至图像"));
  act_TemplateSet = makeAction(this, QStringLiteral("act_TemplateSet"), QStringLiteral("模板设计"));
  act_Close = makeAction(this, QStringLiteral("act_Close"), QStringLiteral("退出"));
  act_ZoomToHeight->setVisible(false);
  act_ZoomToWidth->setVisible(false);
  toolbar->addAction(act_Print);
  toolbar->addAction(act_PageSet);
  toolbar->addAction(act_PrintEmtpy);
  toolbar->addAction(act_ZoomIn);
  toolbar->addAction(act_ZoomOut);
  toolbar->addAction(act_ZoomToHeight);
  toolbar->addAction(act_ZoomToWidth);
  auto* exportMenu = new QMenu(this);
  exportMenu->addAction(act_ExportExcel);
  exportMenu->addAction(act_exportPDF);
  exportMenu->addAction(act_ExportIMG);
  act_ExportOut->setMenu(exportMenu);
  toolbar->addAction(act_ExportOut);
  if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(act_ExportOut)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
  toolbar->addAction(act_TemplateSet);
  toolbar->addAction(act_Close);
  layout->addWidget(toolbar);

  pnl_Company = new QWidget(this);
  pnl_Company->setObjectName(QStringLiteral("pnl_Company"));
  auto* companyLayout = new QHBoxLayout(pnl_Company);
  auto* hint = new QLabel(
      QStringLiteral("提示：报表未能显示公司名称、联系地址、电话，如果需要请先设置公司信息数据。设置完成后需要重新刷新报表才生效"),
      pnl_Company);
  hint->setWordWrap(true);
  cxButton1 = new QPushButton(QStringLiteral("马上设置公司信息"), pnl_Company);
  cxButton1->setObjectName(QStringLiteral("cxButton1"));
  cxButton2 = new QPushButton(QStringLiteral("刷新生效"), pnl_Company);
  cxButton2->setObjectName(QStringLiteral("cxButton2"));
  companyLayout->addWidget(hint, 1);
  companyLayout->addWidget(cxButton1);
  companyLayout->addWidget(cxButton2);
  layout->addWidget(pnl_Company);

  GRPrintViewerMain = new TqvPrintViewer(this);
  GRPrintViewerMain->setObjectName(QStringLiteral("GRPrintViewerMain"));
  GRPrintViewerMain->SetReport(GridppReportMain);
  layout->addWidget(GRPrintViewerMain, 1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1);
  Timer1->setSingleShot(true);

  auto guarded = [this](void (TFBaseForm_BillReport::*handler)()) {
    return [this, handler] { qvGuard([&] { (this->*handler)(); }); };
  };
  connect(act_Print, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_PrintExecute));
  connect(act_PageSet, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_PageSetExecute));
  connect(act_PrintEmtpy, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_PrintEmtpyExecute));
  connect(act_ZoomIn, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_ZoomInExecute));
  connect(act_ZoomOut, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_ZoomOutExecute));
  connect(act_ZoomToHeight, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_ZoomToHeightExecute));
  connect(act_ZoomToWidth, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_ZoomToWidthExecute));
  connect(act_ExportOut, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_ExportOutExecute));
  connect(act_ExportExcel, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_ExportExcelExecute));
  connect(act_exportPDF, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_exportPDFExecute));
  connect(act_ExportIMG, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_ExportIMGExecute));
  connect(act_TemplateSet, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_TemplateSetExecute));
  connect(act_Close, &QAction::triggered, this, guarded(&TFBaseForm_BillReport::act_CloseExecute));
  connect(cxButton1, &QPushButton::clicked, this, guarded(&TFBaseForm_BillReport::cxButton1Click));
  connect(cxButton2, &QPushButton::clicked, this, guarded(&TFBaseForm_BillReport::cxButton2Click));
  connect(Timer1, &QTimer::timeout, this, guarded(&TFBaseForm_BillReport::Timer1Timer));
  connect(GRPrintViewerMain, &TqvPrintViewer::CloseButtonClick, this,
          guarded(&TFBaseForm_BillReport::GRPrintViewerMainCloseButtonClick));
}

TFBaseForm_BillReport::~TFBaseForm_BillReport() = default;

void TFBaseForm_BillReport::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (m_shown) return;
  m_shown = true;
  // After the window is on screen, as the platform's show handler runs.
  QTimer::singleShot(0, this, [this] { qvGuard([this] { FormShow(); }); });
}

void TFBaseForm_BillReport::FormShow() {
  SendMessage(FMainHandle, qvMsg::CoverClient, 0, 0);
  if (qvDMBase && qvDMBase->FMainWidth > 0 && qvDMBase->FMainHeight > 3)
    setGeometry(qvDMBase->FMainLeft, qvDMBase->FMainTop + 3, qvDMBase->FMainWidth, qvDMBase->FMainHeight - 3);
  GridppReportMain->SetContinuePrint(FContinuePrint);

  if (!PrepareReport()) {
    Timer1->start();
    return;
  }
  if (FPrintOrPreview == 1) {
    // Print mode: the window never shows itself.
    setWindowOpacity(0.0);
    setGeometry(0, 0, 0, 0);
    GRPrintViewerMain->Print(!BillKind(FBillTypeID).printsReceipt);
    Timer1->start();
  }
}

bool TFBaseForm_BillReport::PrepareReport() {
  GRPrintViewerMain->Stop();
  ReadBlankRowSetting();
  SetReportCaption();
  LoadCompanyInfo(false);
  switch (LoadTemplate()) {
    case 1:
      MessageDlg(QStringLiteral("打印文件不存在,请检查"), mtInformation, mbOK);
      return false;
    case 2: {
      const QString backup = qvReportsPath(QStringLiteral("BillBak/") + FTemplaceFileName);
      if (!QFileInfo(backup).isFile()) {
        MessageDlg(QStringLiteral("加载打印文件错误,请检查"), mtInformation, mbOK);
        return false;
      }
      if (MessageDlg(QStringLiteral("加载打印文件错误，是否恢复系统默认的打印文件?"), mtWarning, mbYesNo, mbNo) != mrYes)
        return false;
      QFile::remove(FTemplaceDirFileName);
      QFile::copy(backup, FTemplaceDirFileName);
      const int again = LoadTemplate();
      if (again == 1) {
        MessageDlg(QStringLiteral("打印文件不存在,请检查"), mtInformation, mbOK);
        return false;
      }
      if (again != 0) return false;
      break;
    }
    default:
      break;
  }
  if (qvDMBase && qvDMBase->FPrintFooterMark) AddFooterMark();
  if (!OpenReportData()) return false;
  GridppReportMain->BindQuery(*qryReportMain);
  GRPrintViewerMain->Start();
  return true;
}

void TFBaseForm_BillReport::ReadBlankRowSetting() {
  QSettings ini(qvProgramPath(QStringLiteral("quor.ini")), QSettings::IniFormat);
  FAppendBlankRow = ini.value(QLatin1String(kBlankRowKey), false).toBool();
  act_PrintEmtpy->setText(FAppendBlankRow ? QStringLiteral("不打印空白行") : QStringLiteral("打印空白行"));
}

void TFBaseForm_BillReport::SetReportCaption() {
  const QString caption = qvBillReportCaption(FBillTypeID, FBillList);
  if (!caption.isEmpty()) setWindowTitle(caption);
}

void TFBaseForm_BillReport::LoadCompanyInfo(bool refresh) {
  CompanyName.clear();
  CompanyTel.clear();
  CompanyAddr.clear();
  if (qvDMBase) {
    TqvQuery* q = qvDMBase->qryTool;
    if (OpenQuery(q, QStringLiteral("select * from t_comCompany ")) > 0) {
      q->First();
      CompanyName = q->FieldByName(QStringLiteral("FName")).AsString();
      CompanyTel = q->FieldByName(QStringLiteral("FTel")).AsString();
      CompanyAddr = q->FieldByName(QStringLiteral("FAddress")).AsString();
    }
  }
  const bool missing = CompanyName.trimmed().isEmpty() || CompanyTel.trimmed().isEmpty() || CompanyAddr.trimmed().isEmpty();
  if (missing)
    pnl_Company->setVisible(true);
  else if (!refresh)
    pnl_Company->setVisible(false);
}

QString TFBaseForm_BillReport::companyAddrText() const {
  return QStringLiteral("地址:") + CompanyAddr + QStringLiteral("   电话:") + CompanyTel;
}

int TFBaseForm_BillReport::LoadTemplate() {
  const QString name = qvBillTemplateName(FBillTypeID, FBillList, FPrintStyle);
  const QString fileName = name.trimmed().isEmpty() ? QString() : name + QStringLiteral(".grf");
  const QString path = qvReportsPath(QStringLiteral("Bill/") + fileName);
  if (fileName.isEmpty() || !QFileInfo(path).isFile()) return 1;
  FTemplaceDirFileName = path;
  FTemplaceFileName = fileName;
  if (!GridppReportMain->LoadFromFile(path)) return 2;

  GridppReportMain->SetParameter(QStringLiteral("Title"), windowTitle());
  GridppReportMain->SetParameter(QStringLiteral("CompanyName"), CompanyName);
  GridppReportMain->Template().grid.appendBlankRow = FAppendBlankRow;
  if (!BillKind(FBillTypeID).printsReceipt)
    if (TqvReportControl* addr = GridppReportMain->ControlByName(QStringLiteral("StaticBoxAddr")))
      addr->width = GridppReportMain->DesignPaperWidth() - 5.5;
  GridppReportMain->SetParameter(QStringLiteral("CompanyAddr"), companyAddrText());
  return 0;
}

void TFBaseForm_BillReport::AddFooterMark() {
  if (BillKind(FBillTypeID).printsReceipt) return;
  TqvReportBand& footer = GridppReportMain->Template().InsertPageFooter();
  TqvReportControl mark;
  mark.name = QStringLiteral("StaticBoxFooterMark");
  mark.kind = QStringLiteral("StaticBox");
  mark.text = QStringLiteral("[Quorvel软件]");
  mark.color = QColor(0, 0, 0);
  mark.width = 2.0;
  mark.height = 0.4;
  mark.top = 0;
  mark.fontSize = 9;
  mark.left = GridppReportMain->DesignPaperWidth() - GridppReportMain->DesignLeftMargin() -
              GridppReportMain->DesignRightMargin() - mark.width;
  if (footer.height < mark.height) footer.height = mark.height;
  footer.controls.append(mark);
}

bool TFBaseForm_BillReport::OpenReportData() {
  if (!FBillList && qvHasPrintDataSQL(FBillTypeID)) FSQL = qvPrintDataSQL(FBillTypeID, FBillID);
  try {
    if (!qryReportMain->Connection()) throw EDatabaseError(QStringLiteral("no connection"));
    qryReportMain->SetSQL(FSQL);
    qryReportMain->Open();
  } catch (...) {
    MessageDlg(QStringLiteral("加载数据发生错误,请检查"), mtInformation, mbOK);
    return false;
  }
  return true;
}

void TFBaseForm_BillReport::act_PrintExecute() { GRPrintViewerMain->Print(!BillKind(FBillTypeID).printsReceipt); }

void TFBaseForm_BillReport::act_PageSetExecute() {
  if (GridppReportMain->PageSetupDialog(this)) GRPrintViewerMain->Refresh();
}

void TFBaseForm_BillReport::act_PrintEmtpyExecute() {
  FAppendBlankRow = !FAppendBlankRow;
  GridppReportMain->Template().grid.appendBlankRow = FAppendBlankRow;
  {
    QSettings ini(qvProgramPath(QStringLiteral("quor.ini")), QSettings::IniFormat);
    ini.setValue(QLatin1String(kBlankRowKey), FAppendBlankRow ? 1 : 0);
  }
  act_PrintEmtpy->setText(FAppendBlankRow ? QStringLiteral("不打印空白行") : QStringLiteral("打印空白行"));
  GRPrintViewerMain->Refresh();
}

void TFBaseForm_BillReport::act_ZoomInExecute() { GRPrintViewerMain->ZoomIn(); }
void TFBaseForm_BillReport::act_ZoomOutExecute() { GRPrintViewerMain->ZoomOut(); }
void TFBaseForm_BillReport::act_ZoomToHeightExecute() { GRPrintViewerMain->ZoomToHeight(); }
void TFBaseForm_BillReport::act_ZoomToWidthExecute() { GRPrintViewerMain->ZoomToWidth(); }

void TFBaseForm_BillReport::act_TemplateSetExecute() {
  TFBaseForm_BillReport_Designer designer(nullptr);
  designer.FTemplaceDirFileName = FTemplaceDirFileName;
  designer.FTemplaceFileName = FTemplaceFileName;
  designer.FMainHandle = FMainHandle;
  designer.SetPreviewData(GridppReportMain->Data());
  if (designer.ShowModal() == mrOk) PrepareReport();
}

QString TFBaseForm_BillReport::ExportFileName(int kind) const {
  // The spreadsheet is written in the .xlsx format and named so.
  const QString extension = kind == 5 ? QStringLiteral(".PDF") : kind == 7 ? QStringLiteral(".Jpg") : QStringLiteral(".xlsx");
  return qvProgramPath(windowTitle() + extension);
}

void TFBaseForm_BillReport::exportAs(int kind) {
  const QString path = ExportFileName(kind);
  QFile::remove(path);  // the same kind of export replaces its file
  bool ok = false;
  switch (kind) {
    case 5: ok = GridppReportMain->ExportPdf(path); break;
    case 7: ok = GridppReportMain->ExportImage(path); break;
    default: ok = GridppReportMain->ExportXlsx(path); break;
  }
  if (!ok) MessageDlg(QStringLiteral("导出文件失败,请检查：") + path, mtWarning, mbOK);
}

void TFBaseForm_BillReport::act_ExportOutExecute() { exportAs(1); }
void TFBaseForm_BillReport::act_ExportExcelExecute() { exportAs(1); }
void TFBaseForm_BillReport::act_exportPDFExecute() { exportAs(5); }
void TFBaseForm_BillReport::act_ExportIMGExecute() { exportAs(7); }

void TFBaseForm_BillReport::act_CloseExecute() { kwClose(); }

void TFBaseForm_BillReport::cxButton1Click() {
  SendMessage(FMainHandle, qvMsg::EditRecord, 2010, 0);
}

void TFBaseForm_BillReport::cxButton2Click() {
  LoadCompanyInfo(true);
  GridppReportMain->SetParameter(QStringLiteral("Title"), windowTitle());
  GridppReportMain->SetParameter(QStringLiteral("CompanyName"), CompanyName);
  const QString addr = companyAddrText();
  if (TqvReportControl* box = GridppReportMain->ControlByName(QStringLiteral("StaticBoxAddr")))
    box->width = addr.size() / 4.0;
  GridppReportMain->SetParameter(QStringLiteral("CompanyAddr"), addr);
  GRPrintViewerMain->Refresh();
}

void TFBaseForm_BillReport::Timer1Timer() {
  Timer1->stop();
  kwClose();
}

void TFBaseForm_BillReport::GRPrintViewerMainCloseButtonClick() { kwClose(); }

void ShowBillReport(const TqvBillReportArgs& args) {
  qvGuard([&] {
    auto* form = new TFBaseForm_BillReport(nullptr);
    std::unique_ptr<TFBaseForm_BillReport> owner(form);
    form->FMainHandle = args.MainHandle;
    form->FBillTypeID = args.BillTypeID;
    form->FBillID = args.BillID;
    form->FPrintOrPreview = args.PrintOrPreview;
    form->FBillList = args.BillList;
    form->FSQL = args.SQL;
    form->FPrintStyle = args.PrintStyle;
    form->FContinuePrint = args.ContinuePrint;
    form->ShowModal();
  });
}
