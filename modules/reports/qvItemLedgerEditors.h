#pragma once
// The editors the item ledgers' dialogs share: the item kind drop-down and the code editors
// whose button picks an item of the chosen kind.
class QComboBox;
class QLineEdit;
class QWidget;

// "客户", "供应商", "部门", "职员", fixed list, "客户" chosen.
QComboBox* qvItemKindCombo(QWidget* parent);
// A code editor picking one record of the kind the combo shows from the common module.
QLineEdit* qvItemCodeEdit(QWidget* parent, const char* name, QComboBox* kind);
