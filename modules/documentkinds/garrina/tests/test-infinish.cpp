// The finished-goods receipt through the real module library and the core's window: the amount
// payable and the rounding-off amount, the settlement account, the refusal of a payment without
// an account, and checking with every effect, each failing step rolling the check back.
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDescribedDocumentSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_InFinish.h"
#include "qvFBaseForm_BillList.h"
#include "qvModuleUnderTest.h"
#include "qvUpdateData.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

using namespace qvTestKit;

namespace {
QVariant d(const char* text) { return QVariant::fromValue(TqvDecimal::fromString(text)); }
}  // namespace

// Runs receipts against the database: receipt() saves a document linked to a task, figures()
// condenses what a check changes into one string, and the tests compare that string before and
// after. Failures are provoked by triggers that react only to marked rows.
class InFinishTest : public TqvDescribedDocumentSuite {
protected:
  // Each effect of a check can be made to fail by a marked row.
  static void SetUpTestSuite() {
    // The base set-up goes first because the triggers are created through DM(); without a data
    // module there is nothing to create them on.
    TqvDescribedDocumentSuite::SetUpTestSuite();
    if (!DM()) return;
    // The marks are the task note 失败, the product 坏库存, storehouse id 99 and the clients 坏付款 and
    // 坏总额. The stock and client triggers also compare old and new values, so an update that leaves
    // those figures alone passes. MySQL commits implicitly on create trigger, which is why this is
    // done once for the suite and not among rows a test wants rolled back.
    const char* triggers[] = {
        "create trigger qv_fail_task before update on t_ProTaskForm for each row begin if old.FNote = '失败' then "
        "signal sqlstate '45000' set message_text = 'task'; end if; end",
        "create trigger qv_fail_stock before update on t_comProducts for each row begin if old.FName = '坏库存' "
        "and new.FCurStock <> old.FCurStock then "
        "signal sqlstate '45000' set message_text = 'stock'; end if; end",
        "create trigger qv_fail_balance before insert on t_Balance for each row begin if new.FStorehouseID = 99 then "
        "signal sqlstate '45000' set message_text = 'balance'; end if; end",
        "create trigger qv_fail_client before update on t_comClient for each row begin if old.FName = '坏付款' and "
        "new.FPayAmount <> old.FPayAmount then signal sqlstate '45000' set message_text = 'paid'; end if; if "
        "old.FName = '坏总额' and new.FTotalAmount <> old.FTotalAmount then signal sqlstate '45000' set "
        "message_text = 'total'; end if; end",
    };
    for (const char* sql : triggers) {
      TqvQuery q(DM()->UniConnection1);
      q.SetSQL(QString::fromUtf8(sql));
      q.ExecSQL();
    }
  }

  std::unique_ptr<TFBaseForm_BillBase_BillNo_InFinish> open() { return Open<TFBaseForm_BillBase_BillNo_InFinish>(); }
  // Product and unit are put straight into the grid, while quantity and price go through
  // ValidateCell so that the window's rules work out the amount. The product must come first: the
  // total skips a line without one.
  static void line(TFBaseForm_BillBase_BillNo& w, int row, const QString& product, const char* quantity,
                   const char* price) {
    w.FDC->SetValues(row, w.R_FProductName->Index(), product);
    w.FDC->SetValues(row, w.R_FUnitName->Index(), QStringLiteral("个"));
    w.ValidateCell(w.LineColumn(QStringLiteral("FNumber")), row, d(quantity));
    w.ValidateCell(w.LineColumn(QStringLiteral("FPrice")), row, d(price));
  }
  // Starts with 1 of 10 finished, so a check that adds 4 must show 5 and an uncheck must come back
  // to 1, not 0.
  static int task(const QString& note = QString()) {
    return InsertRow(QStringLiteral("t_ProTaskForm"), {{"FID", NextId("t_ProTaskForm")}, {"FBillNo", "RWD-T"},
                                                       {"FNumber", 10}, {"FFinishNumber", 1}, {"FIsChecked", 1},
                                                       {"FNote", note}, {"FTypeID", TypeRowOf(3049)}});
  }
  // A receipt of 4 × 5 of the product from the task, storehouse and processing unit named.
  std::unique_ptr<TFBaseForm_BillBase_BillNo_InFinish> receipt(const QString& product, int taskID,
                                                               const QString& store, const QString& unit) {
    auto w = open();
    w->SetHeaderText(QStringLiteral("FStorehouseName"), store);
    w->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("装配车间"));
    w->SetHeaderText(QStringLiteral("FClientName"), unit);
    // Paying 8 of the 20 makes paid, total and unpaid three different figures (8, 20, 12), so a
    // mix-up between them shows.
    w->SetHeaderText(QStringLiteral("FPayAmount"), QStringLiteral("8"));
    w->SetHeaderText(QStringLiteral("FCashName"), QStringLiteral("现金"));
    line(*w, 0, product, "4", "5");
    // The task is linked by hand instead of through FillFromTasks, which would bring the task's
    // own open quantity and price in place of 4 and 5.
    w->FDC->SetValues(0, w->LineColumn(QStringLiteral("FFromBillID"))->Index(), QString::number(taskID));
    w->SetModified();
    w->actSave->trigger();
    EXPECT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
    return w;
  }
  // The parts are, in order: finished quantity of the task, stock of the product, its summed
  // balance, paid/total/unpaid of the unit, the balance of account 1 and the number of
  // t_billcalflag rows. Adding 0e0 turns decimals into floating point, so 5.0000 reads as 5.
  // concat_ws leaves out nulls, so a unit without a row shortens the string instead of emptying
  // it.
  static QString figures(int product, int taskID, const QString& unit) {
    return Rows(QStringLiteral("select concat_ws('|', (select FFinishNumber + 0e0 from t_ProTaskForm where FID = :t), "
                               "(select FCurStock + 0e0 from t_comProducts where FID = :p), (select IfNull(sum(FNumber), "
                               "0) + 0e0 from t_Balance where FProductID = :p), (select concat_ws('/', FPayAmount + 0e0, "
                               "FTotalAmount + 0e0, FUnPayAmount + 0e0) from t_comClient where FName = :u), (select "
                               "FBalance + 0e0 from t_comCash where FID = 1), (select count(*) from t_billcalflag where "
                               "FProductID = :p))"),
                {{"t", taskID}, {"p", product}, {"u", unit}})
        .join(QString());
  }
};

// Goes through the loaded library rather than the class itself, so the export, the service and the
// window table are exercised together.
TEST_F(InFinishTest, TheModuleLibraryOpensTheReceiptWithTheSystemAccount) {
  TqvModuleUnderTest module;
  QString error;
  ASSERT_TRUE(module.Load(QStringLiteral("Garrina.dll"), error)) << error.toStdString();
  // A QPointer turns null when its widget is destroyed, which is how the end of the test knows
  // that closing really deleted the window.
  QPointer<QWidget> window = module.Open(shell, 3090, "TFBaseForm_BillBase_BillNo_InFinish");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("完工入库单"));
  auto* account = window->findChild<QComboBox*>(QStringLiteral("edt_FCashName"));
  ASSERT_NE(account, nullptr);
  // Nothing was chosen here; the name comes from the default that actFormShowExecute sets.
  EXPECT_EQ(account->currentText(), QStringLiteral("现金"));
  EXPECT_TRUE(module.Close(shell, 3090));
  EXPECT_TRUE(window.isNull());
}

// The list serves any document type, so the caption and the class of the new document show that
// type 3090 was passed along.
TEST_F(InFinishTest, TheModuleListOpensAndStartsANewReceipt) {
  TqvModuleUnderTest module;
  QString error;
  ASSERT_TRUE(module.Load(QStringLiteral("Garrina.dll"), error)) << error.toStdString();
  QPointer<QWidget> list = module.OpenList(shell, 3090);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), QStringLiteral("完工入库单列表"));
  QPointer<QWidget> document = module.AddFromList(shell, list, 3090, "TFBaseForm_BillBase_BillNo_InFinish");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->windowTitle(), QStringLiteral("完工入库单"));
  EXPECT_TRUE(module.Close(shell, 3090));
  EXPECT_EQ(module.List(shell, 1020, 3090), 0);
  // Carries out pending deleteLater calls; no event loop runs here to do it, and the list pointer
  // could still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(list.isNull());
}

// Follows one total through line entry, rounding-off, a typed amount and a blanked rounding-off,
// each step building on the one before.
TEST_F(InFinishTest, TheAmountPayableIsTheSumLessTheRoundingOff) {
  AddProduct(QStringLiteral("成品一"), false);
  auto w = open();
  EXPECT_TRUE(w->HeaderText(QStringLiteral("FAmount")).isEmpty());
  line(*w, 0, QStringLiteral("成品一"), "2", "10");
  line(*w, 1, QStringLiteral("成品一"), "1", "12.5");
  // 2 × 10 plus 1 × 12.5.
  EXPECT_EQ(w->HeaderNumber(QStringLiteral("FAmount")), TqvDecimal::fromString("32.5"));
  w->SetHeaderText(QStringLiteral("FDiscountAmount"), QStringLiteral("5"));
  EXPECT_EQ(w->HeaderNumber(QStringLiteral("FAmount")), TqvDecimal::fromString("27.5"));
  // An amount typed: the price follows and the sum takes the typed amount.
  w->ValidateCell(w->LineColumn(QStringLiteral("FAmount")), 1, d("15"));
  // The line's quantity is 1, so an amount of 15 gives a price of 15, and the total becomes 20 +
  // 15 - 5 = 30.
  EXPECT_EQ(TqvDecimal::fromVariant(w->Cell(1, QStringLiteral("FPrice"))), TqvDecimal(15));
  EXPECT_EQ(w->HeaderNumber(QStringLiteral("FAmount")), TqvDecimal(30));
  // Blanking the box must write a 0 back and raise the total by the 5 no longer deducted, to 35.
  w->SetHeaderText(QStringLiteral("FDiscountAmount"), QString());
  EXPECT_EQ(w->HeaderText(QStringLiteral("FDiscountAmount")), QStringLiteral("0"));
  EXPECT_EQ(w->HeaderNumber(QStringLiteral("FAmount")), TqvDecimal(35));
}

// Covers both refusals with one document: first the header test at save, then the stored-row test
// at check.
TEST_F(InFinishTest, APaymentNeedsAnAccountAtSaveAndAtCheck) {
  AddProduct(QStringLiteral("成品二"), false);
  auto w = open();
  w->SetHeaderText(QStringLiteral("FStorehouseName"), QStringLiteral("总仓"));
  w->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("装配车间"));
  // The window opens with the system account filled in, so it has to be cleared to reach the
  // refusal.
  w->SetHeaderText(QStringLiteral("FCashName"), QString());
  line(*w, 0, QStringLiteral("成品二"), "1", "3");
  w->SetHeaderText(QStringLiteral("FPayAmount"), QStringLiteral("3"));
  w->actSave->trigger();
  EXPECT_FALSE(w->FSaveIsFinish);
  EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("付款金额不为零时必须选择结算帐户")}));

  // Without a payment a blank account stores 0; stored older data with a payment is refused at check.
  w->SetHeaderText(QStringLiteral("FPayAmount"), QStringLiteral("0"));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish);
  EXPECT_EQ(Value(QStringLiteral("select FCashID from t_infinishform where FID = :id"), {{"id", w->FBillID}}).toInt(), 0);
  // Changes the row behind the open window, whose header still shows a payment of 0; the refusal
  // below can therefore only come from reading the stored row.
  Exec(QStringLiteral("update t_infinishform set FPayAmount = 3 where FID = :id"), {{"id", w->FBillID}});
  // Drops the message of the refused save, which has the same text and would otherwise hide a
  // missing second one.
  dialogs.Clear();
  w->actCheckedExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("付款金额不为零时必须选择结算帐户")}));
  EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_infinishform where FID = :id"), {{"id", w->FBillID}}).toInt(), 0);
}

// The window's own test guards only its own button, so the update routine is called here directly
// and then through the list; both must refuse and leave the figures as they were.
TEST_F(InFinishTest, EveryCheckRefusesAStoredPaymentWithoutAccount) {
  const int product = AddProduct(QStringLiteral("成品十"), false);
  const int taskID = task();
  auto w = receipt(QStringLiteral("成品十"), taskID, QStringLiteral("总仓"), QStringLiteral("外协十"));
  // Stored without its account (older data): the window's own test is not there to stop it.
  Exec(QStringLiteral("update t_infinishform set FCashID = 0 where FID = :id"), {{"id", w->FBillID}});
  // Taken after the save, so it holds what the save itself wrote and a difference later can only
  // come from the check.
  const QString before = figures(product, taskID, QStringLiteral("外协十"));
  {
    // The refused update runs in a transaction of its own that is rolled back, so the list below
    // starts from the same rows.
    TqvTransaction guard(*DM()->UniConnection1);
    int code = 0;
    EXPECT_FALSE(UpdateDataOnCheck(3090, w->FBillID, QStringLiteral("t_infinishform"), code));
    EXPECT_EQ(code, 10);
    guard.rollback();
  }
  EXPECT_EQ(figures(product, taskID, QStringLiteral("外协十")), before);

  // The list's 审核 takes the same path.
  TFBaseForm_BillList list(nullptr, shell.SheelHandle());
  // The list is built without the shell's help, so its type and the shell's handle are set by hand
  // before it is shown.
  list.FBillTypeID = 3090;
  list.FMainHandle = shell.MainHandle();
  shell.show();
  list.show();
  TqvGridDataController* rows = list.GTVList->DataController();
  // The row is found by document id, since the receipt's position in the list is not fixed; -1
  // stays if it is missing and the assertion stops the test before the index is used.
  int row = -1;
  for (int r = 0; r < rows->RecordCount(); ++r)
    if (rows->Value(r, "FID").toInt() == w->FBillID) row = r;
  ASSERT_GE(row, 0);
  list.GTVList->SetFocusedRecordIndex(row);
  dialogs.Clear();
  list.act_CheckExecute();
  // The number at the end is the code 10 that the direct call returned above.
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("审核更新数据失败10"));
  EXPECT_EQ(figures(product, taskID, QStringLiteral("外协十")), before);
  EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_infinishform where FID = :id"), {{"id", w->FBillID}}).toInt(), 0);
}

// Checks the booked figures, the locked header boxes while checked, and the way back.
TEST_F(InFinishTest, CheckingBooksEveryEffectAndUncheckingRestoresThem) {
  const int product = AddProduct(QStringLiteral("成品三"), false);
  const int taskID = task();
  auto w = receipt(QStringLiteral("成品三"), taskID, QStringLiteral("总仓"), QStringLiteral("新外协厂"));
  // No client row is inserted by this test: saving the receipt creates the processing unit from
  // the typed name, with type 2.
  EXPECT_EQ(Value(QStringLiteral("select Ftype from t_comClient where FName = '新外协厂'")).toInt(), 2);
  w->actCheckedExecute();
  ASSERT_EQ(Value(QStringLiteral("select FIsChecked from t_infinishform where FID = :id"), {{"id", w->FBillID}}).toInt(), 1)
      << dialogs.Texts().join('|').toStdString();
  // The task goes from 1 to 5 finished, stock and balance to 4, the unit to 8 paid of 20 with 12
  // open, and the account down by 8.
  EXPECT_EQ(figures(product, taskID, QStringLiteral("新外协厂")), QStringLiteral("5|4|4|8/20/12|-8|1"));
  // The balance must sit in storehouse 1, which the sum in figures() would not tell.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_Balance where FProductID = :p and FStorehouseID = 1"),
                  {{"p", product}}).toInt(), 1);
  // Checked, the rounding-off and the payment are read-only and look it: typed keys change nothing.
  const auto box = [&](const char* column) { return qobject_cast<QLineEdit*>(w->HeaderBox(QString::fromLatin1(column))); };
  // Read-only alone is not enough; the box must also take the window's background colour so that
  // the user sees it is locked.
  const auto looksReadOnly = [&](QLineEdit* line) {
    return line->isReadOnly() && line->palette().color(QPalette::Base) == line->palette().color(QPalette::Window);
  };
  for (const char* column : {"FDiscountAmount", "FPayAmount"}) {
    QLineEdit* line = box(column);
    ASSERT_NE(line, nullptr) << column;
    EXPECT_TRUE(looksReadOnly(line)) << column;
    const QString before = line->text();
    QKeyEvent nine(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    // The key is sent straight to the box, so the result does not depend on which widget has the
    // focus.
    QCoreApplication::sendEvent(line, &nine);
    EXPECT_EQ(line->text(), before) << column;
  }
  w->actUnCheckedExecute();
  // The amounts return to their start, the task to its 1, while the t_billcalflag row stays and
  // the last part remains 1.
  EXPECT_EQ(figures(product, taskID, QStringLiteral("新外协厂")), QStringLiteral("1|0|0|0/0/0|0|1"));
  for (const char* column : {"FDiscountAmount", "FPayAmount"}) {
    EXPECT_FALSE(box(column)->isReadOnly()) << column;
    EXPECT_FALSE(looksReadOnly(box(column))) << column;
  }
}

// Each case sets off a single trigger and expects the code of that step, with all the figures
// unchanged, including those of steps that ran before it.
TEST_F(InFinishTest, EachFailingStepGivesItsCodeAndRollsTheCheckBack) {
  struct Case {
    const char* product;
    const char* taskNote;
    const char* store;
    const char* unit;
    int code;
  };
  // In order: the task update gives 15, the stock 3, the balance 4, the unit's paid amount 11 and
  // its total 12. Product names differ from case to case.
  const Case cases[] = {
      {"成品四", "失败", "总仓", "外协一", 15}, {"坏库存", "", "总仓", "外协二", 3},
      {"成品五", "", "坏仓库", "外协三", 4},    {"成品六", "", "总仓", "坏付款", 11},
      {"成品七", "", "总仓", "坏总额", 12},
  };
  for (const Case& c : cases) {
    // Starts each case from fresh rows; storehouse 99 is inserted again in every pass.
    RestartCase();
    dialogs.Clear();
    const int product = AddProduct(QString::fromUtf8(c.product), false);
    InsertRow(QStringLiteral("t_comStorehouse"), {{"FID", 99}, {"FName", "坏仓库"}});
    const int taskID = task(QString::fromUtf8(c.taskNote));
    const QString unit = QString::fromUtf8(c.unit);
    auto w = receipt(QString::fromUtf8(c.product), taskID, QString::fromUtf8(c.store), unit);
    const QString before = figures(product, taskID, unit);
    // Leaves only the check's messages, so the comparison below also proves that the failure is
    // reported once.
    dialogs.Clear();
    w->actCheckedExecute();
    EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("审核更新数据失败%1").arg(c.code)})) << c.code;
    EXPECT_EQ(figures(product, taskID, unit), before) << c.code;
    EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_infinishform where FID = :id"), {{"id", w->FBillID}}).toInt(), 0);
  }
}

// Uses one task partly finished and one without a finished quantity or price, to cover both the
// subtraction and the missing values.
TEST_F(InFinishTest, PickedTasksAreWrittenFromTheFocusedRowWithTheirUnfinishedQuantities) {
  const int product = AddProduct(QStringLiteral("成品八"), false);
  const int first = InsertRow(QStringLiteral("t_ProTaskForm"),
                              {{"FID", NextId("t_ProTaskForm")}, {"FBillNo", "RWD-A"}, {"FProductID", product},
                               {"FUnitID", 1}, {"FNumber", 10}, {"FFinishNumber", 4}, {"FPrice", 2},
                               {"FFormDefined1", "甲"}, {"FIsChecked", 1}});
  const int second = InsertRow(QStringLiteral("t_ProTaskForm"),
                               {{"FID", NextId("t_ProTaskForm")}, {"FBillNo", "RWD-B"}, {"FProductID", product},
                                {"FUnitID", 1}, {"FNumber", 3}, {"FIsChecked", 1}});
  auto w = open();
  // Starting at index 19, two tasks take rows 19 and 20, which makes 21 records.
  w->GTVList->SetFocusedRecordIndex(19);
  // The third key is not a whole number and must be dropped, so exactly the two named tasks are
  // taken.
  ASSERT_TRUE(w->FillFromTasks(QStringLiteral("%1,%2,x) or (1=1").arg(first).arg(second)));
  EXPECT_EQ(w->FDC->RecordCount(), 21);
  EXPECT_EQ(w->Cell(19, QStringLiteral("FProductName")).toString(), QStringLiteral("成品八"));
  // 10 ordered less 4 finished is 6, and 6 × 2 gives the amount 12.
  EXPECT_EQ(TqvDecimal::fromVariant(w->Cell(19, QStringLiteral("FNumber"))), TqvDecimal(6));
  EXPECT_EQ(TqvDecimal::fromVariant(w->Cell(19, QStringLiteral("FAmount"))), TqvDecimal(12));
  EXPECT_EQ(w->Cell(19, QStringLiteral("FFromBillID")).toInt(), first);
  EXPECT_EQ(w->Cell(19, QStringLiteral("FListDefined1")).toString(), QStringLiteral("甲"));
  EXPECT_EQ(TqvDecimal::fromVariant(w->Cell(20, QStringLiteral("FNumber"))), TqvDecimal(3));
  EXPECT_EQ(w->Cell(20, QStringLiteral("FFromBillNo")).toString(), QStringLiteral("RWD-B"));
  // The second task was given no price and adds nothing, so the total is the first line's 12.
  EXPECT_EQ(w->HeaderNumber(QStringLiteral("FAmount")), TqvDecimal(12));
  EXPECT_TRUE(w->FSave);
}

using PickingReceipt = TqvAnsweredPicks<TFBaseForm_BillBase_BillNo_InFinish>;

// The picking window is replaced by a prepared answer, and the request it would have received is
// recorded in asked.
TEST_F(InFinishTest, ThePickButtonAsksForTasksOfTheHeaderDepartmentAndTakesThem) {
  const int product = AddProduct(QStringLiteral("按钮成品"), false);
  const int dept = InsertRow(QStringLiteral("t_comdepartment"), {{"FID", NextId("t_comdepartment")}, {"FName", "按钮车间"}});
  const int taskID = InsertRow(QStringLiteral("t_ProTaskForm"),
                               {{"FID", NextId("t_ProTaskForm")}, {"FBillNo", "RWD-K"}, {"FProductID", product},
                                {"FUnitID", 1}, {"FNumber", 5}, {"FIsChecked", 1}, {"FDeptID", dept}});
  auto w = Open<PickingReceipt>();
  w->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("按钮车间"));
  // Must be set before the click, which asks and takes the answer in one go.
  w->answer = QString::number(taskID);
  w->btn_PickSource->click();
  // The middle part is the department's id, so the name typed in the header has to be resolved
  // before the request is made.
  EXPECT_EQ(w->asked, QStringList({QStringLiteral("3058/%1/1").arg(dept)}));
  EXPECT_EQ(w->Cell(0, QStringLiteral("FProductName")).toString(), QStringLiteral("按钮成品"));
  EXPECT_EQ(TqvDecimal::fromVariant(w->Cell(0, QStringLiteral("FNumber"))), TqvDecimal(5));
}

// Laid out in a tab page as the shell hosts it: the storehouse and the manager as wide as the
// department, the memo a few lines high, and in a page shorter than the window needs no header
// box drawn over another (the window is cut off below).
TEST_F(InFinishTest, TheHeaderBoxesKeepTheirPlaceInLargeAndShortPages) {
  QWidget page;
  page.resize(1100, 650);
  // Declared after the page and so destroyed before it, which keeps the host alive for as long as
  // the window sits in it.
  auto w = std::make_unique<TFBaseForm_BillBase_BillNo_InFinish>(nullptr, qvWindowHandle(&page));
  page.show();
  w->show();
  // Lets the pending show and resize events reach the layout; sizes read earlier would not be the
  // final ones.
  QCoreApplication::processEvents();
  const QStringList boxes{QStringLiteral("FStorehouseName"), QStringLiteral("FDeptName"), QStringLiteral("FClientName"),
                          QStringLiteral("FManager"), QStringLiteral("FNote")};
  auto box = [&](const QString& column) { return w->findChild<QWidget*>(QStringLiteral("edt_") + column); };
  for (const QString& column : boxes) ASSERT_NE(box(column), nullptr) << column.toStdString();
  EXPECT_GE(box(QStringLiteral("FStorehouseName"))->width(), 150);
  // Multiplying both sides avoids integer division: the box must be wider than four fifths of the
  // department box, so beside one of 200 it needs more than 160.
  for (const char* column : {"FStorehouseName", "FManager", "FClientName"})
    EXPECT_GT(box(QString::fromLatin1(column))->width() * 5, box(QStringLiteral("FDeptName"))->width() * 4) << column;
  EXPECT_LE(box(QStringLiteral("FNote"))->height(), 60);

  page.resize(1100, 320);
  QCoreApplication::processEvents();
  // Compares every box with every other; a box is not held against itself, since it would overlap.
  for (const QString& a : boxes)
    for (const QString& b : boxes) {
      if (a == b) continue;
      // Positions are mapped to the window because a widget's own position is relative to its
      // parent, and boxes with different parents could not be compared.
      const QRect ra(box(a)->mapTo(w.get(), QPoint(0, 0)), box(a)->size());
      const QRect rb(box(b)->mapTo(w.get(), QPoint(0, 0)), box(b)->size());
      EXPECT_FALSE(ra.intersects(rb)) << a.toStdString() << " over " << b.toStdString();
    }
  // Boxes must not avoid overlapping by being squashed: each keeps its minimum height, or its
  // maximum where that is smaller.
  for (const QString& column : boxes)
    EXPECT_GE(box(column)->height(), qMin(box(column)->minimumSizeHint().height(), box(column)->maximumHeight()))
        << column.toStdString();
}
