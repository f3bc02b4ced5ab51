/*
 * Builds the search row of a window and turns a chosen period into dates. AddCheckedFindPanel puts
 * a check-state choice in front of the row that AddFindPanel lays out. The widgets are children of
 * the given parent, and the returned structs only point to them. SetPeriodDates relies on the
 * order in which AddFindPanel lists the periods.
 */
#include "controls/qvFindPanel.h"

#include "controls/qvEditors.h"
#include "values/qvDateUtils.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// Clicks the button when Enter is pressed in the box. The box owns the filter, while the button
// may be destroyed earlier, hence the QPointer.
class TqvFindOnEnter : public QObject {
public:
  TqvFindOnEnter(QLineEdit* box, QAbstractButton* find) : QObject(box), m_find(find) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (m_find && m_find->isEnabled()) m_find->click();
    // Enter is consumed even when the button is disabled or gone, so it triggers nothing else.
    return true;
  }

private:
  QPointer<QAbstractButton> m_find;
};
}  // namespace

void RunFindOnEnter(QLineEdit* box, QAbstractButton* find) {
  // The form's key preview leaves Enter to the box, whose filter runs the find.
  box->setProperty("qvWantsEnter", true);
  box->installEventFilter(new TqvFindOnEnter(box, find));
}

TqvFindPanel AddFindPanel(QWidget* parent, QHBoxLayout* row, bool withAll) {
  TqvFindPanel p;
  p.edt_Find = new TqvTextEdit(parent);
  p.edt_Find->setObjectName(QStringLiteral("edt_Find"));
  p.cxComboBox1 = new TqvComboBox(parent);
  p.cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
  QStringList choices{QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("本年")};
  if (withAll) choices << QStringLiteral("全部");
  choices << QStringLiteral("自定义");
  p.cxComboBox1->SetItems(choices);
  // SetItems leaves an editable box without a current item, so the last one, the custom period, is
  // chosen here. Its index is 4, or 5 with the extra entry.
  p.cxComboBox1->SetItemIndex(int(choices.size()) - 1);
  p.dtp_Begin = new TqvDateEdit(parent);
  p.dtp_Begin->setObjectName(QStringLiteral("dtp_Begin"));
  p.dtp_End = new TqvDateEdit(parent);
  p.dtp_End->setObjectName(QStringLiteral("dtp_End"));
  p.btn_Find = new QPushButton(QStringLiteral("查询(&F)"), parent);
  p.btn_Find->setObjectName(QStringLiteral("btn_Find"));
  row->addWidget(new QLabel(QStringLiteral("条件："), parent));
  row->addWidget(p.edt_Find);
  row->addWidget(new QLabel(QStringLiteral("日期："), parent));
  row->addWidget(p.cxComboBox1);
  row->addWidget(p.dtp_Begin);
  row->addWidget(new QLabel(QStringLiteral("至"), parent));
  row->addWidget(p.dtp_End);
  row->addWidget(p.btn_Find);
  RunFindOnEnter(p.edt_Find, p.btn_Find);
  return p;
}

TqvCheckedFindPanel AddCheckedFindPanel(QWidget* parent, QHBoxLayout* row, const QString& caption) {
  TqvCheckedFindPanel p;
  p.lblCaption = new QLabel(caption, parent);
  p.lblCaption->setObjectName(QStringLiteral("lblCaption"));
  p.cbbCheck = new TqvComboBox(parent);
  p.cbbCheck->setObjectName(QStringLiteral("cbbCheck"));
  p.cbbCheck->SetItems({QStringLiteral("全部"), QStringLiteral("已审核"), QStringLiteral("未审核")});
  p.cbbCheck->SetItemIndex(0);
  row->addWidget(p.lblCaption);
  row->addWidget(p.cbbCheck);
  // Assigns only the base part, keeping the label and check box list set above.
  static_cast<TqvFindPanel&>(p) = AddFindPanel(parent, row, true);
  return p;
}

void SetPeriodDates(int choice, TqvDateEdit* begin, TqvDateEdit* end) {
  const QDate today = QDate::currentDate();
  switch (choice) {
    case 0: begin->SetDate(today); end->SetDate(today); break;
    // Weeks run from Monday (1) to Sunday (7). On a Wednesday (3) the offsets are 1 - 3 = -2 and 7
    // - 3 = 4 days.
    case 1: begin->SetDate(today.addDays(1 - today.dayOfWeek())); end->SetDate(today.addDays(7 - today.dayOfWeek())); break;
    case 2: begin->SetDate(MonthFirstDay(today)); end->SetDate(MonthLastDay(today)); break;
    case 3: begin->SetDate(QDate(today.year(), 1, 1)); end->SetDate(QDate(today.year(), 12, 31)); break;
    // The entry for everything and the custom period, like index -1, leave both dates as they are.
    default: break;
  }
}
