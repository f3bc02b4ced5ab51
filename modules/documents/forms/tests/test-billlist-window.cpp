// The document list window on purchases and purchase returns: period, find and checked filter,
// red return rows opening as returns, buttons by the focused row and the switches, export and
// print of exactly the listed rows; checking, unchecking and deleting from the list.
#include "controls/qvGridDataController.h"
#include "controls/qvGridColumn.h"
#include "controls/qvGridView.h"
#include "printing/qvDefaultBillTemplates.h"
#include "printing/qvReportsPath.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvPrintedPdf.h"
#include "qvSettings.h"
#include "qvFBaseForm_BillList.h"
#include "qvRecordingShell.h"
#include "qvReport.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"
#include "windows/qvSaveFileDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Drives the document list window as a user would and compares what it lists, enables, sends and
// stores with rows inserted by SQL. SetUp seeds a purchase, a purchase return and a purchase of
// the next month; a test adds what else it needs, opens a type, focuses a row by bill number and
// runs an action. Dialog texts come back through TqvDialogScript, messages through m_shell, and
// results are read from the tables again. Switches in DM() that shape the window are set before
// open(), while the stock switches count at the moment of the check.
const QDate kFirst(QDate::currentDate().year(), QDate::currentDate().month(), 1);
// One month on and one day back gives the last day for any month length: 1 February becomes 1
// March, then 28 or 29 February.
const QDate kLast = kFirst.addMonths(1).addDays(-1);

// Gives a date as a quoted SQL literal in the form '2026-01-31', ready to be joined into a
// statement.
QString day(const QDate& d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }

// Fixture on the rollback suite. Its rows use fixed ids such as 901 and 911 and are inserted again
// for each test, so nothing a test writes may outlive it.
class BillList : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    DM()->FUseCheck = true;
    DM()->FCheckUserRight = 0;
    DM()->FNoNegativeStock = false;
    DM()->FAskNegativeStock = false;
    // The first client's name holds a quote and both LIKE wildcards, so a find that pasted or
    // failed to escape its text would show up.
    SqlExec("insert into t_comClient (FID, FNo, FName, FCode) values (901, 'C901', 'O''Brien 100%_x', 'OB'), (902, 'C902', 'Plain', 'PL')");
    SqlExec("insert into t_comStorehouse (FID, FNo, FName, FCode) values (901, 'S1', 'Main', 'MAIN'), (902, 'S2', 'Side', 'SIDE')");
    // The comma and the quotes in the name show whether a message quotes product names or prints
    // them plain.
    SqlExec("insert into t_comProducts (FID, FNo, FName, FCode) values (901, 'P901', 'Big, \"red\" box', 'BOX')");
    // A purchase on the month's last day, a checked return on its first, one next month.
    SqlExec("insert into t_PurForm (FID, FTypeID, FBillTypeID, FBillNo, FBillDate, FIsChecked, FClientID, FStorehouseID, FAmount) values "
            "(911, 3, 1, 'JH-1', " + day(kLast) + ", 0, 902, 901, 10), (912, 3, 2, 'TH-1', " + day(kFirst) + ", 1, 901, 901, -5), "
            "(913, 3, 1, 'JH-2', " + day(kLast.addDays(1)) + ", null, 902, 901, 7)");
    // The return's line carries a negative number and amount, so checking it takes one piece out
    // of stock.
    SqlExec("insert into t_PurList (FID, FSID, FFormID, FProductID, FUnitID, FNumber, FAmount) values "
            "(9111, 1, 911, 901, 0, 2, 10), (9121, 1, 912, 901, 0, -1, -5), (9131, 1, 913, 901, 0, 1, 7)");
  }
  // The window goes first, while the rows it shows are still there, and the base class cleans up
  // last.
  void TearDown() override {
    m_list.reset();
    DM()->FUseCheck = false;
    TqvRollbackSuite::TearDown();
  }

  // Each call replaces the window, so a list reference from an earlier call is dead afterwards,
  // and the period and find fields start anew.
  TFBaseForm_BillList& open(int type) {
    m_list = std::make_unique<TFBaseForm_BillList>(nullptr, m_shell.SheelHandle());
    m_list->FBillTypeID = type;
    m_list->FMainHandle = m_shell.MainHandle();
    m_shell.show();  // a child window shows only inside a shown shell
    m_list->show();
    return *m_list;
  }
  // Reads the bill numbers in record order, so comparing the result checks the sorting as well as
  // the selection.
  QStringList numbers() const {
    QStringList out;
    TqvGridDataController* rows = m_list->GTVList->DataController();
    for (int r = 0; r < rows->RecordCount(); ++r) out << rows->Value(r, "FBillNo").toString();
    return out;
  }
  // An unlisted number gives -1 and fails here, but the ASSERT leaves only this helper and the
  // test goes on with the old focus.
  void focus(const QString& number) {
    const int row = numbers().indexOf(number);
    ASSERT_GE(row, 0);
    m_list->GTVList->SetFocusedRecordIndex(row);
  }
  // Sets both the text and the check filter, 0 for all, 1 for checked and 2 for unchecked, so
  // nothing carries over from the previous find. The period stays as the test left it.
  void find(const QString& text, int checked = 0) {
    m_list->edt_Find->setText(text);
    m_list->cbbCheck->SetItemIndex(checked);
    m_list->btn_FindClick();
  }

  TqvRecordingShell m_shell;
  std::unique_ptr<TFBaseForm_BillList> m_list;
};

// Starts with the period the window proposes, which takes in both ends of the current month but
// not JH-2 one day later. The find cases then run over all dates.
TEST_F(BillList, PeriodFindAndCheckedFilter) {
  TFBaseForm_BillList& list = open(3002);
  EXPECT_EQ(list.lblCaption->text(), "进货单列表");
  EXPECT_EQ(numbers(), QStringList({"TH-1", "JH-1"}));  // the end day included, ordered by date
  list.cxComboBox1->SetItemIndex(4);  // 全部
  EXPECT_FALSE(list.dtp_Begin->isEnabled());
  // Choosing the period alone does not reload; the rows change with the find button.
  list.btn_FindClick();
  EXPECT_EQ(numbers(), QStringList({"TH-1", "JH-1", "JH-2"}));
  EXPECT_FALSE(list.FormTableSQL.contains("FBillDate>="));
  struct Case {
    QString text;
    int checked;
    QStringList rows;
  };
  const Case cases[] = {
      {"o'brien 100%_x", 0, {"TH-1"}},  // quote and wildcards found as typed, letters upper-cased
      {"100%", 0, {"TH-1"}},
      {"_", 0, {"TH-1"}},             // a "_" matches itself only
      {"x' or '1'='1", 0, {}},
      {"", 1, {"TH-1"}},
      {"", 2, {"JH-1", "JH-2"}},       // a null mark counts as unchecked
      {"box", 2, {"JH-1", "JH-2"}},    // product names of the lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    find(c.text, c.checked);
    EXPECT_EQ(numbers(), c.rows);
    // The typed text must not appear in the statement, in any letter case since it is upper-cased
    // on the way. Texts of one or two characters are left out, because a "_" stands in the SQL
    // anyway.
    if (c.text.size() > 2) { EXPECT_FALSE(list.FormTableSQL.contains(c.text, Qt::CaseInsensitive)); }
  }
  list.cxComboBox1->SetItemIndex(2);
  EXPECT_TRUE(list.dtp_Begin->isEnabled());
}

// Relies on the date order of the rows: row 0 is the checked return TH-1, row 1 the unchecked
// purchase JH-1.
TEST_F(BillList, ReturnsAreRedAndOpenAsReturnsAndButtonsFollowTheRow) {
  TFBaseForm_BillList& list = open(3002);
  // A cell without a colour of its own falls back to an invalid QColor, which differs from red.
  EXPECT_EQ(list.GTVList->CellColours(0, list.GTVList->Column(2)).Foreground.value_or(QColor()), QColor(Qt::red));
  EXPECT_NE(list.GTVList->CellColours(1, list.GTVList->Column(2)).Foreground.value_or(QColor()), QColor(Qt::red));
  focus("TH-1");
  EXPECT_FALSE(list.advBtn_Edit->isEnabled());
  EXPECT_FALSE(list.advBtn_Del->isEnabled());
  EXPECT_TRUE(list.advBtn_Display->isEnabled());
  EXPECT_TRUE(list.advBtn_UnCheck->isEnabled());
  list.GTVListDblClick();  // checked: display
  list.act_AddRedExecute();
  focus("JH-1");
  EXPECT_TRUE(list.advBtn_Edit->isEnabled());
  EXPECT_FALSE(list.advBtn_UnCheck->isEnabled());
  list.GTVListDblClick();  // unchecked: edit
  const auto sent = m_shell.Messages();
  QList<std::tuple<quint32, qintptr, qintptr>> got;
  // The shell records other messages too, so only the three numbers of interest are kept, in the
  // order sent.
  for (const TqvRecordedMessage& m : sent)
    if (m.msg == 1040 || m.msg == 1041 || m.msg == 1036) got << std::make_tuple(m.msg, m.wParam, m.lParam);
  // In order: the double click on the checked TH-1, act_AddRedExecute() with id 0 as there is no
  // document yet, and the double click on the unchecked JH-1. The return goes out as type 3015
  // although the list was opened as 3002.
  const QList<std::tuple<quint32, qintptr, qintptr>> expected{{1040, 3015, 912}, {1041, 3015, 0}, {1036, 3002, 911}};
  EXPECT_EQ(got, expected);
}

// Opens three windows in turn. Visibility is asked relative to the window with isVisibleTo(),
// which tells a button's own state apart from that of its parents.
TEST_F(BillList, SwitchesAndUnknownTypes) {
  DM()->FUseCheck = false;
  TFBaseForm_BillList& list = open(3002);
  for (QWidget* hidden : std::initializer_list<QWidget*>{list.advBtn_Check, list.advBtn_UnCheck, list.advBtn_Display, list.cbbCheck})
    EXPECT_FALSE(hidden->isVisibleTo(&list)) << hidden->objectName().toStdString();
  EXPECT_TRUE(list.advBtn_AddRed->isVisibleTo(&list));
  EXPECT_TRUE(list.advbtn_Voucher->isVisibleTo(&list));
  EXPECT_FALSE(list.GTVList->ColumnByName("FIsChecked")->Visible());

  DM()->FUseCheck = true;
  TFBaseForm_BillList& retail = open(3005);
  EXPECT_FALSE(retail.advBtn_Edit->isVisibleTo(&retail));
  EXPECT_FALSE(retail.advBtn_Print->isVisibleTo(&retail));
  EXPECT_EQ(retail.lblCaption->text(), "零售单列表");

  // A type without a list statement still opens with a caption, but has no find hint and no rows.
  TFBaseForm_BillList& unknown = open(3007);
  EXPECT_EQ(unknown.lblCaption->text(), "采购单列表");
  EXPECT_TRUE(unknown.edt_Find->placeholderText().isEmpty());
  EXPECT_EQ(unknown.GTVList->DataController()->RecordCount(), 0);
}

// The find leaves TH-1 as the only row, and both the file and the report must hold that row and
// not what the table holds.
TEST_F(BillList, ExportAndPrintShowExactlyTheListedRows) {
  // Clears the folder first, so the report comes from the default templates written on the next
  // line.
  QDir(qvReportsFolder()).removeRecursively();
  ASSERT_GT(qvWriteDefaultBillTemplates(qvReportsFolder(), true), 0);
  TFBaseForm_BillList& list = open(3002);
  list.cxComboBox1->SetItemIndex(4);
  find("o'brien");
  // 导出 asks where through the save dialog, proposing the list's caption, and says where it wrote.
  QTemporaryDir dir;
  const QString file = dir.filePath("list.xlsx");
  QString proposed;
  SetSaveFileHandler([&](const QString& path, const QString&) {
    proposed = path;
    return file;
  });
  {
    TqvDialogScript exported;
    QTest::mouseClick(list.advBtn_ExportOut, Qt::LeftButton);
    EXPECT_EQ(exported.Texts(), QStringList{"已导出至：" + QDir::toNativeSeparators(file)});
  }
  // The handler refers to local variables of this test, so it has to be removed before they go.
  SetSaveFileHandler({});
  EXPECT_EQ(QFileInfo(proposed).fileName(), list.lblCaption->text() + ".xlsx");
  QProcess unzip;
  // An xlsx file is a zip archive with its cell texts in sharedStrings.xml. The test needs the
  // unzip program; without it the output is empty and the check for TH-1 fails.
  unzip.start("unzip", {"-p", file, "xl/sharedStrings.xml"});
  unzip.waitForFinished();
  const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_TRUE(strings.contains("TH-1"));
  EXPECT_FALSE(strings.contains("JH-1"));

  // Stays -1 if the hook never runs, which tells that case apart from a report with no rows.
  int printed = -1;
  TqvReport::SetPrintHook([&](TqvReport& r, bool) {
    printed = r.Data().RowCount();
    return true;
  });
  TqvDialogScript dialogs;
  list.actPrintExecute();
  // Removed for the same reason as the save handler: the hook writes to a local variable.
  TqvReport::SetPrintHook({});
  EXPECT_EQ(printed, 1) << dialogs.LastText().toStdString();
}

// The printed list shows the columns the window shows, with their captions and in their order,
// dates and numbers whole, on a page across that holds them all.
TEST_F(BillList, ThePrintedListShowsTheWindowsColumns) {
  QDir(qvReportsFolder()).removeRecursively();
  ASSERT_GT(qvWriteDefaultBillTemplates(qvReportsFolder(), true), 0);
  TFBaseForm_BillList& list = open(3002);
  list.cxComboBox1->SetItemIndex(4);
  find("");
  ASSERT_EQ(numbers().size(), 3);
  const QString pdf = QDir(qvProgramFolder()).filePath("list.pdf");
  // Has to be arranged before the print action, which opens the dialog.
  PrintDialogToPdf(pdf);
  TqvDialogScript dialogs;
  list.actPrintExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  const TqvPrintedPdf printed = ReadPdf(pdf);
  ASSERT_EQ(printed.PageCount(), 1);
  EXPECT_GT(printed.pages.first().width(), printed.pages.first().height());

  QString text = printed.text;
  // Text taken from a PDF can be broken by blanks and line ends, so all white space goes. A
  // caption that itself contains a blank could then no longer be found.
  text.remove(QRegularExpression("\\s"));
  QStringList captions;
  for (const TqvGridColumn* c : list.GTVList->VisibleColumns()) captions << c->Caption();
  // The captions in the window's order on the line of column heads.
  int from = 0;
  for (const QString& caption : captions) {
    const int at = text.indexOf(caption, from);
    EXPECT_GE(at, 0) << caption.toStdString();
    if (at >= 0) from = at + caption.size();
  }
  // Matches names of two or more words, such as FBillNo. A one-word name such as FName slips
  // through, as no second capital follows.
  EXPECT_FALSE(text.contains(QRegularExpression("F[A-Z][a-z]+[A-Z]"))) << "an internal field name is printed";
  for (const QDate& d : {kFirst, kLast, kLast.addDays(1)}) EXPECT_TRUE(text.contains(d.toString("yyyy-MM-dd")));
  for (const char* number : {"JH-1", "TH-1", "JH-2"}) EXPECT_TRUE(text.contains(number));
}

// Checking the return takes 1 piece from storehouse 901. It is refused with no stock and with 5
// pieces in storehouse 902 only; with 5 in 901 the check leaves 4 and the uncheck brings back 5.
TEST_F(BillList, CheckAndUncheckARetunAsAReturnAndRefuseShortStock) {
  // The seeded return is already marked checked; clearing the mark by SQL moves no stock.
  SqlExec("update t_PurForm set FIsChecked = 0 where FID = 912");
  DM()->FNoNegativeStock = true;
  TFBaseForm_BillList& list = open(3002);
  focus("TH-1");
  TqvDialogScript dialogs;
  list.act_CheckExecute();
  // The product name is put in quotes and its inner quotes are doubled, so a comma inside a name
  // does not look like the end of it.
  EXPECT_EQ(dialogs.LastText(), "存在商品[ \"Big, \"\"red\"\" box\" ]库存不足");
  EXPECT_EQ(SqlValue("select FIsChecked from t_PurForm where FID = 912").toInt(), 0);

  SqlExec("insert into t_Balance (FStorehouseID, FProductID, FNumber, FBatchNo1, FBatchNo2, FBatchNo3) values (902, 901, 5, '', '', '')");
  list.act_CheckExecute();  // stock elsewhere does not help
  // The first refusal is still recorded, so a count of 2 means the second attempt was refused as
  // well.
  EXPECT_EQ(dialogs.Count(), 2);
  SqlExec("insert into t_Balance (FStorehouseID, FProductID, FNumber, FBatchNo1, FBatchNo2, FBatchNo3) values (901, 901, 5, '', '', '')");
  dialogs.Clear();
  list.act_CheckExecute();
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
  EXPECT_EQ(SqlValue("select FIsChecked from t_PurForm where FID = 912").toInt(), 1);
  EXPECT_EQ(SqlValue("select sum(FNumber) from t_Balance where FStorehouseID = 901 and FProductID = 901").toDouble(), 4);
  focus("TH-1");
  list.act_UnCheckExecute();
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
  EXPECT_EQ(SqlValue("select FIsChecked from t_PurForm where FID = 912").toInt(), 0);
  EXPECT_EQ(SqlValue("select sum(FNumber) from t_Balance where FStorehouseID = 901 and FProductID = 901").toDouble(), 5);
}

// Goes from refusals before the question, through a failure after it, to a delete that works, each
// time counting the rows left.
TEST_F(BillList, DeleteRefusalsAndAFailedStatementKeepTheDocument) {
  SqlExec("insert into t_PurOrderForm (FID, FBillNo, FBillDate, FIsChecked) values (921, 'DD-1', " + day(kFirst) + ", 0)");
  // One of the three ordered pieces counts as received, and that is enough to block the delete.
  SqlExec("insert into t_PurOrderList (FID, FSID, FFormID, FProductID, FNumber, FFinishNumber) values (9211, 1, 921, 901, 3, 1)");
  TqvDialogScript dialogs;
  TFBaseForm_BillList& orders = open(3001);
  focus("DD-1");
  orders.actDelExecute();
  // The refusal is the only text, so the user is not asked to confirm a delete that cannot happen.
  EXPECT_EQ(dialogs.Texts(), QStringList({"该单据已经被进货单引用,不能删除！"}));
  EXPECT_EQ(SqlValue("select count(*) from t_PurOrderForm where FID = 921").toInt(), 1);

  SqlExec("update t_PurForm set FFinishAmount = 1 where FID = 911");
  TFBaseForm_BillList& purchases = open(3002);
  focus("JH-1");
  dialogs.Clear();
  purchases.actDelExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"该单据已经被付款单引用,不能删除！"}));

  SqlExec("update t_PurForm set FFinishAmount = 0 where FID = 911");
  // Pointing the window at a missing table breaks the delete after the user has confirmed, hence
  // the check of the last text only.
  purchases.ListTableName = "t_NoSuchLines";  // the line statement fails
  dialogs.Clear();
  dialogs.Answer(mrYes);
  purchases.actDelExecute();
  EXPECT_EQ(dialogs.LastText(), "删除数据失败,请重试");
  EXPECT_EQ(SqlValue("select count(*) from t_PurList where FFormID = 911").toInt(), 1);
  EXPECT_EQ(SqlValue("select count(*) from t_PurForm where FID = 911").toInt(), 1);

  purchases.ListTableName = "t_PurList";
  dialogs.Clear();
  dialogs.Answer(mrYes);
  purchases.actDelExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"确定要删除所选单据?"}));
  EXPECT_EQ(SqlValue("select count(*) from t_PurForm where FID = 911").toInt(), 0);
  EXPECT_EQ(SqlValue("select count(*) from t_PurList where FFormID = 911").toInt(), 0);
  // JH-2 is still stored but lies outside the proposed period.
  EXPECT_EQ(numbers(), QStringList({"TH-1"}));
}
}  // namespace

namespace {
// Three pieces are to leave storehouse 901, which has none, while the receiving 902 holds 10.
// Looking at the wrong side of the transfer would let it pass.
TEST_F(BillList, TransferShortInItsOutStorehouseIsRefused) {
  SqlExec("insert into t_TransferForm (FID, FBillNo, FBillDate, FIsChecked, FOutStorehouseID, FInStorehouseID) values "
          "(941, 'DB-1', " + day(kFirst) + ", 0, 901, 902)");
  SqlExec("insert into t_TransferList (FID, FSID, FFormID, FProductID, FUnitID, FNumber) values (9411, 1, 941, 901, 0, 3)");
  SqlExec("insert into t_Balance (FStorehouseID, FProductID, FNumber, FBatchNo1, FBatchNo2, FBatchNo3) values (902, 901, 10, '', '', '')");
  DM()->FNoNegativeStock = true;
  TFBaseForm_BillList& list = open(3018);
  focus("DB-1");
  TqvDialogScript dialogs;
  list.act_CheckExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"存在商品[ \"Big, \"\"red\"\" box\" ]库存不足"}));
  EXPECT_EQ(SqlValue("select FIsChecked from t_TransferForm where FID = 941").toInt(), 0);
}

// Rebate 951 covers client 901 for the whole month. The client's return line of the first day is
// marked as counted by rebate 999, so product 901 would be counted twice.
TEST_F(BillList, RebateOverlappingAnotherRebateIsRefused) {
  SqlExec("insert into t_ReturnForm (FID, FBillNo, FBillDate, FIsChecked, FClientID, FBeginDate, FEndDate) values "
          "(951, 'FL-1', " + day(kFirst) + ", 0, 901, " + day(kFirst) + ", " + day(kLast) + ")");
  SqlExec("insert into t_ReturnList (FID, FSID, FFormID, FProductID, FIsSelected) values (9511, 1, 951, 901, 1)");
  SqlExec("update t_PurList set FReturnFromFormID = 999, FIsPresent = 0 where FID = 9121");
  TFBaseForm_BillList& list = open(3017);
  focus("FL-1");
  TqvDialogScript dialogs;
  list.act_CheckExecute();
  const QString refusal = "您要返利的期间已经存在被其它返利单计算过了返利，不能重复计算返利";
  EXPECT_EQ(dialogs.Texts(), QStringList({refusal}));
  EXPECT_EQ(SqlValue("select FIsChecked from t_ReturnForm where FID = 951").toInt(), 0);
  SqlExec("update t_ReturnList set FIsSelected = 0 where FID = 9511");  // no selected line: the test passes
  dialogs.Clear();
  // Called directly on the focused row, so the period test is seen alone, without the rest of the
  // check.
  EXPECT_TRUE(list.CheckRebatePeriod());
  EXPECT_TRUE(dialogs.Texts().isEmpty());
}

// "box" is on the first line, "second line" and "slt" are name and code of the product on the
// second.
TEST_F(BillList, ACostAdjustmentIsFoundByAProductOnAnyOfItsLines) {
  SqlExec("insert into t_comProducts (FID, FNo, FName, FCode) values (903, 'P903', 'Second line thing', 'SLT')");
  SqlExec("insert into t_costadjustform (FID, FBillNo, FBillDate, FIsChecked) values (971, 'TJ-1', " + day(kFirst) + ", 0)");
  SqlExec("insert into t_costadjustList (FID, FSID, FFormID, FProductID) values (9711, 1, 971, 901), (9712, 2, 971, 903)");
  TFBaseForm_BillList& list = open(3043);
  for (const auto& [text, rows] : QList<std::pair<QString, QStringList>>{{"box", {"TJ-1"}}, {"second line", {"TJ-1"}}, {"slt", {"TJ-1"}}, {"nothing", {}}}) {
    SCOPED_TRACE(text.toStdString());
    find(text);
    // A join to the lines could list the document twice; it must appear once and show product 901
    // even when found through 903.
    EXPECT_EQ(numbers(), rows);  // once, showing its first line
    if (!rows.isEmpty()) { EXPECT_EQ(list.GTVList->DataController()->Value(0, "FProductName").toString(), "Big, \"red\" box"); }
  }
}

// With FUseCheck off a document marked checked may be deleted, which the button refuses when the
// switch is on. The stock of 4 already lacks the returned piece, so taking the return back gives
// 5.
TEST_F(BillList, APurchaseReturnDeletedFromThePurchaseListIsTakenBackAsAReturn) {
  DM()->FUseCheck = false;
  // The applied return of 1, from an order line that its check never counted as received.
  SqlExec("insert into t_PurOrderList (FID, FSID, FFormID, FProductID, FNumber, FFinishNumber) values (9991, 1, 999, 901, 5, 5)");
  SqlExec("update t_PurList set FFromOrderListID = 9991 where FID = 9121");
  SqlExec("insert into t_Balance (FStorehouseID, FProductID, FNumber, FBatchNo1, FBatchNo2, FBatchNo3) values (901, 901, 4, '', '', '')");
  TFBaseForm_BillList& list = open(3002);
  focus("TH-1");
  TqvDialogScript dialogs;
  dialogs.Answer(mrYes);
  list.actDelExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"确定要删除所选单据?"}));
  EXPECT_EQ(SqlValue("select count(*) from t_PurForm where FID = 912").toInt(), 0);
  EXPECT_EQ(SqlValue("select FNumber from t_Balance where FStorehouseID = 901 and FProductID = 901").toDouble(), 5);
  // Still 5: the order line must not gain or lose a received piece through this delete.
  EXPECT_EQ(SqlValue("select FFinishNumber from t_PurOrderList where FID = 9991").toDouble(), 5);
}

// The same return as in the short stock test, and again no stock at all, but in unit 7 whose ratio
// is null. No quantity results, so the check passes without a message.
TEST_F(BillList, AnEmptyUnitRatioNeedsNoStockAsItMovesNone) {
  SqlExec("update t_PurForm set FIsChecked = 0 where FID = 912");
  SqlExec("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (901, 7, 2, null)");
  SqlExec("update t_PurList set FUnitID = 7 where FID = 9121");
  DM()->FNoNegativeStock = true;
  TFBaseForm_BillList& list = open(3002);
  focus("TH-1");
  TqvDialogScript dialogs;
  list.act_CheckExecute();
  EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
  EXPECT_EQ(SqlValue("select FIsChecked from t_PurForm where FID = 912").toInt(), 1);
}

// FK-FL points to a rebate as its source and may be changed only through it; FK-2 has no source
// and is checked normally.
TEST_F(BillList, ARebatesPaymentBillIsKeptFromCheckUncheckAndDelete) {
  // The source type is stored as the FID of the t_BillType row and not as 3017, so it is looked up
  // by the select. If that row were missing, nothing would be inserted and focus() would fail.
  SqlExec("insert into t_ReceivePayForm (FID, FTypeID, FBillTypeID, FBillNo, FBillDate, FClientID, FIsChecked, FAmount, "
          "FFromBillTypeID, FFromFormBillID) select 963, 0, 2, 'FK-FL', " + day(kFirst) + ", 902, 1, 40, FID, 951 "
          "from t_BillType where FBillTypeID = 3017");
  SqlExec("insert into t_ReceivePayForm (FID, FTypeID, FBillTypeID, FBillNo, FBillDate, FClientID, FIsChecked, FAmount) values "
          "(964, 0, 2, 'FK-2', " + day(kFirst) + ", 902, 0, 10)");
  TFBaseForm_BillList& list = open(3042);
  const QString kept = "该付款单由返利单生成,不能单独审核、反审核或删除,请对返利单进行反审核";
  TqvDialogScript dialogs;
  focus("FK-FL");
  list.act_UnCheckExecute();
  focus("FK-FL");
  list.act_CheckExecute();
  focus("FK-FL");
  list.actDelExecute();
  // Three equal refusals and no question, so the delete too is stopped before the user is asked.
  EXPECT_EQ(dialogs.Texts(), QStringList({kept, kept, kept}));
  EXPECT_EQ(SqlValue("select FIsChecked from t_ReceivePayForm where FID = 963").toInt(), 1);
  // The client's paid amount stays untouched; a null would read as 0 here as well.
  EXPECT_EQ(SqlValue("select FPayAmount from t_comClient where FID = 902").toDouble(), 0);
  // Another payment bill of the list is checked as ever.
  dialogs.Clear();
  focus("FK-2");
  list.act_CheckExecute();
  EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
  EXPECT_EQ(SqlValue("select FIsChecked from t_ReceivePayForm where FID = 964").toInt(), 1);
}

// Both documents share one table. The payment FK-1 must not turn up in the receipts list, even
// when its exact number is typed.
TEST_F(BillList, ReceiptsAreFoundByNumberAndClient) {
  SqlExec("insert into t_ReceivePayForm (FID, FTypeID, FBillTypeID, FBillNo, FBillDate, FClientID, FIsChecked) values "
          "(961, 3041, 1, 'SK-1', " + day(kFirst) + ", 901, 0), (962, 3042, 2, 'FK-1', " + day(kFirst) + ", 902, 0)");
  TFBaseForm_BillList& list = open(3041);
  EXPECT_EQ(list.lblCaption->text(), "销售收款单列表");
  for (const auto& [text, rows] : QList<std::pair<QString, QStringList>>{{"sk-1", {"SK-1"}}, {"brien", {"SK-1"}}, {"fk-1", {}}}) {
    SCOPED_TRACE(text.toStdString());
    find(text);
    EXPECT_EQ(numbers(), rows);
  }
}
}  // namespace

namespace {
// The user holds the grants to add, edit and print only. Preview shows too, so it goes with the
// print grant, while display, delete, check, uncheck and export disappear.
TEST_F(BillList, RightsHideTheButtonsOfMissingGrants) {
  SqlExec("insert into t_comUser (FID, FNo, FName, FRightType) values (931, 'u931', '录入员', 1)");
  SqlExec("insert into t_comUserRight (FUserID, FRightID) select 931, FID from t_comRight where Fvalue in "
          "('Bill.InPurchase.Add', 'Bill.InPurchase.Edit', 'Bill.InPurchase.Print')");
  DM()->FCheckUserRight = 1;
  DM()->FUserID = 931;
  TFBaseForm_BillList& list = open(3002);
  // The rights are read while the window opens, so they can be switched off at once. What stops
  // the actions below is therefore the hidden button and not a new look at the rights.
  DM()->FCheckUserRight = 0;
  DM()->FUserID = 1;
  EXPECT_EQ(list.FRightPre, "Bill.InPurchase");
  for (QPushButton* shown : {list.advBtn_Add, list.advBtn_Edit, list.advBtn_Print, list.advBtn_Preview})
    EXPECT_TRUE(shown->isVisibleTo(&list)) << shown->objectName().toStdString();
  for (QPushButton* hidden : {list.advBtn_Display, list.advBtn_Del, list.advBtn_Check, list.advBtn_UnCheck, list.advBtn_ExportOut})
    EXPECT_FALSE(hidden->isVisibleTo(&list)) << hidden->objectName().toStdString();
  // A hidden tool does nothing, by its key as well.
  focus("JH-1");
  TqvDialogScript dialogs;
  // Ready to confirm, so a delete that got through would really remove the document and be
  // noticed.
  dialogs.Answer(mrYes);
  list.actDelExecute();
  list.act_CheckExecute();
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_EQ(SqlValue("select count(*) from t_PurForm where FID = 911").toInt(), 1);
  EXPECT_EQ(SqlValue("select IfNull(FIsChecked,0) from t_PurForm where FID = 911").toInt(), 0);
}

// Opens the same list as three users and expects the two pay columns only for the one with
// FRightType 2.
TEST_F(BillList, ConsignmentPayColumnsOnlyForRightTypeTwo) {
  SqlExec("insert into t_comUser (FID, FNo, FName, FRightType) values (932, 'u932', '一', 1), (933, 'u933', '二', 2)");
  SqlExec("insert into t_SaleForForm (FID, FBillNo, FBillDate, FIsChecked, FPayAmount, FPayTobeAmount) values (971, 'DS-1', " +
          day(kFirst) + ", 0, 3, 4)");
  for (const auto& [user, shown] : {std::pair{932, false}, std::pair{933, true}, std::pair{1, false}}) {
    SCOPED_TRACE(user);
    DM()->FUserID = user;
    TFBaseForm_BillList& list = open(3006);
    for (const char* column : {"FPayTobeAmount", "FPayAmount"}) {
      // The columns exist for everyone and are merely hidden, so a missing column is an error and
      // not a pass.
      ASSERT_NE(list.GTVList->ColumnByName(column), nullptr) << column;
      EXPECT_EQ(list.GTVList->ColumnByName(column)->Visible(), shown) << column;
    }
    EXPECT_EQ(numbers(), QStringList({"DS-1"}));
  }
  DM()->FUserID = 1;
}

// The focus has to follow the document and not the row number, through the refresh command as well
// as through SetCursorFocus().
TEST_F(BillList, RefreshKeepsTheFocusedDocument) {
  TFBaseForm_BillList& list = open(3002);
  // All dates are needed, as JH-0 is dated the day before the current month and would not be
  // listed otherwise.
  list.cxComboBox1->SetItemIndex(4);
  list.btn_FindClick();
  focus("JH-1");
  // A document listed before it moves its row; the refresh follows the document.
  SqlExec("insert into t_PurForm (FID, FTypeID, FBillTypeID, FBillNo, FBillDate, FIsChecked) values (914, 3, 1, 'JH-0', " +
          day(kFirst.addDays(-1)) + ", 0)");
  list.actRefreshExecute();
  EXPECT_EQ(numbers(), QStringList({"JH-0", "TH-1", "JH-1", "JH-2"}));
  // JH-1 was row 1 and is now row 2; keeping the row number would have put the focus on TH-1.
  EXPECT_EQ(list.FocusedValue("FID").toInt(), 911);
  SqlExec("update t_PurForm set FIsChecked = 1 where FID = 911");
  list.SetCursorFocus();  // the shell's focus command refreshes too, and the buttons follow
  EXPECT_EQ(list.FocusedValue("FID").toInt(), 911);
  EXPECT_FALSE(list.advBtn_Edit->isEnabled());
  EXPECT_TRUE(list.advBtn_UnCheck->isEnabled());
  // The focused document gone: the focus stays on a listed row.
  focus("JH-2");
  SqlExec("delete from t_PurList where FFormID = 913");
  SqlExec("delete from t_PurForm where FID = 913");
  list.actRefreshExecute();
  EXPECT_EQ(numbers(), QStringList({"JH-0", "TH-1", "JH-1"}));
  // The removed JH-2 was row 3 of 0 to 3, so the focus falls back to the new last row.
  EXPECT_EQ(list.FocusedRow(), 2);
}

// Taking the product apart needs 3 pieces of it and 2 are in stock. The shortage is refused, asked
// about and declined, or asked about and accepted, depending on the two switches.
TEST_F(BillList, DisassemblyNamesItsHeaderProduct) {
  SqlExec("insert into t_AssemblyForm (FID, FBillTypeID, FBillNo, FBillDate, FIsChecked, FStorehouseID, FProductID, FUnitID, FNumber) "
          "values (981, 2, 'CX-1', " + day(kFirst) + ", 0, 901, 901, 0, 3)");
  SqlExec("insert into t_Balance (FStorehouseID, FProductID, FNumber, FBatchNo1, FBatchNo2, FBatchNo3) values (901, 901, 2, '', '', '')");
  struct Case {
    bool refuse, ask;
    int answer;
    QString text;
    bool passes;
  };
  const Case cases[] = {
      {true, false, mrOk, "拆卸商品[Big, \"red\" box]库存不足", false},
      {false, true, mrNo, "拆卸商品[Big, \"red\" box]库存不足,是否允许负库存继续执行?", false},
      {false, true, mrYes, "拆卸商品[Big, \"red\" box]库存不足,是否允许负库存继续执行?", true},
  };
  TFBaseForm_BillList& list = open(3026);
  focus("CX-1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Changed while the window is open; each call of CheckListStock() goes by the values of that
    // moment.
    DM()->FNoNegativeStock = c.refuse;
    DM()->FAskNegativeStock = c.ask;
    TqvDialogScript dialogs;
    dialogs.Answer(c.answer);
    EXPECT_EQ(list.CheckListStock(), c.passes);
    EXPECT_EQ(dialogs.Texts(), QStringList({c.text}));
  }
  // A need of 3 against a stock of 3 is no shortage. The asking switch is still on from the last
  // case, so a question would be recorded if the comparison were too strict.
  SqlExec("update t_Balance set FNumber = 3 where FStorehouseID = 901 and FProductID = 901");
  TqvDialogScript dialogs;
  EXPECT_TRUE(list.CheckListStock());  // exactly enough
  EXPECT_EQ(dialogs.Count(), 0);
}
}  // namespace
