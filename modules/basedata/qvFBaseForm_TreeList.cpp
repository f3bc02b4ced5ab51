/*
 * Lays out the frame a tree window starts from: both constructors run build, which stacks toolbar,
 * strip and Body in one column without margins. A derived window fills Body from its own
 * constructor, which runs after this one, so Body already exists there.
 */
#include "qvFBaseForm_TreeList.h"

#include "windows/qvHelp.h"
#include "upkeep/qvListToolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFBaseForm_TreeList::TFBaseForm_TreeList(QWidget* owner) : TqvCommListForm(owner) { build(); }

TFBaseForm_TreeList::TFBaseForm_TreeList(QWidget* owner, HWND parentHandle) : TqvCommListForm(owner, parentHandle) {
  build();
}

void TFBaseForm_TreeList::build() {
  // The help button has a handler of its own; the action does nothing.
  Toolbar->advbtn_Help->setDefaultAction(nullptr);
  // With no default action the button no longer follows actHelp, so the caption is copied once
  // here.
  Toolbar->advbtn_Help->setText(actHelp->text());
  connect(Toolbar->advbtn_Help, &QToolButton::clicked, this, &TFBaseForm_TreeList::advbtn_HelpClick);

  pnl_Form = new QWidget(this);
  pnl_Form->setObjectName(QStringLiteral("pnl_Form"));
  lblCaption = new QLabel(pnl_Form);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  edt_Find = new QLineEdit(pnl_Form);
  edt_Find->setObjectName(QStringLiteral("edt_Find"));
  auto* strip = new QHBoxLayout(pnl_Form);
  strip->addWidget(lblCaption);
  strip->addWidget(edt_Find);
  pnl_Form->setVisible(false);

  Body = new QWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Toolbar->Bar);
  layout->addWidget(pnl_Form);
  // The stretch of 1 gives Body all the height the toolbar and the strip leave.
  layout->addWidget(Body, 1);
}

TFBaseForm_TreeList::~TFBaseForm_TreeList() = default;

void TFBaseForm_TreeList::advbtn_HelpClick() { ShowHelp(QStringLiteral("目录")); }
