// The line aids of the numbered document: footer sums without gifts, blue lines and the sale-price
// hint, the double click's pickers and their write-backs, the unit list and unit change, client
// price levels, the new-document action after an unsaved change, and the video help.
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvBookBuilder.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"
#include "qvFBaseForm_ProductBatchNo.h"
#include "qvFBaseForm_ProductHistoryPrice.h"
#include "qvHelpPages.h"
#include "qvRecordingShell.h"
#include "qvRollbackSuite.h"
#include "qvSettings.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUrl>

using namespace qvTestKit;

namespace {
using Window = TFBaseForm_BillBase_BillNo_LossGainTest;

// A null cell reads as "~", so an expectation can tell a cell that was left or made empty from one
// that holds 0. Other values pass through TqvDecimal and are compared as their short decimal text,
// for example "24" for a quantity of 2 at 12.
QString dec(const QVariant& v) { return v.isNull() ? QStringLiteral("~") : TqvDecimal::fromVariant(v).toShortString(); }
// Builds a cell value from decimal text, so the number enters the grid as a TqvDecimal without
// passing through a binary floating-point value.
QVariant num(const char* text) { return QVariant::fromValue(TqvDecimal::fromString(QString::fromLatin1(text))); }
}  // namespace

// Gives each test one product with two units and known prices, a recording shell and a dialog
// script. The tests drive the window's handlers, mostly directly, and read the result back from
// the grid's data controller, the header fields or the database. Windows are locals of the tests,
// so they are gone before the shell whose main handle they may hold.
class BillNoAidsTest : public TqvRollbackSuite {
protected:
  // The base class goes first because the lines after it use DM() and its connection. The DM()
  // flags are set again here since they live in memory: rolling the database back would not
  // restore what an earlier test left in them.
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    shell = std::make_unique<TqvRecordingShell>();
    DM()->FUseCheck = false;
    DM()->FNoPriceChangeMark = false;
    DM()->FHideSalePriceHint = false;
    DM()->FPriceIncludeTax = false;
    TqvBookBuilder book(*DM()->UniConnection1);
    box = book.Unit(QStringLiteral("箱"));
    // The product has unit 1 with ratio 1 and the box with ratio 12.
    tea = AddProduct(QStringLiteral("茶叶"), false, {{1, 1}, {box, 12}});
    // The four prices of unit 1 all differ, so a price in a line tells which column it came from:
    // 9 from FPosPrice, 8 from FPrePrice2, 7 from FLastOutPrice, 4 from FLastInPrice.
    Exec(QStringLiteral("update t_comProductUnit set FPosPrice = 9, FPrePrice2 = 8, FLastOutPrice = 7, FLastInPrice = 4 "
                        "where FProductID = :p and FUnitID = 1"),
         {{"p", tea}});
    // The box's prices are ten times those of unit 1, so an expected price also tells the unit it
    // was read for: 90 can come from the box alone.
    Exec(QStringLiteral("update t_comProductUnit set FPosPrice = 90, FLastInPrice = 40, FLastOutPrice = 70 where "
                        "FProductID = :p and FUnitID = :u"),
         {{"p", tea}, {"u", box}});
  }

  // Opens a window of the given kind with the shell's handle in place before it shows. Tests that
  // need another FBillTypeID than the one they construct with build the window themselves, because
  // the kind has to be changed between construction and show().
  std::unique_ptr<Window> open(int billType) {
    auto w = std::make_unique<Window>(billType);
    w->FMainHandle = shell->MainHandle();
    w->show();
    return w;
  }

  std::unique_ptr<TqvRecordingShell> shell;
  TqvDialogScript dialogs;
  int box = 0;
  int tea = 0;
};

// Both lines hold quantity 2, amount 10 and discounted amount 9, and the second becomes a gift.
// The quantity sum stays 2 + 2 = 4, while the amounts count the first line alone: 10 instead of 20
// and 9 instead of 18.
TEST_F(BillNoAidsTest, FooterLeavesGiftsOutOfTheAmountsOnly) {
  auto w = open(3021);
  for (int r = 0; r < 2; ++r) {
    w->FDC->SetValues(r, w->R_FProductName->Index(), QStringLiteral("茶叶"));
    w->FDC->SetValues(r, w->R_FNumber->Index(), num("2"));
    w->FDC->SetValues(r, w->R_FAmount->Index(), num("10"));
    w->FDC->SetValues(r, w->R_FDiscountAmount->Index(), num("9"));
  }
  // The gift mark is set after the amounts are in the cells and leaves them there, so the footer
  // has to skip the line when it sums rather than rely on empty cells.
  w->FDC->SetValues(1, w->R_FIsPresent->Index(), true);
  EXPECT_EQ(w->GTVList->FooterSummaryValue(0), TqvDecimal(4));   // quantity: every line
  EXPECT_EQ(w->GTVList->FooterSummaryValue(1), TqvDecimal(10));  // amount
  EXPECT_EQ(w->GTVList->FooterSummaryValue(3), TqvDecimal(9));   // discounted amount
}

TEST_F(BillNoAidsTest, ChangedSalePricesAreBlueAndTheDismissedHintStaysHidden) {
  // The stored 0 means the hint has not been dismissed. Writing it as insert-or-update puts the
  // parameter in a known state whether or not its row is already there.
  Exec(QStringLiteral("insert into t_comParameters (FName, FTypeID, FBoolValue) values ('FSalePriceVariationHint', 2, 0) "
                      "on duplicate key update FBoolValue = 0"));
  auto gain = open(3021);
  gain->FDC->SetValues(0, gain->R_FPriceIsChange->Index(), 1);
  // Kind 3021 gets no colour although the line's change mark is set: the colour depends on the
  // document kind as well as on the mark.
  EXPECT_FALSE(gain->GTVList->CellColours(0, gain->R_FPrice).Foreground.has_value());  // not a sale kind

  auto w = std::make_unique<Window>(3021);
  w->FBillTypeID = 3004;  // drawn as a sale out
  w->show();
  w->FDC->SetValues(0, w->R_FPriceIsChange->Index(), 1);
  // The colour is read through the table's model, the way a view asks for it. This request also
  // queues the call that shows the hint, which is why the panel is still hidden until events are
  // processed.
  const QModelIndex cell = w->GTVList->Table()->model()->index(0, w->R_FPrice->Index());
  EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_FALSE(w->GTVList->CellColours(1, w->R_FPrice).Foreground.has_value());
  EXPECT_TRUE(w->pnl_FSalePriceVariationHint->isHidden());  // shown by the queued call
  QApplication::processEvents();
  EXPECT_FALSE(w->pnl_FSalePriceVariationHint->isHidden());

  // The click hides the panel in this window and stores 1 in the parameter row. The second window
  // below starts with the same kind and mark, so the stored value is what keeps its hint hidden.
  w->lbl_SetFSalePriceVariationHintClick();
  EXPECT_TRUE(w->pnl_FSalePriceVariationHint->isHidden());
  EXPECT_EQ(Value(QStringLiteral("select FBoolValue from t_comParameters where FName = 'FSalePriceVariationHint'")).toInt(), 1);
  auto second = std::make_unique<Window>(3021);
  second->FBillTypeID = 3004;
  second->show();
  second->FDC->SetValues(0, second->R_FPriceIsChange->Index(), 1);
  // The returned colour is not needed here; asking for it is what would queue the hint, and the
  // events processed next give such a call its chance to run.
  second->GTVList->CellColours(0, second->R_FPrice);
  QApplication::processEvents();
  EXPECT_TRUE(second->pnl_FSalePriceVariationHint->isHidden());
}

TEST_F(BillNoAidsTest, DoubleClicksOpenThePickersAndTheirChoicesComeBack) {
  const int client = AddClient(QStringLiteral("老客户"));
  QList<QString> calls;
  SetLinePickers({[&](int type, int clientID, int, int productID, int unitID, const QString& name, QVariant& price,
                      QVariant& clientPrice) {
                    calls << QStringLiteral("history %1 %2 %3 %4 %5").arg(type).arg(clientID == client).arg(productID == tea).arg(unitID).arg(name);
                    // 12 is none of the product's own prices (9, 8, 7, 4), so finding it in the
                    // line proves that it came from the picker. The client price of 10 is handed
                    // back too, and the expectation below shows the cell takes the 12.
                    price = num("12");
                    clientPrice = num("10");
                    return true;
                  },
                  [&](int productID, int storehouseID, int& batchID) {
                    calls << QStringLiteral("batch %1 %2").arg(productID == tea).arg(storehouseID);
                    batchID = AddBatch(1, tea, QStringLiteral("B7"), QDate(2026, 3, 1), 6);
                    return true;
                  }});
  auto w = std::make_unique<Window>(3021);
  w->FBillTypeID = 3004;  // a sale out takes the returned price
  // This window kind is given a history client field by hand, before it shows. HeaderFields is its
  // Qt parent and deletes it with the window.
  auto* historyClient = new TqvComboBox(w->HeaderFields);
  w->FCbbHistoryPriceClientName = historyClient;
  w->show();
  historyClient->SetText(QStringLiteral("老客户"));
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  // The last argument tells what the text is matched against: 2 for the product name, 1 for the
  // code.
  w->LookupProductRow(QStringLiteral("茶叶"), 0, 0, 0, 2);
  w->FDC->SetValues(0, w->R_FNumber->Index(), num("2"));
  w->GTVList->SetFocusedRecordIndex(0);
  // The handler is called directly with line and column. The picked 12 goes into the price, the
  // amount follows as 2 × 12 = 24, and the line is marked as having a changed price.
  w->GTVListDblClick(0, w->R_FPrice);
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FPrice->Index())), QStringLiteral("12"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FAmount->Index())), QStringLiteral("24"));
  EXPECT_EQ(w->FDC->Values(0, w->R_FPriceIsChange->Index()).toInt(), 1);
  // The batch holds 6, and on a sale out choosing it also replaces the typed quantity 2 with that
  // stock.
  w->GTVListDblClick(0, w->R_FBatchNo1);
  EXPECT_EQ(w->FDC->Values(0, w->R_FBatchNo1->Index()).toString(), QStringLiteral("B7"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FNumber->Index())), QStringLiteral("6"));  // an issuing kind
  EXPECT_EQ(calls, (QList<QString>{QStringLiteral("history 3004 1 1 1 老客户"), QStringLiteral("batch 1 1")}));
  // In view status nothing opens.
  w->FBillStatusID = 3;
  // Status 3 is the one a checked document has. The double click must leave the list of calls at
  // the two made before.
  w->GTVListDblClick(0, w->R_FPrice);
  EXPECT_EQ(calls.size(), 2);
  // Empty functions end the replacement. The ones set above hold references to this test's locals
  // and must not outlive it.
  SetLinePickers({});
}

TEST_F(BillNoAidsTest, TheRealPickersBringAPriceAndABatchIntoTheLine) {
  const int client = AddClient(QStringLiteral("二级客户"));
  // The client's level points to the second sale price, 8 for unit 1, which the price history is
  // expected to offer and return.
  Exec(QStringLiteral("update t_comClient set FPrePriceID = 2 where FID = :c"), {{"c", client}});
  const int store = InsertRow("t_comStorehouse", {{"FID", NextId("t_comStorehouse")}, {"FNo", "PK"}, {"FName", "批次仓"}});
  // The batch has its own storehouse, so the storehouse in the header can be seen to follow the
  // choice. Its dates agree with its period: 30 days after 2026-02-01 is 2026-03-03.
  AddBatch(store, tea, QStringLiteral("B9"), QDate(2026, 2, 1), 6, 30, QDate(2026, 3, 3));
  auto w = std::make_unique<Window>(3021);
  w->FBillTypeID = 3004;  // a sale out: takes the returned price, and a batch's whole stock
  auto* historyClient = new TqvComboBox(w->HeaderFields);
  w->FCbbHistoryPriceClientName = historyClient;
  w->show();
  historyClient->SetText(QStringLiteral("二级客户"));
  w->LookupProductRow(QStringLiteral("茶叶"), 0, 0, 0, 2);
  w->FDC->SetValues(0, w->R_FNumber->Index(), num("2"));

  // A double click on the price cell opens the price history; a double click on the customer's
  // second price returns it (its level's own price: not marked changed).
  WhenShown<TFBaseForm_ProductHistoryPrice>([](TFBaseForm_ProductHistoryPrice* h) {
    // The label is checked before the double click, because the double click returns the price and
    // ends the picker.
    EXPECT_EQ(h->edt_PrePriceName->text(), QStringLiteral("售价二"));
    QTest::mouseDClick(h->edt_FPreprice2, Qt::LeftButton);
  });
  QTableView* table = w->GTVList->Table();
  const QModelIndex price = table->model()->index(0, w->R_FPrice->Index());
  // The cell must be inside the visible part of the table, otherwise its visualRect could lie
  // outside the viewport and the double click would miss it.
  table->scrollTo(price);
  // Mouse events of a table view arrive at its viewport. The picker opens and closes within this
  // call, which is why the callback had to be registered first and the cells can be read right
  // after it.
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(price).center());
  // The returned 8 gives an amount of 2 × 8 = 16.
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FPrice->Index())), QStringLiteral("8"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FAmount->Index())), QStringLiteral("16"));
  EXPECT_EQ(w->FDC->Values(0, w->R_FPriceIsChange->Index()).toInt(), 0);

  // The batch cell's button opens the batch picker; the batch, its dates, its storehouse and, on
  // an issuing kind, its stock come back.
  WhenShown<TFBaseForm_ProductBatchNo>([](TFBaseForm_ProductBatchNo* b) {
    ASSERT_EQ(b->GTVList->DataController()->RecordCount(), 1);
    b->GTVList->SetFocusedRecordIndex(0);
    b->btn_OK->click();
  });
  // The button exists only while the cell is being edited, so the cell gets the focus and opens
  // its editor before the button edit is looked up in the viewport.
  w->GTVList->SetFocusedCell(0, w->R_FBatchNo1);
  w->GTVList->ShowEditor();
  auto* cell = table->viewport()->findChild<TqvButtonEdit*>();
  ASSERT_NE(cell, nullptr);
  cell->ClickButton(0);
  EXPECT_EQ(w->FDC->Values(0, w->R_FBatchNo1->Index()).toString(), QStringLiteral("B9"));
  EXPECT_EQ(w->FDC->Values(0, w->R_FKFDate->Index()).toDate(), QDate(2026, 2, 1));
  EXPECT_EQ(w->FDC->Values(0, w->R_FPeriodDate->Index()).toDate(), QDate(2026, 3, 3));
  EXPECT_EQ(w->FDC->Values(0, w->R_FKFPeriod->Index()).toInt(), 30);
  EXPECT_EQ(w->edt_FStorehouseName->currentText(), QStringLiteral("批次仓"));
  // The batch's whole stock of 6 replaces the quantity 2, and the amount is recomputed at the
  // price already in the line: 6 × 8 = 48.
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FNumber->Index())), QStringLiteral("6"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FAmount->Index())), QStringLiteral("48"));
  // Qt deletes a widget given to deleteLater() when its DeferredDelete event is handled. Forcing
  // that here shows that the editor's end does not write its old text over the batch number.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w->FDC->Values(0, w->R_FBatchNo1->Index()).toString(), QStringLiteral("B9"));  // the closed editor kept it
}

namespace {
// The open cell editor's text field (a combo box's or a button edit's inner one included), after the
// editors closed before it are gone.
QLineEdit* OpenCellText(TqvGridView* grid) {
  // An editor that was closed but not yet deleted is still a child of the viewport and would be
  // found by the search below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (!grid->IsEditing()) return nullptr;
  for (QLineEdit* text : grid->Table()->viewport()->findChildren<QLineEdit*>())
    if (text->isVisible()) return text;
  return nullptr;
}
}  // namespace

// Each case opens a cell's editor and double-clicks the text field inside it, so the event reaches
// the editor instead of the table. Price and batch must open their picker once; the note column
// has none, so its double click must call nothing.
TEST_F(BillNoAidsTest, ADoubleClickInsideAnOpenCellEditorActsAsOneOnTheCell) {
  AddClient(QStringLiteral("老客户"));
  QStringList calls;
  SetLinePickers({[&](int, int, int, int, int, const QString&, QVariant& price, QVariant&) {
                    calls << QStringLiteral("history");
                    price = num("12");
                    return true;
                  },
                  [&](int, int, int& batchID) {
                    calls << QStringLiteral("batch");
                    batchID = AddBatch(1, tea, QStringLiteral("B7"), QDate(2026, 3, 1), 6);
                    return true;
                  }});
  auto w = std::make_unique<Window>(3021);
  w->FBillTypeID = 3004;
  auto* historyClient = new TqvComboBox(w->HeaderFields);
  w->FCbbHistoryPriceClientName = historyClient;
  w->show();
  historyClient->SetText(QStringLiteral("老客户"));
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  w->LookupProductRow(QStringLiteral("茶叶"), 0, 0, 0, 2);
  QCoreApplication::processEvents();
  // The events processed before this let anything the product entry queued run, and an editor left
  // open by it is closed, so the quantity written next and the three cases start with no cell
  // being edited.
  w->GTVList->HideEditor();
  w->FDC->SetValues(0, w->R_FNumber->Index(), num("2"));
  // The note case has no written cell: its null pointer skips the check of the picked value.
  struct Case {
    TqvGridColumn* column;
    QString call;                // the picker the double click opens; empty: none
    TqvGridColumn* written;      // the cell the picker's choice went to
    QString value;
  } cases[] = {
      {w->R_FPrice, QStringLiteral("history"), w->R_FAmount, QStringLiteral("24")},
      {w->R_FBatchNo1, QStringLiteral("batch"), w->R_FBatchNo1, QStringLiteral("B7")},
      {w->R_FNote, QString(), nullptr, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column->objectName().toStdString());
    calls.clear();
    w->GTVList->SetFocusedCell(0, c.column);
    w->GTVList->ShowEditor();
    QLineEdit* text = OpenCellText(w->GTVList);
    ASSERT_NE(text, nullptr);
    QTest::mouseDClick(text, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
    if (c.written) {
      const QVariant v = w->FDC->Values(0, c.written->Index());
      // The batch number is a text and the amount a decimal, so the value's type decides how it is
      // read: "B7" as it stands, 2 × 12 as "24".
      EXPECT_EQ(v.typeId() == QMetaType::QString ? v.toString() : dec(v), c.value);
      // The editor closed before the picker wrote: nothing of it comes back over the choice.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_FALSE(w->GTVList->IsEditing());
    }
    // The note's editor is still open, since no picker closed it; the next round and the end of
    // the test need it closed.
    w->GTVList->HideEditor();
  }
  SetLinePickers({});
}

// Checks two ways of entering a product, typing its name into the cell and adding it by id. Both
// must put the focus on the same line's quantity and leave an editor open there, so the next keys
// typed become the quantity.
TEST_F(BillNoAidsTest, AProductThatCameIntoALineLeavesItsQuantityCellOpenForTyping) {
  auto w = open(3021);
  // Typed into the product cell's editor and confirmed with Enter.
  w->GTVList->SetFocusedCell(0, w->R_FProductName);
  w->GTVList->ShowEditor();
  QLineEdit* product = OpenCellText(w->GTVList);
  ASSERT_NE(product, nullptr);
  product->setText(QStringLiteral("茶叶"));
  // Enter confirms the name, and the product id then shows that the text was looked up. Events are
  // processed before the focus is checked, unlike the second way below, which must have the editor
  // open when the call returns.
  QTest::keyClick(product, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->FDC->Values(0, w->R_FProductID->Index()).toInt(), tea);
  EXPECT_TRUE(w->GTVList->IsEditing());
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 0);
  EXPECT_EQ(w->GTVList->FocusedColumn(), w->R_FNumber);
  QLineEdit* quantity = OpenCellText(w->GTVList);
  ASSERT_NE(quantity, nullptr);
  QTest::keyClicks(quantity, QStringLiteral("3"));
  QTest::keyClick(quantity, Qt::Key_Return);
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FNumber->Index())), QStringLiteral("3"));

  // Picked from the common module's list into the next line: its quantity is open at once.
  w->GTVList->HideEditor();
  w->GTVList->SetFocusedCell(1, w->R_FProductName);
  // The second argument is the line to fill, here line index 1.
  w->AddProducts(QString::number(tea), 1);
  EXPECT_TRUE(w->GTVList->IsEditing());
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 1);
  EXPECT_EQ(w->GTVList->FocusedColumn(), w->R_FNumber);
}

TEST_F(BillNoAidsTest, UnitsAndClientPriceLevels) {
  auto w = open(3022);  // sale side
  w->LookupProductRow(QStringLiteral("茶叶"), 0, 0, 0, 2);
  // For a line with a known product the list holds just that product's units and takes no free
  // text.
  w->cbb_ProductsUnitPropertiesInitPopup(0);
  EXPECT_EQ(w->R_FUnitName->ComboItems(), (QStringList{QStringLiteral("个"), QStringLiteral("箱")}));
  EXPECT_FALSE(w->R_FUnitName->ComboEditable());
  // A product name that is not in the catalogue has no units of its own, so the list offers the
  // general ones and lets a new unit be typed.
  w->FDC->SetValues(1, w->R_FProductName->Index(), QStringLiteral("不认识的商品"));
  w->cbb_ProductsUnitPropertiesInitPopup(1);
  EXPECT_TRUE(w->R_FUnitName->ComboItems().contains(QStringLiteral("箱")));
  EXPECT_TRUE(w->R_FUnitName->ComboEditable());

  // A unit change keeps the quantity 10 and takes the new unit's price.
  w->FDC->SetValues(0, w->R_FNumber->Index(), num("10"));
  w->FDC->SetValues(0, w->R_FUnitName->Index(), QStringLiteral("箱"));
  // Writing the cell does not run the handler, so it is called by hand. The quantity 10 is not
  // converted by the ratio 12; the price becomes the box's 90 and the amount 10 × 90 = 900.
  w->R_FUnitNamePropertiesEditValueChanged(0, QStringLiteral("箱"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FNumber->Index())), QStringLiteral("10"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FPrice->Index())), QStringLiteral("90"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FAmount->Index())), QStringLiteral("900"));

  // A client of level 2 without an own price: sale price 2, then the last sale price, then retail.
  const int client = AddClient(QStringLiteral("二级客户"));
  Exec(QStringLiteral("update t_comClient set FPrePriceID = 2 where FID = :c"), {{"c", client}});
  auto* combo = new TqvComboBox(w->HeaderFields);
  combo->SetText(QStringLiteral("二级客户"));
  w->FCbbClientName = combo;
  struct Case { const char* update; const char* price; } cases[] = {
      {"FPrePrice2 = 8", "8"}, {"FPrePrice2 = 0", "7"}, {"FPrePrice2 = 0, FLastOutPrice = 0", "9"}};
  // The cases remove one price after another: with FPrePrice2 = 8 the line takes 8, with it at 0
  // it takes FLastOutPrice 7, and with both at 0 it falls back to FPosPrice 9. A price of 0 thus
  // counts as not set. The product is entered again each time, because that is when the price is
  // read.
  for (const Case& c : cases) {
    Exec(QStringLiteral("update t_comProductUnit set %1 where FProductID = :p and FUnitID = 1").arg(QString::fromLatin1(c.update)),
         {{"p", tea}});
    w->R_FProductNamePropertiesEditValueChanged(2, QStringLiteral("茶叶"));
    EXPECT_EQ(dec(w->FDC->Values(2, w->R_FPrice->Index())), QString::fromLatin1(c.price)) << c.update;
  }
}

TEST_F(BillNoAidsTest, NewDocumentAfterUnsavedChangesEmptiesOnlyWhenTheSaveFinished) {
  auto w = open(3021);
  w->FDC->SetValues(0, w->R_FProductName->Index(), QStringLiteral("茶叶"));
  w->SetModified();
  dialogs.Answer(mrYes);
  w->actClearExecute();  // the save is refused: the line has no quantity
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("数据未保存,是否保存?"),
                                          QStringLiteral("[数量]不能为空：请检查第 1 行[数量]的值")}));
  EXPECT_EQ(w->FDC->Values(0, w->R_FProductName->Index()).toString(), QStringLiteral("茶叶"));

  dialogs.Clear();
  dialogs.Answer(mrNo);
  // No discards the line, and the emptied document has a bill number again and no unsaved change.
  w->actClearExecute();
  EXPECT_TRUE(w->FDC->Values(0, w->R_FProductName->Index()).isNull());
  EXPECT_FALSE(w->edt_FBillNo->text().isEmpty());
  EXPECT_FALSE(w->FSave);
}

TEST_F(BillNoAidsTest, VideoHelpOpensOnlyAMediaFileOfTheCaption) {
  QList<QUrl> opened;
  // The replacement records the address instead of starting a player, and returns true as an
  // opener that succeeded.
  SetHelpOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  QDir().mkpath(qvProgramPath(QStringLiteral("Help")));
  QFile video(qvProgramPath(QStringLiteral("Help/报溢单.mp4")));
  // An empty file is enough, since the window looks for the file by its name and hands it to the
  // opener.
  ASSERT_TRUE(video.open(QIODevice::WriteOnly));
  video.close();
  auto w = open(3021);
  w->actHelpExecute();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), qvProgramPath(QStringLiteral("Help/报溢单.mp4")));
  // The first caption contains a step to the parent folder, the second names no existing file.
  // Both get the not-found message and open nothing.
  for (const char* caption : {"../报溢单", "无此单据"}) {
    w->FBillCaption = QString::fromUtf8(caption);
    w->actHelpExecute();
  }
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("没有找到视频帮助文件"), QStringLiteral("没有找到视频帮助文件")}));
  SetHelpOpener({});
  // The rollback covers the database, not the disk, so the file is removed by hand.
  QFile::remove(video.fileName());
}

TEST_F(BillNoAidsTest, TypingNarrowsTheListsAndClosingOffersEverythingAgain) {
  AddProduct(QStringLiteral("绿茶"), false);
  AddProduct(QStringLiteral("咖啡"), false);
  auto w = open(3021);
  // The typed text may stand anywhere in the name: it matches the start of one product and the end
  // of another, and leaves the coffee out.
  w->cbb_ProductsPropertiesChange(QStringLiteral("茶"));
  EXPECT_EQ(w->R_FProductName->ComboItems(), (QStringList{QStringLiteral("茶叶"), QStringLiteral("绿茶")}));
  // As a regular expression this text would be invalid because of its unclosed bracket. Taken
  // literally it occurs in no product name, so the list is empty.
  w->cbb_ProductsPropertiesChange(QStringLiteral("(茶"));  // plain text, never an expression
  EXPECT_TRUE(w->R_FProductName->ComboItems().isEmpty());
  w->cbb_ProductsPropertiesCloseUp();
  EXPECT_TRUE(w->R_FProductName->ComboItems().contains(QStringLiteral("咖啡")));
}

TEST_F(BillNoAidsTest, ClientLinksNameAMissingSupplier) {
  auto w = std::make_unique<Window>(3021);
  w->FBillTypeID = 3002;
  auto* client = new TqvComboBox(w->HeaderFields);
  w->FCbbClientName = client;
  w->show();
  // An editable combo box can hold a text that is not among its items, which is what a mistyped
  // supplier looks like.
  client->setEditable(true);
  client->SetText(QStringLiteral("没有的供应商"));
  // For kind 3002 the client field names a supplier, so the message speaks of one. The lookup ends
  // there and the shell receives no message.
  w->lbl_ClientInfoClick();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("供应商不存在！")});
  EXPECT_TRUE(shell->Messages().isEmpty());
}
