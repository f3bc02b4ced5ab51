// Documents where two workstations meet, committing for real: a check from a stale list or a
// second window applies nothing twice (also while the first still holds its lock), a save refuses
// a document changed since its window loaded it, a delete takes back only what was applied, and a
// window shown again keeps its document, saving into the same record after its first save.
#include "controls/qvEditors.h"
#include "qvBillState.h"
#include "qvDocumentCommitSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"
#include "qvUpdateData.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>

using namespace qvTestKit;

namespace {
using Window = TFBaseForm_BillBase_BillNo_LossGainTest;
constexpr int kLoss = 3022;

class DocumentCommits : public TqvDocumentCommitSuite {
protected:
  void SetUp() override {
    TqvDocumentCommitSuite::SetUp();
    if (HasFailure()) return;
    // Rows of this test's own: a storehouse holding 10 of a product.
    const OwnStock own = AddOwnStock(10);
    store = own.store;
    product = own.product;
  }
  void TearDown() override {
    SetLockWait(*DM()->UniConnection1, 50);
    SetLockWait(*SecondWorkstation()->UniConnection1, 50);
  }

  // A loss of the product (it leaves the storehouse when checked).
  int storedLoss(const char* quantity) {
    return StoreDocument(kLoss, {{"FStorehouseID", store}}, {Line(product, 1, quantity, "2")});
  }
  void check(int loss) {
    TqvTransaction guard(*DM()->UniConnection1);
    int code = 0;
    ASSERT_TRUE(UpdateDataOnCheck(kLoss, loss, "t_LossGainForm", code)) << code;
    guard.commit();
  }
  // What a fresh connection sees: the storehouse's stock, the document's checked mark.
  QString stock() const {
    return TqvDecimal::fromVariant(Committed(QStringLiteral("select FNumber from t_Balance where FStorehouseID = %1 and "
                                                            "FProductID = %2").arg(store).arg(product)))
        .toShortString();
  }
  static QVariant checkedMark(int loss) {
    return Committed(QStringLiteral("select IfNull(FIsChecked,0) from t_LossGainForm where FID = %1").arg(loss));
  }
  std::unique_ptr<Window> openWindow(int billID = 0) {
    auto w = std::make_unique<Window>(kLoss);
    w->FBillStatusID = billID ? 2 : 1;
    w->FBillID = billID;
    w->FMainHandle = shell.MainHandle();
    w->show();
    return w;
  }
  // A line of the test's product typed into the window.
  void setLine(Window& w, int row, const QString& quantity) const {
    w.FDC->SetValues(row, w.R_FProductName->Index(), Value("select FName from t_comProducts where FID = :p", {{"p", product}}));
    w.FDC->SetValues(row, w.R_FUnitName->Index(), QStringLiteral("个"));
    w.ValidateCell(w.R_FNumber, row, QVariant::fromValue(TqvDecimal::fromString(quantity)));
    w.ValidateCell(w.R_FPrice, row, QVariant::fromValue(TqvDecimal(2)));
    w.SetModified();
  }

  int store = 0, product = 0;
};

TEST_F(DocumentCommits, TwoWorkstationsCheckAndUncheckADocumentOnce) {
  const int loss = storedLoss("3");
  // The second workstation's list and window, loaded while the document is unchecked.
  auto staleList = AtSecond([&] { return OpenList(kLoss, loss); });
  auto staleWindow = AtSecond([&] { return openWindow(loss); });

  // The first workstation checks and still holds its transaction: the second waits for the
  // document's lock, from its list and from its window, gives up and applies nothing.
  {
    TqvTransaction held(*DM()->UniConnection1);
    int code = 0;
    ASSERT_TRUE(UpdateDataOnCheck(kLoss, loss, "t_LossGainForm", code)) << code;
    SetLockWait(*SecondWorkstation()->UniConnection1, 1);
    AtSecond([&] { staleList->act_CheckExecute(); });
    AtSecond([&] { staleWindow->actChecked->trigger(); });
    EXPECT_EQ(dialogs.Texts(), QStringList({BillStateUnreadableMessage(), BillStateUnreadableMessage()}));
    EXPECT_FALSE(SecondWorkstation()->UniConnection1->InTransaction());
    held.commit();
  }
  EXPECT_EQ(stock(), "7");

  // Committed: the stale row still shows it unchecked; the check is refused under the lock.
  dialogs.Clear();
  AtSecond([&] { staleList->act_CheckExecute(); });
  EXPECT_EQ(dialogs.Texts(), QStringList{"该单据已经审核过了,不能重复审核"});
  EXPECT_EQ(stock(), "7");
  EXPECT_EQ(checkedMark(loss).toInt(), 1);

  // Both see it checked and both uncheck: the first takes the stock back, the second is refused.
  auto w = openWindow(loss);
  auto checkedList = AtSecond([&] { return OpenList(kLoss, loss); });
  dialogs.Clear();
  w->actUnChecked->trigger();
  EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
  AtSecond([&] { checkedList->act_UnCheckExecute(); });
  EXPECT_EQ(dialogs.Texts(), QStringList{"该单据未审核,不能进行反审核"});
  EXPECT_EQ(stock(), "10");
  EXPECT_EQ(checkedMark(loss).toInt(), 0);
}

TEST_F(DocumentCommits, ASaveRefusesADocumentChangedSinceItsWindowLoadedIt) {
  // Held: the second workstation checks and keeps its transaction while the first saves.
  const int loss = storedLoss("3");
  auto w = openWindow(loss);
  setLine(*w, 0, "5");
  {
    TqvTransaction held(*SecondWorkstation()->UniConnection1);
    int code = 0;
    ASSERT_TRUE(AtSecond([&] { return UpdateDataOnCheck(kLoss, loss, "t_LossGainForm", code); })) << code;
    SetLockWait(*DM()->UniConnection1, 1);
    w->actSave->trigger();
    EXPECT_FALSE(w->FSaveIsFinish);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("保存数据失败"));
    EXPECT_FALSE(DM()->UniConnection1->InTransaction());
    held.commit();
  }
  dialogs.Clear();
  w->actSave->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{"该单据已经被审核过了,不能进行保存,请先反审核操作"});
  EXPECT_EQ(Committed(QStringLiteral("select FNumber from t_LossGainList where FFormID = %1").arg(loss)).toString(), "3.000000");
  EXPECT_EQ(stock(), "7");

  // Without the workflow a stored document is applied; the second workstation takes it back from
  // its list while the first's window still shows it applied: the save is refused as changed.
  SetWorkflow(false);
  const int applied = storedLoss("2");
  check(applied);
  auto shown = openWindow(applied);
  setLine(*shown, 0, "4");
  AtSecond([&] { OpenList(kLoss, applied)->act_UnCheckExecute(); });
  EXPECT_EQ(stock(), "7");
  dialogs.Clear();
  shown->actSave->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{"数据已被其他用户修改或删除"});
  EXPECT_EQ(Committed(QStringLiteral("select FNumber from t_LossGainList where FFormID = %1").arg(applied)).toString(), "2.000000");
  EXPECT_EQ(stock(), "7");
}

// A's window is open on a line of 3; B saves it as 4. A checks and unchecks (both work on the
// stored document: 4 leaves and comes back), then saves its own edit: refused, B's line stays. A
// check or uncheck must not make the lines A still shows count as the stored ones.
TEST_F(DocumentCommits, ACheckAndUncheckDoNotMakeAStaleWindowsLinesCurrent) {
  const int loss = storedLoss("3");
  auto a = openWindow(loss);
  AtSecond([&] {
    auto b = openWindow(loss);
    setLine(*b, 0, "4");
    b->actSave->trigger();
    ASSERT_TRUE(b->FSaveIsFinish) << dialogs.LastText().toStdString();
  });
  a->actChecked->trigger();
  ASSERT_EQ(checkedMark(loss).toInt(), 1) << dialogs.LastText().toStdString();
  EXPECT_EQ(stock(), "6");
  a->actUnChecked->trigger();
  ASSERT_EQ(checkedMark(loss).toInt(), 0) << dialogs.LastText().toStdString();
  EXPECT_EQ(stock(), "10");

  setLine(*a, 0, "5");
  dialogs.Clear();
  a->actSave->trigger();
  EXPECT_FALSE(a->FSaveIsFinish);
  EXPECT_EQ(dialogs.Texts(), QStringList{"数据已被其他用户修改或删除"});
  EXPECT_EQ(Committed(QStringLiteral("select FNumber from t_LossGainList where FFormID = %1").arg(loss)).toString(), "4.000000");

  // A window that loaded B's line checks, unchecks and saves in turn.
  auto again = openWindow(loss);
  again->actChecked->trigger();
  again->actUnChecked->trigger();
  setLine(*again, 0, "5");
  dialogs.Clear();
  again->actSave->trigger();
  ASSERT_TRUE(again->FSaveIsFinish) << dialogs.LastText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select FNumber from t_LossGainList where FFormID = %1").arg(loss)).toString(), "5.000000");
}

// A save that leaves the lines as they are (a new note) reads only the header back: the window's
// next saves still go through, and one over lines another workstation saved meanwhile is refused.
TEST_F(DocumentCommits, ASaveOfTheHeaderAloneKeepsTheLinesCheckedOnTheNextSave) {
  const int loss = storedLoss("3");
  const QString lines = QStringLiteral("select group_concat(FNumber + 0e0 order by FSID separator '/') from t_LossGainList "
                                       "where FFormID = %1").arg(loss);
  auto a = openWindow(loss);
  a->edt_FNote->setPlainText(QStringLiteral("备注一"));
  a->SetModified();
  a->actSave->trigger();
  ASSERT_TRUE(a->FSaveIsFinish) << dialogs.LastText().toStdString();
  setLine(*a, 0, "4");
  a->actSave->trigger();
  ASSERT_TRUE(a->FSaveIsFinish) << dialogs.LastText().toStdString();
  EXPECT_EQ(Committed(lines).toString(), "4");

  a->edt_FNote->setPlainText(QStringLiteral("备注二"));
  a->SetModified();
  a->actSave->trigger();
  ASSERT_TRUE(a->FSaveIsFinish) << dialogs.LastText().toStdString();
  AtSecond([&] {
    auto b = openWindow(loss);
    setLine(*b, 0, "6");
    b->actSave->trigger();
    ASSERT_TRUE(b->FSaveIsFinish) << dialogs.LastText().toStdString();
  });
  a->edt_FNote->setPlainText(QStringLiteral("备注三"));
  a->SetModified();
  dialogs.Clear();
  a->actSave->trigger();
  EXPECT_FALSE(a->FSaveIsFinish);
  EXPECT_EQ(dialogs.Texts(), QStringList{"数据已被其他用户修改或删除"});
  EXPECT_EQ(Committed(lines).toString(), "6");
  EXPECT_EQ(Committed(QStringLiteral("select FNote from t_LossGainForm where FID = %1").arg(loss)).toString(), "备注二");
}

// The measured case, with the approval workflow on (saves write lines only) and off (a save takes
// the stored document's stock back and applies it again): A's window is open on lines 5/2/3; B
// saves line 2 as 4 and adds a line of 7; A then saves line 1 as 6. A is refused whole: B's lines
// and B's stock stay, and A's window still holds its edit.
TEST_F(DocumentCommits, AStaleWindowDoesNotSaveOverAnotherWorkstationsSave) {
  const QString lines = QStringLiteral("select group_concat(FNumber + 0e0 order by FSID, FID separator '/') from t_LossGainList "
                                       "where FFormID = %1");
  for (const bool workflow : {true, false}) {
    SCOPED_TRACE(workflow ? "workflow" : "no workflow");
    SetWorkflow(workflow);
    Exec(QStringLiteral("update t_Balance set FNumber = 30 where FStorehouseID = %1 and FProductID = %2").arg(store).arg(product));
    const int loss = StoreDocument(kLoss, {{"FStorehouseID", store}},
                                   {Line(product, 1, "5", "2"), Line(product, 1, "2", "2"), Line(product, 1, "3", "2")});
    if (!workflow) check(loss);
    const QString before = workflow ? "30" : "20";
    ASSERT_EQ(stock(), before);
    auto a = openWindow(loss);
    AtSecond([&] {
      auto b = openWindow(loss);
      setLine(*b, 1, "4");
      setLine(*b, 3, "7");
      b->actSave->trigger();
      ASSERT_TRUE(b->FSaveIsFinish) << dialogs.LastText().toStdString();
    });
    EXPECT_EQ(Committed(lines.arg(loss)).toString(), "5/4/3/7");
    const QString afterB = workflow ? "30" : "11";
    EXPECT_EQ(stock(), afterB);

    setLine(*a, 0, "6");
    dialogs.Clear();
    a->actSave->trigger();
    EXPECT_FALSE(a->FSaveIsFinish);
    EXPECT_EQ(dialogs.Texts(), QStringList{"数据已被其他用户修改或删除"});
    EXPECT_FALSE(DM()->UniConnection1->InTransaction());
    EXPECT_EQ(Committed(lines.arg(loss)).toString(), "5/4/3/7");
    EXPECT_EQ(stock(), afterB);
    EXPECT_EQ(TqvDecimal::fromVariant(a->FDC->Values(0, a->R_FNumber->Index())), TqvDecimal(6));

    // Loaded again, the window sees B's save and its own saves go through one after another.
    auto again = openWindow(loss);
    setLine(*again, 0, "6");
    again->actSave->trigger();
    ASSERT_TRUE(again->FSaveIsFinish) << dialogs.LastText().toStdString();
    setLine(*again, 1, "1");
    again->actSave->trigger();
    ASSERT_TRUE(again->FSaveIsFinish) << dialogs.LastText().toStdString();
    EXPECT_EQ(Committed(lines.arg(loss)).toString(), "6/1/3/7");
    EXPECT_EQ(stock(), workflow ? "30" : "13");
  }
}

TEST_F(DocumentCommits, ADeleteTakesBackOnlyWhatWasApplied) {
  // Saved under the workflow and never checked: nothing left the storehouse. A second one checked.
  const int unchecked = storedLoss("3");
  const int applied = storedLoss("2");
  check(applied);
  EXPECT_EQ(stock(), "8");
  SetWorkflow(false);
  for (int loss : {unchecked, applied}) {
    dialogs.Answer(mrYes);
    OpenList(kLoss, loss)->actDelExecute();
    EXPECT_FALSE(Committed(QStringLiteral("select FID from t_LossGainForm where FID = %1").arg(loss)).isValid());
  }
  EXPECT_EQ(stock(), "10");
}

TEST_F(DocumentCommits, AWindowShownAgainKeepsItsDocumentAndSavesIntoIt) {
  auto w = openWindow();
  w->edt_FStorehouseName->SetText(Value("select FName from t_comStorehouse where FID = :s", {{"s", store}}).toString());
  w->edt_FNote->setPlainText(QStringLiteral("待保存的说明"));
  setLine(*w, 0, "3");
  const QString proposal = w->edt_FBillNo->text();

  // Shown again (a tab switch): the unsaved lines, header and changes stay, and so do the questions.
  w->hide();
  w->show();
  EXPECT_EQ(w->edt_FNote->toPlainText(), QStringLiteral("待保存的说明"));
  EXPECT_EQ(TqvDecimal::fromVariant(w->FDC->Values(0, w->R_FNumber->Index())), TqvDecimal(3));
  EXPECT_TRUE(w->FSave);
  EXPECT_TRUE(w->advBtn_Save->isEnabled());

  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.LastText().toStdString();
  const int id = w->FBillID;
  EXPECT_EQ(Committed(QStringLiteral("select FBillNo from t_LossGainForm where FID = %1").arg(id)).toString(), proposal);

  // Shown again after the save: still that document; the next save updates it, drawing nothing.
  const QVariant counter = Committed("select max(FCurNo) from T_BillCode");
  w->hide();
  w->show();
  EXPECT_EQ(w->FBillID, id);
  EXPECT_EQ(w->edt_FBillNo->text(), proposal);
  setLine(*w, 0, "4");
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.LastText().toStdString();
  EXPECT_EQ(w->FBillID, id);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from t_LossGainForm where FBillNo = '%1'").arg(proposal)).toInt(), 1);
  EXPECT_EQ(Committed(QStringLiteral("select FNumber from t_LossGainList where FFormID = %1").arg(id)).toString(), "4.000000");
  EXPECT_EQ(Committed("select max(FCurNo) from T_BillCode"), counter);

  // A new document in the same window gets a record and a number of its own.
  w->act_Add->trigger();
  EXPECT_EQ(w->FBillID, 0);
  setLine(*w, 0, "1");
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.LastText().toStdString();
  EXPECT_NE(w->FBillID, id);
  EXPECT_NE(w->edt_FBillNo->text(), proposal);
  EXPECT_EQ(Committed(QStringLiteral("select FNumber from t_LossGainList where FFormID = %1").arg(id)).toString(), "4.000000");
}

// A refusal because another workstation changed the document meanwhile leaves the window and the
// stale list showing the stored row: their buttons offer what it allows, without a refresh.
TEST_F(DocumentCommits, AfterARefusalTheWindowAndTheListShowTheStoredState) {
  const int loss = storedLoss("1");
  auto w = openWindow(loss);
  auto list = OpenList(kLoss, loss);
  const auto atSecond = [&](bool checkIt) {
    AtSecond([&] {
      TqvTransaction guard(*qvDMBase->UniConnection1);
      int code = 0;
      ASSERT_TRUE(checkIt ? UpdateDataOnCheck(kLoss, loss, "t_LossGainForm", code)
                          : UpdateDataOnUnCheck(kLoss, loss, "t_LossGainForm", code, TqvNotChecked::Refuse))
          << code;
      guard.commit();
    });
  };
  // What each offers: 审核, 反审核 (and for the list its row's mark and 删除).
  const auto window = [&] { return QString("%1%2").arg(w->advBtn_Check->isEnabled()).arg(w->advBtn_UnCheck->isEnabled()); };
  const auto row = [&] {
    return QString("%1:%2%3%4")
        .arg(list->FocusedValue(QStringLiteral("FIsChecked")).toString())
        .arg(list->advBtn_Check->isEnabled())
        .arg(list->advBtn_UnCheck->isEnabled())
        .arg(list->advBtn_Del->isEnabled());
  };
  ASSERT_EQ(window(), "10");
  ASSERT_EQ(row(), "0:101");

  // Checked elsewhere first: both checks are refused, and both now offer 反审核 only.
  atSecond(true);
  w->actChecked->trigger();
  list->act_CheckExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"该单据已经审核过了,不能重复审核", "该单据已经审核过了,不能重复审核"}));
  EXPECT_EQ(window(), "01");
  EXPECT_EQ(row(), "1:010");

  // Unchecked elsewhere: both unchecks are refused, and both offer 审核 (and 删除) again.
  atSecond(false);
  dialogs.Clear();
  w->actUnChecked->trigger();
  list->act_UnCheckExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"该单据未审核,不能进行反审核", "该单据未审核,不能进行反审核"}));
  EXPECT_EQ(window(), "10");
  EXPECT_FALSE(w->edt_FBillNo->isReadOnly());
  EXPECT_EQ(row(), "0:101");

  // Checked elsewhere while the window is being edited and the list still shows it unchecked: the
  // save and the delete are refused, and both show it checked.
  setLine(*w, 0, "2");
  atSecond(true);
  dialogs.Clear();
  w->actSave->trigger();
  dialogs.Answer(mrYes);
  list->actDelExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({"该单据已经被审核过了,不能进行保存,请先反审核操作", "确定要删除所选单据?",
                                          "该单据已经审核过了,不能删除"}));
  EXPECT_FALSE(w->advBtn_Save->isEnabled());
  EXPECT_EQ(window(), "01");
  EXPECT_EQ(row(), "1:010");
  EXPECT_EQ(checkedMark(loss).toInt(), 1);
  EXPECT_EQ(stock(), "9");
}
}  // namespace
