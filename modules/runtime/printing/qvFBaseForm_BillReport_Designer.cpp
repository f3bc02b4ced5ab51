/*
 * Edits one print template in a designer with sample rows and saves it over the template file. The
 * opener sets the paths, captions and preview data before the window is shown; the first show
 * loads the template and hands the report to the designer, so both work on the same object. Saving
 * and restoring both rely on the backup file: a save creates it when it is missing, a restore
 * copies it back. Success closes the window with mrOk, and a failed step leaves it open.
 */
#include "qvFBaseForm_BillReport_Designer.h"

#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "printing/qvFieldCaptions.h"
#include "qvReport.h"
#include "qvReportDesigner.h"
#include "qvReportsPath.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>

TFBaseForm_BillReport_Designer::TFBaseForm_BillReport_Designer(QWidget* owner) : TFBaseForm(owner) {
  setObjectName(QStringLiteral("FBaseForm_BillReport_Designer"));
  setWindowTitle(QStringLiteral("模板设计"));
  resize(1000, 680);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  act_Post = new QAction(QStringLiteral("保存"), this);
  act_Post->setObjectName(QStringLiteral("act_Post"));
  act_Restore = new QAction(QStringLiteral("恢复默认"), this);
  act_Restore->setObjectName(QStringLiteral("act_Restore"));
  act_Close = new QAction(QStringLiteral("退出"), this);
  act_Close->setObjectName(QStringLiteral("act_Close"));
  toolbar->addAction(act_Post);
  toolbar->addAction(act_Restore);
  toolbar->addAction(act_Close);
  layout->addWidget(toolbar);
  auto* hint = new QLabel(QStringLiteral("提示：请不要删除系统默认的项目，否则将无法打印当前模板   "), this);
  hint->setObjectName(QStringLiteral("pnl_Hint"));
  layout->addWidget(hint);
  GridppReportMain = new TqvReport(this);
  GRDesigner1 = new TqvReportDesigner(this);
  GRDesigner1->setObjectName(QStringLiteral("GRDesigner1"));
  layout->addWidget(GRDesigner1, 1);
  connect(act_Post, &QAction::triggered, this, [this] { qvGuard([this] { act_PostExecute(); }); });
  connect(act_Restore, &QAction::triggered, this, [this] { qvGuard([this] { act_RestoreExecute(); }); });
  connect(act_Close, &QAction::triggered, this, [this] { qvGuard([this] { act_CloseExecute(); }); });
}

void TFBaseForm_BillReport_Designer::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Qt sends a show event each time the window is shown again. The flag is set before FormShow, so
  // the template is loaded once and later shows do not discard the design.
  if (m_shown) return;
  m_shown = true;
  qvGuard([this] { FormShow(); });
}

void TFBaseForm_BillReport_Designer::FormShow() {
  SendMessage(FMainHandle, qvMsg::CoverClient, 0, 0);
  // The main window's bounds are used just when they are known; otherwise the size from the
  // constructor stays.
  if (qvDMBase && qvDMBase->FMainWidth > 0 && qvDMBase->FMainHeight > 0)
    setGeometry(qvDMBase->FMainLeft, qvDMBase->FMainTop, qvDMBase->FMainWidth, qvDMBase->FMainHeight);
  GridppReportMain->LoadFromFile(FTemplaceDirFileName);
  qvApplyFieldCaptions(GridppReportMain->Template(), m_fieldCaptions);  // before the automatic columns are made
  // The data and captions are in place before SetReport, so the designer receives a complete
  // report.
  GridppReportMain->BindData(m_previewData);
  GRDesigner1->SetFieldCaptions(m_fieldCaptions);
  GRDesigner1->SetReport(GridppReportMain);
}

QString TFBaseForm_BillReport_Designer::backupFile() {
  // With FTempDir empty, a template X.grf has its backup at BillBak/X.grf under the reports
  // folder.
  if (FTempDir.isEmpty()) FTempDir = QStringLiteral("BillBak");
  return QDir(qvReportsPath(FTempDir)).filePath(FTemplaceFileName);
}

// The backup has to come before the save: once the template is overwritten, its earlier state
// could no longer be copied. An existing backup is kept, so later saves do not replace the default
// with a designed version.
void TFBaseForm_BillReport_Designer::act_PostExecute() {
  const QString backup = backupFile();
  const QString backupDir = QFileInfo(backup).path();
  // The template as it was before the first design change is kept once; without it no save.
  if (!QFileInfo::exists(backup)) {
    if (!QDir().mkpath(backupDir) || !QFile::copy(FTemplaceDirFileName, backup)) {
      MessageDlg(QStringLiteral("备份打印文件失败,未保存修改,请检查：") + backup, mtWarning, mbOK);
      return;
    }
  }
  GRDesigner1->setFocus();
  // Post runs before SaveToFile, which writes the report the designer works on. If the save fails,
  // the window stays open and the design is still there to save again.
  GRDesigner1->Post();
  if (!GridppReportMain->SaveToFile(FTemplaceDirFileName)) {
    MessageDlg(QStringLiteral("保存打印文件失败,请检查：") + FTemplaceDirFileName, mtWarning, mbOK);
    return;
  }
  MessageDlg(QStringLiteral("修改保存成功"), mtInformation, mbOK);
  done(mrOk);
}

// The template becomes its system default again, byte for byte: a later build then refreshes it
// with newer defaults as it does every template never designed.
void TFBaseForm_BillReport_Designer::act_RestoreExecute() {
  const QString backup = backupFile();
  QFile source(backup);
  TqvReportTemplate shipped;
  // The backup is parsed first, so a damaged file is refused before it can replace the template.
  // The parsed copy serves that check alone; the raw bytes are what gets written.
  if (!shipped.LoadFromFile(backup) || !source.open(QIODevice::ReadOnly)) {
    MessageDlg(QStringLiteral("没有找到系统默认的打印文件,无法恢复：") + backup, mtWarning, mbOK);
    return;
  }
  // No is the default button, because the current design is lost after this.
  if (MessageDlg(QStringLiteral("确定要放弃当前模板的全部设计,恢复为系统默认的打印模板吗?"), mtConfirmation, mbYesNo, mbNo) != mrYes)
    return;
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failure on the
  // way leaves the current template whole.
  QSaveFile target(FTemplaceDirFileName);
  if (!target.open(QIODevice::WriteOnly) || target.write(source.readAll()) < 0 || !target.commit()) {
    MessageDlg(QStringLiteral("恢复系统默认的打印文件失败,请检查：") + FTemplaceDirFileName, mtWarning, mbOK);
    return;
  }
  MessageDlg(QStringLiteral("已恢复为系统默认的打印模板"), mtInformation, mbOK);
  done(mrOk);
}

// Leaves without asking; changes not saved are dropped and the template file stays as it was.
void TFBaseForm_BillReport_Designer::act_CloseExecute() { done(mrCancel); }
