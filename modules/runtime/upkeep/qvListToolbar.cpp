/*
 * Builds a list window's button bar and decides which of its buttons show. The constructor lays
 * the buttons out from left to right and stores on each the number of the right it needs. Apply
 * then works in stages: the window's mode first, then the print group, then the user's rights, and
 * last the separators, which depend on what the earlier stages left.
 */
#include "upkeep/qvListToolbar.h"

#include "qvRights.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace {
QToolButton* makeButton(QWidget* bar, const char* name, QAction* action, int rightOperation) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QLatin1String(name));
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The number travels with the button as a property, so Apply can check rights in one loop
  // through RightOperation instead of keeping a second table.
  b->setProperty("qvRightOperation", rightOperation);
  bar->layout()->addWidget(b);
  return b;
}

QFrame* makeSeparator(QWidget* bar, const char* name) {
  auto* f = new QFrame(bar);
  f->setObjectName(QLatin1String(name));
  f->setFrameShape(QFrame::VLine);
  bar->layout()->addWidget(f);
  return f;
}
}  // namespace

TqvListToolbar::TqvListToolbar(QWidget* parent, const TqvListActions& a) {
  Bar = new QWidget(parent);
  Bar->setObjectName(QStringLiteral("AdvToolBar1"));
  // The layout must be installed before the first makeButton or makeSeparator call, since both add
  // to bar->layout(); the order of the calls is the order on screen.
  auto* layout = new QHBoxLayout(Bar);
  layout->setContentsMargins(2, 2, 2, 2);
  avdbtn_select = makeButton(Bar, "avdbtn_select", a.actSelected, 0);
  sep_select = makeSeparator(Bar, "sep_select");
  advBtn_Add = makeButton(Bar, "advBtn_Add", a.actInsert, 1);
  advBtn_Save = makeButton(Bar, "advBtn_Save", a.actEdit, 2);
  advBtn_Del = makeButton(Bar, "advBtn_Del", a.actDelete, 7);
  AdvToolBarSeparator2 = makeSeparator(Bar, "AdvToolBarSeparator2");
  advBtn_Print = makeButton(Bar, "advBtn_Print", a.actPrint, 8);
  advBtn_Preview = makeButton(Bar, "advBtn_Preview", a.actPerview, 8);
  advbtn_import = makeButton(Bar, "advbtn_import", a.actExportIn, 11);
  advBtn_BillList = makeButton(Bar, "advBtn_BillList", a.actExportOut, 10);
  AdvToolBarSeparator3 = makeSeparator(Bar, "AdvToolBarSeparator3");
  makeButton(Bar, "advbtn_refresh", a.actRefresh, 0);
  sep_rights = makeSeparator(Bar, "sep_rights");
  advbtn_Help = makeButton(Bar, "advbtn_Help", a.actHelp, 0);
  makeButton(Bar, "advbtn_close", a.actclose, 0);
  layout->addStretch();
}

int TqvListToolbar::RightOperation(const QToolButton* button) { return button->property("qvRightOperation").toInt(); }

void TqvListToolbar::Apply(int mode, int listType, bool hidePrintGroup) {
  const bool picking = mode == 22 || mode == 23;
  avdbtn_select->setVisible(picking);
  sep_select->setVisible(picking);
  advBtn_Del->setVisible(!picking);
  // Import goes before the separators are worked out, so it cannot keep the print group's
  // separator showing.
  advbtn_import->setVisible(false);
  sep_rights->setVisible(false);
  if (hidePrintGroup)
    for (QToolButton* b : {advBtn_Print, advBtn_Preview, advbtn_import, advBtn_BillList}) b->setVisible(false);
  // Rights only take buttons away: one hidden by an earlier stage is skipped and its right is not
  // asked for.
  for (QToolButton* b : {advBtn_Add, advBtn_Save, advBtn_Del, advBtn_Print, advBtn_Preview, advbtn_import, advBtn_BillList})
    if (!b->isHidden() && !HasRight(listType, RightOperation(b))) b->setVisible(false);
  // isHidden tells whether the button itself was hidden, even while the window is not yet on
  // screen; isVisible would be false for every button then. In mode 22 delete is already hidden,
  // so without rights 1 and 2 this separator goes too.
  AdvToolBarSeparator2->setVisible(!advBtn_Add->isHidden() || !advBtn_Save->isHidden() || !advBtn_Del->isHidden());
  AdvToolBarSeparator3->setVisible(!advBtn_Print->isHidden() || !advBtn_Preview->isHidden() ||
                                   !advbtn_import->isHidden() || !advBtn_BillList->isHidden());
}
