#include "qvFBaseForm_BillReport_Designer.h"

#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "qvReport.h"
#include "qvReportDesigner.h"
#include "qvReportsPath.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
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
  act_Close = new QAction(QStringLiteral("退出"), this);
  act_Close->setObjectName(QStringLiteral("act_Close"));
  toolbar->addAction(act_Post);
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
  connect(act_Close, &QAction::triggered, this, [this] { qvGuard([this] { act_CloseExecute(); }); });
}

void TFBaseForm_BillReport_Designer::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (m_shown) return;
  m_shown = true;
  qvGuard([this] { FormShow(); });
}

void TFBaseForm_BillReport_Designer::FormShow() {
  SendMessage(FMainHandle, qvMsg::CoverClient, 0, 0);
  if (qvDMBase && qvDMBase->FMainWidth > 0 && qvDMBase->FMainHeight > 0)
    setGeometry(qvDMBase->FMainLeft, qvDMBase->FMainTop, qvDMBase->FMainWidth, qvDMBase->FMainHeight);
  GridppReportMain->LoadFromFile(FTemplaceDirFileName);
  GridppReportMain->BindData(m_previewData);
  GRDesigner1->SetReport(GridppReportMain);
}

void TFBaseForm_BillReport_Designer::act_PostExecute() {
  if (FTempDir.isEmpty()) FTempDir = QStringLiteral("BillBak");
  const QString backupDir = qvReportsPath(FTempDir);
  const QString backupFile = QDir(backupDir).filePath(FTemplaceFileName);
  // The template as it was before the first design change is kept once; without it no save.
  if (!QFileInfo::exists(backupFile)) {
    if (!QDir().mkpath(backupDir) || !QFile::copy(FTemplaceDirFileName, backupFile)) {
      MessageDlg(QStringLiteral("备份打印文件失败,未保存修改,请检查：") + backupFile, mtWarning, mbOK);
      return;
    }
  }
  GRDesigner1->setFocus();
  GRDesigner1->Post();
  if (!GridppReportMain->SaveToFile(FTemplaceDirFileName)) {
    MessageDlg(QStringLiteral("保存打印文件失败,请检查：") + FTemplaceDirFileName, mtWarning, mbOK);
    return;
  }
  MessageDlg(QStringLiteral("修改保存成功"), mtInformation, mbOK);
  done(mrOk);
}

void TFBaseForm_BillReport_Designer::act_CloseExecute() { done(mrCancel); }
