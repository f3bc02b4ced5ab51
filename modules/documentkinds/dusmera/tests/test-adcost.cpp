// The cost adjustment document: the stock before the adjustment, the line arithmetic, the date
// refreshing every line, save and check, the storehouse list, the note's Enter, the picture help
// and the bar-code entry.
#include "qvCostAdjustLine.h"
#include "qvCostFixture.h"

#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvFBarCode.h"
#include "qvFBaseForm_BillBase_BillNo_AdCost.h"
#include "qvRecordingShell.h"
#include "qvTextLog.h"
#include "qvWindowDriver.h"
#include "windows/qvFBaseForm_ImageHelp.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace qvCostTest;

namespace {
using Window = TFBaseForm_BillBase_BillNo_AdCost;
constexpr int kMainStore = 1;  // "总仓" of the template

// Each case starts from a value of 50 and a price of 9. With 10 in stock, an adjustment of 20
// gives 70 and 70 / 10 = 7; a price of 6 gives 60 and so an adjustment of 10; an amount of 40
// gives -10 and a price of 4. With no stock, an entered adjustment becomes the whole amount (15,
// not 65), yet an entered amount is still compared with the 50 before (40 - 50 = -10).
TEST(CostAdjustLine, EachEnteredValueGivesTheOtherTwoUnrounded) {
  struct Case {
    const char* entered;  // "A" adjustment, "P" price, "M" amount
    const char* value;
    const char* number;
    const char *adjust, *price, *amount;
  } cases[] = {
      {"A", "20", "10", "20", "7", "70"}, {"P", "6", "10", "10", "6", "60"}, {"M", "40", "10", "-10", "4", "40"},
      {"A", "10", "3", "10", "20", "60"},
      {"A", "15", "0", "15", "9", "15"},   // without stock the price stays as it was
      {"P", "6", "0", "0", "6", "0"},      {"M", "40", "0", "-10", "9", "40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entered) + c.value + "/" + c.number);
    // A fresh line for each case, so no case builds on the result of another.
    TqvCostAdjustLine l{.number = D(c.number), .amountBefore = D("50"), .price = D("9")};
    if (std::string(c.entered) == "A") EnterAdjustAmount(l, D(c.value));
    if (std::string(c.entered) == "P") EnterAdjustedPrice(l, D(c.value));
    if (std::string(c.entered) == "M") EnterAdjustedAmount(l, D(c.value));
    EXPECT_EQ(l.adjustAmount, D(c.adjust));
    EXPECT_EQ(l.price, D(c.price));
    EXPECT_EQ(l.amount, D(c.amount));
  }
  // A division that does not end keeps six places, not the price's two.
  TqvCostAdjustLine l{.number = D("3"), .amountBefore = D("10")};
  // (10 + 1) / 3 has endless sixes, so the last kept place rounds up to 7.
  EnterAdjustAmount(l, D("1"));
  EXPECT_EQ(l.price, D("3.666667"));
}

// Drives the real document window without a user: the shell supplies the main handle, the dialog
// script collects the messages, and the static helpers put values into grid rows and call the
// window's own handlers.
class AdCostWindowTest : public CostSuite {
protected:
  void SetUp() override {
    CostSuite::SetUp();
    shell = std::make_unique<TqvRecordingShell>();
    // These switches sit in the shared DM(), outside the rollback, so they are set for each test;
    // a test that needs the approval workflow turns FUseCheck on itself.
    DM()->FUseCheck = false;
    DM()->FSaveCheck = false;
    DM()->FNoNegativeStock = false;
  }
  void TearDown() override {
    // Some tests end with the workflow still switched on; without this reset it would stay on for
    // suites that do not set it.
    DM()->FUseCheck = false;
    CostSuite::TearDown();
  }
  std::unique_ptr<Window> open(const QDate& date) {
    auto w = std::make_unique<Window>();
    // Status and handle are set before show(), the date after it, so the date arrives as a change
    // in an open window. A stored document is opened with status 2 and its FBillID instead, as the
    // test of the user fields does.
    w->FBillStatusID = 1;
    w->FMainHandle = shell->MainHandle();
    w->show();
    w->edt_FBillDate->SetDate(date);
    return w;
  }
  static QString StoreName(int id) { return Value(QStringLiteral("select FName from t_comStorehouse where FID=%1").arg(id)).toString(); }
  // Enters a line's product and storehouse as the user would.
  static void enter(Window& w, int row, const QString& product, const QString& store) {
    // Both columns take names, not ids. The handler gets only row and column, so the value has to
    // be in the data controller before the call.
    w.FDC->SetValues(row, w.R_FProductName->Index(), product);
    w.GTVListEditValueChanged(row, w.R_FProductName);
    w.FDC->SetValues(row, w.R_FStorehouseName->Index(), store);
    w.GTVListEditValueChanged(row, w.R_FStorehouseName);
  }
  static TqvDecimal at(Window& w, int row, TqvGridColumn* c) { return TqvDecimal::fromVariant(w.FDC->Values(row, c->Index())); }
  static void type(Window& w, int row, TqvGridColumn* c, const char* value) {
    QVariant v = QVariant::fromValue(D(value));
    QString error;
    bool failed = false;
    // What gets stored is v as it stands after validation. The error and the failed mark are not
    // looked at, so a refused value would be written all the same.
    w.GTVListValidate(c, row, v, error, failed);
    w.FDC->SetValues(row, c->Index(), v);
  }

  // Windows are locals of the test bodies and so are destroyed before this shell, whose handle
  // they hold.
  std::unique_ptr<TqvRecordingShell> shell;
  TqvDialogScript dialogs;
};

TEST_F(AdCostWindowTest, LineShowsTheStockBeforeAndTheArithmeticFollows) {
  const int p = Product("调价商品", 1);
  // 10 at 5 makes the 50 that each later figure is measured against.
  Opening(kMainStore, p, "10", "5");
  auto w = open(QDate(2026, 3, 10));
  // The blanks around the name check that the lookup ignores them.
  enter(*w, 0, QStringLiteral(" 调价商品 "), StoreName(kMainStore));
  EXPECT_EQ(at(*w, 0, w->R_FNumber), D("10"));
  EXPECT_EQ(at(*w, 0, w->R_FAdjustPriceBefore), D("5"));
  EXPECT_EQ(at(*w, 0, w->R_FAdjustAmountBefore), D("50"));
  type(*w, 0, w->R_FAdjustAmount, "20");
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("70"));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("7"));
  // The adjustment is taken from the value before the document, not from the 70 just reached: 6 *
  // 10 = 60, and 60 - 50 = 10.
  type(*w, 0, w->R_FPrice, "6");
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("60"));
  EXPECT_EQ(at(*w, 0, w->R_FAdjustAmount), D("10"));
  // An amount below the old value gives a negative adjustment: 40 - 50 = -10, and the price
  // becomes 40 / 10 = 4.
  type(*w, 0, w->R_FAmount, "40");
  EXPECT_EQ(at(*w, 0, w->R_FAdjustAmount), D("-10"));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("4"));
}

TEST_F(AdCostWindowTest, DateChangeRefreshesEveryLine) {
  const int p = Product("无库存商品", 1);
  const int q = Product("有库存商品", 1);
  // Dated between the two document dates used below: on 10 March neither row has stock, on 20
  // March the second has 4 worth 12.
  Checked(3002, QDate(2026, 3, 12), {Line(q, 1, "4", "3")}, {{"FStorehouseID", kMainStore}});
  auto w = open(QDate(2026, 3, 10));
  enter(*w, 0, QStringLiteral("无库存商品"), StoreName(kMainStore));
  enter(*w, 1, QStringLiteral("有库存商品"), StoreName(kMainStore));
  EXPECT_TRUE(at(*w, 0, w->R_FNumber).isZero());
  // Price first, then adjustment: without stock an entered price sets the adjustment to 0, so the
  // other order would lose the 15.
  type(*w, 0, w->R_FPrice, "9");
  type(*w, 0, w->R_FAdjustAmount, "15");
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("15"));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("9"));  // without stock the price stays as it was
  w->edt_FBillDate->SetDate(QDate(2026, 3, 20));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("0"));  // refreshed: no stock, no price
  // The entered adjustment survives the refresh; only what comes from the stock is read anew, so
  // the amount is 0 + 15.
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("15"));
  EXPECT_EQ(at(*w, 1, w->R_FNumber), D("4"));
  EXPECT_EQ(at(*w, 1, w->R_FAdjustAmountBefore), D("12"));
  Q_UNUSED(p);
}

TEST_F(AdCostWindowTest, SaveAddsTheTypedStorehouseAndCheckFlagsTheProducts) {
  const int p = Product("入账商品", 1);
  Opening(kMainStore, p, "10", "5");
  DM()->FUseCheck = true;  // the save alone takes no effect
  auto w = open(QDate(2026, 3, 10));
  // No storehouse has this name yet; the save has to add it and put its new id into the line.
  enter(*w, 0, QStringLiteral("入账商品"), QStringLiteral("新仓库"));
  type(*w, 0, w->R_FAdjustAmount, "20");
  w->SetHeaderText("FNote", QStringLiteral(" 月末调价 "));
  w->actSave->trigger();
  // On failure the collected dialog texts are printed, as they tell why the save stopped.
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Value(QStringLiteral("select FNote from t_costadjustform where FID=%1").arg(w->FBillID)).toString(), QStringLiteral("月末调价"));
  const int store = Value("select FID from t_comStorehouse where FName='新仓库'").toInt();
  ASSERT_GT(store, 0);
  EXPECT_EQ(Rows(QStringLiteral("select FStorehouseID, FAdjustAmount + 0 from t_costadjustList where FFormID=%1").arg(w->FBillID)),
            QStringList({QStringLiteral("%1|20").arg(store)}));
  // Unchecked it counts nowhere; checked it flags the product and adds to the stock's value.
  Exec("update t_costadjustList set FStorehouseID=:s where FFormID=:f", {{"s", kMainStore}, {"f", w->FBillID}});
  // The line now points to the main storehouse, where the opening lies. Still unchecked, its 20
  // must not show, so the value stays 10 * 5 = 50.
  EXPECT_EQ(Stock(kMainStore, p, QDate(2026, 3, 11)).amount, D("50"));
  w->actChecked->trigger();
  EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_costadjustform where FID=%1").arg(w->FBillID)).toInt(), 1);
  // Read before the next Stock call: a stock query runs the pending recalculation, and a finished
  // run removes the flags it worked off.
  EXPECT_EQ(Rows(QStringLiteral("select FPeriod, FLastDate from t_billcalflag where FProductID=%1").arg(p)),
            QStringList({"202603|2026-03-10"}));
  // The quantity is unchanged and the checked adjustment adds its 20 to the opening's 50.
  EXPECT_EQ(Stock(kMainStore, p, QDate(2026, 3, 11)).amount, D("70"));
}

TEST_F(AdCostWindowTest, UserFieldsAreSavedAndLoadedAgain) {
  Product("自定义商品", 1);
  auto w = open(QDate(2026, 3, 10));
  enter(*w, 0, QStringLiteral("自定义商品"), StoreName(kMainStore));
  type(*w, 0, w->R_FAdjustAmount, "5");
  w->edt_FFormDefined1->setText(QStringLiteral(" 甲 "));
  w->edt_FFormDefined2->setText(QStringLiteral("乙"));
  w->edt_FFormDefined3->setText(QStringLiteral("丙"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Rows(QStringLiteral("select FFormDefined1, FFormDefined2, FFormDefined3 from t_costadjustform where FID=%1").arg(w->FBillID)),
            QStringList({"甲|乙|丙"}));
  auto again = std::make_unique<Window>();
  // A second window reads the document from the database, so the texts compared below cannot be
  // leftovers of the first. Status and id have to be there before show(), which loads it.
  again->FBillStatusID = 2;
  again->FBillID = w->FBillID;
  again->FMainHandle = shell->MainHandle();
  again->show();
  EXPECT_EQ(again->edt_FFormDefined1->text(), QStringLiteral("甲"));
  EXPECT_EQ(again->edt_FFormDefined3->text(), QStringLiteral("丙"));
}

// The daily log's lines holding the text.
int LoggedLines(const QString& text) {
  QFile log(LogFilePath());
  // A log that does not exist yet counts as 0. The file is shared by the tests of a day and never
  // emptied here, so callers take the count before and after and compare the two.
  if (!log.open(QIODevice::ReadOnly)) return 0;
  // Counts occurrences of the text, so a line holding it twice would count as two.
  return QString::fromUtf8(log.readAll()).count(text);
}

TEST_F(AdCostWindowTest, AFailingLineWriteIsLoggedAndTheSaveRolledBack) {
  Product("写失败商品", 1);
  auto w = open(QDate(2026, 3, 10));
  enter(*w, 0, QStringLiteral("写失败商品"), QStringLiteral("新开仓库"));
  type(*w, 0, w->R_FAdjustAmount, "5");
  // Taken before the save: the same count afterwards shows that no header was left behind without
  // its lines.
  const int headers = Value("select count(*) from t_costadjustform").toInt();
  const int logged = LoggedLines(QStringLiteral("[成本调价单] 保存明细扩展失败："));
  // A temporary table of the same name hides the storehouses: the line's new one cannot be added.
  Exec("create temporary table t_comStorehouse (FID int)");
  w->actSave->trigger();
  // Dropped before the checks, so that later statements find the real storehouse table again.
  Exec("drop temporary table t_comStorehouse");
  EXPECT_FALSE(w->FSaveIsFinish);
  EXPECT_TRUE(dialogs.Texts().contains(QStringLiteral("保存明细数据失败"))) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(LoggedLines(QStringLiteral("[成本调价单] 保存明细扩展失败：FStorehouseID 新开仓库")), logged + 1);
  EXPECT_EQ(Value("select count(*) from t_costadjustform").toInt(), headers);
}

// What the daily log holds of stopped cost runs.
int CostFailuresLogged() { return LoggedLines(QStringLiteral("成本计算失败：")); }

// One row that the engine refuses stops the whole run, so the healthy product's line stays empty
// too. The user is told once for as long as the same failure lasts, while the log gets an entry
// for each try; a success in between makes the next failure news again.
TEST_F(AdCostWindowTest, AStoppedRecalculationIsLoggedAndShownOnceAndLeavesTheLines) {
  const int p = Product("停算商品", 2, true);
  const int q = Product("停算商品二", 1);
  Opening(kMainStore, q, "10", "5");
  Checked(3002, QDate(2026, 3, 1), {Line(q, 1, "2", "5")}, {{"FStorehouseID", kMainStore}});
  // A batch issue row of a type code the engine cannot place, and a flag that asks for a run.
  InsertRow("t_comProductOutBatchNo", {{"FTypeID", 9999}, {"FBillID", 77}, {"FListID", 77}, {"FBillDate", QDate(2026, 3, 2)},
                                       {"FStorehouseID", kMainStore}, {"FProductID", p}, {"FBatchNo1", "B1"}, {"FNumber", 1}});
  Flag(p, QDate(2026, 3, 2));
  auto w = open(QDate(2026, 3, 10));
  // Set without the edit handler that enter() calls, so that the RefreshAllRows below is the first
  // refresh the test itself asks for.
  w->FDC->SetValues(0, w->R_FProductName->Index(), QStringLiteral("停算商品二"));
  w->FDC->SetValues(0, w->R_FStorehouseName->Index(), StoreName(kMainStore));
  w->FDC->SetValues(1, w->R_FProductName->Index(), QStringLiteral("停算商品"));
  w->FDC->SetValues(1, w->R_FStorehouseName->Index(), StoreName(kMainStore));
  const QString told = QStringLiteral("成本计算失败：批次出库记录的单据类型9999不是出库单据（单据内码77）");

  const int logged = CostFailuresLogged();
  w->RefreshAllRows();
  EXPECT_EQ(dialogs.Texts(), QStringList({told}));
  EXPECT_EQ(CostFailuresLogged(), logged + 1);  // one run for both lines
  // This row's product has 12 in stock and no fault of its own; it shows nothing because the run
  // did not finish.
  EXPECT_TRUE(at(*w, 0, w->R_FNumber).isZero());
  // The next refresh tries once more and says nothing new; a line edit the same.
  w->RefreshAllRows();
  // With this call three runs have been tried since the count was taken, hence logged + 3, but
  // still only one dialog.
  w->RefreshRowCost(0);
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(CostFailuresLogged(), logged + 3);

  // Mended, the lines fill again; a later stop is told again.
  Exec("delete from t_comProductOutBatchNo where FTypeID=9999");
  w->RefreshAllRows();
  // Opening 10 plus the receipt of 2. The flag was still there after the failed runs, so this
  // refresh ran the calculation to its end.
  EXPECT_EQ(at(*w, 0, w->R_FNumber), D("12"));
  EXPECT_EQ(dialogs.Count(), 1);
  std::unique_ptr<TqvConnection> other = OpenSecondConnection();
  // The named lock is held as long as this transaction lives. It is declared after its connection
  // and is therefore destroyed first.
  auto running = std::make_unique<TqvTransaction>(*other);
  ASSERT_TRUE(other->HoldNamedLock(kCostLockName, 0));
  // The successful run used up the earlier flag; without a new one nothing would be pending and
  // the lock never asked for.
  Flag(q, QDate(2026, 3, 3));
  // Keeps the wait for the held lock to one second.
  w->FCostOptions.lockTimeoutSeconds = 1;
  w->RefreshRowCost(0);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("成本计算失败：另一工作站正在计算本帐套的成本，等待超时，请稍后再试"));
  EXPECT_EQ(dialogs.Count(), 2);
}

TEST_F(AdCostWindowTest, BarCodesAddTheirUnitOrSayTheyAreUnknown) {
  const int p = Product("条码商品", 1, false, {{1, 1}, {2, 6}});
  // Only unit 2 gets the code, so the scanned line has to show that unit and not the product's
  // first one.
  Exec("update t_comProductUnit set FBarCode='690001' where FProductID=:p and FUnitID=2", {{"p", p}});
  auto w = open(QDate(2026, 3, 10));
  TFBarCode_AdCost scanner(w.get());
  scanner.edt_Number->SetValue(D("3"));
  // Blanks around the scanned code are ignored in the lookup.
  scanner.edt_BarCode->setText(QStringLiteral(" 690001 "));
  scanner.LookUpBarCode();
  EXPECT_EQ(w->FDC->Values(0, w->R_FProductName->Index()).toString(), QStringLiteral("条码商品"));
  EXPECT_EQ(at(*w, 0, w->R_FNumber), D("3"));
  EXPECT_EQ(w->FDC->Values(0, w->R_FUnitName->Index()).toString(),
            Value("select FName from t_comUnit where FID=2").toString());
  EXPECT_TRUE(scanner.edt_BarCode->text().isEmpty());
  EXPECT_EQ(scanner.edt_Number->Value(), D("3"));  // kept for the next scan
  // The answer is queued before the lookup, because the message for an unknown code appears inside
  // that call.
  dialogs.Answer(mrOk);
  scanner.edt_BarCode->setText(QStringLiteral("000"));
  scanner.LookUpBarCode();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("输入条码错误，不能找到相应的商品条码"));

  // Under the approval workflow a checked document takes no scans.
  DM()->FUseCheck = true;
  // The state of this button stands for a checked document here: shown and enabled means the check
  // can be undone, and then scanning is refused while the workflow is on.
  w->advBtn_UnCheck->setHidden(false);
  w->advBtn_UnCheck->setEnabled(true);
  EXPECT_FALSE(w->BarCodeAllowed());
  w->advBtn_UnCheck->setEnabled(false);
  EXPECT_TRUE(w->BarCodeAllowed());
  DM()->FUseCheck = false;
  EXPECT_TRUE(w->BarCodeAllowed());
}
TEST_F(AdCostWindowTest, StorehouseListNarrowsWhileTypingAndOffersAllWhenClosed) {
  // The cases below expect exact lists, so no other storehouse in the test data may match the
  // typed texts by number, name or code.
  for (const auto& [no, name, code] : {std::tuple{"S91", "北区仓库", "BQ"}, std::tuple{"S92", "南区仓库", "NQ"}})
    InsertRow(QStringLiteral("t_comStorehouse"), {{QStringLiteral("FID"), NextId(QStringLiteral("t_comStorehouse"))},
                                                 {QStringLiteral("FNo"), QString::fromUtf8(no)},
                                                 {QStringLiteral("FName"), QString::fromUtf8(name)},
                                                 {QStringLiteral("FCode"), QString::fromUtf8(code)}});
  auto w = open(QDate(2026, 3, 10));
  // The full list is kept from before the typing, to compare with after the editor has closed.
  const QStringList all = w->R_FStorehouseName->ComboItems();
  ASSERT_TRUE(all.contains(StoreName(kMainStore)));
  ASSERT_TRUE(all.contains(QStringLiteral("北区仓库")));
  w->GTVList->SetFocusedCell(0, w->R_FStorehouseName);
  // The combo box exists only while the cell is being edited, so the editor is opened before the
  // search for it.
  w->GTVList->ShowEditor();
  auto* box = w->GTVList->findChild<TqvComboBox*>();
  ASSERT_NE(box, nullptr);
  struct Case {
    const char* typed;
    QStringList listed;
  } cases[] = {
      {"bq", {QStringLiteral("北区仓库")}},                             // by code, any case
      {"南区", {QStringLiteral("南区仓库")}},                           // by name
      {"S9", {QStringLiteral("北区仓库"), QStringLiteral("南区仓库")}},  // by number
      {"(", {}},                                                       // plain text, no expression
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Typing changes two lists that have to agree, the column's items and those in the open box,
    // and refilling the box must not replace the typed text.
    box->setEditText(QString::fromUtf8(c.typed));
    EXPECT_EQ(w->R_FStorehouseName->ComboItems(), c.listed);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    EXPECT_EQ(shown, c.listed);
    EXPECT_EQ(box->currentText(), QString::fromUtf8(c.typed));
  }
  w->GTVList->HideEditor();
  // Deferred deletions normally wait for the event loop. They are carried out here so that the
  // closed editor is really gone before the list is compared.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w->R_FStorehouseName->ComboItems(), all);
}

TEST_F(AdCostWindowTest, EnterInTheNoteEditsTheFirstLine) {
  auto w = open(QDate(2026, 3, 10));
  auto* note = qobject_cast<QPlainTextEdit*>(w->HeaderBox(QStringLiteral("FNote")));
  ASSERT_NE(note, nullptr);
  note->setPlainText(QStringLiteral("月末"));
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(note, &letter);
  EXPECT_FALSE(w->GTVList->IsEditing());  // other keys type into the note
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The note must not take the key as a line break; it goes to the grid instead, to the second
  // visible column of the first row.
  QCoreApplication::sendEvent(note, &enter);
  EXPECT_FALSE(note->toPlainText().contains(QLatin1Char('\n')));
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 0);
  EXPECT_EQ(w->GTVList->FocusedColumn(), w->GTVList->VisibleColumns().at(1));
  EXPECT_TRUE(w->GTVList->IsEditing());
}

TEST_F(AdCostWindowTest, HelpButtonShowsThreePurchasePicturesInTheirOrder) {
  auto w = open(QDate(2026, 3, 10));
  ASSERT_TRUE(w->advbtn_Help->isVisibleTo(w.get()));
  QStringList captions;
  // Starts as true, so the test also fails if the help window never appears.
  bool fourth = true;
  // Registered before the click, since the window is read while it is open. PageVisible counts
  // pages from 1, tabText from 0.
  WhenShown<TFBaseForm_ImageHelp>([&](TFBaseForm_ImageHelp* help) {
    for (int i = 0; i < 3; ++i)
      if (help->PageVisible(i + 1)) captions << help->cxPageControl1->tabText(i);
    fourth = help->PageVisible(4);
  });
  w->advbtn_Help->click();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("  选择商品帮助  "), QStringLiteral("  商品明细类帮助  "),
                                   QStringLiteral("  供应商资料类帮助  ")}));
  EXPECT_FALSE(fourth);
}

TEST_F(AdCostWindowTest, BarCodeWindowSitsAtTheDocumentsLowerLeftAndTakesItsKeys) {
  const int p = Product("扫码商品", 1);
  Exec("update t_comProductUnit set FBarCode='690002' where FProductID=:p", {{"p", p}});
  auto w = open(QDate(2026, 3, 10));
  // Gives the document a fixed size for the position check below.
  w->resize(919, 421);
  QPoint where;
  int barHeight = 0;
  // The focused editors by name: the window and its editors are gone once it has closed.
  QString afterShow, afterUp, afterDown, afterEnter;
  const auto focused = [](QWidget* window) { return window->focusWidget() ? window->focusWidget()->objectName() : QStringLiteral("(none)"); };
  TqvDecimal number;
  QString code;
  bool frameless = false;
  // A start value the window would not set, so the empty title expected below can only come from
  // the window.
  QString title = QStringLiteral("?");
  // Runs while the scanner is open and copies what the checks need; the checks themselves follow
  // after it has closed.
  WhenShown<TFBarCode_AdCost>([&](TFBarCode_AdCost* bar) {
    frameless = bar->isWindow() && bar->windowFlags().testFlag(Qt::FramelessWindowHint);
    title = bar->windowTitle();
    where = bar->pos();
    barHeight = bar->height();
    number = bar->edt_Number->Value();
    afterShow = focused(bar);
    const auto press = [](QWidget* target, int key) {
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &e);
    };
    // Up leads from the code to the number and Down leads back, so each key is sent to the editor
    // that has the focus at that moment.
    press(bar->edt_BarCode, Qt::Key_Up);
    afterUp = focused(bar);
    press(bar->edt_Number, Qt::Key_Down);
    afterDown = focused(bar);
    bar->edt_BarCode->setText(QStringLiteral("690002"));
    // Return looks the code up, clears it and leaves the focus in place, ready for the next scan.
    press(bar->edt_BarCode, Qt::Key_Return);
    afterEnter = focused(bar);
    code = bar->edt_BarCode->text();
    // Escape closes the scanner, which lets the btn_BarCodeClick call below return.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &esc);
  });
  // Measured as the click finds the document (its layout may settle while the scanner is open).
  const QPoint corner = w->mapToGlobal(QPoint(0, 0));
  const int documentHeight = w->height();
  w->btn_BarCodeClick();
  EXPECT_TRUE(frameless);
  EXPECT_EQ(title, QString());
  // With a document 421 high, a bar of 60 would start 361 below the document's top edge.
  EXPECT_EQ(where, QPoint(corner.x(), corner.y() + documentHeight - barHeight));  // bottoms aligned
  EXPECT_EQ(number, D("1"));
  EXPECT_EQ(afterShow, QStringLiteral("edt_BarCode"));
  EXPECT_EQ(afterUp, QStringLiteral("edt_Number"));
  EXPECT_EQ(afterDown, QStringLiteral("edt_BarCode"));
  EXPECT_EQ(afterEnter, QStringLiteral("edt_BarCode"));
  EXPECT_TRUE(code.isEmpty());
  EXPECT_EQ(w->FDC->Values(0, w->R_FProductName->Index()).toString(), QStringLiteral("扫码商品"));

  // Under the approval workflow a checked document opens no bar-code window.
  DM()->FUseCheck = true;
  w->advBtn_UnCheck->setHidden(false);
  w->advBtn_UnCheck->setEnabled(true);
  bool shown = false;
  // If the scanner did open, this would run in its event loop and close it, so the test fails
  // instead of hanging. If not, the processEvents call below runs it.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* bar = qobject_cast<TFBarCode*>(top); bar && bar->isVisible()) {
        shown = true;
        bar->reject();
      }
  });
  w->btn_BarCodeClick();
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
}
}  // namespace
