// The document entry base form on the gain/loss test window: new and stored documents, loading
// by name, the required-field and line checks, the button editor's exit rules, keys, the
// requests to the shell, picked names, paper style and grid layout.
#include "windows/qvCopyData.h"
#include "values/qvDateUtils.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridLayout.h"
#include "controls/qvGridView.h"
#include "windows/qvHelp.h"
#include "qvBookBuilder.h"
#include "qvDialogScript.h"
#include "qvDMBase.h"
#include "qvFBaseForm_BillBase_LossGainTest.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"
#include "windows/qvFBaseForm_SetDefined.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {
// A test window that counts what reaches its overridable handlers.
class CountingWindow : public TFBaseForm_BillBase_LossGainTest {
public:
  using TFBaseForm_BillBase_LossGainTest::TFBaseForm_BillBase_LossGainTest;
  // Both counters start at zero with each window, so a test can compare them with the exact number
  // of keys or edits it sent.
  int saveAndInsertCalls = 0;
  int editValueChangedCalls = 0;
  // Does not call the base action: the key tests need to know that the shortcut arrived, without a
  // real save and its checks running.
  void actSaveAndInsertExecute() override { ++saveAndInsertCalls; }
  // Refuses a negative quantity.
  void GTVListValidate(TqvGridColumn* column, int, QVariant& value, QString& errorText, bool& error) override {
    // Judges the value by its text, so "-1" is refused and "5" passes. Other columns and accepted
    // values leave error and errorText as the caller set them.
    if (column == R_FNumber && value.toString().startsWith(QLatin1Char('-'))) {
      error = true;
      errorText = QStringLiteral("数量不能为负");
    }
  }
  // Counts first and then hands on to the base handler, so the window still reacts to the edit as
  // usual; the first test relies on that when it expects FSave and the save buttons to change.
  void GTVListEditValueChanged(int record, TqvGridColumn* column) override {
    ++editValueChangedCalls;
    TFBaseForm_BillBase_LossGainTest::GTVListEditValueChanged(record, column);
  }
};

// A document whose header query lacks a column the window's editors need.
class MisconfiguredWindow : public TFBaseForm_BillBase_LossGainTest {
public:
  using TFBaseForm_BillBase_LossGainTest::TFBaseForm_BillBase_LossGainTest;
  // Must be filled before show(), because the header query is built and run while the window is
  // being shown.
  QString sql;
  void SetBillSQL() override {
    // The base call comes first so that nothing it assigns to FSQLForm can replace the test's own
    // header query; whatever else it sets up stays in force.
    TFBaseForm_BillBase_LossGainTest::SetBillSQL();
    FSQLForm = sql;
  }
};
}  // namespace

// Fixture for the whole form. The rows seeded in SetUpTestSuite are shared by all tests of the
// suite, so a test that alters a shared row puts it back, while the shell and the dialog record
// belong to a single test.
class BillBaseTest : public TqvDatabaseSuite {
protected:
  // Documents: 501 with 22 lines, 502 with 2 lines and no date, 503 checked with a voucher (id 77).
  static void SetUpTestSuite() {
    TqvDatabaseSuite::SetUpTestSuite();
    // Without a data module there is no connection to seed through, and the book builder below
    // would dereference null.
    if (!DM()) return;
    TqvBookBuilder book(*DM()->UniConnection1);
    for (int i = 1; i <= 22; ++i)
      book.Product(QStringLiteral("商品%1").arg(i), 1, TqvSeed{i, QStringLiteral("P%1").arg(i), QString()});
    // The header amount 123.45 deliberately differs from the sum of the lines (1.5 * 253 = 379.5),
    // so a test that reads 123.45 knows it came from the header row. Document 502 has storehouse 0
    // and a null date for the empty-field cases.
    SqlExec(QStringLiteral("insert into t_LossGainForm (FID, FTypeID, FBillNo, FBillDate, FBillerID, FStorehouseID, "
                           "FAmount, FNote, FBillTypeID) values (501, 15, 'BYD-501', '2026-03-05', 1, 1, 123.45, "
                           "'两行\n说明', 1), (502, 15, 'BYD-502', null, 1, 0, 0, '', 1)"));
    SqlExec(QStringLiteral("insert into t_LossGainForm (FID, FTypeID, FBillNo, FBillDate, FIsChecked, "
                           "FIsCreateVoucher, FVoucherID, FBillTypeID) values (503, 15, 'BYD-503', '2026-03-06', 1, 1, "
                           "77, 1)"));
    // %2 stands for the line number wherever it occurs: as line number, product, quantity and
    // factor of the amount. For i = 22 the row gets id 5022, quantity 22 and amount 22 * 1.5 = 33.
    for (int i = 1; i <= 22; ++i)
      SqlExec(QStringLiteral("insert into t_LossGainList (FID, FSID, FFormID, FProductID, FUnitID, FNumber, FPrice, "
                             "FAmount) values (%1, %2, 501, %2, 1, %2, 1.5, %2 * 1.5)")
                  .arg(5000 + i)
                  .arg(i));
    // Two lines leave most of the 20 laid-out rows of a window empty; they use products 3 and 4,
    // so a product name cannot be confused with the row number.
    SqlExec(QStringLiteral("insert into t_LossGainList (FID, FSID, FFormID, FProductID, FUnitID, FNumber, FPrice, "
                           "FAmount, FNote) values (6001, 1, 502, 3, 1, 2, 10, 20, '第一行'), (6002, 2, 502, 4, 1, 1, "
                           "5, 5, '')"));
  }

  // A new shell for each test means message counts start from zero and no handle is carried over
  // from an earlier test.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    shell = std::make_unique<TqvRecordingShell>();
  }

  // Opens a window of type W on a document. In these tests status 1 goes with a new document (id
  // 0) and status 2 with a stored one; status 3, view mode, is set later where needed. The caller
  // owns the window.
  template <class W = TFBaseForm_BillBase_LossGainTest>
  std::unique_ptr<W> open(int status, int billID, int billType = 3021) {
    auto w = std::make_unique<W>(billType);
    // Status, id and shell handle have to be in place before show(), since showing the window is
    // what loads the document and lays out the rows.
    w->FBillStatusID = status;
    w->FBillID = billID;
    w->FMainHandle = shell->MainHandle();
    w->show();
    return w;
  }

  // Declared in the fixture, so it outlives the windows a test holds in local variables and their
  // main handle stays valid until they are destroyed.
  std::unique_ptr<TqvRecordingShell> shell;
  // Collects the message texts shown during the test, so checks can ask how many appeared and what
  // the last one said.
  TqvDialogScript dialogs;
};

TEST_F(BillBaseTest, NewDocumentLaysOutNumberedEmptyRowsWithSaveDisabledUntilAChange) {
  // Two bill types with different row counts show that the number of empty rows follows S_LineEx
  // and is not fixed at 20.
  struct Case { int billType; int lineEx; int rows; } cases[] = {{3021, 20, 20}, {3005, 7, 7}};
  for (const Case& c : cases) {
    auto w = std::make_unique<CountingWindow>(c.billType);
    // Set before show() because the rows are laid out there; a later change would not alter the
    // rows this test counts.
    w->S_LineEx = c.lineEx;
    w->FBillStatusID = 1;
    w->FMainHandle = shell->MainHandle();
    w->show();
    ASSERT_EQ(w->FDC->RecordCount(), c.rows) << c.billType;
    for (int r = 0; r < c.rows; ++r) {
      EXPECT_EQ(w->FDC->Value(r, QStringLiteral("R_FSID")).toInt(), r + 1);
      EXPECT_TRUE(w->FDC->Value(r, QStringLiteral("R_FProductName")).isNull());
    }
    EXPECT_FALSE(w->advBtn_Save->isEnabled());
    EXPECT_FALSE(w->advBtn_SaveAndInsert->isEnabled());
    EXPECT_FALSE(w->FSave);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报溢单"));
    EXPECT_EQ(w->lblBillCaption->text(), QStringLiteral("报溢单"));
    // A grid edit reaches the (overridden) handler and enables saving.
    emit w->GTVList->EditValueChanged(0, w->R_FProductName);
    // Exactly one call: the signal is connected once, and the virtual call lands in the override
    // and not just in the base class.
    EXPECT_EQ(w->editValueChangedCalls, 1);
    EXPECT_TRUE(w->FSave);
    EXPECT_TRUE(w->advBtn_Save->isEnabled());
    EXPECT_TRUE(w->advBtn_SaveAndInsert->isEnabled());
    // The grid's validation reaches the window's member, after a column's own.
    int ownCalls = 0;
    // This handler is installed after the window was shown, so actFormShowExecute runs again to
    // let the window hook itself in behind it. One validation must then give ownCalls == 1, which
    // proves the column's own handler was neither lost nor doubled.
    w->R_FPrice->OnValidate = [&](int, QVariant&, QString&, bool&) { ++ownCalls; };
    w->actFormShowExecute();
    // "5" must leave error false and "-1" must set it; the expectation is derived from the first
    // character, the same test the override makes.
    for (const char* number : {"5", "-1"}) {
      QVariant value = QString::fromLatin1(number);
      QString text;
      bool error = false;
      w->R_FNumber->OnValidate(0, value, text, error);
      EXPECT_EQ(error, number[0] == '-') << number;
    }
    QVariant price = 1;
    QString text;
    bool error = false;
    w->R_FPrice->OnValidate(0, price, text, error);
    EXPECT_EQ(ownCalls, 1);
  }
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(BillBaseTest, StoredDocumentLoadsHeaderAndLinesByName) {
  auto w = open(2, 501);
  EXPECT_EQ(w->edt_FBillNo->text(), QStringLiteral("BYD-501"));
  EXPECT_EQ(w->edt_FBillDate->Date(), QDate(2026, 3, 5));
  EXPECT_EQ(w->edt_FStorehouseName->text(), QStringLiteral("总仓"));
  EXPECT_EQ(w->edt_FAmount->Value(), TqvDecimal::fromString(QStringLiteral("123.45")));
  EXPECT_EQ(w->edt_FNote->toPlainText(), QStringLiteral("两行\n说明"));
  EXPECT_EQ(w->edt_FBillerName->text(), QStringLiteral("系统管理员"));
  // 15 is the FTypeID stored in the header row, a different number from the window's own bill type
  // 3021.
  EXPECT_EQ(w->FBillTableTypeID, 15);
  // More lines than laid-out rows: one row appended per extra line.
  ASSERT_EQ(w->FDC->RecordCount(), 22);
  EXPECT_EQ(w->FDC->Value(21, QStringLiteral("R_FProductName")).toString(), QStringLiteral("商品22"));
  EXPECT_EQ(w->FDC->Value(21, QStringLiteral("R_FSID")).toInt(), 22);
  // Compared as decimals, so the result does not depend on how the driver types the column or how
  // many zeros it prints: 22 * 1.5 = 33.
  EXPECT_EQ(TqvDecimal::fromVariant(w->FDC->Value(21, QStringLiteral("R_FAmount"))), TqvDecimal::fromString("33"));
  // Loading fills editors and cells through code, and that must not count as a change by the user.
  EXPECT_FALSE(w->FSave);

  // Fewer lines: the other laid-out rows stay empty and numbered.
  auto few = open(2, 502);
  ASSERT_EQ(few->FDC->RecordCount(), 20);
  EXPECT_EQ(few->FDC->Value(0, QStringLiteral("R_FNote")).toString(), QStringLiteral("第一行"));
  EXPECT_EQ(few->FDC->Value(1, QStringLiteral("R_FProductName")).toString(), QStringLiteral("商品4"));
  EXPECT_TRUE(few->FDC->Value(2, QStringLiteral("R_FProductName")).isNull());
  EXPECT_EQ(few->FDC->Value(19, QStringLiteral("R_FSID")).toInt(), 20);
  // A date editor keeps what it shows when the stored date is null.
  few->edt_FBillDate->SetDate(QDate(2026, 4, 1));
  few->LoadFormData();
  EXPECT_EQ(few->edt_FBillDate->Date(), QDate(2026, 4, 1));
  EXPECT_EQ(few->edt_FBillNo->text(), QStringLiteral("BYD-502"));
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(BillBaseTest, HeaderQueryLackingANamedColumnRaisesOutOfTheShowAndIsShown) {
  // Each query leaves out a single needed column and keeps the others, so a failure can be put
  // down to that column alone.
  const QString queries[] = {
      // No FTypeID.
      QStringLiteral("select f.FBillNo, f.FBillDate, f.FAmount, f.FNote, f.FFormDefined1, f.FFormDefined2, "
                     "f.FFormDefined3, '' as FStorehouseName, '' as FBillerName from t_LossGainForm f where f.FID = 501"),
      // No column for edt_FStorehouseName.
      QStringLiteral("select f.FTypeID, f.FBillNo, f.FBillDate, f.FAmount, f.FNote, f.FFormDefined1, f.FFormDefined2, "
                     "f.FFormDefined3, '' as FBillerName from t_LossGainForm f where f.FID = 501"),
  };
  for (const QString& sql : queries) {
    dialogs.Clear();
    auto w = std::make_unique<MisconfiguredWindow>(3021);
    w->sql = sql;
    w->FBillStatusID = 2;
    w->FBillID = 501;
    w->show();
    // One dialog, not one per missing value: the exception ends the load at the first missing
    // column and is reported once.
    EXPECT_EQ(dialogs.Count(), 1) << sql.toStdString();
    // Stays 0 for the second query too, although that one does select FTypeID (15 for document
    // 501), so a failed load leaves no half-taken header type behind.
    EXPECT_EQ(w->FBillTableTypeID, 0);
  }
}

TEST_F(BillBaseTest, RequiredEditorsNeedAValueWhenTheirLabelExists) {
  auto w = std::make_unique<TFBaseForm_BillBase_LossGainTest>(3021);
  auto* client = new TqvButtonEdit;
  // Tag = 1 marks an editor as required. The label supplies the name used in the message:
  // "客户(必填)：" becomes "客户不能为空", without the bracketed hint and the colon.
  client->Tag = 1;
  w->AddHeaderEditor(client, QStringLiteral("FClientName"), QStringLiteral("客户(必填)："));
  auto* amount = new TqvCurrencyEdit;
  amount->Tag = 1;
  w->AddHeaderEditor(amount, QStringLiteral("FCheckAmount"), QStringLiteral("金额(必填)："));
  // Created directly under HeaderFields with just an object name, bypassing AddHeaderEditor, so no
  // label goes with it although its Tag says required.
  auto* unlabelled = new TqvTextEdit(w->HeaderFields);
  unlabelled->setObjectName(QStringLiteral("edt_FNoLabel"));
  unlabelled->Tag = 1;
  w->show();
  w->activateWindow();
  // Filled in so that an empty bill number cannot be what the check reports first.
  w->edt_FBillNo->setText(QStringLiteral("BYD-1"));

  EXPECT_FALSE(w->CheckFormFields());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("客户不能为空"));
  EXPECT_EQ(w->focusWidget(), client);

  client->setText(QStringLiteral("  "));  // blank after trimming
  EXPECT_FALSE(w->CheckFormFields());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("客户不能为空"));

  client->setText(QStringLiteral("客户甲"));
  // A currency editor always holds a number, so zero is what counts as empty here. The client now
  // has a value, which lets the check get as far as the amount.
  amount->SetValue(TqvDecimal(0));
  EXPECT_FALSE(w->CheckFormFields());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("金额不能为空"));
  EXPECT_EQ(w->focusWidget(), amount);

  // With a value the test passes; the required editor without a label is never checked.
  amount->SetValue(TqvDecimal(5));
  // Remembers the count so far, because the earlier refusals have already left dialogs in the
  // record; an unchanged count means the passing check was silent.
  const int shown = dialogs.Count();
  EXPECT_TRUE(w->CheckFormFields());
  EXPECT_EQ(dialogs.Count(), shown);
  EXPECT_TRUE(unlabelled->text().isEmpty());
}

TEST_F(BillBaseTest, LinesAreRequiredAndTheFirstCellIsFocused) {
  auto w = open(1, 0);
  EXPECT_FALSE(w->CheckListData());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("请输入单据商品明细,请检查"));
  EXPECT_EQ(w->GTVList->FocusedRecordIndex(), 0);
  EXPECT_EQ(w->GTVList->FocusedColumn(), w->R_FProductNo);

  // Filled in the fourth row with the three above left empty: one line anywhere is enough, it need
  // not be the first.
  w->FDC->SetValue(3, QStringLiteral("R_FProductName"), QStringLiteral("商品1"));
  w->FDC->SetValue(3, QStringLiteral("R_FNumber"), 2);
  dialogs.Clear();
  EXPECT_TRUE(w->CheckListData());
  EXPECT_EQ(dialogs.Count(), 0);

  // A window whose grid may stay empty.
  auto empty = open(1, 0);
  empty->GTVListIsNoNull = false;
  EXPECT_TRUE(empty->CheckListData());
}

TEST_F(BillBaseTest, ButtonEditorExitRules) {
  auto w = open(1, 0);
  // The editor carries a record next to its text: the hint holds the code, the first button's
  // caption the name and the second one's the id, which is why the cases below expect "01", 总仓 and
  // "1".
  TqvButtonEdit* e = w->edt_FStorehouseName;
  struct Case {
    const char* enterText;  // text when the focus enters
    const char* exitText;   // what the user leaves
    const char* text;       // text after the exit
    const char* hint;
    const char* first;      // first button's caption
    const char* second;     // second button's caption
  } cases[] = {
      {"01", "01", "总仓", "01", "总仓", "1"},         // unchanged: back to the display text
      {"01", " 01 ", "总仓", "01", "总仓", "1"},       // equal after trimming
      {"01", "新仓", "新仓", "01", "总仓", "1"},       // typed text stays
      {"01", "", "", "", "", "0"},                     // emptied: the record is cleared
      {"01", "   ", "", "", "", "0"},
  };
  for (const Case& c : cases) {
    // Restores the same record before each case, since the emptied cases clear it.
    e->SetRecord(1, QStringLiteral("01"), QStringLiteral("总仓"));
    e->setText(QString::fromUtf8(c.enterText));
    // Enter remembers the text and exit compares against it, so the two must come in pairs around
    // the change. With "01" on entry, " 01 " on exit counts as unchanged and the name 总仓 returns,
    // while 新仓 stays as typed with record 1 still behind it.
    w->ButtonEditEnter(e);
    e->setText(QString::fromUtf8(c.exitText));
    w->ButtonEditExit(e);
    EXPECT_EQ(e->text(), QString::fromUtf8(c.text)) << c.exitText;
    EXPECT_EQ(e->Hint(), QString::fromUtf8(c.hint)) << c.exitText;
    EXPECT_EQ(e->ButtonCaption(0), QString::fromUtf8(c.first)) << c.exitText;
    EXPECT_EQ(e->ButtonCaption(1), QString::fromUtf8(c.second)) << c.exitText;
  }
  // A double click picks through the first button, except in view mode.
  int clicks = 0;
  // Adds one for the first button and nothing for another, so a pick through the wrong button
  // would leave the count at 0.
  QObject::connect(e, &TqvButtonEdit::ButtonClick, [&](int index) { clicks += index == 0; });
  w->ButtonEditDblClick(e);
  EXPECT_EQ(clicks, 1);
  w->FBillStatusID = 3;
  w->ButtonEditDblClick(e);
  EXPECT_EQ(clicks, 1);
  w->FBillStatusID = 1;
  // A changed value marks the document changed; in view mode nothing does.
  w->FSave = false;
  // Entering with "01" and leaving with "02" is a change and sets FSave. The same sequence in view
  // mode, from "02" to "03", must leave it false; FSave is reset before each pass so the result
  // belongs to that pass.
  e->setText(QStringLiteral("01"));
  w->ButtonEditEnter(e);
  e->setText(QStringLiteral("02"));
  w->ButtonEditExit(e);
  EXPECT_TRUE(w->FSave);
  w->FSave = false;
  w->FBillStatusID = 3;
  w->ButtonEditEnter(e);
  e->setText(QStringLiteral("03"));
  w->ButtonEditExit(e);
  EXPECT_FALSE(w->FSave);
}

TEST_F(BillBaseTest, KeysRunTheirActionsOnlyWhileEnabledAndMessagesReachTheShell) {
  QList<QUrl> opened;
  // Replaces the process-wide help opener with one that records the address. It captures a local
  // list by reference, so it has to be removed again before the test ends.
  SetHelpOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  auto w = open<CountingWindow>(2, 502);
  // Sends the key straight to the window, without going through a focused control; the next test
  // covers that path.
  auto key = [&](int k, Qt::KeyboardModifiers m) {
    QKeyEvent e(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w.get(), &e);
  };
  // The same shortcut is sent twice with just the enabled state differing, so the count going from
  // 0 to 1 shows that the action's state decides.
  w->actSaveAndInsert->setEnabled(false);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w->saveAndInsertCalls, 0);
  w->actSaveAndInsert->setEnabled(true);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w->saveAndInsertCalls, 1);

  key(Qt::Key_A, Qt::ControlModifier);  // list: sent at once
  ASSERT_EQ(shell->MessagesOf(1037).size(), 1);
  EXPECT_EQ(shell->MessagesOf(1037).at(0).wParam, 3021);
  key(Qt::Key_Q, Qt::ControlModifier);  // close: posted
  EXPECT_TRUE(shell->MessagesOf(1035).isEmpty());
  // The close request is posted, so it is absent until the event loop runs. Had it been sent
  // directly, the shell could destroy the window while its key handler was still on the stack.
  QCoreApplication::processEvents();
  ASSERT_EQ(shell->MessagesOf(1035).size(), 1);
  EXPECT_EQ(shell->MessagesOf(1035).at(0).wParam, 3021);
  EXPECT_EQ(shell->MessagesOf(1035).at(0).lParam, 0);
  EXPECT_TRUE(w->isVisible());  // the window does not close itself

  key(Qt::Key_F1, Qt::NoModifier);
  // Whether a help page exists depends on the installation, so the sum is checked: either one page
  // was opened or one message shown, not both and not neither. No dialog has appeared before this
  // point.
  ASSERT_EQ(opened.size() + dialogs.Count(), 1);  // the page or "没有找到对应的帮助文档"
  SetHelpOpener({});

  // A document without a voucher: a message; with one: 1036 with the voucher type and id.
  w->act_DisplayVoucher->trigger();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("该单据未生成凭证,不能进行查看"));
  auto vouchered = open(2, 503);
  vouchered->act_DisplayVoucher->trigger();
  ASSERT_EQ(shell->MessagesOf(1036).size(), 1);
  EXPECT_EQ(shell->MessagesOf(1036).at(0).wParam, 3027);
  EXPECT_EQ(shell->MessagesOf(1036).at(0).lParam, 77);
  // An unsaved document neither shows nor makes a voucher.
  auto fresh = open(1, 0);
  fresh->act_DisplayVoucher->trigger();
  // Still the one message from document 503, so the unsaved window added none.
  EXPECT_EQ(shell->MessagesOf(1036).size(), 1);
  fresh->act_CreateVoucher->trigger();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("该单据未保存,不能生成凭证！"));
}

TEST_F(BillBaseTest, TheWindowsKeysReachItFromTheGridAndItsCellEditors) {
  auto w = open<CountingWindow>(2, 502);
  QApplication::setActiveWindow(w.get());
  // Sent to the control with the focus, the way the keyboard delivers it.
  auto key = [&](QWidget* target, int k) {
    // Focus goes to the target first and the event is sent to it, not to the window, so the
    // control gets the chance to consume the key that this test is about.
    target->setFocus();
    QKeyEvent e(QEvent::KeyPress, k, Qt::ControlModifier);
    QApplication::sendEvent(target, &e);
  };
  // The grid takes Ctrl+A as select-all, a cell editor as select-all of its text: both reach the
  // window first.
  key(w->GTVList->Table(), Qt::Key_A);
  EXPECT_EQ(shell->MessagesOf(1037).size(), 1);
  w->GTVList->SetFocusedCell(0, w->R_FNote);
  w->GTVList->ShowEditor();
  // The in-place editor is a child of the table's viewport and exists once ShowEditor has run, so
  // it is looked up here; a null result would make the key calls below meaningless.
  auto* editor = w->GTVList->Table()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  key(editor, Qt::Key_A);
  // Counts accumulate within the test: one request from the grid and one from the cell editor make
  // 2, and the Ctrl+B at the end must leave it there.
  EXPECT_EQ(shell->MessagesOf(1037).size(), 2);
  w->actSaveAndInsert->setEnabled(true);
  key(editor, Qt::Key_S);
  EXPECT_EQ(w->saveAndInsertCalls, 1);
  // Other keys stay the control's own.
  key(editor, Qt::Key_B);
  EXPECT_EQ(shell->MessagesOf(1037).size(), 2);
}

TEST_F(BillBaseTest, ClientReportsCarryTheirConditionsAndRefuseSeparatorsInTheName) {
  auto w = open(2, 502);
  TqvComboBox box;
  box.SetText(QStringLiteral("客户甲"));
  const QDate today = QDate::currentDate();
  // The reports get the current month as their period, from its first to its last day; on 5 March
  // 2026 that would be 1 to 31 March.
  const QString period = QStringLiteral(";FDateTypeID=自定义;FBeginDate=") + ShortDateText(MonthFirstDay(today)) +
                         QStringLiteral(";FEndDate=") + ShortDateText(MonthLastDay(today));
  // The same client goes out under different names: reports 4004 and 4005 expect the src_ prefix,
  // 4008 and 4009 do not.
  struct Case { int report; QString tail; } cases[] = {
      {4004, QStringLiteral(";src_FClientID=9;src_FClientName=客户甲")},
      {4005, QStringLiteral(";src_FClientID=9;src_FClientName=客户甲")},
      {4008, QStringLiteral(";FClientID=9;FClientName=客户甲")},
      {4009, QStringLiteral(";FClientID=9;FClientName=客户甲")},
  };
  for (const Case& c : cases) {
    shell->Clear();
    w->SendClientReport(1, 9, c.report, &box);
    // 0x004A is WM_COPYDATA, the Windows message that carries a block of bytes; the report number
    // travels in wParam and the conditions in the block.
    const auto sent = shell->MessagesOf(0x004A);
    ASSERT_EQ(sent.size(), 1) << c.report;
    EXPECT_EQ(sent.at(0).wParam, c.report);
    EXPECT_EQ(sent.at(0).copyData, CopyDataBytes(10, period + c.tail)) << c.report;
  }
  shell->Clear();
  // 4001 is not among the client reports handled here, so nothing is sent.
  w->SendClientReport(1, 9, 4001, &box);
  EXPECT_TRUE(shell->Messages().isEmpty());
  // Conditions are joined with ";" and "=", so a name containing either would be read as further
  // conditions: the first one would add a second FEndDate. Such a name must give one message and
  // no report.
  for (const char* hostile : {"甲;FEndDate=2099-12-31", "甲=乙"}) {
    box.SetText(QString::fromUtf8(hostile));
    const int shown = dialogs.Count();
    w->SendClientReport(1, 9, 4004, &box);
    EXPECT_TRUE(shell->Messages().isEmpty()) << hostile;
    EXPECT_EQ(dialogs.Count(), shown + 1) << hostile;
  }
}

TEST_F(BillBaseTest, PickedNameIsReadOnlyForOnePositiveId) {
  auto w = open(1, 0);
  TqvComboBox box;
  // Surrounding blanks are accepted, but a list, an expression, zero, a negative or an empty text
  // is not a single positive id. The last case has a good id with list type 2999, for which no
  // name is read.
  struct Case { const char* ids; int listType; bool read; } cases[] = {
      {"1", 2007, true}, {" 1 ", 2007, true}, {"1 or 1=1", 2007, false}, {"1,2", 2007, false},
      {"0", 2007, false}, {"-1", 2007, false}, {"", 2007, false}, {"1", 2999, false},
  };
  for (const Case& c : cases) {
    // A known old text makes a refused read visible: the box must still show it afterwards, not be
    // blanked.
    box.SetText(QStringLiteral("旧"));
    DM()->FSelectIDs = QString::fromUtf8(c.ids);
    EXPECT_EQ(w->ShowPickedName(&box, c.listType), c.read) << c.ids;
    EXPECT_EQ(box.Text(), c.read ? QStringLiteral("总仓") : QStringLiteral("旧")) << c.ids;
  }
  // The selection lives on the shared data module and would otherwise be seen by the tests that
  // follow.
  DM()->FSelectIDs.clear();
}

TEST_F(BillBaseTest, PaperStyleIsStoredAndShownAgain) {
  auto w = open(1, 0, 3022);
  // The icon marks the chosen style, so style 1 has one here and loses it to style 3 after the
  // change.
  EXPECT_EQ(w->FBillPrintStyle, 1);
  EXPECT_FALSE(w->FPrintStyle1->icon().isNull());
  w->FPrintStyle3->trigger();
  EXPECT_EQ(SqlValue(QStringLiteral("select FPrintStyle from t_billtype where FBillTypeNo = 'BSD'")).toInt(), 3);
  // The choice is stored per bill type: changing it in a 3022 window writes the BSD row and leaves
  // the BYD row at 1.
  EXPECT_EQ(SqlValue(QStringLiteral("select FPrintStyle from t_billtype where FBillTypeNo = 'BYD'")).toInt(), 1);
  auto again = open(1, 0, 3022);
  EXPECT_EQ(again->FBillPrintStyle, 3);
  EXPECT_TRUE(again->FPrintStyle1->icon().isNull());
  EXPECT_FALSE(again->FPrintStyle3->icon().isNull());
  // Puts the shared row back, because the first expectation of this test and other 3022 windows
  // count on style 1.
  SqlExec(QStringLiteral("update t_billtype set FPrintStyle = 1 where FBillTypeNo = 'BSD'"));
}

TEST_F(BillBaseTest, GridLayoutIsSavedOnAColumnMoveAndRestored) {
  // A layout file left from an earlier run would be applied on opening and shift the starting
  // position, so it is removed before the first window appears.
  QFile::remove(GridLayoutPath(QStringLiteral("报损单")));
  auto w = open(1, 0, 3022);
  QHeaderView* header = w->GTVList->Header();
  const int from = header->visualIndex(w->R_FPrice->Index());
  // Moving the section in code raises the same header signal as dragging it, which is what makes
  // the window write the file.
  header->moveSection(from, 1);
  EXPECT_TRUE(QFile::exists(GridLayoutPath(QStringLiteral("报损单"))));
  const int moved = w->R_FPrice->Position();
  auto again = open(1, 0, 3022);
  EXPECT_EQ(again->R_FPrice->Position(), moved);
  // Guards against a vacuous pass: if the column had started at the target position, equal
  // positions would prove nothing.
  EXPECT_NE(again->R_FPrice->Position(), from);
  // Removed so that later windows of this type open with their default column order.
  QFile::remove(GridLayoutPath(QStringLiteral("报损单")));
}

TEST_F(BillBaseTest, RowToolsInsertDeleteAndClearRenumberingTheRows) {
  // The rows start as 商品3, 商品4 and 18 empty ones. Inserting at index 1 gives 21 rows with 商品4 at
  // index 2, clearing index 0 keeps the count, and deleting index 2 brings it back to 20 with no
  // line left.
  auto w = open(2, 502);
  w->FSave = false;
  w->GTVList->SetFocusedRecordIndex(1);
  w->actAddRecord->trigger();  // an empty row before the focused one
  ASSERT_EQ(w->FDC->RecordCount(), 21);
  EXPECT_TRUE(w->FDC->Value(1, QStringLiteral("R_FProductName")).isNull());
  EXPECT_EQ(w->FDC->Value(2, QStringLiteral("R_FProductName")).toString(), QStringLiteral("商品4"));
  EXPECT_EQ(w->FDC->Value(2, QStringLiteral("R_FSID")).toInt(), 3);
  w->GTVList->SetFocusedRecordIndex(0);
  w->actClearRecord->trigger();
  EXPECT_TRUE(w->FDC->Value(0, QStringLiteral("R_FProductName")).isNull());
  // Clearing empties the cells but keeps the row and its number, unlike deleting, which removes
  // the row.
  EXPECT_EQ(w->FDC->Value(0, QStringLiteral("R_FSID")).toInt(), 1);
  EXPECT_TRUE(w->FSave);
  w->GTVList->SetFocusedRecordIndex(2);
  w->actDeleteRecord->trigger();
  ASSERT_EQ(w->FDC->RecordCount(), 20);
  EXPECT_FALSE(ColumnHasValue(w->GTVList, w->R_KeyID->Index()));  // both lines are gone
  w->actGridEndAddRecord->trigger();
  ASSERT_EQ(w->FDC->RecordCount(), 21);
  EXPECT_EQ(w->FDC->Value(20, QStringLiteral("R_FSID")).toInt(), 21);
}

TEST_F(BillBaseTest, HeaderEditorsMarkTheDocumentChangedOnlyWhenTheValueChanged) {
  auto w = open(2, 501);
  // The editors belong to different classes, so each case pairs a plain widget pointer with its
  // own way of changing the value. The new values differ from those stored for 501, for instance 7
  // against 123.45.
  struct Case { QWidget* editor; std::function<void()> change; } cases[] = {
      {w->edt_FBillNo, [&] { w->edt_FBillNo->setText(QStringLiteral("BYD-X")); }},
      {w->edt_FAmount, [&] { w->edt_FAmount->SetValue(TqvDecimal(7)); }},
      {w->edt_FNote, [&] { w->edt_FNote->setPlainText(QStringLiteral("改")); }},
      {w->edt_FBillDate, [&] { w->edt_FBillDate->SetDate(QDate(2026, 3, 6)); }},
  };
  for (const Case& c : cases) {
    w->FSave = false;
    // Invoked by name through the meta-object, since QWidget itself has no such members. The first
    // pair changes nothing and must leave FSave false; the second encloses the change and must set
    // it.
    QMetaObject::invokeMethod(c.editor, "Entered");
    QMetaObject::invokeMethod(c.editor, "Exited");
    EXPECT_FALSE(w->FSave) << c.editor->objectName().toStdString();
    QMetaObject::invokeMethod(c.editor, "Entered");
    c.change();
    QMetaObject::invokeMethod(c.editor, "Exited");
    EXPECT_TRUE(w->FSave) << c.editor->objectName().toStdString();
  }
}

TEST_F(BillBaseTest, ClientLookUpBindsTheNameAndReportsAnUnknownOne) {
  TqvBookBuilder book(*DM()->UniConnection1);
  // The name contains an apostrophe, so the lookup finds it only if the name is passed as data and
  // not pasted into the statement.
  book.Customer(QStringLiteral("客户'甲"), TqvSeed{901, QString(), QString()});
  book.Supplier(QStringLiteral("供应商乙"), TqvSeed{902, QString(), QString()});
  auto w = open(1, 0);
  TqvComboBox box;
  // Type 1 looks among customers and type 2 among suppliers: 供应商乙 gives 902 as type 2 but -1 as
  // type 1. Blanks around a name are ignored, and the quoted condition in the last case is merely
  // an unknown name.
  struct Case { int type; const char* name; int id; const char* message; } cases[] = {
      {1, " 客户'甲 ", 901, nullptr}, {2, "供应商乙", 902, nullptr}, {1, "供应商乙", -1, "客户不存在！"},
      {2, "x' or '1'='1", -1, "供应商不存在！"},
  };
  for (const Case& c : cases) {
    box.SetText(QString::fromUtf8(c.name));
    dialogs.Clear();
    EXPECT_EQ(w->GetClientID(c.type, &box), c.id) << c.name;
    EXPECT_EQ(dialogs.LastText(), c.message ? QString::fromUtf8(c.message) : QString()) << c.name;
  }
}

TEST_F(BillBaseTest, FieldSettingSeedsTheCatalogueAndReappliesCaptionsAfterOk) {
  struct CaptionWindow : TFBaseForm_BillBase_LossGainTest {
    using TFBaseForm_BillBase_LossGainTest::TFBaseForm_BillBase_LossGainTest;
    int captionsApplied = 0;
    void SetFieldCaptions() override { ++captionsApplied; }
  };
  auto w = open<CaptionWindow>(1, 0);
  // Opening the window may already have applied the captions, so the checks below count from this
  // value.
  const int applied = w->captionsApplied;
  auto answer = [](const QString& caption) {
    // Has to be arranged before the action is triggered, because the setting window opens and
    // closes inside that call. The caption is captured by value since answer() has returned by the
    // time it is used.
    WhenShown<TFBaseForm_SetDefined>([caption](TFBaseForm_SetDefined* window) {
      if (!caption.isEmpty()) window->edt_FFormDefined[0]->setText(caption);
      window->btnSaveClick();
    });
  };
  answer(QStringLiteral("批号"));
  w->act_SetField->trigger();
  // The bill type's field names are entered into the catalogue, 20 rows for this one, although a
  // single caption was changed.
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_comFieldName where FBillTypeID = 3021")).toInt(), 20);
  EXPECT_EQ(SqlValue(QStringLiteral("select FSetName from t_comFieldName where FBillTypeID = 3021 and FFieldName = "
                                     "'FFormDefined1'"))
                .toString(),
            QStringLiteral("批号"));
  EXPECT_EQ(w->captionsApplied, applied + 1);
  // Closed without a change: the captions are not applied again.
  answer(QString());
  w->act_SetField->trigger();
  EXPECT_EQ(w->captionsApplied, applied + 1);
}

TEST_F(BillBaseTest, ForceLoadDataReloadsTheOpenWindowForAnotherDocument) {
  struct ReloadWindow : TFBaseForm_BillBase_LossGainTest {
    using TFBaseForm_BillBase_LossGainTest::TFBaseForm_BillBase_LossGainTest;
    // Records InitType at the moment of each call, as the flag is down again by the time
    // ForceLoadData returns and could not be checked from outside.
    QList<bool> initTypeAtInitBillForm;
    void InitBillForm() override { initTypeAtInitBillForm << InitType; }
  };
  auto w = open<ReloadWindow>(2, 501);
  // Makes the document changed first, so that FSave being false after the reload shows it was
  // reset and not merely untouched.
  emit w->GTVList->EditValueChanged(0, w->R_FProductName);
  ASSERT_TRUE(w->FSave);
  // The id is switched before the call, because ForceLoadData reads the document FBillID names at
  // that moment.
  w->FBillID = 502;
  w->ForceLoadData(0);
  EXPECT_EQ(w->edt_FBillNo->text(), QStringLiteral("BYD-502"));
  // Document 502 has storehouse 0, so the name shown for 501 has to be cleared and not left
  // standing.
  EXPECT_TRUE(w->edt_FStorehouseName->text().isEmpty());
  ASSERT_EQ(w->FDC->RecordCount(), 20);  // the 22 rows of the first document are gone
  EXPECT_EQ(w->FDC->Value(1, QStringLiteral("R_FProductName")).toString(), QStringLiteral("商品4"));
  EXPECT_TRUE(w->FDC->Value(2, QStringLiteral("R_FProductName")).isNull());
  EXPECT_FALSE(w->FSave);
  EXPECT_FALSE(w->InitType);
  // InitType is up while the form is initialised and down once loading ends.
  EXPECT_EQ(w->initTypeAtInitBillForm.last(), true);
  EXPECT_FALSE(w->advBtn_Save->isEnabled());
  EXPECT_TRUE(w->advBtn_Print->isEnabled());  // saved state
}
