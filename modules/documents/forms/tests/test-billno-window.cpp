// The numbered document through the test gain/loss document: bill numbers, showing, line edits
// through the grid, product entry, saving with its transaction, checking, unchecking and the
// stock test, against the suite's account set (each test rolled back at its end).
#include <string_view>

#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvBookBuilder.h"
#include "qvCodeRecords.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"
#include "qvRecordingShell.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"
#include "qvTextLog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <stdexcept>

using namespace qvTestKit;

namespace {
using Window = TFBaseForm_BillBase_BillNo_LossGainTest;

// A null cell becomes "~", which keeps "no value yet" apart from 0 in the expectations below.
QString dec(const QVariant& v) { return v.isNull() ? QStringLiteral("~") : TqvDecimal::fromVariant(v).toShortString(); }

// A document whose steps can be made to fail one at a time, and that counts the quantity
// handler's calls.
class FailingWindow : public Window {
public:
  using Window::Window;
  // Names the step that fails: "header", "line", "after", "exception" or "effects". While it is
  // empty, the overrides pass their calls on to the real window.
  QString failAt;
  int quantityCalls = 0;
  // A header save reports its failure by returning -1 instead of the document's id.
  int SaveFormData() override { return failAt == "header" ? -1 : Window::SaveFormData(); }
  bool SaveListRow(int formID, int row) override {
    return failAt != "line" && Window::SaveListRow(formID, row);
  }
  bool AfterSaveData(int billID, int& code) override {
    // Throwing and returning false are two different ways for the same step to fail; the save has
    // to roll back on both.
    if (failAt == "exception") throw std::runtime_error("raised");
    return failAt != "after" && Window::AfterSaveData(billID, code);
  }
  bool CheckUpdate(int billID, int& code) override {
    if (failAt == "effects") {
      // The code set here must come back at the end of the message, as in "保存更新数据失败42".
      code = 42;
      return false;
    }
    return Window::CheckUpdate(billID, code);
  }
  void R_FNumberPropertiesValidate(int record, QVariant& value) override {
    // Counts a call and then runs the real handler, so the line is still computed as usual.
    ++quantityCalls;
    Window::R_FNumberPropertiesValidate(record, value);
  }
};
}  // namespace

// Runs whole documents through save, check and uncheck, and compares the window's state and
// dialogs with what the tables hold. The two triggers created once for the suite let a test make
// the database itself refuse a line by its note; FailingWindow makes the window's own steps fail
// instead.
class BillNoWindowTest : public TqvRollbackSuite {
protected:
  // A line noted "不可删除" cannot be deleted: the stale-line delete of a save then fails.
  static void SetUpTestSuite() {
    // The base class sets up the connection the triggers are created on; without a DM() there is
    // nothing to create them in. MySQL commits implicitly on a create trigger, so this belongs
    // here and not inside a test that is to be rolled back.
    TqvRollbackSuite::SetUpTestSuite();
    if (!DM()) return;
    TqvQuery q(DM()->UniConnection1);
    // SQLSTATE 45000 is the state for errors raised by a user's own code. It makes the delete fail
    // like any other statement, with 'kept' as the error text.
    q.SetSQL(QStringLiteral("create trigger qv_keep_line before delete on t_LossGainList for each row begin if "
                            "old.FNote = '不可删除' then signal sqlstate '45000' set message_text = 'kept'; end if; end"));
    q.ExecSQL();
    // A line noted "不可写入" cannot be stored: the save of a new line then fails.
    q.SetSQL(QStringLiteral("create trigger qv_refuse_line before insert on t_LossGainList for each row begin if "
                            "new.FNote = '不可写入' then signal sqlstate '45000' set message_text = 'refused'; end if; end"));
    q.ExecSQL();
  }

  // Tests switch these flags on and leave them on, so they are set back before each one. The
  // rollback would not do it, because they are members in memory and not rows.
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    shell = std::make_unique<TqvRecordingShell>();
    DM()->FUseCheck = false;
    DM()->FSaveCheck = false;
    DM()->FNoNegativeStock = false;
    DM()->FAskNegativeStock = false;
    DM()->FPriceIncludeTax = false;
    // The month is taken from the database server, so the expected bill numbers do not depend on
    // the clock of the machine that runs the test.
    yearMonth = Value(QStringLiteral("select DATE_FORMAT(now(),'%Y%m')")).toString();
  }

  template <class W = Window>
  std::unique_ptr<W> open(int billType = 3021, int billID = 0) {
    auto w = std::make_unique<W>(billType);
    // Status 1 stands for a new document and 2 for a stored one opened for editing; 3, seen later,
    // for a checked one. Status and id are both set before show(), so the window finds them when
    // it loads.
    w->FBillStatusID = billID ? 2 : 1;
    w->FBillID = billID;
    w->FMainHandle = shell->MainHandle();
    w->show();
    return w;
  }

  // A line of quantity × price at the document's rate 100.
  static void line(Window& w, int row, const QString& product, const QString& quantity, const QString& price) {
    const TqvDecimal n = TqvDecimal::fromString(quantity);
    const TqvDecimal p = TqvDecimal::fromString(price);
    // The cells are written straight into the data controller, which does not run the columns'
    // rules. That is why this helper fills in the amounts itself: 5 at 2 gets amount 10, discount
    // price 2 and discounted amount 10.
    const auto put = [&](TqvGridColumn* c, const QVariant& v) { w.FDC->SetValues(row, c->Index(), v); };
    put(w.R_FProductName, product);
    put(w.R_FUnitName, QStringLiteral("个"));
    put(w.R_FNumber, QVariant::fromValue(n));
    put(w.R_FPrice, QVariant::fromValue(p));
    put(w.R_FAmount, QVariant::fromValue(n * p));
    put(w.R_FDiscountRate, 100);
    put(w.R_FDiscountPrice, QVariant::fromValue(p));
    put(w.R_FDiscountAmount, QVariant::fromValue(n * p));
    w.SetModified();
  }

  // Returns the two places where stock is kept as one text, the sum over the storehouses and the
  // product's own total, for example "6/6". Comparing both at once shows a movement that reached
  // just one of them. A product without balance rows gives 0 on the left.
  static QString stock(int product) {
    return Number(QStringLiteral("select IfNull(sum(FNumber),0) from t_Balance where FProductID = :p"), {{"p", product}})
               .toShortString() +
           QLatin1Char('/') +
           Number(QStringLiteral("select FCurStock from t_comProducts where FID = :p"), {{"p", product}}).toShortString();
  }

  // The counter for this document is kept under type 15, not under the form's kind 3021. The
  // result is empty while the month has no counter row, which the failing saves rely on.
  QString counter() const {
    return Value(QStringLiteral("select FCurNo from T_BillCode where FBillTypeID = 15 and FYearMonth = :ym"),
                 {{"ym", yearMonth}})
        .toString();
  }

  std::unique_ptr<TqvRecordingShell> shell;
  TqvDialogScript dialogs;
  QString yearMonth;
};

// Follows a number through its life: a proposal reads the counter without moving it, the save of a
// proposed number moves it, and a typed number leaves it alone. The steps share one counter row,
// so the expected values build on each other.
TEST_F(BillNoWindowTest, NumbersAreProposedDrawnAtSaveKeptAndTyped) {
  AddProduct(QStringLiteral("号码商品"), false);
  auto first = open();
  // Without a counter row the first number of the month is proposed. Asking again gives the same
  // one, since a proposal reserves nothing.
  EXPECT_EQ(first->edt_FBillNo->text(), QStringLiteral("BYD") + yearMonth + QStringLiteral("00001"));
  EXPECT_EQ(first->InitBillNo(), first->edt_FBillNo->text());
  EXPECT_EQ(first->edt_FBillerName->text(), DM()->FUserName);

  // With the counter at 41 the next window proposes 00042, and the counter itself becomes 42 when
  // that document is saved.
  Exec(QStringLiteral("insert into T_BillCode (FBillTypeID, FPreCode, FYearMonth, FCurNo) values (15, 'BYD', :ym, 41)"),
       {{"ym", yearMonth}});
  auto w = open();
  const QString proposal = QStringLiteral("BYD") + yearMonth + QStringLiteral("00042");
  EXPECT_EQ(w->edt_FBillNo->text(), proposal);
  line(*w, 0, QStringLiteral("号码商品"), QStringLiteral("1"), QStringLiteral("2"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Value(QStringLiteral("select FBillNo from t_LossGainForm where FID = :id"), {{"id", w->FBillID}}).toString(), proposal);
  EXPECT_EQ(counter(), QStringLiteral("42"));
  EXPECT_EQ(Value(QStringLiteral("select count(*) from zzsyslog where FMsgCont = :m"),
                  {{"m", QStringLiteral("保存操作 - 单据号:") + proposal}}).toInt(), 1);
  // A second save keeps the number instead of drawing another.
  const int id = w->FBillID;
  // The document has to be marked as changed for a second save. It must keep its id and number,
  // and the counter must stay at 42.
  w->SetModified();
  w->actSave->trigger();
  EXPECT_EQ(w->FBillID, id);
  EXPECT_EQ(counter(), QStringLiteral("42"));
  EXPECT_EQ(w->edt_FBillNo->text(), proposal);

  // A proposal stored meanwhile by another document: the next free number is drawn and shown.
  auto late = open();
  // This proposal is 00043. Storing another document under it makes it taken, so the save moves on
  // to 00044 and puts that into the field.
  const QString taken = late->edt_FBillNo->text();
  StoreDocument(3021, {{"FBillNo", taken}});
  line(*late, 0, QStringLiteral("号码商品"), QStringLiteral("1"), QStringLiteral("2"));
  late->actSave->trigger();
  ASSERT_TRUE(late->FSaveIsFinish);
  EXPECT_EQ(late->edt_FBillNo->text(), QStringLiteral("BYD") + yearMonth + QStringLiteral("00044"));
  // The counter stands at 44, yet InitBillNo() still returns 44 and not 45: for a stored document
  // it gives back the document's own number.
  EXPECT_EQ(late->InitBillNo(), late->edt_FBillNo->text());

  // A typed number is stored as typed (trimmed); the counter stays.
  auto typed = open();
  typed->edt_FBillNo->setText(QStringLiteral("  手工-1 "));
  line(*typed, 0, QStringLiteral("号码商品"), QStringLiteral("1"), QStringLiteral("2"));
  typed->actSave->trigger();
  ASSERT_TRUE(typed->FSaveIsFinish);
  EXPECT_EQ(Value(QStringLiteral("select FBillNo from t_LossGainForm where FID = :id"), {{"id", typed->FBillID}}).toString(),
            QStringLiteral("手工-1"));
  EXPECT_EQ(counter(), QStringLiteral("44"));

  // The same number again, a blank and an empty one are refused before anything is written.
  const int headers = Value(QStringLiteral("select count(*) from t_LossGainForm")).toInt();
  // "手工-1" is already stored, and a single space is trimmed to nothing, so it gets the same
  // message as the empty text.
  for (const char* text : {"手工-1", " ", ""}) {
    dialogs.Clear();
    auto dup = open();
    dup->edt_FBillNo->setText(QString::fromUtf8(text));
    line(*dup, 0, QStringLiteral("号码商品"), QStringLiteral("1"), QStringLiteral("2"));
    dup->actSave->trigger();
    EXPECT_FALSE(dup->FSaveIsFinish);
    // The comparison goes through string_view because comparing two const char pointers would
    // compare addresses, not texts.
    EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(std::string_view(text) == "手工-1" ? "单据编号已经存在,请修改" : "单据编号不能为空"));
  }
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_LossGainForm")).toInt(), headers);
  EXPECT_EQ(counter(), QStringLiteral("44"));

  // A number test that cannot read the table says so, not that the number is taken.
  auto unread = open();
  // The query fails on a table that does not exist. The number is then refused as well, since it
  // could not be shown to be free.
  unread->FFormTableName = QStringLiteral("qv_no_such_form");
  dialogs.Clear();
  EXPECT_FALSE(unread->CheckBillNo(QStringLiteral("手工-2")));
  EXPECT_EQ(dialogs.Texts(), QStringList{"读取单据编号失败,不能保存,请重试"});
}

TEST_F(BillNoWindowTest, ADateThreeYearsAwayIsConfirmed) {
  auto w = open();
  const QDate today = QDate::currentDate();
  // An answer of 0 means that no question is expected and none is scripted. Two years either way
  // pass silently; at three years, past or future, the user decides, and the answer becomes the
  // result.
  struct Case { int years; int answer; bool asked; bool result; } cases[] = {
      {2, 0, false, true}, {-2, 0, false, true}, {3, mrNo, true, false}, {-3, mrNo, true, false}, {3, mrYes, true, true}};
  for (const Case& c : cases) {
    dialogs.Clear();
    if (c.answer) dialogs.Answer(c.answer);
    w->edt_FBillDate->SetDate(today.addYears(c.years));
    EXPECT_EQ(w->ConfirmBillDate(), c.result) << c.years;
    EXPECT_EQ(dialogs.Count(), c.asked ? 1 : 0) << c.years;
  }
}

TEST_F(BillNoWindowTest, CaptionsVisibilityOrderAndShelfLifeColumnsFollowTheCatalogueAndKind) {
  // The rows each exercise one rule: FSetName replaces the default caption, FIsShow 0 hides a
  // column, FSID 2 wins over FSystemSID 9, and FIsShow 1 wins over FDefaultIsShow 0. The third row
  // has FFormOrListID 0 and belongs to a header field; its lower-case name still finds
  // lbl_FFormDefined2.
  Exec(QStringLiteral(
      "insert into t_comFieldName (FID, FBillTypeID, FFormOrListID, FFieldName, FDefaultName, FSetName, FIsShow, "
      "FDefaultIsShow, FSID, FSystemSID) values (90001, 3021, 1, 'R_FNote', '备注', '说明列', 0, 1, null, 3), "
      "(90002, 3021, 1, 'R_FPrice', '单价', null, null, 1, 2, 9), (90003, 3021, 0, 'fformdefined2', '自定义2', "
      "'自定义二', null, 1, null, 1), (90004, 3021, 1, 'R_FTaxRate', '税率', null, 1, 0, null, 20)"));
  Exec(QStringLiteral("update t_comParameters set FIntValue = 2 where FName = 'FWidthHeightLength'"));
  auto gain = open(3021);
  EXPECT_EQ(gain->R_FNote->Caption(), QStringLiteral("说明列"));
  EXPECT_FALSE(gain->R_FNote->Visible());
  // The position comes from FSID. The caption of this row was left null, which changes nothing
  // about its order.
  EXPECT_EQ(gain->R_FPrice->Position(), 2);
  EXPECT_TRUE(gain->R_FTaxRate->Visible());  // shown by its row although prices exclude tax
  // The tax price has no catalogue row, so the rule that prices exclude tax hides it, while the
  // tax rate's row overrides that rule.
  EXPECT_FALSE(gain->R_FTaxPrice->Visible());
  // Header captions get a colon appended, which column captions do not.
  EXPECT_EQ(gain->lbl_FFormDefined2->text(), QStringLiteral("自定义二："));
  EXPECT_EQ(gain->FWidthHeightLength, 2);
  EXPECT_EQ(gain->R_FWidth->DecimalPlaces(), gain->FPriceDecimalPlaces);
  for (TqvGridColumn* c : {gain->R_FKFDate, gain->R_FKFPeriod}) EXPECT_TRUE(c->Editable());
  // A loss takes goods that already have their batch dates, so the same columns that a gain lets
  // the user fill are locked there and drawn on grey.
  auto loss = open(3022);
  for (TqvGridColumn* c : {loss->R_FKFDate, loss->R_FKFPeriod, loss->R_FPeriodDate}) {
    EXPECT_FALSE(c->Editable());
    EXPECT_EQ(loss->GTVList->CellColours(0, c).Background, QColor(0xF0, 0xF0, 0xF0));
  }
}

TEST_F(BillNoWindowTest, StockLineAmountAndCodeList) {
  const int stocked = AddProduct(QStringLiteral("负库存商品"), false);
  // The negative stock is written into the product's own total and no balance row is made, so the
  // cases below can tell the two sources apart.
  Exec(QStringLiteral("update t_comProducts set FCurStock = -3, FNo = 'N1' where FID = :p"), {{"p", stocked}});
  const int noCode = AddProduct(QStringLiteral("无编码商品"), false);
  Exec(QStringLiteral("update t_comProducts set FNo = '' where FID = :p"), {{"p", noCode}});
  auto w = open();
  EXPECT_TRUE(w->R_FProductName->ComboItems().contains(QStringLiteral("无编码商品")));
  EXPECT_TRUE(w->R_FProductNo->ComboItems().contains(QStringLiteral("[N1]负库存商品")));
  // The code list shows products as "[code]name". One without a code has nothing to be found by
  // there and is left out, though it is in the name list.
  for (const QString& item : w->R_FProductNo->ComboItems()) EXPECT_FALSE(item.contains(QStringLiteral("无编码商品")));

  line(*w, 0, QStringLiteral("负库存商品"), QStringLiteral("1"), QStringLiteral("1"));
  line(*w, 1, QStringLiteral("不在列表的商品"), QStringLiteral("1"), QStringLiteral("1"));
  // With a storehouse the hint reads that storehouse's balance, without one the product's total.
  // "总仓:0" without a space is the text when no balance row exists. A product that is not in the
  // catalogue has no stock to show. The negative total is the one case drawn in red.
  struct Case { QString store; int row; QString text; bool red; } cases[] = {
      {QStringLiteral("总仓"), 0, QStringLiteral("总仓:0"), false},
      {QString(), 0, QStringLiteral("总库存数: -3"), true},
      {QString(), 1, QStringLiteral("无库存"), false}};
  for (const Case& c : cases) {
    w->edt_FStorehouseName->SetText(c.store);
    w->GTVList->SetFocusedRecordIndex(c.row);
    w->ShowStockBalance();
    EXPECT_EQ(w->lbl_StockBalance->text(), c.text);
    EXPECT_EQ(w->lbl_StockBalance->palette().color(QPalette::WindowText) == Qt::red, c.red) << c.text.toStdString();
  }

  // Discount 5 over discounted amounts 100 and 50 and a gift of 30.
  w->FDC->SetRecordCount(20);
  // The total is 100 + 50 - 5 = 145: the gift's 30 is left out and the header discount is taken
  // off once. After the second line is deleted it is 100 - 5 = 95.
  line(*w, 0, QStringLiteral("负库存商品"), QStringLiteral("10"), QStringLiteral("10"));
  line(*w, 1, QStringLiteral("负库存商品"), QStringLiteral("5"), QStringLiteral("10"));
  line(*w, 2, QStringLiteral("负库存商品"), QStringLiteral("3"), QStringLiteral("10"));
  w->FDC->SetValues(2, w->R_FIsPresent->Index(), true);
  w->edt_FDiscountAmount->SetValue(TqvDecimal(5));
  w->CalcFormAmount();
  EXPECT_EQ(w->edt_FAmount->Value(), TqvDecimal(145));
  // Deleting a line recomputes it at once.
  w->GTVList->SetFocusedRecordIndex(1);
  w->actDeleteRecordExecute();
  EXPECT_EQ(w->edt_FAmount->Value(), TqvDecimal(95));
}

// The stock under the grid is the stored stock after a save, a check and an uncheck moved it.
TEST_F(BillNoWindowTest, TheStockHintFollowsWhatSavesAndChecksStore) {
  AddProduct(QStringLiteral("提示商品"), false);
  auto w = open();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*w, 0, QStringLiteral("提示商品"), QStringLiteral("5"), QStringLiteral("2"));
  w->GTVList->SetFocusedRecordIndex(0);
  w->ShowStockBalance();
  // No balance row exists yet, hence the text without a space. Once a row exists the figure
  // follows a space, even when it is 0, as after the uncheck below.
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓:0"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 5"));
  // The document was saved without the workflow and took effect at once. Switching the workflow on
  // afterwards lets it be unchecked, which takes the 5 out again, and checked, which puts them
  // back.
  DM()->FUseCheck = true;
  w->actUnChecked->trigger();
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 0"));
  w->actChecked->trigger();
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 5"));
}

// With the approval workflow the first check makes the product's balance row: the hint shows the
// row the check made and, without a storehouse, the product's total; the uncheck moves both back.
TEST_F(BillNoWindowTest, TheStockHintShowsTheBalanceRowAFirstCheckMade) {
  AddProduct(QStringLiteral("首审商品"), false);
  // The workflow is on before the save, so the save moves no stock and makes no balance row; the
  // hint still has the text for a missing row.
  DM()->FUseCheck = true;
  auto w = open();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*w, 0, QStringLiteral("首审商品"), QStringLiteral("5"), QStringLiteral("2"));
  w->GTVList->SetFocusedRecordIndex(0);
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓:0"));
  w->actChecked->trigger();
  ASSERT_EQ(w->FBillStatusID, 3);
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 5"));
  // Reads the hint as it looks without a storehouse, then puts the storehouse back, because the
  // later checks of the label expect the storehouse's own figure.
  const auto total = [&] {
    w->edt_FStorehouseName->SetText(QString());
    w->ShowStockBalance();
    const QString shown = w->lbl_StockBalance->text();
    w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
    return shown;
  };
  EXPECT_EQ(total(), QStringLiteral("总库存数: 5"));
  w->actUnChecked->trigger();
  ASSERT_EQ(w->FBillStatusID, 2);
  // The uncheck leaves the balance row in place with 0 in it, so the hint now shows "总仓: 0" with a
  // space, unlike before the first check.
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 0"));
  EXPECT_EQ(total(), QStringLiteral("总库存数: 0"));
}

// A window left open re-reads the stock that other documents moved when it shows again (its tab
// comes back) or its window is activated; not while a dialog is up.
TEST_F(BillNoWindowTest, TheStockHintIsReadAgainWhenTheWindowComesBack) {
  const int product = AddProduct(QStringLiteral("别处入库商品"), false);
  auto w = open();
  w->show();
  // The activation that comes with the first show is over before the stock moves.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // An activation still waiting in the queue would re-read the stock after it moved and spoil the
  // check that nothing has been read yet.
  QApplication::processEvents();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*w, 0, QStringLiteral("别处入库商品"), QStringLiteral("1"), QStringLiteral("1"));
  w->GTVList->SetFocusedRecordIndex(0);
  w->ShowStockBalance();
  ASSERT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓:0"));
  const int store = SqlValue(QStringLiteral("select FID from t_comStorehouse where FName = '总仓'")).toInt();
  // Another document moves the stock.
  auto moveStock = [&](int number) {
    // Deleting before inserting leaves exactly one row for the product, so each call sets the
    // stock to the given number instead of adding to it.
    Exec(QStringLiteral("delete from t_Balance where FProductID = :p"), {{"p", product}});
    Exec(QStringLiteral("insert into t_Balance (FStorehouseID, FProductID, FNumber) values (:s, :p, :n)"),
         {{"s", store}, {"p", product}, {"n", number}});
  };
  moveStock(7);
  QApplication::processEvents();
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓:0"));  // nothing asked for it yet

  // The window is already active and would get no activation by itself, so the event is sent by
  // hand. sendEvent() handles it at once and does not take ownership, which is why one event on
  // the stack serves for all the sends. The re-read follows with the processed events.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w.get(), &activate);
  QApplication::processEvents();
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 7"));

  moveStock(4);
  // Hiding and showing stands for a change of tabs and must trigger the re-read without an
  // activation event.
  w->hide();
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 4"));

  // Under a dialog it waits for the dialog's end, which activates the window again.
  moveStock(9);
  QDialog dialog;
  // The zero timer fires inside the dialog's own event loop, so the activation arrives while the
  // dialog is up. The stock is 9 by then, but the hint must keep showing 4.
  QTimer::singleShot(0, &dialog, [&] {
    QApplication::sendEvent(w.get(), &activate);
    QApplication::processEvents();
    EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 4"));
    dialog.accept();
  });
  dialog.exec();
  // The same activation after the dialog has closed reads the 9.
  QApplication::sendEvent(w.get(), &activate);
  QApplication::processEvents();
  EXPECT_EQ(w->lbl_StockBalance->text(), QStringLiteral("总仓: 9"));
}

TEST_F(BillNoWindowTest, TypedValuesRunTheirRuleBeforeTheyPostAndCodeCallsReachTheOverride) {
  AddProduct(QStringLiteral("网格商品"), false);
  auto w = open<FailingWindow>();
  line(*w, 0, QStringLiteral("网格商品"), QStringLiteral("2"), QStringLiteral("3"));
  QAbstractItemModel* model = w->GTVList->Table()->model();
  // Setting data on the model with EditRole takes the path of a typed value and runs the column's
  // validation. The one counted call is from here; the cells filled by line() before it caused
  // none. The amount becomes 4 × 3 = 12.
  ASSERT_TRUE(model->setData(model->index(0, w->R_FNumber->Index()), QVariant::fromValue(TqvDecimal(4)), Qt::EditRole));
  EXPECT_EQ(w->quantityCalls, 1);
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FNumber->Index())), QStringLiteral("4"));
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FAmount->Index())), QStringLiteral("12"));
  // A total typed as 0 is emptied after its rule nulled the line.
  ASSERT_TRUE(model->setData(model->index(0, w->R_FTotalAmount->Index()), QVariant::fromValue(TqvDecimal(0)), Qt::EditRole));
  // The rule for the total sees the 0 before it is stored and nulls the line's price; after that
  // the typed 0 itself is emptied.
  EXPECT_EQ(w->FDC->Values(0, w->R_FTotalAmount->Index()).toString(), QString());
  EXPECT_TRUE(w->FDC->Values(0, w->R_FPrice->Index()).isNull());
  // On an empty line the typed value disappears.
  ASSERT_TRUE(model->setData(model->index(5, w->R_FAmount->Index()), QVariant::fromValue(TqvDecimal(9)), Qt::EditRole));
  EXPECT_EQ(w->FDC->Values(5, w->R_FAmount->Index()).toString(), QString());

  // Dimensions hand their product to the quantity handler through the column's validation.
  w->FWidthHeightLength = 1;
  line(*w, 1, QStringLiteral("网格商品"), QStringLiteral("1"), QStringLiteral("5"));
  ASSERT_TRUE(model->setData(model->index(1, w->R_FWidth->Index()), QVariant::fromValue(TqvDecimal(2)), Qt::EditRole));
  ASSERT_TRUE(model->setData(model->index(1, w->R_FHeight->Index()), QVariant::fromValue(TqvDecimal(3)), Qt::EditRole));
  // One call came from the typed quantity, and each of the two dimensions adds one. Going through
  // the quantity column makes the amount follow too: 2 × 3 = 6 pieces at 5 give 30.
  EXPECT_EQ(w->quantityCalls, 3);
  EXPECT_EQ(dec(w->FDC->Values(1, w->R_FSquare->Index())), QStringLiteral("6"));
  EXPECT_EQ(dec(w->FDC->Values(1, w->R_FNumber->Index())), QStringLiteral("6"));
  EXPECT_EQ(dec(w->FDC->Values(1, w->R_FAmount->Index())), QStringLiteral("30"));
}

// Covers the ways a product gets into a line, each with its own rule for where it lands: a lookup
// fills the given line, picked products fill from the focused line on, a scan adds to a matching
// line or takes an empty one, and a batch completes a line that has its product.
TEST_F(BillNoWindowTest, ProductsEnterByNameCodePickScanAndBatch) {
  TqvBookBuilder book(*DM()->UniConnection1);
  const int box = book.Unit(QStringLiteral("箱"));
  const int tea = AddProduct(QStringLiteral("茶叶"), true, {{1, 1}, {box, 12}});
  // The shelf life of 30 days appears later as the note "保质期[30]天" of a line that took this
  // product.
  Exec(QStringLiteral("update t_comProducts set FNo = 'T01', FEffectiveDate = 30 where FID = :p"), {{"p", tea}});
  Exec(QStringLiteral("update t_comProductUnit set FLastInPrice = 4, FLastOutPrice = 7 where FProductID = :p and FUnitID = 1"),
       {{"p", tea}});
  Exec(QStringLiteral("update t_comProductUnit set FLastInPrice = 40, FLastOutPrice = 70 where FProductID = :p and FUnitID = :u"),
       {{"p", tea}, {"u", box}});
  auto w = open(3021);
  // Kind 2 looks the text up as a name, kind 1 as a code, where both the list's "[T01]茶叶" and the
  // bare "T01" are understood. A text that is not found stays in the column it was meant for and
  // leaves the other column and the product id empty.
  struct Case { QString text; int kind; QString name; QString no; } cases[] = {
      {QStringLiteral("茶叶"), 2, QStringLiteral("茶叶"), QStringLiteral("T01")},
      {QStringLiteral("[T01]茶叶"), 1, QStringLiteral("茶叶"), QStringLiteral("T01")},
      {QStringLiteral("T01"), 1, QStringLiteral("茶叶"), QStringLiteral("T01")},
      {QStringLiteral("自由文本"), 2, QStringLiteral("自由文本"), QString()},
      {QStringLiteral("X99"), 1, QString(), QStringLiteral("X99")}};
  for (const Case& c : cases) {
    // Name and code are emptied first, so that a failed lookup cannot pass with what the case
    // before it left.
    w->FDC->SetValues(0, w->R_FProductName->Index(), QVariant());
    w->FDC->SetValues(0, w->R_FProductNo->Index(), QVariant());
    w->LookupProductRow(c.text, 0, 0, 0, c.kind);
    EXPECT_EQ(w->FDC->Values(0, w->R_FProductName->Index()).toString(), c.name) << c.text.toStdString();
    EXPECT_EQ(w->FDC->Values(0, w->R_FProductNo->Index()).toString(), c.no) << c.text.toStdString();
    const bool found = c.name == QStringLiteral("茶叶");
    EXPECT_EQ(w->FDC->Values(0, w->R_FProductID->Index()).toInt(), found ? tea : 0) << c.text.toStdString();
    if (found) {
      EXPECT_EQ(dec(w->FDC->Values(0, w->R_FPrice->Index())), QStringLiteral("4"));  // purchase side
      EXPECT_TRUE(w->FDC->Values(0, w->R_FAmount->Index()).isNull());              // no quantity yet
      EXPECT_EQ(w->FDC->Values(0, w->R_FNote->Index()).toString(), QStringLiteral("保质期[30]天"));
    }
  }
  // The same product on a loss takes 7, the last sale price, where the gain took 4, the last
  // purchase price.
  auto sale = open(3022);
  sale->LookupProductRow(QStringLiteral("茶叶"), 0, 0, 0, 2);
  EXPECT_EQ(dec(sale->FDC->Values(0, sale->R_FPrice->Index())), QStringLiteral("7"));  // last sale price

  // Five picked products at line 3 of 4 fill lines 3 and 4 and append three.
  QStringList ids;
  for (int i = 0; i < 5; ++i) ids << QString::number(AddProduct(QStringLiteral("选%1").arg(i), false));
  // The line index -1 stands for the focused line, here index 2. Of five products two fit into the
  // 4 lines and three are appended, which makes 7.
  w->FDC->SetRecordCount(4);
  w->GTVList->SetFocusedRecordIndex(2);
  w->AddProducts(ids.join(','), -1);
  ASSERT_EQ(w->FDC->RecordCount(), 7);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(w->FDC->Values(2 + i, w->R_FProductName->Index()).toString(), QStringLiteral("选%1").arg(i));

  // Scans: twice the same unit adds up; another unit takes a new line; no empty line, no add.
  auto scan = open(3021);
  // The two scans add up to 2 + 3 = 5, and the amount follows at 4 each to 20. The box is the same
  // product but another unit with the price 40, so it must not be added to that line.
  scan->BarCodeAddProducts(tea, 1, TqvDecimal(2));
  scan->BarCodeAddProducts(tea, 1, TqvDecimal(3));
  scan->BarCodeAddProducts(tea, box, TqvDecimal(1));
  EXPECT_EQ(dec(scan->FDC->Values(0, scan->R_FNumber->Index())), QStringLiteral("5"));
  EXPECT_EQ(dec(scan->FDC->Values(0, scan->R_FAmount->Index())), QStringLiteral("20"));
  EXPECT_EQ(scan->FDC->Values(1, scan->R_FUnitName->Index()).toString(), QStringLiteral("箱"));
  EXPECT_EQ(dec(scan->FDC->Values(1, scan->R_FPrice->Index())), QStringLiteral("40"));
  // Both remaining lines are taken, so another product finds no empty line. The scan then changes
  // nothing, in contrast to picked products, which append lines.
  scan->FDC->SetRecordCount(2);
  scan->BarCodeAddProducts(AddProduct(QStringLiteral("扫不下"), false), 1, TqvDecimal(1));
  EXPECT_EQ(scan->FDC->RecordCount(), 2);

  // A picked batch sets the quantity on a loss (issuing) and not on a gain; the storehouse follows.
  const int batch = AddBatch(1, tea, QStringLiteral("B-1"), QDate(2026, 1, 2), 9, 30, QDate(2026, 2, 1));
  for (int type : {3021, 3022}) {
    auto b = open(type);
    b->LookupProductRow(QStringLiteral("茶叶"), 0, 0, 0, 2);
    b->SetBatchNoRow(0, batch);
    EXPECT_EQ(b->FDC->Values(0, b->R_FBatchNo1->Index()).toString(), QStringLiteral("B-1"));
    EXPECT_EQ(b->FDC->Values(0, b->R_FKFDate->Index()).toDate(), QDate(2026, 1, 2));
    EXPECT_EQ(b->edt_FStorehouseName->currentText(), QStringLiteral("总仓"));
    // A gain brings goods in, so the batch's existing stock says nothing about its quantity and
    // the cell stays null.
    EXPECT_EQ(dec(b->FDC->Values(0, b->R_FNumber->Index())), type == 3022 ? QStringLiteral("9") : QStringLiteral("~"));
  }
}

TEST_F(BillNoWindowTest, SaveWithoutWorkflowReversesAndAppliesEffectsAndKeepsLineIds) {
  const int product = AddProduct(QStringLiteral("效果商品"), false);
  auto w = open();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  // The lines stand at indexes 0, 2 and 3. The blank one is skipped and the stored order numbers
  // are 1, 2, 3 without a gap. The stock of the product becomes 5 + 1 = 6; the last line names an
  // unknown product, which the save creates.
  line(*w, 0, QStringLiteral("效果商品"), QStringLiteral("5"), QStringLiteral("2"));
  line(*w, 2, QStringLiteral("效果商品"), QStringLiteral("1"), QStringLiteral("2"));  // a blank row between
  line(*w, 3, QStringLiteral("新建的商品"), QStringLiteral("1"), QStringLiteral("2"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(stock(product), QStringLiteral("6/6"));
  EXPECT_EQ(Rows(QStringLiteral("select FSID from t_LossGainList where FFormID = :id order by FSID"), {{"id", w->FBillID}}),
            QStringList({"1", "2", "3"}));
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_comProducts where FName = '新建的商品'")).toInt(), 1);
  const QStringList ids =
      Rows(QStringLiteral("select FID from t_LossGainList where FFormID = :id order by FSID"), {{"id", w->FBillID}});

  // Edited: the old effects are reversed and the new ones applied; the removed line goes.
  w->FDC->SetValues(0, w->R_FNumber->Index(), QVariant::fromValue(TqvDecimal(3)));
  w->GTVList->SetFocusedRecordIndex(3);
  w->actDeleteRecordExecute();
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(stock(product), QStringLiteral("4/4"));
  // The two lines that stayed keep their row ids: the save updates them in place instead of
  // deleting and inserting the lines anew.
  EXPECT_EQ(Rows(QStringLiteral("select FID from t_LossGainList where FFormID = :id order by FSID"), {{"id", w->FBillID}}),
            ids.mid(0, 2));
  EXPECT_FALSE(w->advBtn_Save->isEnabled());
}

TEST_F(BillNoWindowTest, ManyLinesAreStoredInTheirOrderAndARefusedNewLineUndoesTheSave) {
  const int product = AddProduct(QStringLiteral("批量商品"), false);
  auto w = open();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  // More lines than one statement writes.
  constexpr int kLines = 230;
  w->FDC->SetRecordCount(kLines);
  QStringList quantities;
  for (int r = 0; r < kLines; ++r) {
    line(*w, r, QStringLiteral("批量商品"), QString::number(r + 1), QStringLiteral("1"));
    quantities << QString::number(r + 1);
  }
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  const QVariantMap document{{"id", w->FBillID}};
  // Sorting by FID and not by FSID is the point here: the quantities come out as 1 to 230 only if
  // the keys were given out in line order, across the statements too.
  EXPECT_EQ(Rows(QStringLiteral("select FNumber from t_LossGainList where FFormID = :id order by FID"), document), quantities)
      << "keys follow the lines' order";
  EXPECT_EQ(Rows(QStringLiteral("select count(distinct FSID), min(FSID), max(FSID) from t_LossGainList where FFormID = :id"),
                 document),
            QStringList{QStringLiteral("230|1|230")});
  EXPECT_EQ(stock(product), QStringLiteral("26565/26565"));
  const QStringList ids = Rows(QStringLiteral("select FID from t_LossGainList where FFormID = :id order by FSID"), document);

  // Five lines more and the first one changed: the stored lines keep their keys.
  w->FDC->SetRecordCount(kLines + 5);
  for (int r = kLines; r < kLines + 5; ++r) line(*w, r, QStringLiteral("批量商品"), QStringLiteral("1"), QStringLiteral("1"));
  // The first line goes from 1 to 2 and the five new ones add 1 each, so the stock rises by 6 to
  // 26571.
  line(*w, 0, QStringLiteral("批量商品"), QStringLiteral("2"), QStringLiteral("1"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  const QStringList grown = Rows(QStringLiteral("select FID from t_LossGainList where FFormID = :id order by FSID"), document);
  ASSERT_EQ(grown.size(), kLines + 5);
  EXPECT_EQ(grown.mid(0, kLines), ids);
  EXPECT_EQ(stock(product), QStringLiteral("26571/26571"));

  // A new line the database refuses among other changes: nothing of the save stays, the failure
  // is shown once and written to the daily log.
  line(*w, 1, QStringLiteral("批量商品"), QStringLiteral("9"), QStringLiteral("1"));
  w->FDC->SetRecordCount(kLines + 6);
  line(*w, kLines + 5, QStringLiteral("批量商品"), QStringLiteral("1"), QStringLiteral("1"));
  w->FDC->SetValues(kLines + 5, w->R_FNote->Index(), QStringLiteral("不可写入"));
  dialogs.Clear();
  w->actSave->trigger();
  EXPECT_FALSE(w->FSaveIsFinish);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("保存明细数据失败")});
  EXPECT_EQ(Rows(QStringLiteral("select FID from t_LossGainList where FFormID = :id order by FSID"), document), grown);
  EXPECT_EQ(Rows(QStringLiteral("select FNumber from t_LossGainList where FFormID = :id and FSID <= 2 order by FSID"), document),
            QStringList({"2", "2"}));
  EXPECT_EQ(stock(product), QStringLiteral("26571/26571"));
  QFile log(LogFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The user sees the general message; the log has the document's caption and the database's own
  // text, here the one raised by the trigger.
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("[报溢单] 保存明细失败：refused")));
}

// With the workflow on, a save stores the document unchecked and leaves the stock alone. With
// FSaveCheck in addition, the save checks the document in the same go: the stock moves, the status
// becomes 3, and the next possible step is the uncheck.
TEST_F(BillNoWindowTest, WorkflowDecidesWhetherTheSaveTakesEffect) {
  const int product = AddProduct(QStringLiteral("流程商品"), false);
  DM()->FUseCheck = true;
  auto w = open();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*w, 0, QStringLiteral("流程商品"), QStringLiteral("5"), QStringLiteral("2"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(stock(product), QStringLiteral("0/0"));
  EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_LossGainForm where FID = :id"), {{"id", w->FBillID}}).toInt(), 0);

  DM()->FSaveCheck = true;
  auto checked = open();
  checked->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*checked, 0, QStringLiteral("流程商品"), QStringLiteral("2"), QStringLiteral("2"));
  checked->actSave->trigger();
  ASSERT_TRUE(checked->FSaveIsFinish);
  // The 2 come from the second document alone, since the first one is still unchecked.
  EXPECT_EQ(stock(product), QStringLiteral("2/2"));
  EXPECT_EQ(checked->FBillStatusID, 3);
  EXPECT_TRUE(checked->advBtn_UnCheck->isEnabled());
}

// Each case breaks one step of the save and expects the same traces: one message, the row counts
// as before, no counter row, no stock moved. The window is new in each round, so a failure cannot
// carry over to the next.
TEST_F(BillNoWindowTest, EachFailingStepRollsTheWholeSaveBackWithItsMessage) {
  const int product = AddProduct(QStringLiteral("失败商品"), false);
  const struct Case { const char* step; QString message; } cases[] = {
      {"header", QStringLiteral("保存表头数据失败")}, {"line", QStringLiteral("保存明细数据失败")},
      {"after", QStringLiteral("保存数据失败")},      {"exception", QStringLiteral("保存数据失败")},
      {"effects", QStringLiteral("保存更新数据失败42")}};
  for (const Case& c : cases) {
    dialogs.Clear();
    const int headers = Value(QStringLiteral("select count(*) from t_LossGainForm")).toInt();
    const int lines = Value(QStringLiteral("select count(*) from t_LossGainList")).toInt();
    auto w = open<FailingWindow>();
    w->failAt = QString::fromLatin1(c.step);
    w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
    line(*w, 0, QStringLiteral("失败商品"), QStringLiteral("5"), QStringLiteral("2"));
    w->actSave->trigger();
    EXPECT_FALSE(w->FSaveIsFinish) << c.step;
    EXPECT_EQ(dialogs.Texts(), QStringList{c.message}) << c.step;
    // The id is back at 0, so a further save would insert the document instead of updating a row
    // that the rollback removed.
    EXPECT_EQ(w->FBillID, 0) << c.step;
    EXPECT_EQ(Value(QStringLiteral("select count(*) from t_LossGainForm")).toInt(), headers) << c.step;
    EXPECT_EQ(Value(QStringLiteral("select count(*) from t_LossGainList")).toInt(), lines) << c.step;
    // The number is drawn within the save's transaction. After the rollback the counter row is
    // gone too, and no number is lost.
    EXPECT_TRUE(counter().isEmpty()) << c.step;
    EXPECT_EQ(stock(product), QStringLiteral("0/0")) << c.step;
  }
}

TEST_F(BillNoWindowTest, SpreadsSignsAndStoredColumns) {
  AddProduct(QStringLiteral("分摊商品"), false);
  DM()->FUseCheck = true;
  auto w = open();
  line(*w, 0, QStringLiteral("分摊商品"), QStringLiteral("6"), QStringLiteral("10"));
  line(*w, 1, QStringLiteral("分摊商品"), QStringLiteral("4"), QStringLiteral("10"));
  line(*w, 2, QStringLiteral("分摊商品"), QStringLiteral("1"), QStringLiteral("10"));
  w->FDC->SetValues(2, w->R_FIsPresent->Index(), true);
  w->edt_FDiscountAmount->SetValue(TqvDecimal(10));
  // The discount of 10 is spread by amount over 60 and 40: 60 - 6 = 54 and 40 - 4 = 36. The gift
  // takes no part in it and keeps its 10.
  w->CalcBillTotal();
  EXPECT_EQ(dec(w->FDC->Values(0, w->R_FTobeDiscountAmount->Index())), QStringLiteral("54"));
  EXPECT_EQ(dec(w->FDC->Values(1, w->R_FTobeDiscountAmount->Index())), QStringLiteral("36"));
  EXPECT_EQ(dec(w->FDC->Values(2, w->R_FTobeDiscountAmount->Index())), QStringLiteral("10"));  // the gift's own
  // The save spreads again, now with the freight set against the discount: 100 - 10 + 9 = 99,
  // which gives 60 × 0.99 = 59.4 and 40 × 0.99 = 39.6.
  w->edt_FFreightAmount->SetValue(TqvDecimal(9));
  // With FReturn at -1 the quantities and amounts are stored negative, while the price keeps its
  // sign.
  w->FReturn = -1;
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(Rows(QStringLiteral("select FNumber, FPrice, FAmount, FDiscountAmount, FTobeDiscountAmount, FIsPresent from "
                                "t_LossGainList where FFormID = :id order by FSID"),
                 {{"id", w->FBillID}}),
            QStringList({"-6|10|-60|-60|-59.4|0", "-4|10|-40|-40|-39.6|0", "-1|10|-10|-10|-10|1"}));
}

TEST_F(BillNoWindowTest, CheckAndUncheckRefuseAppliesAndReverse) {
  const int product = AddProduct(QStringLiteral("审核商品"), false);
  DM()->FUseCheck = true;
  auto w = open();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*w, 0, QStringLiteral("审核商品"), QStringLiteral("5"), QStringLiteral("2"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  w->actUnChecked->trigger();
  // The document was just saved under the workflow and is not checked yet, so there is nothing to
  // reverse and the uncheck is refused.
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("该单据未审核,不能进行反审核"));
  w->actChecked->trigger();
  EXPECT_EQ(stock(product), QStringLiteral("5/5"));
  EXPECT_EQ(w->FBillStatusID, 3);
  dialogs.Clear();
  // A second check must not apply the effects again, or the stock would become 10.
  w->actChecked->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("该单据已经审核过了,不能重复审核")});
  EXPECT_EQ(stock(product), QStringLiteral("5/5"));
  w->actUnChecked->trigger();
  EXPECT_EQ(stock(product), QStringLiteral("0/0"));
  EXPECT_EQ(w->FBillStatusID, 2);
  w->actChecked->trigger();
  EXPECT_EQ(stock(product), QStringLiteral("5/5"));

  // Effects that fail roll the uncheck back with their code.
  auto failing = open<FailingWindow>(3021, w->FBillID);
  failing->failAt = QStringLiteral("effects");
  dialogs.Clear();
  // The uncheck succeeds and takes the stock to 0. The check after it runs into the failing
  // effects, which gives the one message and leaves the document unchecked with its stock at 0.
  failing->actUnChecked->trigger();
  failing->actChecked->trigger();
  EXPECT_EQ(stock(product), QStringLiteral("0/0"));
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("审核更新数据失败42")});
  EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_LossGainForm where FID = :id"), {{"id", w->FBillID}}).toInt(), 0);
  // After the failed check the same window can check the document normally, so the failure left no
  // state behind that blocks it.
  failing->failAt.clear();
  failing->actChecked->trigger();
  EXPECT_EQ(stock(product), QStringLiteral("5/5"));

  // A document dated before the stock closing date keeps its effects.
  Exec(QStringLiteral("update t_comParameters set FDatetimeValue = :d where FName = 'FAccCloseDate'"),
       {{"d", QDateTime(QDate::currentDate().addDays(1), QTime())}});
  // The closing date is set to tomorrow, so today's document lies before it. The window still
  // holds the document as checked, and the uncheck has to stop at the date.
  dialogs.Clear();
  w->actUnChecked->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("本期已结帐，不允许审核单据。")});
  EXPECT_EQ(stock(product), QStringLiteral("5/5"));
  // Three checks went through: two in the first window and one in the second. The refused repeat
  // and the one that was rolled back leave no entry.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from zzsyslog where FMsgCont like '审核操作 - 单据号:%'")).toInt(), 3);
}

TEST_F(BillNoWindowTest, StockShortageIsSummedPerProductAndRefusedOrAsked) {
  const int product = AddProduct(QStringLiteral("缺货商品"), false);
  const int other = AddProduct(QStringLiteral("足货商品"), false);
  InsertRow(QStringLiteral("t_Balance"), {{"FStorehouseID", 1}, {"FProductID", product}, {"FNumber", 10}});
  InsertRow(QStringLiteral("t_Balance"), {{"FStorehouseID", 1}, {"FProductID", other}, {"FNumber", 10}});
  auto w = open(3022);
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  // The first product is asked for twice, 6 + 6 = 12 against a stock of 10. Each line alone would
  // fit, so the shortage shows only in the sum, and both lines are named. The second product has
  // enough and its line is left out.
  line(*w, 0, QStringLiteral("缺货商品"), QStringLiteral("6"), QStringLiteral("1"));
  line(*w, 1, QStringLiteral("足货商品"), QStringLiteral("6"), QStringLiteral("1"));
  line(*w, 2, QStringLiteral("缺货商品"), QStringLiteral("6"), QStringLiteral("1"));
  EXPECT_TRUE(w->CheckStock());  // neither flag: no test

  DM()->FNoNegativeStock = true;
  EXPECT_FALSE(w->CheckStock());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("第[1,3]行的商品库存不足"));
  DM()->FNoNegativeStock = false;
  DM()->FAskNegativeStock = true;
  // No stops the document, Yes lets it go on with negative stock. The message names the same lines
  // as the refusal and adds the question.
  for (int answer : {mrNo, mrYes}) {
    dialogs.Answer(answer);
    EXPECT_EQ(w->CheckStock(), answer == mrYes);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("第[1,3]行的商品库存不足,是否允许负库存继续执行?"));
  }
  // Within stock once summed: passes.
  w->FDC->SetValues(2, w->R_FNumber->Index(), QVariant::fromValue(TqvDecimal(4)));
  dialogs.Clear();
  // 6 + 4 = 10 equals the stock exactly, which is enough.
  EXPECT_TRUE(w->CheckStock());
  EXPECT_EQ(dialogs.Count(), 0);
  // A gain never tests.
  auto gain = open(3021);
  line(*gain, 0, QStringLiteral("缺货商品"), QStringLiteral("99"), QStringLiteral("1"));
  EXPECT_TRUE(gain->CheckStock());

  // A line in a unit whose ratio is empty moves no stock (as the stock effects count it), so it
  // needs none.
  const int pack = TqvBookBuilder(*DM()->UniConnection1).Unit(QStringLiteral("空比率包"));
  // The second unit is given without a ratio, so a quantity in it cannot be converted into the
  // base unit.
  const int loose = AddProduct(QStringLiteral("散装商品"), false, {{1, 1}, {pack, QVariant()}});
  InsertRow(QStringLiteral("t_Balance"), {{"FStorehouseID", 1}, {"FProductID", loose}, {"FNumber", 0}});
  auto empty = open(3022);
  empty->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*empty, 0, QStringLiteral("散装商品"), QStringLiteral("5"), QStringLiteral("1"));
  empty->FDC->SetValues(0, empty->R_FUnitName->Index(), QStringLiteral("空比率包"));
  // The stock is 0 and shortages are refused outright, so a passing test means that the 5 packs
  // counted as nothing.
  DM()->FAskNegativeStock = false;
  DM()->FNoNegativeStock = true;
  dialogs.Clear();
  EXPECT_TRUE(empty->CheckStock()) << dialogs.LastText().toStdString();
}

// Saved without the workflow, a loss has taken its quantity out of stock: saving it again first
// gives that back, per product and storehouse, so an unchanged or smaller loss passes while more
// than the stock (its own quantity included) is still refused.
TEST_F(BillNoWindowTest, ASavedLossSavedAgainCountsItsOwnQuantityAsStock) {
  const int product = AddProduct(QStringLiteral("报损商品"), false);
  const int other = InsertRow(QStringLiteral("t_comStorehouse"), {{"FID", NextId("t_comStorehouse")}, {"FName", "报损分仓"}});
  InsertRow(QStringLiteral("t_Balance"), {{"FStorehouseID", 1}, {"FProductID", product}, {"FNumber", 10}});
  InsertRow(QStringLiteral("t_Balance"), {{"FStorehouseID", other}, {"FProductID", product}, {"FNumber", 0}});
  DM()->FNoNegativeStock = true;
  auto w = open(3022);
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*w, 0, QStringLiteral("报损商品"), QStringLiteral("8"), QStringLiteral("1"));
  w->actSave->trigger();
  // The first save leaves 10 - 8 = 2. The cases below run on this one document, one after the
  // other, so each starts from what the last successful save stored.
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.LastText().toStdString();
  const auto stockAt = [&](int store) {
    return Number(QStringLiteral("select FNumber from t_Balance where FStorehouseID = :s and FProductID = :p"),
                  {{"s", store}, {"p", product}})
        .toShortString();
  };
  ASSERT_EQ(stockAt(1), "2");

  struct Case {
    const char* change;
    const char* quantity;
    const char* storehouse;
    bool saved;
    const char* stockHere;
  } cases[] = {
      {"only the note", "8", "总仓", true, "2"},
      {"up to the whole stock", "10", "总仓", true, "0"},
      {"beyond the stock", "11", "总仓", false, "0"},
      {"to a storehouse it never left", "10", "报损分仓", false, "0"},
      {"down again", "3", "总仓", true, "7"},
  };
  for (const Case& c : cases) {
    dialogs.Clear();
    w->edt_FNote->setPlainText(QString::fromUtf8(c.change));
    w->edt_FStorehouseName->SetText(QString::fromUtf8(c.storehouse));
    w->FDC->SetValues(0, w->R_FNumber->Index(), QVariant::fromValue(TqvDecimal::fromString(QLatin1String(c.quantity))));
    w->SetModified();
    w->actSave->trigger();
    EXPECT_EQ(w->FSaveIsFinish, c.saved) << c.change;
    EXPECT_EQ(dialogs.Texts(), c.saved ? QStringList() : QStringList{"第[1]行的商品库存不足"}) << c.change;
    EXPECT_EQ(stockAt(1), QString::fromLatin1(c.stockHere)) << c.change;
    // The other storehouse stays at 0 throughout, also after the refused move, so no part of that
    // save was kept.
    EXPECT_EQ(stockAt(other), "0") << c.change;
  }
}

// A product, code or unit name longer than its column would be stored cut and not found again,
// so every save would add another product: the save refuses it with the row and the limit.
TEST_F(BillNoWindowTest, ALineTextLongerThanItsColumnIsRefused) {
  const QString longest = QString(200, QChar(0x957F));  // "长" × 200: fits
  struct Case {
    // A pointer to member, because each case opens its own window and the columns belong to that
    // window.
    TqvGridColumn* Window::*column;
    QString text;
    QString message;
  } cases[] = {
      {&Window::R_FProductName, longest + QStringLiteral("品"), QStringLiteral("第[2]行的商品名称超过200个字符,请修改")},
      {&Window::R_FProductNo, QString(101, QLatin1Char('9')), QStringLiteral("第[2]行的商品编码超过100个字符,请修改")},
      {&Window::R_FUnitName, QString(201, QChar(0x7BB1)), QStringLiteral("第[2]行的单位名称超过200个字符,请修改")},
  };
  // The counts are taken before the saves. Both lines of each case name new products, so a save
  // that created products before testing the lengths would raise them.
  const int products = Value(QStringLiteral("select count(*) from t_comProducts")).toInt();
  const int units = Value(QStringLiteral("select count(*) from t_comUnit")).toInt();
  for (const Case& c : cases) {
    auto w = open();
    line(*w, 0, QStringLiteral("新长名商品"), QStringLiteral("1"), QStringLiteral("1"));
    line(*w, 1, QStringLiteral("新长名商品二"), QStringLiteral("1"), QStringLiteral("1"));
    // The long text goes into the second line, index 1, and the message counts lines from 1.
    w->FDC->SetValues(1, ((*w).*c.column)->Index(), c.text);
    dialogs.Clear();
    w->actSave->trigger();
    EXPECT_FALSE(w->FSaveIsFinish);
    EXPECT_EQ(dialogs.Texts(), QStringList{c.message});
  }
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_comProducts")).toInt(), products);
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_comUnit")).toInt(), units);
  // Nor can the find-or-add store one cut.
  int unit = 0;
  // A result of 0 means that no record was found or added. This guards callers that reach the
  // function without the document's own test.
  EXPECT_EQ(GetOrAddProduct(QString(), longest + QStringLiteral("品"), QString(), unit), 0);
  EXPECT_EQ(GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"),
                            .value = QString(201, QChar(0x7BB1))}),
            0);

  // A name that just fits is stored whole, once, however often it is saved.
  auto w = open();
  // At exactly 200 characters the name is accepted. The second save must find the product that the
  // first one created, which works only if the name was stored uncut.
  line(*w, 0, longest, QStringLiteral("1"), QStringLiteral("1"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.LastText().toStdString();
  w->SetModified();
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.LastText().toStdString();
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_comProducts where FName = :n"), {{"n", longest}}).toInt(), 1);
}

TEST_F(BillNoWindowTest, AFailingStaleLineDeleteRollsTheSaveBack) {
  const int product = AddProduct(QStringLiteral("留存商品"), false);
  auto w = open();
  w->edt_FStorehouseName->SetText(QStringLiteral("总仓"));
  line(*w, 0, QStringLiteral("留存商品"), QStringLiteral("1"), QStringLiteral("1"));
  line(*w, 1, QStringLiteral("留存商品"), QStringLiteral("2"), QStringLiteral("1"));
  w->FDC->SetValues(1, w->R_FNote->Index(), QStringLiteral("不可删除"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(stock(product), QStringLiteral("3/3"));

  // Two changes go into one save: the first line's new quantity and the removal of the second
  // line, whose delete the trigger refuses.
  w->FDC->SetValues(0, w->R_FNumber->Index(), QVariant::fromValue(TqvDecimal(5)));
  w->GTVList->SetFocusedRecordIndex(1);
  w->actDeleteRecordExecute();
  dialogs.Clear();
  w->actSave->trigger();
  EXPECT_FALSE(w->FSaveIsFinish);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("保存明细数据失败")});
  // Both lines are back as they were stored, 1 and 2, so the update to 5 was undone together with
  // the failed delete, and the stock is still 3.
  EXPECT_EQ(Rows(QStringLiteral("select FNumber from t_LossGainList where FFormID = :id order by FSID"), {{"id", w->FBillID}}),
            QStringList({"1", "2"}));
  EXPECT_EQ(stock(product), QStringLiteral("3/3"));
  QFile log(LogFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("[报溢单] 保存明细失败：")));
}

TEST_F(BillNoWindowTest, SaveAndNewStartsANewDocumentOnlyAfterACommit) {
  AddProduct(QStringLiteral("连续商品"), false);
  auto w = open();
  line(*w, 0, QStringLiteral("连续商品"), QStringLiteral("1"), QStringLiteral("1"));
  const QString first = w->edt_FBillNo->text();
  // After the commit the window turns into a new document: id 0, status 1, empty lines and a fresh
  // number proposal.
  w->actSaveAndInsertExecute();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(w->FBillID, 0);
  EXPECT_EQ(w->FBillStatusID, 1);
  EXPECT_TRUE(w->FDC->Values(0, w->R_FProductName->Index()).isNull());
  EXPECT_NE(w->edt_FBillNo->text(), first);
  EXPECT_EQ(w->edt_FBillNo->text(), w->InitBillNo());

  // A refused save keeps the document.
  line(*w, 0, QStringLiteral("连续商品"), QStringLiteral("1"), QStringLiteral("1"));
  // Four years away makes the save ask about the date, and the scripted No refuses it before the
  // commit.
  w->edt_FBillDate->SetDate(QDate::currentDate().addYears(4));
  dialogs.Answer(mrNo);
  w->actSaveAndInsertExecute();
  EXPECT_FALSE(w->FSaveIsFinish);
  // The line is still there, because the emptying depends on the save having finished and not on
  // its having been tried.
  EXPECT_EQ(w->FDC->Values(0, w->R_FProductName->Index()).toString(), QStringLiteral("连续商品"));
}
