/*
 * Drives a print preview window from its first show to printing or closing. The constructor builds
 * the toolbar, the company hint panel and the viewer; the first show event queues FormShow, which
 * calls PrepareReport. That stops the viewer, reads the company record, loads the template, binds
 * the data and starts the viewer again, with template and data supplied by virtual steps of a
 * derived window. A failed first preparation, and print mode once printed, end in Timer1, which
 * closes the window. The restore step reads FTemplaceDirFileName and FTemplaceFileName, so both
 * must be set by the time LoadTemplate reports a load error.
 */
#include "qvFBaseForm_ReportWindow.h"

#include "qvBillType.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvFBaseForm_BillReport_Designer.h"
#include "qvFieldCaptions.h"
#include "qvMessageDlg.h"
#include "qvPrintViewer.h"
#include "qvQuery.h"
#include "qvReportsPath.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QAction* makeAction(QWidget* owner, const QString& name, const QString& caption) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(name);
  return a;
}
}  // namespace

TFBaseForm_ReportWindow::TFBaseForm_ReportWindow(QWidget* owner) : TFBaseForm(owner) {
  setWindowTitle(QStringLiteral("打印预览"));
  resize(900, 640);
  GridppReportMain = new TqvReport(this);
  GridppReportMain->setObjectName(QStringLiteral("GridppReportMain"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  act_Print = makeAction(this, QStringLiteral("act_Print"), QStringLiteral("打印"));
  act_PageSet = makeAction(this, QStringLiteral("act_PageSet"), QStringLiteral("页面设置"));
  act_ZoomIn = makeAction(this, QStringLiteral("act_ZoomIn"), QStringLiteral("放大"));
  act_ZoomOut = makeAction(this, QStringLiteral("act_ZoomOut"), QStringLiteral("缩小"));
  act_ZoomToHeight = makeAction(this, QStringLiteral("act_ZoomToHeight"), QStringLiteral("适应高度"));
  act_ZoomToWidth = makeAction(this, QStringLiteral("act_ZoomToWidth"), QStringLiteral("适应宽度"));
  act_TemplateSet = makeAction(this, QStringLiteral("act_TemplateSet"), QStringLiteral("模板设计"));
  act_Close = makeAction(this, QStringLiteral("act_Close"), QStringLiteral("退出"));
  // Both fit actions are connected and sit on the toolbar like the others; a window that wants
  // them only has to make them visible.
  act_ZoomToHeight->setVisible(false);
  act_ZoomToWidth->setVisible(false);
  for (QAction* a : {act_Print, act_PageSet, act_ZoomIn, act_ZoomOut, act_ZoomToHeight, act_ZoomToWidth, act_TemplateSet,
                     act_Close})
    ToolBar1->addAction(a);
  layout->addWidget(ToolBar1);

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

  // One shot after 1 ms: the close runs from the event loop once FormShow has returned, not in the
  // middle of its work.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1);
  Timer1->setSingleShot(true);

  // Wraps a handler so that it runs inside qvGuard. The returned lambda copies the handler,
  // because it is called long after the constructor's locals are gone.
  auto guarded = [this](auto handler) {
    return [this, handler] { qvGuard([&] { handler(); }); };
  };
  connect(act_Print, &QAction::triggered, this, guarded([this] { GRPrintViewerMain->Print(PrintShowsDialog()); }));
  // The viewer is redrawn only when the page setup dialog returns true; otherwise the preview
  // stays as it is.
  connect(act_PageSet, &QAction::triggered, this, guarded([this] {
            if (GridppReportMain->PageSetupDialog(this)) GRPrintViewerMain->Refresh();
          }));
  connect(act_ZoomIn, &QAction::triggered, this, guarded([this] { GRPrintViewerMain->ZoomIn(); }));
  connect(act_ZoomOut, &QAction::triggered, this, guarded([this] { GRPrintViewerMain->ZoomOut(); }));
  connect(act_ZoomToHeight, &QAction::triggered, this, guarded([this] { GRPrintViewerMain->ZoomToHeight(); }));
  connect(act_ZoomToWidth, &QAction::triggered, this, guarded([this] { GRPrintViewerMain->ZoomToWidth(); }));
  connect(act_TemplateSet, &QAction::triggered, this, guarded([this] { act_TemplateSetExecute(); }));
  connect(act_Close, &QAction::triggered, this, guarded([this] { kwClose(); }));
  // The company record is not edited here: the button only asks the main window, by message, to
  // open it.
  connect(cxButton1, &QPushButton::clicked, this,
          guarded([this] { SendMessage(FMainHandle, qvMsg::EditRecord, qvBillType::Company, 0); }));
  connect(cxButton2, &QPushButton::clicked, this, guarded([this] { cxButton2Click(); }));
  connect(Timer1, &QTimer::timeout, this, guarded([this] {
            Timer1->stop();
            kwClose();
          }));
  connect(GRPrintViewerMain, &TqvPrintViewer::CloseButtonClick, this, guarded([this] { kwClose(); }));
}

// Nothing to delete by hand: the widgets, actions and timer were created with this window as their
// Qt parent or were taken over by its layouts.
TFBaseForm_ReportWindow::~TFBaseForm_ReportWindow() = default;

// Several added actions keep the order of the calls, as each goes directly before act_TemplateSet
// and so behind those added earlier.
void TFBaseForm_ReportWindow::AddToolbarAction(QAction* action) { ToolBar1->insertAction(act_TemplateSet, action); }

void TFBaseForm_ReportWindow::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // A window that is hidden and shown again gets another show event; the flag keeps the report
  // from being prepared, or printed, a second time.
  if (m_shown) return;
  m_shown = true;
  // After the window is on screen, as the platform's show handler runs.
  QTimer::singleShot(0, this, [this] { qvGuard([this] { FormShow(); }); });
}

void TFBaseForm_ReportWindow::FormShow() {
  SendMessage(FMainHandle, qvMsg::CoverClient, 0, 0);
  // The top moves down 3 pixels and the height shrinks by 3, so the bottom edge stays put: top 100
  // and height 700 become 103 and 697, both ending at 800. A height of 3 or less would leave
  // nothing, so the window then keeps its own geometry.
  if (qvDMBase && qvDMBase->FMainWidth > 0 && qvDMBase->FMainHeight > 3)
    setGeometry(qvDMBase->FMainLeft, qvDMBase->FMainTop + 3, qvDMBase->FMainWidth, qvDMBase->FMainHeight - 3);
  if (!PrepareReport()) {
    Timer1->start();
    return;
  }
  if (FPrintOrPreview == 1) {
    // Print mode: the window never shows itself.
    setWindowOpacity(0.0);
    setGeometry(0, 0, 0, 0);
    GRPrintViewerMain->Print(PrintShowsDialog());
    Timer1->start();
  }
}

// Returns true only after the viewer was started; each false exit comes before Start. It also runs
// again after the template designer, so it must work on a window that already shows a report. The
// captions and the footer mark change the loaded template, which is why they follow LoadTemplate
// and come before Start.
bool TFBaseForm_ReportWindow::PrepareReport() {
  GRPrintViewerMain->Stop();
  BeforePrepare();
  SetReportCaption();
  LoadCompanyInfo(false);
  switch (LoadTemplate()) {
    case 1:
      MessageDlg(QStringLiteral("打印文件不存在,请检查"), mtInformation, mbOK);
      return false;
    case 2: {
      const QString backup = qvReportsPath(BackupFolder() + QLatin1Char('/') + FTemplaceFileName);
      // The backup is looked for before the question, so a restore is offered only when there is a
      // file to restore from. The question has No as its default button, since a Yes replaces the
      // user's own template.
      if (!QFileInfo(backup).isFile()) {
        MessageDlg(QStringLiteral("加载打印文件错误,请检查"), mtInformation, mbOK);
        return false;
      }
      if (MessageDlg(QStringLiteral("加载打印文件错误，是否恢复系统默认的打印文件?"), mtWarning, mbYesNo, mbNo) != mrYes)
        return false;
      // QFile::copy does not overwrite an existing file, so the broken template has to go first.
      // The second LoadTemplate then decides whether the preparation goes on.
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
  qvApplyFieldCaptions(GridppReportMain->Template(), FieldCaptions());
  if (UsesFooterMark()) AddFooterMark();
  if (!BindReportData()) return false;
  GRPrintViewerMain->Start();
  return true;
}

// The three fields are cleared first, so without a data module, a row or a successful query they
// stay empty and the hint panel appears. Of several rows only the first counts.
void TFBaseForm_ReportWindow::LoadCompanyInfo(bool refresh) {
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
  // A value of blanks alone counts as missing. With refresh set, complete data leave the panel as
  // it was; only a call from PrepareReport hides it.
  const bool missing = CompanyName.trimmed().isEmpty() || CompanyTel.trimmed().isEmpty() || CompanyAddr.trimmed().isEmpty();
  if (missing)
    pnl_Company->setVisible(true);
  else if (!refresh)
    pnl_Company->setVisible(false);
}

// The labels stay even when both values are empty, so the text itself is never empty.
QString TFBaseForm_ReportWindow::companyAddrText() const {
  return QStringLiteral("地址:") + CompanyAddr + QStringLiteral("   电话:") + CompanyTel;
}

void TFBaseForm_ReportWindow::SetCompanyParameters(const QString& title, bool sizeAddrBox) {
  GridppReportMain->SetParameter(QStringLiteral("Title"), title);
  GridppReportMain->SetParameter(QStringLiteral("CompanyName"), CompanyName);
  // A template without a StaticBoxAddr control is left alone. Otherwise the box follows the paper:
  // 21 cm wide paper gives a box of 15.5 cm.
  if (sizeAddrBox)
    if (TqvReportControl* addr = GridppReportMain->ControlByName(QStringLiteral("StaticBoxAddr")))
      addr->width = GridppReportMain->DesignPaperWidth() - 5.5;
  GridppReportMain->SetParameter(QStringLiteral("CompanyAddr"), companyAddrText());
}

// Works on a reference to the footer band, so the greater height and the added control go straight
// into the loaded template.
void TFBaseForm_ReportWindow::AddFooterMark() {
  TqvReportBand& footer = GridppReportMain->Template().InsertPageFooter();
  TqvReportControl mark;
  mark.name = QStringLiteral("StaticBoxFooterMark");
  mark.kind = QStringLiteral("StaticBox");
  mark.text = QStringLiteral("[Quorvel软件]");
  mark.color = QColor(0, 0, 0);
  // 2 cm, or what the mark's text needs in the report font: a narrower box wraps it and cuts it.
  mark.width = std::max(2.0, qvReportTextWidth(mark.text, 9, false) + 0.2);
  mark.height = 0.4;
  mark.top = 0;
  mark.fontSize = 9;
  // Puts the mark's right edge at the end of the printable width. With 21 cm paper, margins of 1.5
  // cm each and a 2 cm mark, left is 16 and the mark ends at 18, which is 21 less both margins.
  mark.left = GridppReportMain->DesignPaperWidth() - GridppReportMain->DesignLeftMargin() -
              GridppReportMain->DesignRightMargin() - mark.width;
  // A lower band is raised to the mark's 0.4 cm; a taller one keeps its height.
  if (footer.height < mark.height) footer.height = mark.height;
  footer.controls.append(mark);
}

// The designer works with the data and captions of the current report. Only mrOk leads to a new
// preparation, which loads the template again. If that fails the window stays open, as only
// FormShow starts Timer1 on a failure.
void TFBaseForm_ReportWindow::act_TemplateSetExecute() {
  TFBaseForm_BillReport_Designer designer(nullptr);
  designer.FTemplaceDirFileName = FTemplaceDirFileName;
  designer.FTemplaceFileName = FTemplaceFileName;
  designer.FMainHandle = FMainHandle;
  designer.FTempDir = BackupFolder();
  designer.SetPreviewData(GridppReportMain->Data());
  designer.SetFieldCaptions(FieldCaptions());
  if (designer.ShowModal() == mrOk) PrepareReport();
}

// Puts fresh company values into the report already loaded, without loading the template or
// binding the data again. CompanyInfoChanged takes the same path. Refresh comes last so that the
// viewer picks up all the changes.
void TFBaseForm_ReportWindow::cxButton2Click() {
  LoadCompanyInfo(true);
  GridppReportMain->SetParameter(QStringLiteral("Title"), windowTitle());
  GridppReportMain->SetParameter(QStringLiteral("CompanyName"), CompanyName);
  const QString addr = companyAddrText();
  // Here the box is sized by the text, a quarter centimetre per character: 30 characters give 7.5
  // cm. Dividing by 4.0 keeps the fraction.
  if (TqvReportControl* box = GridppReportMain->ControlByName(QStringLiteral("StaticBoxAddr")))
    box->width = addr.size() / 4.0;
  GridppReportMain->SetParameter(QStringLiteral("CompanyAddr"), addr);
  GRPrintViewerMain->Refresh();
}
