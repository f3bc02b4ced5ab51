#include "qvItemLedgerEditors.h"

#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvLedgerItemKinds.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace {

QLineEdit* pickerEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setProperty("qvButtonEdit", true);
  edit->setToolTip(QStringLiteral("0"));
  return edit;
}

}  // namespace

QComboBox* qvItemKindCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("cb_item"));
  for (int i = 0; i < qvLedgerItemKindCount; ++i) combo->addItem(QString::fromUtf8(qvLedgerItemKind(i).caption));
  combo->setCurrentIndex(0);
  return combo;
}

QLineEdit* qvItemCodeEdit(QWidget* parent, const char* name, QComboBox* kind) {
  QLineEdit* edit = pickerEdit(parent, name);
  QAction* pick = edit->addAction(QStringLiteral("…"), QLineEdit::TrailingPosition);
  QObject::connect(pick, &QAction::triggered, edit, [edit, kind] {
    TFBaseForm_ReportVoucherBase::PickInto(edit, qvLedgerItemKind(kind->currentIndex()).pickerList, QString(),
                                           QStringLiteral("Sorvanta.dll"));
  });
  return edit;
}
