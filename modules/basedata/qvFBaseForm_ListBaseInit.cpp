/*
 * Builds the window once in the constructor and fills it at the first show: captions chosen by
 * BillType, print buttons by rights, then the virtual LoadData, where a derived window opens its
 * grid. Edits are tracked through the enabled state of actsave: a derived window turns it on,
 * Modified() reads it, and AskToLeave() turns it into a save, a reload or a refusal to close. The
 * two queries are created and deleted here, derived windows work on them too, and printing hands
 * over qryList as it stands.
 */
#include "qvFBaseForm_ListBaseInit.h"
#include "controls/qvFindPanel.h"

#include "qvBillType.h"
#include "controls/qvGridView.h"
#include "upkeep/qvComReport.h"
#include "upkeep/qvListToolbar.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvRights.h"
#include "qvSysLog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFBaseForm_ListBaseInit::TFBaseForm_ListBaseInit(QWidget* owner) : TqvCommListForm(owner) { build(); }

TFBaseForm_ListBaseInit::TFBaseForm_ListBaseInit(QWidget* owner, HWND parentHandle)
    : TqvCommListForm(owner, parentHandle) {
  build();
}

TFBaseForm_ListBaseInit::~TFBaseForm_ListBaseInit() {
  delete qryList;
  delete qryTool;
}

void TFBaseForm_ListBaseInit::build() {
  setObjectName(QStringLiteral("FBaseForm_ListBaseInit"));
  // Without the data module the queries are built on a null connection, rather than reading a
  // member through a null pointer.
  qryList = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  qryList->SetFilterCaseInsensitive(true);
  qryTool = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  // The list toolbar of the common form does not fit these windows; they have their own.
  Toolbar->Bar->hide();
  auto action = [this](const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  actsave = action("actsave", QStringLiteral("保存"));
  actchek = action("actchek", QStringLiteral("检查"));
  actFind = action("actFind", QStringLiteral("查询"));
  actsave->setEnabled(false);  // nothing to save until an edit

  ToolBar = new QWidget(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  auto* bar = new QHBoxLayout(ToolBar);
  auto button = [&](const char* name, QAction* a, const QString& hint) {
    auto* b = new QToolButton(ToolBar);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(a);
    // The hint is set after the action because setDefaultAction copies the action's own tooltip
    // onto the button.
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
  };
  button("advBtn_Save", actsave, QStringLiteral("保存(Ctrl + S)"));
  advBtn_Print = button("advBtn_Print", actPrint, QStringLiteral("打印(Ctrl + P)"));
  advBtn_Preview = button("advBtn_Preview", actPerview, QStringLiteral("预览(Ctrl + L)"));
  button("advBtn_Check", actchek, QString());
  button("advBtn_Refresh", actRefresh, QStringLiteral("刷新(F5)"));
  button("advBtn_Help", actHelp, QStringLiteral("帮助查看(F1)"));
  button("advBtn_Close", actclose, QStringLiteral("退出(Ctrl + Q)"));
  bar->addStretch();

  auto* captionLine = new QWidget(this);
  lblCaption = new QLabel(captionLine);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  QFont bold = lblCaption->font();
  bold.setBold(true);
  lblCaption->setFont(bold);
  lblFind = new QLabel(captionLine);
  lblFind->setObjectName(QStringLiteral("lblFind"));
  edt_Find = new QLineEdit(captionLine);
  edt_Find->setObjectName(QStringLiteral("edt_Find"));
  auto* find = new QPushButton(actFind->text(), captionLine);
  find->setObjectName(QStringLiteral("btn_Find"));
  // In a dialog an auto-default button would also take an Enter pressed in another field.
  find->setAutoDefault(false);
  connect(find, &QPushButton::clicked, actFind, &QAction::trigger);
  RunFindOnEnter(edt_Find, find);
  auto* line = new QHBoxLayout(captionLine);
  line->addWidget(lblCaption);
  line->addStretch();
  line->addWidget(lblFind);
  line->addWidget(edt_Find);
  line->addWidget(find);

  pnl_Grid = new QWidget(this);
  pnl_Grid->setObjectName(QStringLiteral("pnl_Grid"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  layout->addWidget(captionLine);
  layout->addWidget(pnl_Grid, 1);

  // Drops what the base class connected from actclose to this window. Otherwise its close would
  // run beside the one below, without waiting for the answer about unsaved edits.
  disconnect(actclose, &QAction::triggered, this, nullptr);
  connect(actclose, &QAction::triggered, this, &TFBaseForm_ListBaseInit::actcloseExecute);
  connect(actPrint, &QAction::triggered, this, [this] { actPrintExecute(1); });
  connect(actPerview, &QAction::triggered, this, [this] { actPrintExecute(2); });
}

void TFBaseForm_ListBaseInit::showEvent(QShowEvent* event) {
  TqvCommListForm::showEvent(event);
  // A window can be shown again after being hidden. Loading a second time would replace the rows
  // and drop unsaved edits, so the flag is set before the first load starts.
  if (m_shown) return;
  m_shown = true;
  LoadMain();
}

// Must not run from the constructor: there the virtual LoadData would still resolve to this
// class's empty version. The result is true whatever LoadData met, so it says nothing about the
// data.
bool TFBaseForm_ListBaseInit::LoadMain() {
  LoadInit();
  InitToolbar();
  LoadData();
  return true;
}

QString TFBaseForm_ListBaseInit::captionText() const { return lblCaption->text(); }

void TFBaseForm_ListBaseInit::LoadInit() {
  // Any bill type other than the account openings takes the cash-flow branch, which also hides the
  // find box.
  if (BillType == qvBillType::AccountOpening) {
    lblCaption->setText(QStringLiteral("科目初始数据"));
    lblFind->setText(QStringLiteral("科目："));
  } else {
    lblCaption->setText(QStringLiteral("现金流量初始数据"));
    lblFind->setText(QStringLiteral("项目汇总级次："));
    edt_Find->setVisible(false);
  }
  setWindowTitle(lblCaption->text());
  WriteSysLog(QStringLiteral("打开操作"), lblCaption->text() + QStringLiteral("列表"));
}

void TFBaseForm_ListBaseInit::InitToolbar() {
  // Only hides or keeps: a button that is already hidden stays hidden even with the right.
  // isHidden() is asked because isVisible() would also be false while the parent is not yet on
  // screen.
  for (QToolButton* b : {advBtn_Print, advBtn_Preview})
    if (!b->isHidden()) b->setVisible(HasRight(BillType, 8));
}

// The refresh goes through the action, so the derived window's own handler runs, including its
// question about unsaved edits.
void TFBaseForm_ListBaseInit::SetCursorFocus() {
  edt_Find->setFocus();
  actRefresh->trigger();
}

void TFBaseForm_ListBaseInit::actPrintExecute(int printOrPreview) {
  // A closed or empty query ends here, before the log entry, so the log has no print that was not
  // attempted.
  if (!qryList->Active() || qryList->IsEmpty()) return;
  WriteSysLog(printOrPreview == 1 ? QStringLiteral("打印") : QStringLiteral("预览"), captionText());
  ShowComReport(FMainHandle, BillType, printOrPreview, captionText(), qryList, &UnVisibleFieldList);
}

bool TFBaseForm_ListBaseInit::Modified() const { return actsave->isEnabled(); }

bool TFBaseForm_ListBaseInit::AskToLeave() {
  // A cell still being typed in counts as an edit.
  if (auto* grid = pnl_Grid->findChild<TqvGridView*>()) grid->PostEditor();
  edt_Find->setFocus();
  if (!Modified()) return true;
  switch (MessageDlg(QStringLiteral("数据已修改，是否保存?"), mtConfirmation, mbYesNoCancel)) {
    case mrYes:
      return SaveRecord();
    case mrNo:
      // The reload is what drops the edits. An override has to clear the save button as well, or
      // Modified() stays true and a following CloseQuery asks again.
      LoadData();
      return true;
    default:
      return false;
  }
}

void TFBaseForm_ListBaseInit::actcloseExecute() {
  if (AskToLeave()) TqvCommListForm::actcloseExecute();
}

void TFBaseForm_ListBaseInit::keyPressEvent(QKeyEvent* event) {
  // Modifiers are compared exactly, so Ctrl+Shift+P is not Ctrl+P and goes on to the base class.
  const bool ctrl = event->modifiers() == Qt::ControlModifier;
  QAction* action = nullptr;
  if (ctrl && event->key() == Qt::Key_O) action = actsave;
  else if (ctrl && event->key() == Qt::Key_P) action = actPrint;
  else if (ctrl && event->key() == Qt::Key_L) action = actPerview;
  else if (ctrl && event->key() == Qt::Key_Q) action = actclose;
  else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F5) action = actRefresh;
  else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) action = actHelp;
  if (!action) return TqvCommListForm::keyPressEvent(event);
  // A known key is used up even when its action is disabled: Ctrl+O without edits does nothing and
  // is not passed on.
  if (action->isEnabled()) action->trigger();
}
