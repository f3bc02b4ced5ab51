// The production task: its material-line arithmetic as a table on the core, and the window of
// the real module library and of the core against the suite's account set: the production
// quantity, the bill-of-materials copy, the sales-order fill, the save with its creations, the
// check on the sales-order line, the product list of a parameter and the pick button's state.
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "qvDescribedDocumentSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_Protask.h"
#include "qvModuleUnderTest.h"
#include "SorvantaTestKit.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

using namespace qvTestKit;

namespace {
// Puts the writes into one text in the order the rule returned them, with ~ for a cell to be
// blanked, so an expectation such as "FNumber=6 FAmount=~" checks the order as well as the values.
QString shown(const TqvCellWrites& writes) {
  QStringList parts;
  for (const auto& [column, value] : writes)
    parts << column + QLatin1Char('=') +
                 (value.isNull() ? QStringLiteral("~") : TqvDecimal::fromVariant(value).toShortString());
  return parts.join(QLatin1Char(' '));
}
// An empty text becomes a null value, which keeps a blank cell apart from a typed "0" in the
// tables below.
QVariant d(const char* text) { return *text ? QVariant::fromValue(TqvDecimal::fromString(text)) : QVariant(); }
}  // namespace

// Runs the four rules for typed cells through one table, including blank and zero operands, and
// then the rescaling that follows a change of production quantity.
TEST(ProtaskArithmetic, MaterialLineRulesRoundAndFallBack) {
  // The expected values below depend on these places: prices are rounded to three, totals and
  // amounts to two.
  const TqvLineSettings s{.priceDecimals = 3, .numberDecimals = 2, .amountDecimals = 2};
  // One row is one typed cell with the other operands of its rule. An operand that the rule
  // doesn't take is left empty, such as the total for "single" or the price for "price".
  struct Case {
    const char* rule;
    const char* typed;
    const char* total;
    const char* price;
    const char* quantity;
    const char* expected;
  };
  // In the first row 1.255 * 3 = 3.765 is rounded to 3.77, and the amount comes from the rounded
  // total: 3.77 * 2 = 7.54. A blank typed value blanks the cells derived from it, and a quantity
  // of 0 blanks the consumption per unit instead of dividing by it.
  const Case cases[] = {
      {"single", "1.255", "", "2", "3", "FNumber=3.77 FAmount=7.54"},
      {"single", "2", "", "", "3", "FNumber=6 FAmount=~"},
      {"single", "", "", "2", "3", "FAmount=~ FNumber=~"},
      {"total", "10", "", "3", "3", "FSingleNumber=3.33 FAmount=30"},
      {"total", "10", "", "0", "3", "FSingleNumber=3.33 FAmount=~"},
      {"total", "5", "", "2", "0", "FSingleNumber=~ FAmount=10"},
      {"total", "", "", "2", "3", "FAmount=~ FSingleNumber=~"},
      {"price", "1.5", "4", "", "3", "FAmount=6"},
      {"price", "1.5", "0", "", "3", "FAmount=~"},
      {"amount", "10", "3", "", "3", "FPrice=3.333"},
      // No total: the total follows from the price, the consumption per unit unrounded.
      {"amount", "10", "", "3", "3", "FNumber=3.33 FSingleNumber=1.11"},
      {"amount", "10", "", "3", "0", "FNumber=3.33 FSingleNumber=~"},
      {"amount", "10", "", "", "3", ""},
      {"amount", "", "3", "2", "3", "FPrice=~"},
  };
  for (const Case& c : cases) {
    const TqvDecimal q = TqvDecimal::fromString(c.quantity);
    const QString rule = QString::fromLatin1(c.rule);
    // The last branch takes whatever isn't one of the first three names, so a misspelt rule name
    // would be run as "amount". The price rule gets no production quantity, because total times
    // price is enough for the amount.
    const TqvCellWrites out = rule == "single" ? TaskSingleTyped(d(c.typed), d(c.price), q, s)
                              : rule == "total" ? TaskTotalTyped(d(c.typed), d(c.price), q, s)
                              : rule == "price" ? TaskPriceTyped(d(c.typed), d(c.total), s)
                                                : TaskAmountTyped(d(c.typed), d(c.total), d(c.price), q, s);
    EXPECT_EQ(shown(out), QString::fromLatin1(c.expected)) << c.rule << " " << c.typed << " q=" << c.quantity;
  }
  // Rescaling doesn't round to the settings, unlike typing: 1.255 * 3 stays 3.765 and the amount
  // becomes 7.53, where the typed rule gives 3.77 and 7.54.
  EXPECT_EQ(shown(TaskLineRescaled(d("1.255"), d("2"), TqvDecimal(3))), QStringLiteral("FNumber=3.765 FAmount=7.53"));
  // A blank consumption per unit must yield no writes at all; a blank write would wipe out a total
  // the user typed.
  EXPECT_EQ(shown(TaskLineRescaled(d(""), d("2"), TqvDecimal(3))), QString());
}

// Gives the tests a task window on the suite's account set, a line as one comparable text, and
// earlier tasks stored directly in the tables for the material copy to find.
class ProtaskTest : public TqvDescribedDocumentSuite {
protected:
  std::unique_ptr<TFBaseForm_BillBase_BillNo_Protask> open(int billID = 0, int paramType = 0,
                                                           const QString& param = {}) {
    return Open<TFBaseForm_BillBase_BillNo_Protask>(billID, 0, paramType, param);
  }
  static void put(TFBaseForm_BillBase_BillNo& w, int row, const QString& column, const QVariant& value) {
    Put(w, row, column, value);
  }
  // Reads a line as product, consumption per unit, total, price and amount, parted by "|" with ~
  // for a blank: "钢板|2.5|7.5|3|22.5".
  static QString cells(TFBaseForm_BillBase_BillNo& w, int row) {
    QStringList out;
    for (const char* c : {"FProductName", "FSingleNumber", "FNumber", "FPrice", "FAmount"}) {
      const QVariant v = w.Cell(row, QString::fromLatin1(c));
      if (QString::fromLatin1(c) == "FProductName") out << (VarIsBlank(v) ? QStringLiteral("~") : v.toString());
      else out << (VarIsBlank(v) ? QStringLiteral("~") : TqvDecimal::fromVariant(v).toShortString());
    }
    return out.join(QLatin1Char('|'));
  }
  // A stored task of the product with the given materials (name, per unit, price).
  static int storeTask(const QString& billNo, int product, const QList<std::tuple<int, QString, QString>>& lines,
                       int checked = 0) {
    // The rows go straight into the tables without the form's save. The task's quantity is fixed
    // at 10 and a line's total is ten times its consumption, so 2 per unit is stored as 20; a copy
    // that took the stored total instead of scaling would show up at once.
    const int id = InsertRow(QStringLiteral("t_ProTaskForm"),
                             {{"FID", NextId("t_ProTaskForm")}, {"FBillNo", billNo}, {"FProductID", product},
                              {"FNumber", 10}, {"FIsChecked", checked}, {"FBillDate", QDate::currentDate()},
                              {"FTypeID", TypeRowOf(3049)}});
    // FSID counts from 1 in the order given, and the copy reads lines back in that order, so tests
    // can expect the first material on row 0.
    int sid = 0;
    for (const auto& [material, single, price] : lines)
      InsertRow(QStringLiteral("t_ProTasklist"), {{"FID", NextId("t_ProTasklist")}, {"FSID", ++sid}, {"FFormID", id},
                                                  {"FProductID", material}, {"FUnitID", 1}, {"FSingleNumber", single},
                                                  {"FNumber", single.toDouble() * 10}, {"FPrice", price}});
    return id;
  }
};

TEST_F(ProtaskTest, TheModuleLibraryOpensTheTaskWindow) {
  TqvModuleUnderTest module;
  QString error;
  ASSERT_TRUE(module.Load(QStringLiteral("Fenlowa.dll"), error)) << error.toStdString();
  // A QPointer becomes null when its widget is destroyed, which is how the test can tell after
  // Close that the window is really gone and not just hidden.
  QPointer<QWidget> window = module.Open(shell, 3049, "TFBaseForm_BillBase_BillNo_Protask");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("生产任务单"));
  auto* quantity = window->findChild<QLineEdit*>(QStringLiteral("edt_Fnumber"));
  ASSERT_NE(quantity, nullptr);
  // Compared as a number, so the decimals shown in the box don't matter. A new task has to start
  // with one piece.
  EXPECT_EQ(TqvDecimal::fromString(quantity->text()), TqvDecimal(1));
  EXPECT_TRUE(module.Close(shell, 3049));
  EXPECT_TRUE(window.isNull());
  // Only the task is served.
  EXPECT_EQ(module.Edit(shell, 1001, 3090), 0);
  EXPECT_EQ(module.Edit(shell, 1010, 3090, 0), 0);
}

TEST_F(ProtaskTest, TheModuleListShowsTheTasksAndStartsANewOne) {
  // This is the single task in the list; the row count of 1 further down relies on the account set
  // holding no other.
  storeTask(QStringLiteral("RWD-LIST-1"), AddProduct(QStringLiteral("列表产品"), false), {});
  TqvModuleUnderTest module;
  QString error;
  ASSERT_TRUE(module.Load(QStringLiteral("Fenlowa.dll"), error)) << error.toStdString();
  QPointer<QWidget> list = module.OpenList(shell, 3049);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), QStringLiteral("生产任务单列表"));
  QWidget* grid = list->findChild<QWidget*>(QStringLiteral("GTVList"));
  ASSERT_NE(grid, nullptr);
  auto* rows = grid->findChild<QAbstractItemView*>();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->model()->rowCount(), 1);
  EXPECT_EQ(module.List(shell, 1010, 3049), 1);

  // The new task is started from the list window, so this covers the way from the list to the
  // document window inside the real library.
  QPointer<QWidget> task = module.AddFromList(shell, list, 3049, "TFBaseForm_BillBase_BillNo_Protask");
  ASSERT_TRUE(task);
  EXPECT_EQ(task->windowTitle(), QStringLiteral("生产任务单"));
  EXPECT_TRUE(module.Close(shell, 3049));
  EXPECT_EQ(module.List(shell, 1020, 3049), 0);
  // deleteLater takes effect only when the deferred delete event is delivered, and no event loop
  // runs here, so it is sent by hand before the list is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(list.isNull());
}

// Covers both kinds of line: one with a consumption per unit, which follows the header quantity,
// and one with just a total, which has to keep it.
TEST_F(ProtaskTest, TheProductionQuantityScalesEveryLineWithAConsumptionPerUnit) {
  AddProduct(QStringLiteral("钢板"), false);
  AddProduct(QStringLiteral("螺栓"), false);
  auto w = open();
  EXPECT_EQ(w->ProductionQuantity(), TqvDecimal(1));
  w->SetHeaderText(QStringLiteral("Fprice"), QStringLiteral("4"));
  put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("钢板"));
  put(*w, 0, QStringLiteral("FSingleNumber"), d("2.5"));
  put(*w, 0, QStringLiteral("FPrice"), d("3"));
  put(*w, 1, QStringLiteral("FProductName"), QStringLiteral("螺栓"));
  // put stores the cell without running the line rules, so the total of 7 leaves the consumption
  // per unit blank and the line has nothing to be scaled by.
  put(*w, 1, QStringLiteral("FNumber"), d("7"));
  w->SetHeaderText(QStringLiteral("Fnumber"), QStringLiteral("3"));
  EXPECT_EQ(cells(*w, 0), QStringLiteral("钢板|2.5|7.5|3|22.5"));
  EXPECT_EQ(cells(*w, 1), QStringLiteral("螺栓|~|7|~|~"));
  EXPECT_EQ(w->HeaderNumber(QStringLiteral("Famount")), TqvDecimal(12));

  // Quantity 0 and a typed total: the consumption per unit stays blank.
  w->SetHeaderText(QStringLiteral("Fnumber"), QStringLiteral("0"));
  // ValidateCell runs the rule for the column, which put doesn't. With quantity 0 the total of 5
  // is accepted, but there is no consumption per unit to derive from it.
  w->ValidateCell(w->LineColumn(QStringLiteral("FNumber")), 1, d("5"));
  EXPECT_EQ(cells(*w, 1), QStringLiteral("螺栓|~|5|~|~"));
  // A line without a material has the typed value cleared.
  w->ValidateCell(w->LineColumn(QStringLiteral("FSingleNumber")), 5, d("5"));
  EXPECT_EQ(cells(*w, 5), QStringLiteral("~|~|~|~|~"));
}

TEST_F(ProtaskTest, AnEnteredMaterialOpensItsConsumptionPerUnitForEditing) {
  const int plate = AddProduct(QStringLiteral("钢板"), false);
  // A known code is given to the product so that the second half can enter the material by code
  // instead of by name.
  Exec("UPDATE t_comProducts SET FNo = 'GB-1' WHERE FID = :p", {{"p", plate}});
  auto w = open();
  TqvGridColumn* single = w->LineColumn(QStringLiteral("FSingleNumber"));
  // By name on line 1, by code on line 3.
  put(*w, 1, QStringLiteral("FProductName"), QStringLiteral("钢板"));
  w->R_FProductNamePropertiesEditValueChanged(1, QStringLiteral("钢板"));
  // The editor is opened by a queued call. No event loop runs in the test, so the pending call is
  // delivered here; without this IsEditing would still be false.
  QCoreApplication::sendPostedEvents(w.get(), QEvent::MetaCall);
  EXPECT_TRUE(w->GTVList->IsEditing());
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 1);
  EXPECT_EQ(w->GTVList->FocusedColumn(), single);
  // Closing the editor makes the next IsEditing check mean something: it can be true again only if
  // the second entry opened one.
  w->GTVList->HideEditor();

  put(*w, 3, QStringLiteral("FProductNo"), QStringLiteral("GB-1"));
  w->R_FProductNoPropertiesEditValueChanged(3, QStringLiteral("GB-1"));
  QCoreApplication::sendPostedEvents(w.get(), QEvent::MetaCall);
  // Only the code was entered on this line, so the name shows that the base filled the line before
  // the editor opened.
  EXPECT_EQ(cells(*w, 3).section(QLatin1Char('|'), 0, 0), QStringLiteral("钢板"));
  EXPECT_TRUE(w->GTVList->IsEditing());
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 3);
  EXPECT_EQ(w->GTVList->FocusedColumn(), single);
  w->GTVList->HideEditor();

  // A cleared material opens nothing.
  w->R_FProductNamePropertiesEditValueChanged(1, QString());
  QCoreApplication::sendPostedEvents(w.get(), QEvent::MetaCall);
  EXPECT_FALSE(w->GTVList->IsEditing());
}

// Follows a pick from a narrowed list. The full list must come back, but not so early that the
// clicked index points at a different entry.
TEST_F(ProtaskTest, ClosingAHeaderListOffersEveryEntryAgainAfterThePickIsTaken) {
  InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "冲压车间"}, {"FCode", "CYCJ"}});
  InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "喷漆车间"}, {"FCode", "PQCJ"}});
  auto w = open();
  auto* dept = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FDeptName")));
  const int all = dept->Items().size();
  // The typed text matches the code PQCJ and not the name, and narrows the list to that one
  // department.
  dept->setEditText(QStringLiteral("PQ"));
  ASSERT_EQ(dept->Items(), QStringList({"喷漆车间"}));
  dept->showPopup();
  // The popup closes before the index is set, in the order a mouse click causes. If the full list
  // were back at this point, index 0 could stand for another department.
  dept->hidePopup();
  dept->setCurrentIndex(0);  // the clicked item is taken after the list closed
  // The list is restored by a posted call, which is delivered here by hand; the chosen text has to
  // outlive the refill.
  QCoreApplication::sendPostedEvents(w.get(), QEvent::MetaCall);
  EXPECT_EQ(dept->Items().size(), all);
  EXPECT_EQ(dept->currentText(), QStringLiteral("喷漆车间"));
}

// Records added while the window is open (in the common module's list, at another workstation)
// are offered when a list drops down; a list the typed text narrowed stays narrowed.
TEST_F(ProtaskTest, AHeaderListDroppedDownOffersRecordsAddedMeanwhile) {
  auto w = open();
  auto* customer = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FClientName")));
  ASSERT_NE(customer, nullptr);
  // Makes sure the customer isn't offered beforehand, so that finding it later can be put down to
  // the list being dropped down.
  EXPECT_FALSE(customer->Items().contains(QStringLiteral("新来的客户")));
  AddClient(QStringLiteral("新来的客户"));
  // Opening the list is enough to read the new records; the popup is closed at once because just
  // the items matter.
  customer->showPopup();
  customer->hidePopup();
  EXPECT_TRUE(customer->Items().contains(QStringLiteral("新来的客户")));

  auto* dept = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FDeptName")));
  InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "装配一车间"}, {"FCode", "ZPYCJ"}});
  // The list is narrowed while one matching department exists. Of the two added next, ZPECJ fits
  // the typed "ZP" and PTCJ doesn't, so a refresh has to read new records and still apply the
  // filter.
  dept->setEditText(QStringLiteral("ZP"));
  InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "装配二车间"}, {"FCode", "ZPECJ"}});
  InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "喷涂车间"}, {"FCode", "PTCJ"}});
  dept->showPopup();
  EXPECT_EQ(dept->Items(), QStringList({"装配一车间", "装配二车间"}));
  // Refreshing the items must not replace what the user has typed so far.
  EXPECT_EQ(dept->currentText(), QStringLiteral("ZP"));
  dept->hidePopup();
}

// Checks which earlier task is copied, that its lines are scaled to the new quantity, and that a
// product without earlier tasks leaves the lines alone.
TEST_F(ProtaskTest, AProductWithEarlierTasksTakesTheNewestMaterialsScaled) {
  const int bike = AddProduct(QStringLiteral("自行车"), false);
  const int frame = AddProduct(QStringLiteral("车架"), false);
  const int wheel = AddProduct(QStringLiteral("车轮"), false);
  AddProduct(QStringLiteral("新产品"), false);
  // The older task uses 9 frames at price 1, figures that appear nowhere in the expected lines, so
  // a copy from the wrong task can't pass unnoticed.
  storeTask(QStringLiteral("RWD-1"), bike, {{frame, "9", "1"}});
  storeTask(QStringLiteral("RWD-2"), bike, {{frame, "1", "100"}, {wheel, "2", "30"}});
  auto w = open();
  auto* box = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FProductName")));
  w->SetHeaderText(QStringLiteral("Fnumber"), QStringLiteral("2"));
  // Stands as a marker: as long as this wheel is on row 0, nothing has replaced the lines.
  put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("车轮"));
  w->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("新产品"));
  // Emitting the signal by hand stands for leaving the box. The product has no task, so the copy
  // returns false before touching the grid.
  emit box->Exited();
  EXPECT_EQ(cells(*w, 0), QStringLiteral("车轮|~|~|~|~"));
  w->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("自行车"));
  EXPECT_EQ(cells(*w, 0), QStringLiteral("车轮|~|~|~|~"));  // not before the product is settled
  emit box->Exited();
  // Quantity 2 gives the frame 1 * 2 = 2 and 2 * 100 = 200, and the wheel 2 * 2 = 4 and 4 * 30 =
  // 120. The marker's row has been overwritten by the frame.
  EXPECT_EQ(cells(*w, 0), QStringLiteral("车架|1|2|100|200"));
  EXPECT_EQ(cells(*w, 1), QStringLiteral("车轮|2|4|30|120"));
  EXPECT_EQ(cells(*w, 2), QStringLiteral("~|~|~|~|~"));
  // Two materials still leave 20 rows, the minimum the copy lays out, so there are blank lines to
  // go on with.
  EXPECT_EQ(w->FDC->RecordCount(), 20);
  EXPECT_TRUE(w->FSave);
}

TEST_F(ProtaskTest, ATypedNameCopiesOnlyOnceSettledAndOnlyItsOwnMaterials) {
  // 螺丝 is the beginning of 螺丝刀, and only the shorter name has a task. Copying on each keystroke
  // would therefore bring in the wrong materials halfway through typing.
  const int screw = AddProduct(QStringLiteral("螺丝"), false);
  AddProduct(QStringLiteral("螺丝刀"), false);
  const int steel = AddProduct(QStringLiteral("线材"), false);
  AddProduct(QStringLiteral("刀柄"), false);
  storeTask(QStringLiteral("RWD-S"), screw, {{steel, "3", "2"}});
  auto w = open();
  auto* box = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FProductName")));
  ASSERT_NE(box, nullptr);
  QLineEdit* edit = box->lineEdit();
  put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("刀柄"));
  // "螺丝刀" typed character by character passes "螺丝", which has an earlier task.
  QStringList passed;
  // Records each text the box passes through. The test proves something only if 螺丝 really appeared
  // on the way, which is asserted after the typing.
  QObject::connect(box, &QComboBox::editTextChanged, box, [&](const QString& text) { passed << text; });
  for (const QString& c : {QStringLiteral("螺"), QStringLiteral("丝"), QStringLiteral("刀")}) {
    // Sent with key code 0 and a text, so the line edit inserts the character while the form's
    // filter sees no Enter key.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, c);
    QCoreApplication::sendEvent(edit, &key);
  }
  ASSERT_TRUE(passed.contains(QStringLiteral("螺丝"))) << passed.join('|').toStdString();
  ASSERT_EQ(box->currentText(), QStringLiteral("螺丝刀"));
  EXPECT_EQ(cells(*w, 0), QStringLiteral("刀柄|~|~|~|~"));
  QTest::keyClick(edit, Qt::Key_Return);  // settled: 螺丝刀 has no task, the lines stay
  EXPECT_EQ(cells(*w, 0), QStringLiteral("刀柄|~|~|~|~"));
  emit box->Exited();
  EXPECT_EQ(cells(*w, 0), QStringLiteral("刀柄|~|~|~|~"));

  // 螺丝 chosen from the list is settled at once; leaving the box then copies nothing again.
  const int at = box->findText(QStringLiteral("螺丝"));
  ASSERT_GE(at, 0);
  // Setting the index from code changes the text but doesn't emit activated, so the lines must
  // stay; the signal emitted next is what stands for the user's choice.
  box->setCurrentIndex(at);
  EXPECT_EQ(cells(*w, 0), QStringLiteral("刀柄|~|~|~|~"));
  emit box->activated(at);
  EXPECT_EQ(cells(*w, 0), QStringLiteral("线材|3|3|2|6"));
  // A consumption of 4 instead of the copied 3 marks the line as edited. put runs no rule, so the
  // total stays at 3, and a second copy on leaving the box would be seen by the 3 coming back in
  // the first number.
  put(*w, 0, QStringLiteral("FSingleNumber"), d("4"));
  emit box->Exited();
  EXPECT_EQ(cells(*w, 0), QStringLiteral("线材|4|3|2|6"));

  // A product picked through the common module (double-click) is settled too.
  const int nail = AddProduct(QStringLiteral("铁钉"), false);
  storeTask(QStringLiteral("RWD-N"), nail, {{steel, "5", "1"}});
  // The picker selects by product number, so the number the account set gave the product is looked
  // up first.
  const QString nailNo = Value(QStringLiteral("select FNo from t_comProducts where FID = :p"), {{"p", nail}}).toString();
  const bool shown = SorvantaPickWith(
      [&] {
        // The double-click is sent to the line edit inside the box, where a user's click on the
        // text would land.
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &twice);
      },
      [&](const TSorvantaPickerView& picker) {
        picker.Select({nailNo});
        picker.Ok();
      });
  ASSERT_TRUE(shown);
  EXPECT_EQ(box->currentText(), QStringLiteral("铁钉"));
  // The new product uses the same material, so the figures tell the copies apart: 5 per unit at
  // price 1 and quantity 1.
  EXPECT_EQ(cells(*w, 0), QStringLiteral("线材|5|5|1|5"));
}

// Follows a sales-order line from the fill through saving to checking and unchecking, where the
// quantity started on the order line has to go up and come back down.
TEST_F(ProtaskTest, ASalesOrderLineFillsTheHeaderThenTheMaterialsAndCheckingMovesIt) {
  const int bike = AddProduct(QStringLiteral("童车"), false);
  const int frame = AddProduct(QStringLiteral("童车架"), false);
  storeTask(QStringLiteral("RWD-7"), bike, {{frame, "1", "10"}});
  const int client = AddClient(QStringLiteral("订货客户"));
  const int order = StoreDocument(3003, {{"FClientID", client}, {"FIsChecked", 1}, {"FBillNo", "XSDD-1"}},
                                  {Line(bike, 1, "10", "50")});
  const int orderLine = Value(QStringLiteral("select FID from t_saleorderList where FFormID = :o"), {{"o", order}}).toInt();
  // Of the 10 ordered, 4 are marked as already covered by tasks, so the new task should be offered
  // the remaining 6.
  Exec(QStringLiteral("update t_saleorderList set FProtaskFinishNumber = 4, FBatchNo1 = 'B1' where FID = :l"),
       {{"l", orderLine}});

  auto w = open();
  ASSERT_TRUE(w->FillFromSalesOrderLine(orderLine));
  EXPECT_EQ(w->HeaderText(QStringLiteral("FClientName")), QStringLiteral("订货客户"));
  EXPECT_EQ(w->ProductionQuantity(), TqvDecimal(6));
  EXPECT_EQ(w->HeaderText(QStringLiteral("FProductName")), QStringLiteral("童车"));
  EXPECT_EQ(w->HeaderText(QStringLiteral("FBatchNo")), QStringLiteral("B1"));
  EXPECT_FALSE(w->HeaderText(QStringLiteral("FUnitName")).isEmpty());
  EXPECT_EQ(w->HeaderText(QStringLiteral("FFromBillNo")), QStringLiteral("XSDD-1"));
  EXPECT_EQ(w->HeaderText(QStringLiteral("FFromListID")), QString::number(orderLine));
  // The copied material is scaled to the quantity just filled in, not to the initial 1: 1 * 6 = 6
  // and 6 * 10 = 60.
  EXPECT_EQ(cells(*w, 0), QStringLiteral("童车架|1|6|10|60"));
  // An id beyond the stored lines finds nothing and has to be reported as false.
  EXPECT_FALSE(w->FillFromSalesOrderLine(orderLine + 1000));

  // Unknown department and employee are created on save; checking moves the order line.
  w->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("新车间"));
  w->SetHeaderText(QStringLiteral("FManager"), QStringLiteral("新负责人"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  // In MySQL a true comparison gives 1, so "1|1" says that both source ids point at the order and
  // its line. The inner joins return no row unless the department and the employee were created
  // and linked to the task.
  EXPECT_EQ(Rows(QStringLiteral("select concat_ws('|', d.FName, e.FName, f.FFromListID = :l, f.FFromBillID = :o) from "
                                "t_ProTaskForm f join t_comdepartment d on d.FID = f.FDeptID join t_comEmployee e on "
                                "e.FID = f.FManagerID where f.FID = :id"),
                 {{"id", w->FBillID}, {"l", orderLine}, {"o", order}}),
            QStringList({"新车间|新负责人|1|1"}));
  // Reads the column again at each call, so the checks after checking and unchecking see what is
  // stored and not a kept value.
  const auto started = [&] {
    return Number(QStringLiteral("select FProtaskFinishNumber from t_saleorderList where FID = :l"), {{"l", orderLine}});
  };
  w->actCheckedExecute();
  // Checking adds the task's 6 to the 4 already there, and unchecking takes the same 6 away again.
  // The source can't be picked anew while the task is checked.
  EXPECT_EQ(started(), TqvDecimal(10));
  EXPECT_FALSE(w->btn_PickSource->isEnabled());
  w->actUnCheckedExecute();
  EXPECT_EQ(started(), TqvDecimal(4));
  EXPECT_TRUE(w->btn_PickSource->isEnabled());
}

TEST_F(ProtaskTest, AnUnknownCustomerAndProductAreCreatedOnSave) {
  AddProduct(QStringLiteral("原料丁"), false);
  auto w = open();
  // Neither name exists in the account set, so the save has to create both records before the task
  // can refer to them by id.
  w->SetHeaderText(QStringLiteral("FClientName"), QStringLiteral("全新客户"));
  w->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("全新产品"));
  put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("原料丁"));
  put(*w, 0, QStringLiteral("FNumber"), d("2"));
  w->SetModified();
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Value(QStringLiteral("select Ftype from t_comClient where FName = '全新客户'")).toInt(), 1);
  // The join through FProductID shows that the saved task points at the new product, which a look
  // at the product table alone wouldn't prove.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_ProTaskForm f join t_comProducts p on p.FID = f.FProductID "
                                 "where f.FID = :id and p.FName = '全新产品'"),
                  {{"id", w->FBillID}})
                .toInt(),
            1);
}

// A header product with a typed unit it does not have is refused by name, as a line's is, and
// nothing is stored.
TEST_F(ProtaskTest, AHeaderUnitTheProductLacksIsNamed) {
  // The unit exists in the books but isn't one of the product's, so the refusal is about the
  // missing link between them and not about an unknown unit.
  InsertRow(QStringLiteral("t_comUnit"), {{"FID", NextId("t_comUnit")}, {"FName", "表头箱"}});
  AddProduct(QStringLiteral("表头产品"), false);
  AddProduct(QStringLiteral("表头原料"), false);
  // Counted before the attempt, so the test can show that a refused save left no task behind.
  const int tasks = Value(QStringLiteral("select count(*) from t_ProTaskForm")).toInt();
  auto w = open();
  w->SetHeaderText(QStringLiteral("FClientName"), QStringLiteral("表头客户"));
  w->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("表头产品"));
  w->SetHeaderText(QStringLiteral("FUnitName"), QStringLiteral("表头箱"));
  put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("表头原料"));
  put(*w, 0, QStringLiteral("FNumber"), d("2"));
  w->SetModified();
  w->actSave->trigger();
  EXPECT_FALSE(w->FSaveIsFinish);
  // The whole list of dialog texts is compared, so exactly one message may have appeared. An
  // FBillID still at 0 shows that the form didn't take on a stored task.
  EXPECT_EQ(dialogs.Texts(), QStringList{"表头的单位不是该商品的计量单位"});
  EXPECT_EQ(w->FBillID, 0);
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_ProTaskForm")).toInt(), tasks);
}

TEST_F(ProtaskTest, ParameterElevenEntersOnlyTheListedProducts) {
  const int five = AddProduct(QStringLiteral("参数甲"), false);
  const int seven = AddProduct(QStringLiteral("参数乙"), false);
  // With ids 5 and 7 the parameter reads "ProductsID=5,x,7,1 or 1=1". The entries "x" and "1 or
  // 1=1" are not whole numbers and have to enter no line.
  auto w = open(0, 11, QStringLiteral("StorehouseID=1ProductsID=%1,x,%2,1 or 1=1").arg(five).arg(seven));
  QStringList names;
  // The names are gathered from top to bottom over the filled rows, so the comparison fixes the
  // order of the products as well as their number.
  for (int r = 0; r < w->FDC->RecordCount(); ++r)
    if (!w->Cell(r, QStringLiteral("FProductName")).toString().isEmpty())
      names << w->Cell(r, QStringLiteral("FProductName")).toString();
  EXPECT_EQ(names, QStringList({"参数甲", "参数乙"}));
}

TEST_F(ProtaskTest, TheUnitBoxOffersTheProductsOwnUnitsOrEveryUnit) {
  const int box = Value(QStringLiteral("select FID from t_comUnit where FName = '个'")).toInt();
  const int carton = InsertRow(QStringLiteral("t_comUnit"), {{"FID", NextId("t_comUnit")}, {"FName", "箱"}});
  // The product gets two units, the piece with factor 1 first and a carton of 12, so the piece is
  // the one to be shown when the product is settled.
  AddProduct(QStringLiteral("双单位产品"), false, {{box, 1}, {carton, 12}});
  auto w = open();
  auto* unit = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FUnitName")));
  auto* product = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FProductName")));
  // The product chosen from the list shows its base unit at once.
  const int at = product->findText(QStringLiteral("双单位产品"));
  ASSERT_GE(at, 0);
  product->setCurrentIndex(at);
  // Setting the index alone doesn't settle the product; this signal does, and with it the unit box
  // is filled.
  emit product->activated(at);
  EXPECT_EQ(w->HeaderText(QStringLiteral("FUnitName")), QStringLiteral("个"));
  w->UnitBoxEntered();
  // A known product offers exactly its own units in stored order, and the box no longer takes free
  // text.
  EXPECT_EQ(unit->Items(), QStringList({"个", "箱"}));
  EXPECT_FALSE(unit->isEditable());
  w->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("未知产品"));
  w->UnitBoxEntered();
  // For an unknown product the list depends on the units in the account set, so the test looks for
  // one of them instead of comparing the whole list.
  EXPECT_TRUE(unit->Items().contains(QStringLiteral("箱")));
  EXPECT_TRUE(unit->isEditable());
}

TEST_F(ProtaskTest, TypingInAListedBoxNarrowsItAndLeavingOffersAllAgain) {
  InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "冲压车间"}, {"FCode", "CYCJ"}});
  InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "喷漆车间"}, {"FCode", "PQCJ"}});
  auto w = open();
  auto* dept = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FDeptName")));
  const int all = dept->Items().size();
  ASSERT_GE(all, 2);
  // Matches the code PQCJ of one of the two departments; the narrowed list is needed so that its
  // return to full size can be seen.
  dept->setEditText(QStringLiteral("PQ"));
  EXPECT_EQ(dept->Items(), QStringList({"喷漆车间"}));
  // Leaving the box restores the entries but keeps the typed text, even though "PQ" is not the
  // name of a department.
  emit dept->Exited();
  EXPECT_EQ(dept->Items().size(), all);
  EXPECT_EQ(dept->currentText(), QStringLiteral("PQ"));
}

using PickingTask = TqvAnsweredPicks<TFBaseForm_BillBase_BillNo_Protask>;

// Runs the pick button with a window that notes what it was asked and returns a prepared answer,
// so no picker has to be operated.
TEST_F(ProtaskTest, ThePickButtonAsksForOneOrderLineOfTheHeaderCustomerAndTakesIt) {
  const int product = AddProduct(QStringLiteral("按钮产品"), false);
  const int client = AddClient(QStringLiteral("按钮客户"));
  const int order = StoreDocument(3003, {{"FClientID", client}, {"FIsChecked", 1}}, {Line(product, 1, "5", "1")});
  const int orderLine = Value(QStringLiteral("select FID from t_saleorderList where FFormID = :o"), {{"o", order}}).toInt();
  auto w = Open<PickingTask>();
  w->SetHeaderText(QStringLiteral("FClientName"), QStringLiteral("按钮客户"));
  // No answer is set yet, so this click stands for a picker closed without a choice: the request
  // is noted with the customer's id in it, and the header stays empty.
  w->btn_PickSource->click();
  EXPECT_EQ(w->asked, QStringList({QStringLiteral("3056/%1/0").arg(client)}));
  EXPECT_TRUE(w->HeaderText(QStringLiteral("FFromBillNo")).isEmpty());
  w->answer = QString::number(orderLine);
  // The second click gets the line's id as its answer, and the form fills itself from that order
  // line: nothing has been started on it, so the whole 5 are taken.
  w->btn_PickSource->click();
  EXPECT_EQ(w->ProductionQuantity(), TqvDecimal(5));
  EXPECT_EQ(w->HeaderText(QStringLiteral("FProductName")), QStringLiteral("按钮产品"));
  // In view mode the button does nothing.
  w->FBillStatusID = 3;
  w->btn_PickSource->click();
  // The two requests are those of the earlier clicks; the third click must not add one.
  EXPECT_EQ(w->asked.size(), 2);
}

// Covers a product that is created while a line is being filled, from the picker through the grid
// to the stored line.
TEST_F(ProtaskTest, AProductAddedInTheLinePickerIsTakenIntoTheLineAndSaved) {
  AddProduct(QStringLiteral("成品甲"), false);
  auto w = open();
  w->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("成品甲"));
  w->SetHeaderText(QStringLiteral("FClientName"), QStringLiteral("下单客户"));
  // The product does not exist yet: the user adds it, with a unit nobody has used, in the picker.
  const bool shown = SorvantaPickWith([&] { w->actSelectProduct->trigger(); },
                                      [](const TSorvantaPickerView& picker) {
                                        // Set up before Add is called, since Add is what brings up
                                        // the edit window that this handler fills and saves.
                                        SorvantaWhenEditShown([](const TSorvantaEditView& edit) {
                                          edit.Fill(QStringLiteral("YL-01"), QStringLiteral("新原料"), QStringLiteral("公斤"));
                                          edit.Save();
                                        });
                                        picker.Add();
                                      });
  ASSERT_TRUE(shown);
  EXPECT_EQ(w->Cell(0, QStringLiteral("FProductName")).toString(), QStringLiteral("新原料"));
  // The unit is as new as the product, so its name in the line shows that both were created and
  // taken over.
  EXPECT_EQ(w->Cell(0, QStringLiteral("FUnitName")).toString(), QStringLiteral("公斤"));
  put(*w, 0, QStringLiteral("FNumber"), d("3"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  // Adding 0e0 turns the quantity into a floating-point number in MySQL, so it is printed as 3
  // without the column's trailing zeros. The joins show that the line refers to the new product
  // and unit by id.
  EXPECT_EQ(Value(QStringLiteral("select concat_ws('|', P.FNo, U.FName, L.FNumber + 0e0) from t_ProTasklist L join t_comProducts P"
                                 " on P.FID = L.FProductID join t_comUnit U on U.FID = L.FUnitID where L.FFormID = :id"),
                  {{"id", w->FBillID}})
                .toString(),
            QStringLiteral("YL-01|公斤|3"));
}
