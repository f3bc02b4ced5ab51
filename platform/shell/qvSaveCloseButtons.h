#pragma once
// The 保存 / 关闭 row at the foot of the shell's editing dialogs: 保存 accepts when save()
// answers true, 关闭 rejects. The buttons are named btnSave and btnClose for the tests.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <functional>

QHBoxLayout* qvSaveCloseButtons(QDialog* dialog, QPushButton*& save, QPushButton*& close, std::function<bool()> saveData);
