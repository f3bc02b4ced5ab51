/*
 * Gives the list windows a common set of actions and a toolbar built over them. Both constructors
 * run buildActions, so the action pointers are set before a descendant's constructor body begins.
 * Closing depends on the mode: a picker ends itself, while a maintenance window leaves the
 * decision to the shell.
 */
#include "upkeep/qvCommListForm.h"

#include <QAction>

TqvCommListForm::TqvCommListForm(QWidget* owner) : TFBaseForm(owner) { buildActions(); }

TqvCommListForm::TqvCommListForm(QWidget* owner, HWND parentHandle) : TFBaseForm(owner, parentHandle) {
  buildActions();
}

TqvCommListForm::~TqvCommListForm() = default;

void TqvCommListForm::buildActions() {
  auto action = [this](const char* name, const QString& caption) {
    // The window is the parent and so owns the action.
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  actSelected = action("actSelected", QStringLiteral("选择"));
  actInsert = action("actInsert", QStringLiteral("新增"));
  actEdit = action("actEdit", QStringLiteral("修改"));
  actDelete = action("actDelete", QStringLiteral("删除"));
  actPrint = action("actPrint", QStringLiteral("打印"));
  actPerview = action("actPerview", QStringLiteral("预览"));
  actExportIn = action("actExportIn", QStringLiteral("导入"));
  actExportOut = action("actExportOut", QStringLiteral("导出"));
  actRefresh = action("actRefresh", QStringLiteral("刷新"));
  actHelp = action("actHelp", QStringLiteral("帮助"));
  actclose = action("actclose", QStringLiteral("退出"));
  // The toolbar receives the action set, so it is created after the pointers are filled.
  Toolbar = std::make_unique<TqvListToolbar>(this, static_cast<const TqvListActions&>(*this));
  connect(actclose, &QAction::triggered, this, &TqvCommListForm::actcloseExecute);
}

void TqvCommListForm::actcloseExecute() {
  if (IsPicker()) reject();
  else PostMessage(FMainHandle, qvMsg::CloseWindow, BillType, 0);
}
