// Item openings of one account: the kind columns by the account's flags, the name check, new
// names created inside the save's transaction, the account and its ancestors re-summed and
// carried with the item rows, and the openings window showing the result at once.
#include "qvBaseDataTestKit.h"
#include "controls/qvGridColumn.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalance.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalanceItem.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace {

// The tests type opening balances into the item window's grid, save them and compare the stored
// rows as text. The fixture seeds parent account 9300 with the leaves 9301 and 9302 and one
// customer, and opens the window on 9301 for December 2012. A save stores item rows and account
// sums for that month and carries the end amounts into January 2013, so both periods are checked.
// The last test reaches the same window through the openings window and checks the sums shown
// there.
class ItemOpenings : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    // Of the two leaves only 9301 has the customer flag. The start date of January 2013 fits the
    // December 2012 that open() passes: openings belong to the month before.
    SeedOnce({"update t_comParameters set FDatetimeValue = '2013-01-01' where FName in ('FVoucherStartDate', 'FVoucherAccDate')",
              "insert into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC, FDetailID, FIsCustomer)"
              " values (9300, '9300', '往来', 1, 0, 0, 1, -1, 0, 0), (9301, '9300.01', '客户往来', 2, 9300, 1, 1, -1, 1, 1),"
              " (9302, '9300.02', '其他', 2, 9300, 1, 1, -1, 0, 0)",
              "insert into t_comclient (FID, FNo, FName, Ftype) values (9601, 'C1', '老客户', 1)"});
    // The seeded customer 9601 matches the name pattern too and is kept by its id. Customers a
    // test creates must go, or a later test would find a name it expects to be new.
    SqlExec("delete from t_voucherbalance; delete from t_VoucherBalanceItem; delete from t_comclient where FID <> 9601 and FName like '%客户%'");
  }
  static std::unique_ptr<TFBaseForm_ListBaseInit_VoucherBalanceItem> open() {
    auto w = std::make_unique<TFBaseForm_ListBaseInit_VoucherBalanceItem>();
    w->GFAccountID = 9301;
    w->GFDC = QStringLiteral("贷");
    w->GFVoucherStartDate = QDate(2012, 12, 1);
    w->show();
    return w;
  }
  // Row r must exist: an account without openings starts with row 0, and actInsertExecute adds the
  // others. The edit signal is sent by hand after all four values are set, so its handlers see the
  // complete row.
  static void setRow(TFBaseForm_ListBaseInit_VoucherBalanceItem& w, int r, const QString& name, const char* debit,
                     const char* credit, const char* end) {
    TqvGridDataController* data = w.cxGTV->DataController();
    data->SetValue(r, "FCustomerName", name);
    data->SetValue(r, "FDebitAmountFor", debit);
    data->SetValue(r, "FCreditAmountFor", credit);
    data->SetValue(r, "FEndAmountFor", end);
    emit w.cxGTV->EditValueChanged(r, w.cxGTV->ColumnByName("FEndAmountFor"));
  }
  // Lists the December side only, in the order of the row ids. Fields are parted by a space and
  // rows by "|"; no rows give an empty string.
  static QString items() {
    return rowsSql("select c.FName, i.FBeginAmount, i.FBeginAmountFor, i.FEndAmount, i.FCurrencyID from t_VoucherBalanceItem i"
                   " join t_comclient c on c.FID = i.FCustomerID where i.FYear = 2012 order by i.FID");
  }
  static QString accounts(int year, int period) {
    return rowsSql(QStringLiteral("select FAccountID, FDebitAmount, FCreditAmount, FEndAmount from t_voucherbalance"
                                  " where FYear = %1 and FPeriod = %2 order by FAccountID")
                       .arg(year)
                       .arg(period));
  }
  TqvDialogScript script;
};

TEST_F(ItemOpenings, OnlyTheAccountsKindsShowAndABlankNameIsRefusedBeforeAnythingIsWritten) {
  auto w = open();
  QStringList visible;
  for (const char* c : {"FCustomerName", "FSupplierName", "FDeptName", "FEmployeeName"})
    if (w->cxGTV->ColumnByName(c)->Visible()) visible << c;
  EXPECT_EQ(visible, QStringList{"FCustomerName"});
  EXPECT_EQ(w->cxGTV->DataController()->RecordCount(), 1);
  // A single space counts as no name.
  setRow(*w, 0, " ", "1", "0", "0");
  EXPECT_FALSE(w->SaveRecord());
  EXPECT_EQ(script.Texts(), QStringList{"客户不能为空!"});
  // The two counts are joined as text, so "00" means that both tables are empty.
  EXPECT_EQ(SqlText("select count(*) from t_VoucherBalanceItem") + SqlText("select count(*) from t_voucherbalance"), "00");
}

TEST_F(ItemOpenings, ASaveCreatesNewNamesSumsTheAccountAndItsParentsAndCarries) {
  // A failing carry: neither the new customer nor any row stays.
  SqlExec("create trigger carry_refuse before insert on t_voucherbalance for each row"
          " begin if NEW.FYear = 2013 then signal sqlstate '45000' set message_text = 'refused'; end if; end");
  auto w = open();
  setRow(*w, 0, "新客户", "20", "50", "100");
  EXPECT_FALSE(w->SaveRecord());
  SqlExec("drop trigger carry_refuse");
  EXPECT_EQ(script.Texts(), QStringList{"保存初始数据失败,请重试!"});
  EXPECT_EQ(SqlText("select count(*) from t_comclient where FName = '新客户'"), "0");
  // The window still counts as changed after the failure, so the next save can write the same grid
  // without anything being typed again.
  EXPECT_TRUE(w->Modified());

  EXPECT_TRUE(w->SaveRecord());
  EXPECT_TRUE(w->GFResultType);
  // The number is empty, hence the two spaces, and the code XKH is made of the pinyin initials of
  // the name.
  EXPECT_EQ(rowsSql("select Ftype, FNo, FCode from t_comclient where FName = '新客户'"), "1  XKH");
  // The beginning is worked back from the end on the credit side: 100 - 50 + 20 = 70.
  EXPECT_EQ(items(), "新客户 70.000000 70.000000 100.000000 1");
  // 9302 has no balance, so the parent's sums equal those of 9301.
  EXPECT_EQ(accounts(2012, 12), "9300 20.000000 50.000000 100.000000|9301 20.000000 50.000000 100.000000");
  // Only the end amount crosses into the new year; debit and credit start again at zero.
  EXPECT_EQ(accounts(2013, 1), "9300 0.000000 0.000000 100.000000|9301 0.000000 0.000000 100.000000");
  EXPECT_EQ(SqlText("select count(*) from t_VoucherBalanceItem where FYear = 2013 and FPeriod = 1"), "1");

  // A second row saved later leaves the first alone; a removed row goes.
  w->actInsertExecute();
  setRow(*w, 1, "老客户", "0", "0", "5");
  script.Clear();
  w->advBtn_Save->click();  // the window's button says it saved
  EXPECT_EQ(script.Texts(), QStringList{"核算项目期初余额已保存"});
  EXPECT_FALSE(w->Modified());
  EXPECT_EQ(items(), "新客户 70.000000 70.000000 100.000000 1|老客户 5.000000 5.000000 5.000000 1");
  // Deleting works on the focused row, so the first one is focused beforehand.
  w->cxGTV->SetFocusedRecordIndex(0);
  w->actDeleteExecute();
  EXPECT_TRUE(w->SaveRecord());
  EXPECT_EQ(items(), "老客户 5.000000 5.000000 5.000000 1");
  // The sums are built anew from the rows that remain: the end falls from 105 to 5, and the
  // removed row's 20 and 50 are gone.
  EXPECT_EQ(accounts(2012, 12), "9300 0.000000 0.000000 5.000000|9301 0.000000 0.000000 5.000000");

  // Closing with No keeps what is stored.
  setRow(*w, 0, "老客户", "0", "0", "9");
  w->actInsertExecute();
  script.Answer(mrNo);
  w->actcloseExecute();
  EXPECT_EQ(items(), "老客户 5.000000 5.000000 5.000000 1");
}

// Stored names show whole: the name column widens to the longest.
TEST_F(ItemOpenings, TheNameColumnFitsTheLongestName) {
  const QString longName = QStringLiteral("一个名字很长很长很长很长很长很长很长很长很长很长的客户有限公司");
  {
    // The inner block destroys this window before the next one opens, so the width is measured on
    // a name loaded from the database.
    auto w = open();
    setRow(*w, 0, longName, "0", "0", "7");
    ASSERT_TRUE(w->SaveRecord());
  }
  auto w = open();
  ASSERT_EQ(w->cxGTV->DataController()->Value(0, "FCustomerName").toString(), longName);
  QTableView* table = w->cxGTV->Table();
  const int column = w->cxGTV->ColumnByName("FCustomerName")->Index();
  EXPECT_GE(w->cxGTV->Header()->sectionSize(column), table->fontMetrics().horizontalAdvance(longName));
}

// One customer on two rows would store two rows of one balance: refused before anything is
// written, naming both rows; names compare as the database finds them.
TEST_F(ItemOpenings, ACombinationOnTwoRowsIsRefusedNamingBothRows) {
  auto w = open();
  setRow(*w, 0, "老客户", "0", "0", "10");
  w->actInsertExecute();
  setRow(*w, 1, "Acme", "0", "0", "1");
  w->actInsertExecute();
  struct Case { const char* name; const char* message; };
  // Messages count rows from 1 and the grid from 0, so row 3 is index 2. The spaces around the
  // first name and the capitals of the second must not hide the match.
  for (const Case& c : {Case{" 老客户 ", "第1行与第3行的核算项目重复"}, Case{"ACME", "第2行与第3行的核算项目重复"}}) {
    script.Clear();
    setRow(*w, 2, QString::fromUtf8(c.name), "0", "0", "20");
    EXPECT_FALSE(w->SaveRecord()) << c.name;
    EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(w->cxGTV->FocusedRecordIndex(), 2);
    // The third count shows that Acme, a new name on a row that is itself valid, was not created
    // either.
    EXPECT_EQ(SqlText("select count(*) from t_VoucherBalanceItem") + SqlText("select count(*) from t_voucherbalance") +
                  SqlText("select count(*) from t_comclient where FName = 'Acme'"),
              "000");
  }
  setRow(*w, 2, "另一客户", "0", "0", "20");
  EXPECT_TRUE(w->SaveRecord());
  EXPECT_EQ(rowsSql("select c.FName, i.FEndAmount from t_VoucherBalanceItem i join t_comclient c on c.FID = i.FCustomerID"
                    " where i.FYear = 2013 order by i.FEndAmount"),
            "Acme 1.000000|老客户 10.000000|另一客户 20.000000");
  // 10 + 1 + 20 = 31, on the account and on its parent.
  EXPECT_EQ(accounts(2013, 1), "9300 0.000000 0.000000 31.000000|9301 0.000000 0.000000 31.000000");
}

// A stored row the window loaded that went meanwhile (another workstation's save, or the merge of
// an old set's repeated rows) is not written silently into nothing: the save is refused.
TEST_F(ItemOpenings, ARowGoneMeanwhileRefusesTheSave) {
  SqlExec("insert into t_VoucherBalanceItem (FYear, FPeriod, FAccountID, FCustomerID, FEndAmount, FEndAmountFor)"
          " values (2012, 12, 9301, 9601, 5, 5)");
  auto w = open();
  // Deleted only after the window has loaded it, so the grid still holds a row that the table no
  // longer has.
  SqlExec("delete from t_VoucherBalanceItem");
  setRow(*w, 0, "老客户", "0", "0", "7");
  EXPECT_FALSE(w->SaveRecord());
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("数据已被其他用户修改或删除")});
  EXPECT_EQ(items(), "");
  // The account sums are held back along with the item row.
  EXPECT_EQ(accounts(2012, 12), "");
}

TEST_F(ItemOpenings, TheOpeningsWindowShowsTheStoredSumsAtOnce) {
  auto w = std::make_unique<TFBaseForm_ListBaseInit_VoucherBalance>();
  w->BillType = 2035;
  w->show();
  int record = -1;
  for (int r = 0; r < w->Rows.size(); ++r)
    if (w->Rows[r].AccountID == 9301) record = r;
  ASSERT_GE(record, 0);
  QString caption;
  // OpenItemOpenings runs the item window modally, so the second function does the typing, saving
  // and closing while that call is still waiting.
  ASSERT_TRUE(withModal([&] { w->OpenItemOpenings(record); }, [&](QWidget* d) {
    auto* items = static_cast<TFBaseForm_ListBaseInit_VoucherBalanceItem*>(d);
    caption = items->windowTitle();
    setRow(*items, 0, "老客户", "1", "2", "3");
    items->SaveRecord();
    items->reject();
  }));
  EXPECT_EQ(caption, QStringLiteral("核算项目初始余额录入(科目:9300.01  客户往来)"));
  // Both the account and its parent must show the new sums without the window being opened again.
  for (int r = 0; r < w->Rows.size(); ++r)
    if (w->Rows[r].AccountID == 9300 || w->Rows[r].AccountID == 9301) {
      EXPECT_EQ(w->Rows[r].Debit.toString(2) + " " + w->Rows[r].Credit.toString(2) + " " + w->Rows[r].End.toString(2),
                "1.00 2.00 3.00");
    }
  // The sums are already stored by the item window, so taking them over leaves nothing here to
  // save.
  EXPECT_FALSE(w->Modified());
}

}  // namespace
