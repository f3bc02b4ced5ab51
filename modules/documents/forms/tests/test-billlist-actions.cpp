// What the document list writes, outside any test transaction so that what it commits or rolls
// back is what the account set keeps: a checked retail sale deleted with its stock given back,
// failed reversals, deletes and checks leaving the document as it was with no transaction open,
// and a voucher made from the focused row.
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvConnection.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillList.h"
#include "qvFBaseForm_CreateVoucher_Result.h"
#include "qvGuardedRun.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"
#include "qvUpdateData.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

namespace {
using namespace qvTestKit;

// Runs the delete, check, uncheck and voucher actions of the document list against stored
// documents, then reads the tables back to see what was kept. A test stores its document, opens
// the list on that type, focuses the row by FID and calls the action, while a TqvDialogScript
// supplies the answers and records the texts. Failures are forced in the database, by triggers
// that raise an error or by renaming a table for a moment. MySQL commits implicitly on such
// statements, so no enclosing rollback could undo them and TearDown has to. Expected stock counts
// from the 10 pieces of SetUp.
class BillListWrites : public TqvDatabaseSuite {
protected:
  // Stops when the base set-up has failed, since the inserts need its database. The switches live
  // in the shared DM() and are all set here, so a FNoNegativeStock left on by an earlier test does
  // not reach the next one.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    if (HasFailure()) return;
    DM()->FUseCheck = true;
    DM()->FCheckUserRight = 0;
    DM()->FNoNegativeStock = false;
    DM()->FAskNegativeStock = false;
    const int store = NextId("t_comStorehouse");
    m_store = InsertRow("t_comStorehouse", {{"FID", store}, {"FNo", "W" + QString::number(store)}, {"FName", "门店"}});
    m_product = AddProduct("零售品", false);
    // The one balance row that later numbers count from: a checked sale of 3 leaves 7, a checked
    // purchase of 4 gives 14.
    InsertRow("t_Balance", {{"FStorehouseID", m_store}, {"FProductID", m_product}, {"FNumber", 10}, {"FBatchNo1", ""},
                            {"FBatchNo2", ""}, {"FBatchNo3", ""}});
  }
  void TearDown() override {
    m_list.reset();
    // A trigger can still be there because an ASSERT ended the test early or because the test
    // leaves it to this line. IF EXISTS covers the tests that made none.
    for (const char* trigger : {"qv_fail_balance", "qv_fail_header"}) Exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
    // An _away table means that a test stopped between its two renames. It is renamed back only
    // when found, as RENAME TABLE fails on a missing table.
    for (const char* table : {"t_ReturnList", "t_Balance"})
      if (Value(QStringLiteral("select count(*) from information_schema.tables where table_schema = database() and "
                               "table_name = '%1_away'").arg(table)).toInt() == 1)
        Exec(QStringLiteral("RENAME TABLE %1_away TO %1").arg(table));
    DM()->FUseCheck = false;
  }

  // Sets the type and the main handle before show(), so the window opens on them. Assigning m_list
  // destroys the window of the previous call, and a reference returned earlier must not be used
  // after it.
  TFBaseForm_BillList& open(int type) {
    m_list = std::make_unique<TFBaseForm_BillList>(nullptr, m_shell.SheelHandle());
    m_list->FBillTypeID = type;
    m_list->FMainHandle = m_shell.MainHandle();
    m_shell.show();
    m_list->show();
    return *m_list;
  }
  // Searches by FID because the list decides its own row order. FAIL() leaves only this helper;
  // the test itself goes on with the focus unchanged.
  void focus(int id) {
    TqvGridDataController* rows = m_list->GTVList->DataController();
    for (int r = 0; r < rows->RecordCount(); ++r)
      if (rows->Value(r, "FID").toInt() == id) return m_list->GTVList->SetFocusedRecordIndex(r);
    FAIL() << "row " << id << " not listed";
  }
  // A retail sale of three pieces, checked with its effects.
  int checkedRetailSale() {
    const int id = StoreDocument(3005, {{"FStorehouseID", m_store}, {"FOutTypeID", 2}}, {Line(m_product, 1, "3", "2")});
    TqvTransaction guard(*DM()->UniConnection1);
    int error = 0;
    EXPECT_TRUE(UpdateDataOnCheck(3005, id, "t_SaleOutForm", error)) << error;
    // Committed before the list comes into play, so that the rollback of a failed delete cannot
    // take the check back with it.
    guard.commit();
    EXPECT_EQ(Value("select FIsChecked from t_SaleOutForm where FID = :id", {{"id", id}}).toInt(), 1);
    // True only if the stock stood at 10 before the call. A test that calls this helper twice must
    // restore the stock in between.
    EXPECT_EQ(stock(), TqvDecimal(7));
    return id;
  }
  // Sums over the batch rows, so the result does not depend on how a check spreads the pieces over
  // them.
  TqvDecimal stock() const {
    return Number("select sum(FNumber) from t_Balance where FStorehouseID = :s and FProductID = :p",
                  {{"s", m_store}, {"p", m_product}});
  }
  bool inTransaction() const { return DM()->UniConnection1->InTransaction(); }

  // Declared before m_list and therefore destroyed after it, as the window is built on the shell's
  // handle.
  TqvRecordingShell m_shell;
  std::unique_ptr<TFBaseForm_BillList> m_list;
  int m_store = 0, m_product = 0;
};

TEST_F(BillListWrites, CheckedRetailSaleIsDeletedWithItsStockGivenBack) {
  const int id = checkedRetailSale();
  TFBaseForm_BillList& list = open(3005);
  focus(id);
  EXPECT_TRUE(list.advBtn_Del->isEnabled());  // a checked retail sale keeps delete
  TqvDialogScript dialogs;
  dialogs.Answer(mrYes);
  list.actDelExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"确定要删除所选单据?"}));
  EXPECT_FALSE(Value("select 1 from t_SaleOutForm where FID = :id", {{"id", id}}).isValid());
  EXPECT_FALSE(Value("select 1 from t_SaleOutList where FFormID = :id", {{"id", id}}).isValid());
  EXPECT_EQ(stock(), TqvDecimal(10));
  EXPECT_FALSE(inTransaction());
}

// Each case checks a new sale, lets one step of its delete fail and expects header, line and stock
// as they were before. The full message is compared because it tells the cases apart: only the
// header failure ends in 请重试.
TEST_F(BillListWrites, AFailedStepKeepsTheDocumentAndItsEffects) {
  struct Case {
    const char* name;
    const char* trigger;  // makes one step of the delete fail
    const char* message;
  };
  const Case cases[] = {
      {"reversal", "CREATE TRIGGER qv_fail_balance BEFORE UPDATE ON t_Balance FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'forced'",
       "删除数据失败"},
      // The lines are gone and the stock given back by the time the header fails.
      {"header delete", "CREATE TRIGGER qv_fail_header BEFORE DELETE ON t_SaleOutForm FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'forced'",
       "删除数据失败,请重试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = checkedRetailSale();
    // Created after the sale is checked, because that check writes t_Balance too and must not meet
    // the trigger.
    Exec(QString::fromUtf8(c.trigger));
    TFBaseForm_BillList& list = open(3005);
    focus(id);
    TqvDialogScript dialogs;
    dialogs.Answer(mrYes);
    list.actDelExecute();
    // Both names are dropped whatever the case, so the second delete below can succeed.
    Exec("DROP TRIGGER IF EXISTS qv_fail_balance");
    Exec("DROP TRIGGER IF EXISTS qv_fail_header");
    EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.message));
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(Value("select FIsChecked from t_SaleOutForm where FID = :id", {{"id", id}}).toInt(), 1);
    EXPECT_EQ(Value("select count(*) from t_SaleOutList where FFormID = :id", {{"id", id}}).toInt(), 1);
    EXPECT_EQ(stock(), TqvDecimal(7));
    // Tidy up for the next case through the list itself.
    dialogs.Clear();
    dialogs.Answer(mrYes);
    focus(id);
    list.actDelExecute();
    // Besides showing that the document can still be deleted after a rollback, this restores the
    // 10 pieces from which the next case's sale goes down to 7.
    EXPECT_EQ(stock(), TqvDecimal(10));
  }
}

// Takes a purchase of 4 through a failed check, a good one and a failed uncheck. Stock must read
// 10, 14 and 14.
TEST_F(BillListWrites, FailedCheckAndUncheckChangeNothing) {
  const int purchase = StoreDocument(3002, {{"FStorehouseID", m_store}}, {Line(m_product, 1, "4", "1")});
  Exec("CREATE TRIGGER qv_fail_balance BEFORE INSERT ON t_Balance FOR EACH ROW "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'forced'");
  // Despite its name this trigger also guards t_Balance. With inserts and updates both blocked,
  // the check fails whichever way it books the pieces.
  Exec("CREATE TRIGGER qv_fail_header BEFORE UPDATE ON t_Balance FOR EACH ROW "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'forced'");
  TFBaseForm_BillList& list = open(3002);
  focus(purchase);
  TqvDialogScript dialogs;
  list.act_CheckExecute();
  ASSERT_EQ(dialogs.Count(), 1);
  // Only the start of the text is compared, so the message may carry details after it.
  EXPECT_TRUE(dialogs.LastText().startsWith("审核更新数据失败")) << dialogs.LastText().toStdString();
  EXPECT_EQ(Value("select IfNull(FIsChecked,0) from t_PurForm where FID = :id", {{"id", purchase}}).toInt(), 0);
  EXPECT_EQ(stock(), TqvDecimal(10));
  EXPECT_FALSE(inTransaction());

  Exec("DROP TRIGGER qv_fail_balance");
  Exec("DROP TRIGGER qv_fail_header");
  dialogs.Clear();
  focus(purchase);
  list.act_CheckExecute();
  ASSERT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
  EXPECT_EQ(stock(), TqvDecimal(14));

  // The trigger stays in place at the end of the test and is dropped by TearDown.
  Exec("CREATE TRIGGER qv_fail_balance BEFORE UPDATE ON t_Balance FOR EACH ROW "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'forced'");
  focus(purchase);
  list.act_UnCheckExecute();
  // The good check added no dialog, so this single one belongs to the uncheck.
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith("反审核更新数据失败")) << dialogs.LastText().toStdString();
  EXPECT_EQ(Value("select FIsChecked from t_PurForm where FID = :id", {{"id", purchase}}).toInt(), 1);
  EXPECT_EQ(stock(), TqvDecimal(14));
  EXPECT_FALSE(inTransaction());
}

// Hides the table that each test before a check has to read. An unreadable table must stop the
// check with its own message and not pass as "nothing found".
TEST_F(BillListWrites, ARebateOrStockTestThatCannotReadSaysSoAndChecksNothing) {
  const int supplier = AddClient("返利商");
  const QVariantMap selected{{"FProductID", m_product}, {"FIsSelected", 1}};
  const int rebate = StoreDocument(3017, {{"FClientID", supplier}, {"FBeginDate", QDate::currentDate().addDays(-1)},
                                          {"FEndDate", QDate::currentDate()}},
                                   {selected});
  const int sale = StoreDocument(3004, {{"FStorehouseID", m_store}, {"FOutTypeID", 1}}, {Line(m_product, 1, "3", "2")});
  // Makes the check of the sale look at the stock at all.
  DM()->FNoNegativeStock = true;
  TFBaseForm_BillList& rebates = open(3017);
  focus(rebate);
  TqvDialogScript dialogs;
  // Renamed only after the list is open and focused, so the check is what meets the missing table,
  // and renamed back before the expectations read the tables.
  Exec("RENAME TABLE t_ReturnList TO t_ReturnList_away");
  rebates.act_CheckExecute();
  Exec("RENAME TABLE t_ReturnList_away TO t_ReturnList");
  // Replaces the rebate window; rebates is a dead reference from here on.
  TFBaseForm_BillList& sales = open(3004);
  focus(sale);
  Exec("RENAME TABLE t_Balance TO t_Balance_away");
  sales.act_CheckExecute();
  Exec("RENAME TABLE t_Balance_away TO t_Balance");
  EXPECT_EQ(dialogs.Texts(), QStringList({"读取返利期间失败,不能继续执行", "读取商品库存失败,不能继续执行"}));
  EXPECT_EQ(Value("select FIsChecked from t_ReturnForm where FID = :id", {{"id", rebate}}).toInt(), 0);
  EXPECT_EQ(Value("select FIsChecked from t_SaleOutForm where FID = :id", {{"id", sale}}).toInt(), 0);
  EXPECT_EQ(stock(), TqvDecimal(10));
}

// Calls RunGuarded directly. The line is deleted before the throw, so finding it again proves the
// rollback, and the caller gets false and the given message instead of the exception.
TEST_F(BillListWrites, AnExceptionInsideTheGuardRollsBackAndIsReported) {
  const int id = checkedRetailSale();
  TqvDialogScript dialogs;
  const bool done = RunGuarded(
      [&]() -> QString {
        Exec("delete from t_SaleOutList where FFormID = :id", {{"id", id}});
        throw std::runtime_error("lost");
      },
      "删除数据失败,请重试");
  EXPECT_FALSE(done);
  EXPECT_EQ(dialogs.Texts(), QStringList({"删除数据失败,请重试"}));
  EXPECT_EQ(Value("select count(*) from t_SaleOutList where FFormID = :id", {{"id", id}}).toInt(), 1);
  EXPECT_FALSE(inTransaction());
}

// Two checked purchases of 5 and 8 are listed and only the focused one may get a voucher. The
// debit total shows which amounts went in: 8 for the focused row, 13 if both had.
TEST_F(BillListWrites, VoucherMadeFromTheFocusedRowAndShown) {
  // A default purchase template: debit and credit of the header amount.
  Exec("insert into t_VoucherModelField (FBillTypeID, FAmountFromFieldCNName, FAmountFromFieldName, FFromTableName, "
       "FListTableName, FFormOrList) values (3002, '进货金额', 'FAmount', 't_PurForm', 't_PurList', 1)");
  const int model = InsertRow("t_VoucherModelForm", {{"FID", NextId("t_VoucherModelForm")}, {"FBillTypeID", 3002}, {"FIsDefault", 1}});
  // One debit (借) and one credit (贷) line, both taking FAmount, so the voucher balances.
  for (const auto& [sid, account, side] : {std::tuple{1, 1, "借"}, std::tuple{2, 2, "贷"}})
    InsertRow("t_VoucherModelList", {{"FID", NextId("t_VoucherModelList")}, {"FFormID", model}, {"FSID", sid}, {"FNote", "进货"},
                                     {"FAccountID", account}, {"FCR", QString::fromUtf8(side)},
                                     {"FAmountFromFieldCNName", "进货金额"}, {"FAmountFromFieldName", "FAmount"}});
  const int other = StoreDocument(3002, {{"FStorehouseID", m_store}, {"FIsChecked", 1}, {"FAmount", 5}}, {Line(m_product, 1, "1", "5")});
  const int purchase = StoreDocument(3002, {{"FStorehouseID", m_store}, {"FIsChecked", 1}, {"FAmount", 8}}, {Line(m_product, 1, "2", "4")});
  QStringList results;
  // Registered before the action, since the result window appears while act_CreateVoucherExecute()
  // runs.
  WhenShown<TFBaseForm_CreateVoucher_Result>(
      [&](TFBaseForm_CreateVoucher_Result* w) { results << w->RzMemo1->toPlainText(); });
  TFBaseForm_BillList& list = open(3002);
  EXPECT_TRUE(list.advbtn_Voucher->isVisibleTo(&list));
  focus(purchase);
  TqvDialogScript dialogs;
  list.act_DisplayVoucherExecute();  // none made yet
  EXPECT_EQ(dialogs.Texts(), QStringList({"该单据未生成凭证,不能进行查看"}));

  list.act_CreateVoucherExecute();
  ASSERT_EQ(results.size(), 1) << dialogs.LastText().toStdString();
  EXPECT_TRUE(results.first().startsWith("成功生成凭证:1条")) << results.first().toStdString();
  // Yields 0 unless the purchase is both marked and linked, so the next line catches either
  // omission.
  const int voucher = Value("select FVoucherID from t_PurForm where FID = :id and FIsCreateVoucher = 1", {{"id", purchase}}).toInt();
  ASSERT_GT(voucher, 0);
  EXPECT_EQ(Value("select IfNull(FIsCreateVoucher,0) from t_PurForm where FID = :id", {{"id", other}}).toInt(), 0);
  EXPECT_EQ(list.FocusedValue("FID").toInt(), purchase);  // the refresh kept the row
  EXPECT_EQ(Number("select sum(FDebitAmount) from t_VoucherList where FFormID = :v", {{"v", voucher}}), TqvDecimal(8));

  // Drops what the shell recorded so far, so the one message left comes from showing the voucher.
  m_shell.Clear();
  list.act_DisplayVoucherExecute();
  ASSERT_EQ(m_shell.Messages().size(), 1);
  EXPECT_EQ(m_shell.Messages().first().msg, 1036u);
  EXPECT_EQ(m_shell.Messages().first().wParam, 3027);
  EXPECT_EQ(m_shell.Messages().first().lParam, voucher);
}
}  // namespace
