/*
 * Factory functions for the editors of ledger dialogs: account code editors with a picker, spin
 * boxes, check boxes, and the two grid rows of level and code ranges built from them. Each widget
 * gets an object name, and the code editor offers the same account pick through its button and
 * through a double click.
 */
#include "qvLedgerEditors.h"

#include "qvBillType.h"
#include "qvFBaseForm_ReportVoucherBase.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// A double click on the editor picks as its button does.
class PickOnDoubleClick : public QObject {
public:
  using QObject::QObject;
  // Must only be installed on a QLineEdit, since the cast is unchecked. Returning false lets the
  // editor handle the double click itself as well.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick)
      TFBaseForm_ReportVoucherBase::PickInto(static_cast<QLineEdit*>(watched), qvBillType::VoucherAccount, QStringLiteral("PARA"), QStringLiteral("Calvetta.dll"));
    return false;
  }
};
}  // namespace

QLineEdit* qvAccountCodeEditor(QWidget* dialog, const char* name) {
  auto* e = new QLineEdit(dialog);
  e->setObjectName(QString::fromLatin1(name));
  e->setProperty("qvButtonEdit", true);
  e->setToolTip(QStringLiteral("0"));
  QAction* pick = e->addAction(QIcon(), QLineEdit::TrailingPosition);
  pick->setText(QStringLiteral("..."));
  pick->setObjectName(QString::fromLatin1(name) + QStringLiteral("_pick"));
  QObject::connect(pick, &QAction::triggered, e, [e] {
    TFBaseForm_ReportVoucherBase::PickInto(e, qvBillType::VoucherAccount, QStringLiteral("PARA"), QStringLiteral("Calvetta.dll"));
  });
  // The filter is a child of the editor and is deleted with it.
  e->installEventFilter(new PickOnDoubleClick(e));
  return e;
}

QSpinBox* qvSpin(QWidget* dialog, const char* name, int min, int max, int value) {
  auto* s = new QSpinBox(dialog);
  s->setObjectName(QString::fromLatin1(name));
  // The range goes first: a new spin box ends at 99 and would cut a larger value, such as 2024,
  // down to that.
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

QCheckBox* qvCheck(QWidget* dialog, const char* name, const QString& caption, bool checked) {
  auto* c = new QCheckBox(caption, dialog);
  c->setObjectName(QString::fromLatin1(name));
  c->setChecked(checked);
  return c;
}

// Fills grid rows 1 and 2, leaving row 0 to the caller. All four out pointers are written
// unconditionally and must not be null.
void qvAddLevelAndCodeRows(QWidget* dialog, QGridLayout* grid, QWidget* page, QSpinBox** levelStart, QSpinBox** levelEnd,
                           QLineEdit** codeStart, QLineEdit** codeEnd) {
  *levelStart = qvSpin(dialog, "Level_start", 1, 999, 1);
  *levelEnd = qvSpin(dialog, "Level_end", 1, 999, 1);
  *codeStart = qvAccountCodeEditor(dialog, "Fno_Start");
  *codeEnd = qvAccountCodeEditor(dialog, "Fno_End");
  // Both code editors must exist before they can be linked as a range.
  TFBaseForm_ReportVoucherBase::LinkCodeRange(*codeStart, *codeEnd);
  grid->addWidget(new QLabel(QStringLiteral("科目级别："), page), 1, 0);
  grid->addWidget(*levelStart, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("至"), page), 1, 2);
  grid->addWidget(*levelEnd, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("科目代码："), page), 2, 0);
  grid->addWidget(*codeStart, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("至："), page), 2, 2);
  grid->addWidget(*codeEnd, 2, 3);
}
