#pragma once
// Editors the ledger dialogs make alike: account code pickers (list 2030 of "Calvetta.dll", parent
// accounts allowed), spin editors and check boxes, named for findChild.
#include <QString>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;
class QWidget;

// A button edit: its button and a double click pick one account; the hint keeps the id ("0": none).
QLineEdit* qvAccountCodeEditor(QWidget* dialog, const char* name);
QSpinBox* qvSpin(QWidget* dialog, const char* name, int min, int max, int value);
QCheckBox* qvCheck(QWidget* dialog, const char* name, const QString& caption, bool checked);
// Rows 1 and 2 of a ledger dialog: "科目级别：" from … "至" …, "科目代码：" … "至：" … (code range rule).
void qvAddLevelAndCodeRows(QWidget* dialog, QGridLayout* grid, QWidget* page, QSpinBox** levelStart, QSpinBox** levelEnd,
                           QLineEdit** codeStart, QLineEdit** codeEnd);
