#pragma once
// For tests that pick through the common module: a suite whose account set holds a few records of
// every list it serves, and drivers that act on the picker and on the edit window once they show
// inside their modal loops.
#include "qvDMBase.h"
#include "qvQuery.h"
#include "qvTestDatabase.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>

// Products P001-P004, a customer and a supplier, an employee, a department, an item, a member and a
// second unit, on the suite's account set.
inline void SorvantaSeedRecords() {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(QStringLiteral(
      "insert into t_comProducts (FID, FNo, FName, FCode) values"
      " (101, 'P001', '可口可乐', 'KKKL'), (102, 'P002', '百事可乐', 'BSKL'), (103, 'P003', '雪碧', 'XB'),"
      " (104, 'P004', 'Cola Zero', 'COLAZERO');"
      "insert into t_comClient (FID, FNo, FName, FCode, FType) values"
      " (201, 'C001', '北京华联', 'BJHL', 1), (202, 'S001', '上海供货商', 'SHGHS', 2);"
      "insert into t_comEmployee (FID, FNo, FName, FCode) values (301, 'E01', '张三', 'ZS');"
      "insert into t_comDepartment (FID, FNo, FName, FCode) values (401, 'D01', '销售部', 'XSB');"
      "insert into t_comItem (FID, FNo, FName, FCode) values (501, 'I01', '现金', 'XJ');"
      "insert into t_comVIP (FID, FNo, FName, FCode) values (601, 'V001', '李四', 'LS');"
      "insert into t_comUnit (FID, FNo, FName, FCode) values (2, '02', '箱', 'X')"));
  q.ExecSQL();
}

class TSorvantaSuite : public TqvDatabaseSuite {
public:
  static void SetUpTestSuite() {
    TqvDatabaseSuite::SetUpTestSuite();
    if (qvDMBase) SorvantaSeedRecords();
  }
};

// The picker as the test sees it.
struct TSorvantaPickerView {
  QWidget* form = nullptr;
  QTableView* grid() const { return form->findChild<QTableView*>(QStringLiteral("grd_List")); }
  QLineEdit* search() const { return form->findChild<QLineEdit*>(QStringLiteral("edt_Search")); }
  QAction* action(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }

  // The codes of the rows shown, in order.
  QStringList ShownNos() const {
    QStringList nos;
    QAbstractItemModel* model = grid()->model();
    for (int row = 0; row < model->rowCount(); ++row) nos << model->index(row, 1).data().toString();
    return nos;
  }
  void Select(const QStringList& nos) const {
    grid()->clearSelection();
    QAbstractItemModel* model = grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (nos.contains(model->index(row, 1).data().toString()))
        grid()->selectionModel()->select(model->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  void Ok() const { action("actOK")->trigger(); }
  void Add() const { action("actAdd")->trigger(); }
  void Cancel() const { action("actCancel")->trigger(); }
};

// The common module's edit window as the test sees it (also when the window comes from the loaded
// library): its editors by column, and its save.
struct TSorvantaEditView {
  QWidget* form = nullptr;
  QLineEdit* edit(const char* column) const {
    return form->findChild<QLineEdit*>(QStringLiteral("edt_") + QLatin1String(column));
  }
  QComboBox* box(const char* column) const {
    return form->findChild<QComboBox*>(QStringLiteral("edt_") + QLatin1String(column));
  }
  // Code, name and, for a product, its base unit.
  void Fill(const QString& no, const QString& name, const QString& baseUnit = QString()) const {
    edit("FNo")->setText(no);
    edit("FName")->setText(name);
    if (!baseUnit.isEmpty()) box("FBaseUnit")->setEditText(baseUnit);
  }
  // "保存并新增" or, from a picker and for an edited record, "保存并退出".
  void Save() const { form->findChild<QAction*>(QStringLiteral("act_add"))->trigger(); }
};

// Runs `act` on the edit window once it shows inside its modal loop (within ten seconds), and
// closes it when `act` left it open; answers at once. Call it before what opens the window.
inline void SorvantaWhenEditShown(std::function<void(const TSorvantaEditView&)> act) {
  auto* timer = new QTimer;
  auto deadline = std::make_shared<QDeadlineTimer>(10000);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, deadline, act] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != QLatin1String("FSorvantaEditForm") || !w->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      act(TSorvantaEditView{w});
      if (w->isVisible())
        if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
      return;
    }
    if (deadline->hasExpired()) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

// Runs `pick`, and `act` on the picker once it shows inside the pick's modal loop; answers whether
// the picker showed (within ten seconds).
inline bool SorvantaPickWith(const std::function<void()>& pick, const std::function<void(const TSorvantaPickerView&)>& act) {
  bool shown = false;
  QTimer timer;
  QDeadlineTimer deadline(10000);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("FSorvantaPicker") && w->isVisible()) {
        timer.stop();
        shown = true;
        act(TSorvantaPickerView{w});
        return;
      }
    }
    if (deadline.hasExpired()) timer.stop();
  });
  timer.start();
  pick();
  return shown;
}
