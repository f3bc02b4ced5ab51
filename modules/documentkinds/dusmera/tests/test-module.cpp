// The real libDusmera.so behind the client shell's menu: the list of cost adjustments, a document
// opened from it, and the service answering for no other type.
#include "qvBillInterfact.h"
#include "qvCostFixture.h"
#include "qvModuleLoader.h"
#include "qvRecordingShell.h"
#include "qvShellMain.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace qvCostTest;

namespace {

// The module is asked for by its .dll name, though the library behind it is libDusmera.so.
const QString kModule = QStringLiteral("Dusmera.dll");

// The module's windows are the library's own classes: found by class name, read through Qt's.
QWidget* WindowOfClass(QWidget* page, const char* className) {
  if (!page) return nullptr;
  // Searches all levels below the page, not the page itself. The exact class name is compared, so
  // an object of a derived class is not found under its base's name.
  for (QWidget* w : page->findChildren<QWidget*>())
    if (qstrcmp(w->metaObject()->className(), className) == 0) return w;
  return nullptr;
}

// Starts each test without the approval workflow and without user right checks. Both are set after
// the base SetUp so that nothing it does can replace them; a test that needs the workflow turns it
// on itself.
class DusmeraLibrary : public CostSuite {
protected:
  void SetUp() override {
    CostSuite::SetUp();
    DM()->FUseCheck = false;
    DM()->FCheckUserRight = 0;
  }
};

TEST_F(DusmeraLibrary, TheListShowsTheAdjustmentsAndOpensOneForEditing) {
  const int p = Product("清单调价商品", 1);
  const int id = StoreDocument(3043, {{"FBillNo", "TJD-L-001"}, {"FBillDate", QDate::currentDate()}},
                               {{{"FProductID", p}, {"FUnitID", 1}, {"FStorehouseID", 1}, {"FAdjustAmount", 20}}});
  TFShellMain shell(*DM());
  shell.show();
  QAction* list = shell.EntryAction(3043, TqvWindowKind::List);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isEnabled());
  list->trigger();
  ASSERT_EQ(shell.TabCount(), 1);
  QWidget* listWindow = WindowOfClass(shell.TabPage(0), "TFBaseForm_BillList");
  ASSERT_NE(listWindow, nullptr);
  auto* table = listWindow->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  QAbstractItemModel* rows = table->model();
  ASSERT_EQ(rows->rowCount(), 1);
  bool listed = false;
  // Looks through all columns, so the test does not depend on where the list shows the document
  // number.
  for (int c = 0; c < rows->columnCount(); ++c) listed = listed || rows->index(0, c).data().toString() == QStringLiteral("TJD-L-001");
  EXPECT_TRUE(listed);

  // Enter on the row: the list asks the shell, which opens the document through the module.
  table->setCurrentIndex(rows->index(0, 1));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the document's tab can be counted on the next
  // line without running an event loop.
  QCoreApplication::sendEvent(table, &enter);
  ASSERT_EQ(shell.TabCount(), 2);
  QWidget* document = WindowOfClass(shell.TabPage(1), "TFBaseForm_BillBase_BillNo_AdCost");
  ASSERT_NE(document, nullptr);
  // The number in the edit box shows that the stored document was loaded, and not an empty new one
  // opened.
  auto* number = document->findChild<QLineEdit*>(QStringLiteral("edt_FBillNo"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text(), QStringLiteral("TJD-L-001"));
  Q_UNUSED(id);
}

// With the approval workflow, the list's buttons follow the focused adjustment's stored state: a
// checked one offers 反审核 only, an unchecked one 审核, 修改 and 删除.
TEST_F(DusmeraLibrary, TheListsButtonsFollowTheFocusedAdjustmentsCheckState) {
  // Turned on before the shell and the list are made, so both see the workflow from the start.
  DM()->FUseCheck = true;
  const int p = Product("状态调价商品", 1);
  StoreDocument(3043, {{"FBillNo", "TJD-S-001"}, {"FBillDate", QDate::currentDate()}, {"FIsChecked", 1}},
                {{{"FProductID", p}, {"FUnitID", 1}, {"FStorehouseID", 1}, {"FAdjustAmount", 20}}});
  StoreDocument(3043, {{"FBillNo", "TJD-S-002"}, {"FBillDate", QDate::currentDate()}},
                {{{"FProductID", p}, {"FUnitID", 1}, {"FStorehouseID", 1}, {"FAdjustAmount", 30}}});
  TFShellMain shell(*DM());
  shell.show();
  shell.EntryAction(3043, TqvWindowKind::List)->trigger();
  QWidget* listWindow = WindowOfClass(shell.TabPage(0), "TFBaseForm_BillList");
  ASSERT_NE(listWindow, nullptr);
  auto* table = listWindow->findChild<QTableView*>();
  QAbstractItemModel* rows = table->model();
  ASSERT_EQ(rows->rowCount(), 2);
  // Gives the button's name without its seven-character prefix advBtn_, such as Edit for
  // advBtn_Edit, or an empty string when the button is disabled or not there at all.
  auto enabled = [&](const char* name) {
    auto* b = listWindow->findChild<QPushButton*>(QLatin1String(name));
    return b && b->isEnabled() ? QLatin1String(name).mid(7) : QString();
  };
  QStringList states;
  for (int r = 0; r < 2; ++r) {
    // Moving the current row is what makes the list set its buttons again, so they are read only
    // after this.
    table->setCurrentIndex(rows->index(r, 1));
    QString number;
    for (int c = 0; c < rows->columnCount(); ++c)
      if (rows->index(r, c).data().toString().startsWith(QStringLiteral("TJD-S-"))) number = rows->index(r, c).data().toString();
    QStringList on;
    // The fixed order of the names decides the order in the expected text, such as Edit,Del,Check.
    for (const char* b : {"advBtn_Edit", "advBtn_Del", "advBtn_Check", "advBtn_UnCheck"})
      if (!enabled(b).isEmpty()) on << enabled(b);
    states << number + QLatin1Char(':') + on.join(QLatin1Char(','));
  }
  // The list's row order is not part of this test. Each entry begins with its document number, so
  // sorting makes the comparison independent of it.
  states.sort();
  EXPECT_EQ(states, (QStringList{"TJD-S-001:UnCheck", "TJD-S-002:Edit,Del,Check"}));
}

// The order of the calls matters. Code 1010 answers 1 for kind 3043 after the call with 1001, and
// 0 again after the one with 1020. For kind 3002 it stays 0 even after 1001. As 1001 itself
// answers 0 for both kinds, only 1010 tells them apart.
TEST_F(DusmeraLibrary, TheServiceListsOnlyCostAdjustments) {
  QString error;
  // A failed load gives an empty service and the reason in error, so the assertion must come
  // before the first call.
  auto service = qvLoadBillService(kModule, &error);
  ASSERT_TRUE(service) << error.toStdString();
  TqvRecordingShell shell;
  shell.show();
  const HWND main = shell.MainHandle(), sheel = shell.SheelHandle();
  EXPECT_EQ(service->BillList(1001, main, sheel, 3043), 0);
  EXPECT_EQ(service->BillList(1010, main, sheel, 3043), 1);
  EXPECT_EQ(service->BillCursorFocus(main, sheel, 3043, QStringLiteral("BillList")), 0);
  EXPECT_EQ(service->BillList(1001, main, sheel, 3002), 0);
  EXPECT_EQ(service->BillList(1010, main, sheel, 3002), 0);
  EXPECT_EQ(service->BillList(1020, main, sheel, 3043), 0);
  EXPECT_EQ(service->BillList(1010, main, sheel, 3043), 0);
}

}  // namespace
