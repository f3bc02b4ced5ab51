#pragma once
// The find row of list windows and pickers: "条件：" with the find box, "日期：" with the period
// combo and the two dates, and "查询(&F)"; and the dates of the period choices.
#include <QString>

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TqvComboBox;
class TqvDateEdit;
class TqvTextEdit;

struct TqvFindPanel {
  TqvTextEdit* edt_Find = nullptr;
  TqvComboBox* cxComboBox1 = nullptr;
  TqvDateEdit* dtp_Begin = nullptr;
  TqvDateEdit* dtp_End = nullptr;
  QPushButton* btn_Find = nullptr;
};

// Enter in a list window's find box clicks its find button (查询) instead of moving the focus on.
void RunFindOnEnter(QLineEdit* box, QAbstractButton* find);

// Adds the row's controls to the layout; Enter in the find box runs the find. withAll: the period combo offers "全部" before
// "自定义"; it starts on "自定义".
TqvFindPanel AddFindPanel(QWidget* parent, QHBoxLayout* row, bool withAll);

// The dates of a period choice: 0 today, 1 this week (Monday to Sunday), 2 this month, 3 this
// year; any other choice leaves them.
void SetPeriodDates(int choice, TqvDateEdit* begin, TqvDateEdit* end);
