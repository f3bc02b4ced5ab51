#pragma once
// The find row of list windows and pickers: "条件：" with the find box, "日期：" with the period
// combo and the two dates, and "查询(&F)"; and the dates of the period choices.
#include <QString>

#include <tuple>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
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

  // The controls in the row's order, for a window that keeps them as members of its own:
  // std::tie(edt_Find, cxComboBox1, dtp_Begin, dtp_End, btn_Find) = AddFindPanel(…).Controls();
  auto Controls() const { return std::tuple(edt_Find, cxComboBox1, dtp_Begin, dtp_End, btn_Find); }
};

// Enter in a list window's find box clicks its find button (查询) instead of moving the focus on.
void RunFindOnEnter(QLineEdit* box, QAbstractButton* find);

// Adds the row's controls to the layout; Enter in the find box runs the find. withAll: the period combo offers "全部" before
// "自定义"; it starts on "自定义".
TqvFindPanel AddFindPanel(QWidget* parent, QHBoxLayout* row, bool withAll);

// The find row of a list of documents or vouchers: its caption and the check state (全部, 已审核,
// 未审核; 全部 first) before the find row, whose periods offer 全部.
struct TqvCheckedFindPanel : TqvFindPanel {
  QLabel* lblCaption = nullptr;
  TqvComboBox* cbbCheck = nullptr;

  auto Controls() const { return std::tuple_cat(std::tuple(lblCaption, cbbCheck), TqvFindPanel::Controls()); }
};
TqvCheckedFindPanel AddCheckedFindPanel(QWidget* parent, QHBoxLayout* row, const QString& caption);

// The dates of a period choice: 0 today, 1 this week (Monday to Sunday), 2 this month, 3 this
// year; any other choice leaves them.
void SetPeriodDates(int choice, TqvDateEdit* begin, TqvDateEdit* end);
