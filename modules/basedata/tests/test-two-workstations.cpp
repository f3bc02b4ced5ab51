// Two workstations that really commit on one account set: a record gains a reference or a child
// while the first deletes it, openings are saved while the second posts or saves item openings,
// two workstations draw codes under one parent, and a record goes, is renamed or changed in another
// column while the other edits it.
#include "qvAccountDelete.h"
#include "qvAccountOpenings.h"
#include "qvBaseDataTestKit.h"
#include "qvCommitSuite.h"
#include "qvDBHelpers.h"
#include "qvDialogScript.h"
#include "controls/qvChoiceEditors.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvFBaseForm_ComBase_Account.h"
#include "qvFBaseForm_ComBase_AccountMul.h"
#include "qvFBaseForm_ComBase_Base.h"
#include "qvFBaseForm_ComBase_Cash.h"
#include "qvFBaseForm_ComBase_Group.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalance.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalanceItem.h"
#include "qvFBaseForm_ListBase_TreeList.h"
#include "qvFBaseForm_TreeList_Account.h"
#include "qvLockWait.h"
#include "qvWindowDriver.h"
#include "upkeep/qvRecordDelete.h"

#include <QAction>
#include <QGroupBox>
#include <QTreeWidget>

#include <functional>

namespace {

const QString kQuestion = QStringLiteral("您确定删除当前选中的数据吗?");
const QString kInUse = QStringLiteral("无法删除已发生业务的数据");

// The account dialog with a hand between its checks and its save's transaction.
class HookedAccountDialog : public TFBaseForm_ComBase_Account {
public:
  std::function<void()> afterChecks;
  int ValidateRecord() override {
    const int answer = TFBaseForm_ComBase_Account::ValidateRecord();
    if (afterChecks) afterChecks();
    return answer;
  }
};

std::unique_ptr<HookedAccountDialog> openAccount(int id) {
  auto d = std::make_unique<HookedAccountDialog>();
  d->IsAddEditDisplay = 2;
  d->comID = id;
  d->show();
  return d;
}

class TwoWorkstations : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    SeedOnce({"update t_comParameters set FDatetimeValue = '2013-01-01' where FName in ('FVoucherStartDate', 'FVoucherAccDate')"});
    // The first workstation gives up at once on a lock the second holds.
    SetLockWait(*DM()->UniConnection1, 1);
  }
  // A statement of the second workstation, committed.
  static void second(const QString& sql) { AtSecond([&] { SqlExec(sql); }); }
  static QString committed(const QString& sql) { return Committed(sql).toString(); }
  // Saves the account with the code and name at the second workstation, through its dialog.
  static bool renameAtSecond(int id, const QString& code, const QString& name) {
    return AtSecond([&] {
      auto d = openAccount(id);
      d->edt_FNo->SetText(code);
      d->edt_FName->SetText(name);
      d->act_save->trigger();
      return d->FResultType;
    });
  }
  // Runs the delete; when its question shows, the second workstation runs `meanwhile` (committed)
  // and the answer is Yes. Answers the texts of the dialogs shown.
  static QStringList deleteWhile(QAction* action, const std::function<void()>& meanwhile) {
    QStringList texts;
    SetDialogHandler([&](const TqvDialogRequest& r) {
      texts << r.text;
      if (!r.text.startsWith(QStringLiteral("您确定删除"))) return ModalResultOf(r.defaultButton);
      AtSecond(meanwhile);
      return int(mrYes);
    });
    action->trigger();
    SetDialogHandler({});
    return texts;
  }
};

TEST_F(TwoWorkstations, ACashFlowItemThatGetsUsedMeanwhileIsNotDeleted) {
  SqlExec("insert into t_VoucherCash (FID, FNo, FName, FGroupID) values (9701, '01.01.71', '项一', 3),"
          " (9702, '01.01.72', '项二', 3), (9703, '01.01.73', '项三', 3), (9704, '01.01.74', '项四', 3),"
          " (9705, '01.01.75', '项五', 3), (9706, '01.01.76', '项六', 3), (9707, '01.01.77', '项七', 3),"
          " (9708, '01.01.78', '项八', 3)");
  const int account = book().Account("9791", "默认项目科目");
  auto w = std::make_unique<TFBaseForm_ListBase_TreeList>();
  w->BillType = 2033;
  w->show();
  ASSERT_TRUE(w->SelectCategory(3));
  auto choose = [&](int id) {
    const TqvGridDataController* data = w->cxGTV->DataController();
    for (int r = 0; r < data->RecordCount(); ++r)
      if (data->Value(r, QStringLiteral("FID")).toInt() == id) w->cxGTV->SetFocusedRecordIndex(r);
  };
  const QString exists = QStringLiteral("select count(*) from t_VoucherCash where FID = %1");

  // What the list loaded says nothing of the rows the second workstation writes meanwhile: an
  // assignment to a voucher line, an opening amount, an account's default item.
  struct Case { int id; const char* reference; bool beforeTheQuestion; };
  const Case cases[] = {
      {9701, "insert into t_vouchercashflowbal (FVoucherID, FCashItemID) values (97, %1)", true},
      {9702, "insert into t_vouchercashflowbal (FVoucherID, FSubCashItemID) values (97, %1)", false},
      {9703, "insert into T_VoucherInitCashBal (FCashTypeID, FCashID, FIsDetail, FAmount) values (0, %1, 1, 5)", false},
      {9704, "update t_VoucherAccount set FCashItemID = %1 where FID = %2", false},
      {9705, "update t_VoucherAccount set FSubCashItemID = %1 where FID = %2", false},
  };
  for (const Case& c : cases) {
    const QString reference =
        QString::fromUtf8(c.reference).replace("%1", QString::number(c.id)).replace("%2", QString::number(account));
    if (c.beforeTheQuestion) second(reference);
    choose(c.id);
    const QStringList texts = deleteWhile(w->actDelete, [&] {
      if (!c.beforeTheQuestion) SqlExec(reference);
    });
    EXPECT_EQ(texts, c.beforeTheQuestion ? QStringList{kInUse} : (QStringList{kQuestion, kInUse})) << c.reference;
    EXPECT_EQ(committed(exists.arg(c.id)), "1") << c.reference;
  }

  // Deleted by the second meanwhile: said so; an item nobody uses goes.
  choose(9706);
  EXPECT_EQ(deleteWhile(w->actDelete, [] { SqlExec("delete from t_VoucherCash where FID = 9706"); }),
            (QStringList{kQuestion, kRecordGoneText}));
  choose(9707);
  EXPECT_EQ(deleteWhile(w->actDelete, [] {}), QStringList{kQuestion});
  EXPECT_EQ(committed(exists.arg(9707)), "0");

  // An assignment the second is still writing is waited for: the delete gives up and keeps the item.
  choose(9708);
  {
    TqvTransaction held(*SecondWorkstation()->UniConnection1);
    second("insert into t_vouchercashflowbal (FVoucherID, FCashItemID) values (98, 9708)");
    EXPECT_EQ(deleteWhile(w->actDelete, [] {}), (QStringList{kQuestion, QStringLiteral("删除失败")}));
    EXPECT_EQ(committed(exists.arg(9708)), "1");
  }
  EXPECT_EQ(deleteWhile(w->actDelete, [] {}), QStringList{kQuestion}) << "the second rolled back";
  EXPECT_EQ(committed(exists.arg(9708)), "0");
}

TEST_F(TwoWorkstations, ACategoryThatGetsRecordsOrChildrenMeanwhileIsNotDeleted) {
  SqlExec("insert into t_VoucherCashGroup (FID, FNo, FCode, FName, FParentID, FLevel, FIsDisplay) values"
          " (9801, '000.001.001.801', '01.01.81', '将删类别', 3, 4, 1)");
  auto w = std::make_unique<TFBaseForm_ListBase_TreeList>();
  w->BillType = 2033;
  w->show();
  struct Case { const char* meanwhile; const char* undo; QString message; };
  const Case cases[] = {
      {"insert into t_VoucherCash (FID, FNo, FName, FGroupID) values (9811, '01.01.81.01', '新项', 9801)",
       "delete from t_VoucherCash where FID = 9811", QStringLiteral("您需要删除的现金流量类别存在现金流量,不允许被删除!")},
      {"insert into T_VoucherInitCashBal (FCashTypeID, FCashID, FIsDetail, FAmount) values (9801, 0, 0, 5)",
       "delete from T_VoucherInitCashBal where FCashTypeID = 9801",
       QStringLiteral("您需要删除的现金流量类别存在现金流量,不允许被删除!")},
      {"insert into t_VoucherCashGroup (FID, FNo, FCode, FName, FParentID, FLevel, FIsDisplay) values"
       " (9802, '000.001.001.801.001', '01.01.81.01', '新下级', 9801, 5, 1)",
       "delete from t_VoucherCashGroup where FID = 9802", QStringLiteral("您需要删除的现金流量类别存在下级类别,不允许被删除!")},
      {"delete from t_VoucherCashGroup where FID = 9801", "", kRecordGoneText},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(w->SelectCategory(9801));
    const QStringList texts = deleteWhile(w->actDelGroup, [&] { SqlExec(QString::fromUtf8(c.meanwhile)); });
    EXPECT_EQ(texts, (QStringList{QStringLiteral("您确定删除(01.01.81 - 将删类别)吗?"), c.message})) << c.meanwhile;
    if (*c.undo) {
      EXPECT_EQ(committed("select count(*) from t_VoucherCashGroup where FID = 9801"), "1") << c.meanwhile;
      second(QString::fromUtf8(c.undo));
    }
  }
  EXPECT_FALSE(w->SelectCategory(9801)) << "the tree no longer shows the category the second deleted";
}

TEST_F(TwoWorkstations, AnAccountThatGetsALineOrAChildMeanwhileIsNotDeleted) {
  const int account = book().Account("9901", "将删科目");
  auto w = std::make_unique<TFBaseForm_TreeList_Account>();
  w->BillType = 2030;
  w->show();
  struct Case { std::function<void()> meanwhile; const char* undo; QString message; };
  const Case cases[] = {
      {[&] { SqlExec(QStringLiteral("insert into t_VoucherList (FID, FAccountID) values (990101, %1)").arg(account)); },
       "delete from t_VoucherList where FID = 990101", kAccountInUseText},
      {[&] { book().Account("9901.01", "新子目", account); },
       "delete from t_VoucherAccount where FNo = '9901.01'; update t_VoucherAccount set FDetail = 1 where FNo = '9901'",
       kAccountHasChildrenText},
  };
  for (const Case& c : cases) {
    const auto found = w->cxTree[0]->findItems(QStringLiteral("9901 - 将删科目"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    w->cxTree[0]->setCurrentItem(found.first());
    EXPECT_EQ(deleteWhile(w->actDelete, c.meanwhile), (QStringList{kQuestion, c.message}));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from t_VoucherAccount where FID = %1").arg(account)), "1");
    second(QString::fromUtf8(c.undo));
  }
}

// The first period's postings and an item save meanwhile: the openings save locks the open month
// first (a posting in progress is waited for, in a window the user may cancel; a posted voucher of
// the first period refuses it) and takes the item accounts' rows as they are stored then.
TEST_F(TwoWorkstations, OpeningsWaitForThePostingMonthAndKeepAnItemSaveMadeMeanwhile) {
  const int parent = book().Account("9500", "期初上级");
  const int typed = book().Account("9500.01", "直接录入", parent);
  const int items = book().Account("9500.02", "客户往来", parent);
  SqlExec(QStringLiteral("update t_VoucherAccount set FDetailID = 1, FIsCustomer = 1 where FID = %1").arg(items));
  book().Customer("期初客户");
  TqvDialogScript script;
  auto w = std::make_unique<TFBaseForm_ListBaseInit_VoucherBalance>();
  w->BillType = 2035;
  w->show();
  auto type = [&](const char* amount) {
    for (int r = 0; r < w->Rows.size(); ++r)
      if (w->Rows[r].AccountID == typed) w->SetAmount(r, TqvOpeningColumn::End, TqvDecimal::fromString(QString::fromLatin1(amount)));
  };
  // Item openings of one account at the workstation that runs it: one customer row.
  auto itemSave = [&](const char* amount) {
    TFBaseForm_ListBaseInit_VoucherBalanceItem iw;
    iw.GFAccountID = items;
    iw.GFDC = QStringLiteral("借");
    iw.GFVoucherStartDate = QDate(2012, 12, 1);
    iw.show();
    iw.cxGTV->DataController()->SetValue(0, QStringLiteral("FCustomerName"), QStringLiteral("期初客户"));
    iw.cxGTV->DataController()->SetValue(0, QStringLiteral("FEndAmountFor"), QString::fromLatin1(amount));
    return iw.SaveRecord();
  };
  // The stored balances of the branch in one year, as "code:amount,...".
  auto stored = [&](int year) {
    return committed(QStringLiteral("select group_concat(concat(a.FNo, ':', b.FEndAmount) order by a.FNo)"
                                    " from t_voucherbalance b join t_VoucherAccount a on a.FID = b.FAccountID"
                                    " where b.FYear = %1 and a.FNo like '9500%'")
                         .arg(year));
  };
  type("100");
  ASSERT_TRUE(AtSecond([&] { return itemSave("40"); }));
  ASSERT_TRUE(w->SaveRecord()) << script.LastText().toStdString();
  const QString branch = QStringLiteral("9500:140.000000,9500.01:100.000000,9500.02:40.000000");
  EXPECT_EQ(stored(2012), branch);
  EXPECT_EQ(stored(2013), branch);
  EXPECT_EQ(committed("select sum(FEndAmount) from t_VoucherBalanceItem where FYear = 2013"), "40.000000");

  type("200");
  {
    // A posting in progress at the second workstation holds the open month.
    TqvTransaction held(*SecondWorkstation()->UniConnection1);
    AtSecond([] {
      TqvQuery q(qvDMBase->UniConnection1);
      ASSERT_EQ(OpenQuery(&q, "select FDatetimeValue from t_comParameters where FName = 'FVoucherAccDate' for update"), 1);
    });
    const auto cancelWait = [](TqvLockWaitDialog* wait) { wait->CancelButton()->click(); };
    EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { EXPECT_FALSE(w->SaveRecord()); }, cancelWait));
    EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { EXPECT_FALSE(itemSave("50")); }, cancelWait));
    second("insert into t_VoucherForm (FID, FYear, FPeriod, FIsPost) values (99001, 2013, 1, 1)");
    held.commit();
  }
  EXPECT_FALSE(w->SaveRecord());
  const QString cancelled = QStringLiteral("等待另一工作站时已取消,初始数据没有保存");
  EXPECT_EQ(script.Texts(), (QStringList{cancelled, cancelled, kOpeningsLockedText}));
  EXPECT_EQ(stored(2012), branch);
  EXPECT_TRUE(w->Modified());
  second("delete from t_VoucherForm where FID = 99001");
}

// Two workstations save the openings from windows open at the same time: a save writes only the
// leaves changed at its window, and a leaf changed at both is refused at the later save.
TEST_F(TwoWorkstations, AnOpeningsSaveWritesOnlyTheLeavesChangedAtItsWindow) {
  const int parent = book().Account("9600", "两站上级");
  const int one = book().Account("9600.01", "两站一", parent);
  const int two = book().Account("9600.02", "两站二", parent);
  TqvDialogScript script;
  auto open = [] {
    auto w = std::make_unique<TFBaseForm_ListBaseInit_VoucherBalance>();
    w->BillType = 2035;
    w->show();
    return w;
  };
  auto type = [](TFBaseForm_ListBaseInit_VoucherBalance& w, int account, const char* amount) {
    for (int r = 0; r < w.Rows.size(); ++r)
      if (w.Rows[r].AccountID == account) w.SetAmount(r, TqvOpeningColumn::End, TqvDecimal::fromString(QString::fromLatin1(amount)));
  };
  auto stored = [] {
    return committed("select group_concat(concat(a.FNo, ':', format(b.FEndAmount, 0)) order by a.FNo) from t_voucherbalance b"
                     " join t_VoucherAccount a on a.FID = b.FAccountID where b.FYear = 2012 and a.FNo like '9600%'");
  };
  auto here = open();
  auto there = AtSecond(open);
  auto saveThere = [&] { return AtSecond([&] { return there->SaveRecord(); }); };

  type(*there, one, "10");
  ASSERT_TRUE(saveThere());
  type(*here, two, "20");
  ASSERT_TRUE(here->SaveRecord()) << script.LastText().toStdString();
  EXPECT_EQ(stored(), "9600:30,9600.01:10,9600.02:20");

  type(*there, one, "15");
  ASSERT_TRUE(saveThere());
  EXPECT_EQ(stored(), "9600:35,9600.01:15,9600.02:20") << "the other leaf is not set back";
  type(*here, one, "12");
  EXPECT_FALSE(here->SaveRecord());
  EXPECT_EQ(script.LastText(), QStringLiteral("数据已被其他用户修改或删除(科目 9600.01 两站一)"));
  EXPECT_EQ(stored(), "9600:35,9600.01:15,9600.02:20");
  EXPECT_TRUE(here->Modified());

  // The amount the other workstation stored, typed here too, is no conflict.
  type(*here, one, "15");
  EXPECT_TRUE(here->SaveRecord());
  EXPECT_EQ(stored(), "9600:35,9600.01:15,9600.02:20");
}

// Two workstations add under one parent at once: the second waits for the first's code (and here
// gives up), then draws the next one.
TEST_F(TwoWorkstations, CodesDrawnUnderOneParentAtOnceDiffer) {
  auto addCategory = [](const QString& name) {
    TFBaseForm_ComBase_CashGroup d;
    d.IsAddEditDisplay = 1;
    d.comID = 3;
    d.show();
    d.edt_FName->SetText(name);
    d.SaveCategory();
    return d.FResultType;
  };
  auto addItem = [](const QString& name) {
    TFBaseForm_ComBase_Cash d;
    d.IsAddEditDisplay = 1;
    d.TreeID = 3;
    d.show();
    d.edt_FName->SetText(name);
    d.act_save->trigger();
    return d.FResultType;
  };
  struct Case {
    std::function<bool(const QString&)> add;
    const char* codes;  // the codes of a name (%1)
    QString failed;
  };
  const Case cases[] = {
      {addCategory, "select concat(FNo, ' ', FCode) from t_VoucherCashGroup where FName = '%1'",
       QStringLiteral("保存现在流量类别数据失败,请重试！")},
      {addItem, "select FNo from t_VoucherCash where FName = '%1'", QStringLiteral("保存数据失败,请重试!")},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString mine = QStringLiteral("甲%1").arg(++n), theirs = QStringLiteral("乙%1").arg(n);
    TqvDialogScript script;
    {
      TqvTransaction held(*SecondWorkstation()->UniConnection1);
      ASSERT_TRUE(AtSecond([&] { return c.add(theirs); }));
      EXPECT_FALSE(c.add(mine));
      EXPECT_EQ(script.Texts(), QStringList{c.failed});
      held.commit();
    }
    EXPECT_TRUE(c.add(mine));
    const QString sql = QString::fromUtf8(c.codes);
    EXPECT_FALSE(committed(sql.arg(mine)).isEmpty());
    EXPECT_NE(committed(sql.arg(mine)), committed(sql.arg(theirs)));
  }
}

// An edit saved after the second workstation deleted the record says so and stores nothing.
TEST_F(TwoWorkstations, ARecordDeletedWhileAnotherEditsItIsNotStoredAgain) {
  SqlExec("insert into t_VoucherNote (FID, FNo, FName, FGroupID) values (9751, 'ZZ9751', '将删摘要', 2)");
  SqlExec("insert into t_VoucherNoteGroup (FID, FNo, FName, FParentID, FLevel) values (9752, '000.001.752', '将删类别', 2, 3)");
  TqvDialogScript script;
  {
    TFBaseForm_ComBase_Base d;
    d.IsAddEditDisplay = 2;
    d.comID = 9751;
    d.show();
    d.edt_FName->SetText(QStringLiteral("改后摘要"));
    second("delete from t_VoucherNote where FID = 9751");
    d.act_save->trigger();
    EXPECT_FALSE(d.FResultType);
  }
  {
    TFBaseForm_ComBase_NoteGroup d;
    d.IsAddEditDisplay = 2;
    d.comID = 9752;
    d.show();
    d.edt_FName->SetText(QStringLiteral("改后类别"));
    second("delete from t_VoucherNoteGroup where FID = 9752");
    d.SaveCategory();
    EXPECT_FALSE(d.FResultType);
  }
  EXPECT_EQ(script.Texts(), (QStringList{kRecordGoneText, kRecordGoneText}));
  EXPECT_EQ(committed("select count(*) from t_VoucherNote where FID = 9751"), "0");
  EXPECT_EQ(committed("select count(*) from t_VoucherNoteGroup where FID = 9752"), "0");
}

// The second workstation renames an account while the first edits it, between the first's checks
// and its transaction or after the first opened it: the first's save is refused and the account
// and its child keep the second's code and name (a save over it would leave 9501.01 with the
// child 9501.02.01, or rename both back). A child added meanwhile does not stop the save and
// follows the new name.
TEST_F(TwoWorkstations, AnAccountRenamedElsewhereIsNotSavedOver) {
  const int parent = book().Account("9501.01", "并发科目", book().Account("9501", "并发上级"));
  const int child = book().Account("9501.01.01", "并发下级", parent);
  const QString branch = QStringLiteral("select group_concat(concat(FNo, ' ', FFullName, ' ', FParentID = %1) order by FNo)"
                                        " from t_VoucherAccount where FID = %1 or FParentID = %1")
                             .arg(parent);
  TqvDialogScript script;

  auto narrow = openAccount(parent);
  narrow->afterChecks = [&] { ASSERT_TRUE(renameAtSecond(parent, QStringLiteral("9501.02"), QStringLiteral("他处改名"))); };
  narrow->edt_FName->SetText(QStringLiteral("本站改名"));
  narrow->act_save->trigger();
  EXPECT_FALSE(narrow->FResultType);
  EXPECT_EQ(committed(branch), QStringLiteral("9501.02 并发上级_他处改名 0,9501.02.01 并发上级_他处改名_并发下级 1"));

  auto wide = openAccount(parent);
  ASSERT_TRUE(renameAtSecond(parent, QStringLiteral("9501.03"), QStringLiteral("再次改名")));
  wide->edt_FName->SetText(QStringLiteral("本站改名"));
  wide->act_save->trigger();
  EXPECT_FALSE(wide->FResultType);
  EXPECT_EQ(script.Texts(), (QStringList{kRecordGoneText, kRecordGoneText}));
  EXPECT_EQ(committed(branch), QStringLiteral("9501.03 并发上级_再次改名 0,9501.03.01 并发上级_再次改名_并发下级 1"));

  auto unrelated = openAccount(parent);
  AtSecond([&] { book().Account("9501.03.02", "他处新增", parent); });
  unrelated->edt_FName->SetText(QStringLiteral("本站改名"));
  unrelated->act_save->trigger();
  EXPECT_TRUE(unrelated->FResultType);
  EXPECT_EQ(committed(branch), QStringLiteral("9501.03 并发上级_本站改名 0,9501.03.01 并发上级_本站改名_并发下级 1,"
                                              "9501.03.02 并发上级_本站改名_他处新增 1"));
  EXPECT_EQ(committed(QStringLiteral("select FParentID from t_VoucherAccount where FID = %1").arg(child)), QString::number(parent));
}

// A summary category renamed at the second workstation is renumbered with its child; the first,
// which loaded the old code, is refused and leaves the child below its category.
TEST_F(TwoWorkstations, ACategoryRenumberedElsewhereIsNotSavedOver) {
  SqlExec("insert into t_VoucherNoteGroup (FID, FNo, FName, FParentID, FLevel) values"
          " (9761, '000.001.761', '并发类别', 2, 3), (9762, '000.001.761.001', '并发子类', 9761, 4)");
  auto open = [] {
    auto d = std::make_unique<TFBaseForm_ComBase_NoteGroup>();
    d->IsAddEditDisplay = 2;
    d->comID = 9761;
    d->show();
    return d;
  };
  TqvDialogScript script;
  auto first = open();
  ASSERT_TRUE(AtSecond([&] {
    auto d = open();
    d->edt_FName->SetText(QStringLiteral("他处改名"));
    d->SaveCategory();
    return d->FResultType;
  }));
  first->edt_FName->SetText(QStringLiteral("本站改名"));
  first->SaveCategory();
  EXPECT_FALSE(first->FResultType);
  EXPECT_EQ(script.Texts(), QStringList{kRecordGoneText});
  const QString code = committed("select FNo from t_VoucherNoteGroup where FID = 9761");
  EXPECT_NE(code, QStringLiteral("000.001.761"));
  EXPECT_EQ(committed("select FName from t_VoucherNoteGroup where FID = 9761"), QStringLiteral("他处改名"));
  EXPECT_EQ(committed("select FNo from t_VoucherNoteGroup where FID = 9762"), code + QStringLiteral(".001"));
}

// Another workstation changes an account's direction and items, or books amounts on it, while the
// first has its dialog open: a save of a new name does not set the direction and items back, and
// a change of direction chosen while the account was unused is refused once it carries amounts.
TEST_F(TwoWorkstations, AnAccountChangedOrUsedElsewhereKeepsItsDirectionAndItems) {
  TqvDialogScript script;
  const QString row = QStringLiteral("select concat_ws(' ', FName, FDC, ifnull(FIsCustomer, 0), FDetailID)"
                                     " from t_VoucherAccount where FID = %1");
  const int changed = book().Account("9511", "方向他改");
  auto first = openAccount(changed);
  second(QStringLiteral("update t_VoucherAccount set FDC = -1, FIsCustomer = 1, FDetailID = 1 where FID = %1").arg(changed));
  first->edt_FName->SetText(QStringLiteral("方向本站改名"));
  first->act_save->trigger();
  EXPECT_FALSE(first->FResultType);
  EXPECT_EQ(script.Texts(), QStringList{kRecordGoneText});
  EXPECT_EQ(committed(row.arg(changed)), QStringLiteral("方向他改 -1 1 1"));

  const int used = book().Account("9512", "未用科目");
  script.Clear();
  auto credit = openAccount(used);
  ASSERT_TRUE(credit->gb_Fdc->isEnabled()) << "unused when the dialog opened";
  credit->Radio_Credit->setChecked(true);
  AtSecond([&] {
    SqlExec(QStringLiteral("insert into t_VoucherList (FID, FAccountID) values (951201, %1)").arg(used));
    book().Balance(2013, 1, used, {"0", "100", "0", "100"});
  });
  credit->act_save->trigger();
  EXPECT_FALSE(credit->FResultType);
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("已被引用过，不能修改余额方向、辅助核算、所属科目或科目类型")});
  EXPECT_EQ(committed(row.arg(used)), QStringLiteral("未用科目 1 0 0"));
  // The name alone still saves.
  credit->Radio_Debit->setChecked(true);
  credit->edt_FName->SetText(QStringLiteral("已用科目"));
  credit->act_save->trigger();
  EXPECT_TRUE(credit->FResultType) << script.LastText().toStdString();
  EXPECT_EQ(committed(row.arg(used)), QStringLiteral("已用科目 1 0 0"));
}

// Every base-data edit dialog, opened before the second workstation changes a column of the record
// that the dialog writes (not its code or name), refuses to save a new name over it and leaves the
// record as the second stored it; a multi-column definition also when a column row changed.
TEST_F(TwoWorkstations, AnEditDialogDoesNotSaveOverAColumnChangedElsewhere) {
  const int account = book().Account("9521", "栏目上级");
  const int one = book().Account("9521.01", "栏目一", account);
  const int two = book().Account("9521.02", "栏目二", account);
  SqlExec(QStringLiteral("insert into t_VoucherNote (FID, FNo, FName, FCode, FGroupID) values (9771, 'ZZ9771', '并发摘要', 'BFZY', 2);"
                         "insert into t_VoucherNoteGroup (FID, FNo, FName, FParentID, FLevel, FIsActive) values"
                         " (9772, '000.001.772', '并发摘要类', 2, 3, 1);"
                         "insert into t_VoucherCashGroup (FID, FNo, FCode, FName, FParentID, FLevel, FIsDisplay, FIsActive) values"
                         " (9773, '000.001.001.773', '01.01.83', '并发现金类', 3, 4, 1, 1);"
                         "insert into t_VoucherCash (FID, FNo, FName, FCode, FGroupID) values (9774, '01.01.84', '并发现金项', 'BFXJX', 3);"
                         "insert into t_vouchermulform (FID, FAccountID, FName, Fcode, FItemType) values (9775, %1, '并发多栏', 'BFDL', 0),"
                         " (9776, %1, '并发多栏二', 'BFDLE', 0), (9777, %1, '并发多栏三', 'BFDLS', 0);"
                         "insert into t_vouchermullist (FID, FFormID, FDC, FitemID, FName) values"
                         " (97751, 9775, 1, %2, '栏目一'), (97752, 9775, -1, %3, '栏目二'),"
                         " (97761, 9776, 1, %2, '栏目一'), (97762, 9776, -1, %3, '栏目二'),"
                         " (97771, 9777, 1, %2, '栏目一'), (97772, 9777, -1, %3, '栏目二')")
             .arg(account)
             .arg(one)
             .arg(two));
  auto dialog = [](auto* d, int id) -> std::unique_ptr<TFBaseForm_ComBase> {
    d->IsAddEditDisplay = 2;
    d->comID = id;
    d->show();
    return std::unique_ptr<TFBaseForm_ComBase>(d);
  };
  const QString mulRow = QStringLiteral("select concat(f.FName, ' ', f.Fcode, ' ', group_concat(concat(l.FDC, l.FName) order by l.FID))"
                                        " from t_vouchermulform f join t_vouchermullist l on l.FFormID = f.FID where f.FID = %1");
  struct Case {
    const char* window;
    std::function<std::unique_ptr<TFBaseForm_ComBase>()> open;
    QString meanwhile;
    QString row;
  };
  const Case cases[] = {
      {"account", [&] { return dialog(new TFBaseForm_ComBase_Account, account); },
       QStringLiteral("update t_VoucherAccount set FIsCash = 1 where FID = %1").arg(account),
       QStringLiteral("select concat(FName, ' ', FIsCash) from t_VoucherAccount where FID = %1").arg(account)},
      {"summary", [&] { return dialog(new TFBaseForm_ComBase_Base, 9771); },
       "update t_VoucherNote set FCode = 'XX' where FID = 9771", "select concat(FName, ' ', FCode) from t_VoucherNote where FID = 9771"},
      {"summary category", [&] { return dialog(new TFBaseForm_ComBase_NoteGroup, 9772); },
       "update t_VoucherNoteGroup set FIsActive = 0 where FID = 9772",
       "select concat(FName, ' ', FIsActive) from t_VoucherNoteGroup where FID = 9772"},
      {"cash-flow category", [&] { return dialog(new TFBaseForm_ComBase_CashGroup, 9773); },
       "update t_VoucherCashGroup set FIsActive = 0 where FID = 9773",
       "select concat(FName, ' ', FIsActive) from t_VoucherCashGroup where FID = 9773"},
      {"cash-flow item", [&] { return dialog(new TFBaseForm_ComBase_Cash, 9774); },
       "update t_VoucherCash set FCode = 'XX' where FID = 9774", "select concat(FName, ' ', FCode) from t_VoucherCash where FID = 9774"},
      {"multi-column definition", [&] { return dialog(new TFBaseForm_ComBase_AccountMul, 9775); },
       "update t_vouchermulform set Fcode = 'XX' where FID = 9775", mulRow.arg(9775)},
      {"multi-column side", [&] { return dialog(new TFBaseForm_ComBase_AccountMul, 9776); },
       "update t_vouchermullist set FDC = -1 where FID = 97761", mulRow.arg(9776)},
      {"multi-column name", [&] { return dialog(new TFBaseForm_ComBase_AccountMul, 9777); },
       "update t_vouchermullist set FName = '他处栏名' where FID = 97772", mulRow.arg(9777)},
  };
  int n = 0;
  for (const Case& c : cases) {
    TqvDialogScript script;
    auto d = c.open();
    second(c.meanwhile);
    const QString stored = committed(c.row);
    d->findChild<TqvTextEdit*>(QStringLiteral("edt_FName"))->SetText(QStringLiteral("本站新名%1").arg(++n));
    if (auto* group = dynamic_cast<TFBaseForm_ComBase_Group*>(d.get())) group->SaveCategory();
    else d->act_save->trigger();
    EXPECT_FALSE(d->FResultType) << c.window;
    EXPECT_EQ(script.Texts(), QStringList{kRecordGoneText}) << c.window;
    EXPECT_EQ(committed(c.row), stored) << c.window;
  }
}
// The parent of a new sub-account gets its first voucher line at the other workstation after the
// dialog's checks found it unused: the save sees the line under its locks and refuses rather than
// leave the line on a parent; saved again, the dialog asks and the line moves to the sub-account.
TEST_F(TwoWorkstations, AParentUsedMeanwhileIsNotSplitUnasked) {
  TqvDialogScript script;
  const int parent = book().Account("9531", "刚被使用");
  auto d = std::make_unique<HookedAccountDialog>();
  d->IsAddEditDisplay = 1;
  d->comID = -1;
  d->show();
  d->edt_FName->SetText(QStringLiteral("刚被使用下级"));
  d->edt_FNo->SetText(QStringLiteral("9531.01"));
  d->afterChecks = [&] {
    second(QStringLiteral("insert into t_VoucherList (FID, FFormID, FAccountID, FDebitAmount) values (953101, 9531, %1, 20)").arg(parent));
  };
  d->act_save->trigger();
  EXPECT_FALSE(d->FResultType);
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("上级科目刚刚被其他用户使用,已有业务数据,请重新保存")});
  EXPECT_EQ(committed("select count(*) from t_VoucherAccount where FNo = '9531.01'"), "0");

  d->afterChecks = {};
  script.Clear();
  script.Answer(mrYes);
  d->act_save->trigger();
  ASSERT_TRUE(d->FResultType) << script.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(script.Count(), 1);
  EXPECT_TRUE(script.LastText().startsWith(QStringLiteral("科目“9531 刚被使用”已有业务数据：凭证分录 1 条。"))) << script.LastText().toStdString();
  EXPECT_EQ(committed("select a.FNo from t_VoucherList l join t_VoucherAccount a on a.FID = l.FAccountID where l.FID = 953101"),
            "9531.01");
}

}  // namespace
