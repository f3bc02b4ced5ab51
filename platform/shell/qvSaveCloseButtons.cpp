/*
 * Makes the two buttons children of the dialog, hands them back through the reference parameters
 * and returns a layout without a parent, which the caller must install.
 */
#include "qvSaveCloseButtons.h"

QHBoxLayout* qvSaveCloseButtons(QDialog* dialog, QPushButton*& save, QPushButton*& close, std::function<bool()> saveData) {
  save = new QPushButton(QStringLiteral("保存"), dialog);
  save->setObjectName(QStringLiteral("btnSave"));
  close = new QPushButton(QStringLiteral("关闭"), dialog);
  close->setObjectName(QStringLiteral("btnClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(close);
  // A false answer leaves the dialog open with its entries.
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, saveData = std::move(saveData)] {
    if (saveData()) dialog->accept();
  });
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}
