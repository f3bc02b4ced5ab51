// With negative stock forbidden, two workstations take the same stock: each window and list answers
// quickly before its transaction, but the other workstation commits its check exactly after that
// answer; the test inside the transaction, on the balances it locks, refuses the second taking
// with the same message, and the stock stays at what the first one left. With negative stock
// allowed and asked about, a window asks again when the stock under the lock is shorter than the
// user saw.
#include "controls/qvEditors.h"
#include "qvDocumentCommitSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <functional>

using namespace qvTestKit;

namespace {
constexpr int kLoss = 3022;
constexpr int kPurchaseList = 3002;

// A window and a list that run `afterQuickTest` right after their quick stock answer passed, just
// before their transaction begins.
class HookedWindow : public TFBaseForm_BillBase_BillNo_LossGainTest {
public:
  using TFBaseForm_BillBase_BillNo_LossGainTest::TFBaseForm_BillBase_BillNo_LossGainTest;
  bool CheckStock() override {
    const bool passed = TFBaseForm_BillBase_BillNo_LossGainTest::CheckStock();
    if (passed && afterQuickTest) afterQuickTest();
    return passed;
  }
  std::function<void()> afterQuickTest;
};

class HookedList : public TFBaseForm_BillList {
public:
  using TFBaseForm_BillList::TFBaseForm_BillList;
  bool CheckBeforeUpdate(bool check, int billType, int billId) override {
    const bool passed = TFBaseForm_BillList::CheckBeforeUpdate(check, billType, billId);
    if (passed && afterQuickTest) afterQuickTest();
    return passed;
  }
  std::function<void()> afterQuickTest;
};

class StockUnderLock : public TqvDocumentCommitSuite {
protected:
  void SetUp() override {
    TqvDocumentCommitSuite::SetUp();
    if (HasFailure()) return;
    for (TqvDMBase* dm : {DM(), SecondWorkstation()}) dm->FNoNegativeStock = true;
    // Rows of this test's own: a storehouse holding 10 of a product.
    const OwnStock own = AddOwnStock(10);
    store = own.store;
    storeName = own.storeName;
    product = own.product;
    productName = own.productName;
  }
  void TearDown() override {
    for (TqvDMBase* dm : {DM(), SecondWorkstation()}) {
      dm->FNoNegativeStock = false;
      dm->FAskNegativeStock = false;
      dm->FSaveCheck = false;
    }
  }

  int storedLoss(const char* quantity) { return StoreDocument(kLoss, {{"FStorehouseID", store}}, {Line(product, 1, quantity, "2")}); }
  QString stock() const {
    return TqvDecimal::fromVariant(Committed(QStringLiteral("select FNumber from t_Balance where FStorehouseID = %1 and "
                                                            "FProductID = %2").arg(store).arg(product)))
        .toShortString();
  }
  static int checkedMark(int loss) {
    return Committed(QStringLiteral("select IfNull(FIsChecked,0) from t_LossGainForm where FID = %1").arg(loss)).toInt();
  }
  template <class W = TFBaseForm_BillBase_BillNo_LossGainTest>
  std::unique_ptr<W> openWindow(int billID = 0) {
    auto w = std::make_unique<W>(kLoss);
    w->FBillStatusID = billID ? 2 : 1;
    w->FBillID = billID;
    w->FMainHandle = shell.MainHandle();
    w->show();
    return w;
  }
  // A new loss document in the window: 8 of the product out of the storehouse, as typed.
  std::unique_ptr<HookedWindow> typedNewLoss() {
    auto w = openWindow<HookedWindow>();
    w->edt_FStorehouseName->SetText(storeName);
    w->FDC->SetValues(0, w->R_FProductName->Index(), productName);
    w->FDC->SetValues(0, w->R_FUnitName->Index(), QStringLiteral("个"));
    w->ValidateCell(w->R_FNumber, 0, QVariant::fromValue(TqvDecimal(8)));
    w->SetModified();
    return w;
  }
  // The other workstation takes the stock of its own loss through the check's effects, committing.
  std::function<void()> secondTakesStock(int loss) {
    return [this, loss] {
      AtSecond([&] {
        TqvTransaction guard(*qvDMBase->UniConnection1);
        int code = 0;
        ASSERT_TRUE(UpdateDataOnCheck(kLoss, loss, "t_LossGainForm", code)) << code;
        guard.commit();
      });
    };
  }
  // The other workstation checks its own loss of the same stock from its window, committing.
  std::function<void()> secondChecks(int loss) {
    return [this, loss] {
      AtSecond([&] {
        auto other = openWindow(loss);
        other->actChecked->trigger();
      });
      ASSERT_EQ(checkedMark(loss), 1) << dialogs.LastText().toStdString();
    };
  }

  QString storeName, productName;
  int store = 0, product = 0;
};

TEST_F(StockUnderLock, TheWindowsCheckRefusesStockTakenAfterItsQuickAnswer) {
  const int first = storedLoss("8");
  const int second = storedLoss("8");
  auto w = openWindow<HookedWindow>(first);
  w->afterQuickTest = secondChecks(second);
  w->actChecked->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{"第[1]行的商品库存不足"});
  EXPECT_FALSE(DM()->UniConnection1->InTransaction());
  EXPECT_EQ(checkedMark(first), 0);
  EXPECT_EQ(stock(), "2");
  EXPECT_TRUE(w->advBtn_Check->isEnabled());
}

// A save that applies the document (check on save, or no approval workflow) is refused whole:
// neither the document nor its effects are stored.
TEST_F(StockUnderLock, ASaveThatTakesEffectRefusesStockTakenAfterItsQuickAnswer) {
  struct Case {
    bool workflow;
    const char* name;
  } cases[] = {{true, "check on save"}, {false, "no workflow"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWorkflow(c.workflow);
    for (TqvDMBase* dm : {DM(), SecondWorkstation()}) {
      dm->FNoNegativeStock = true;
      dm->FSaveCheck = c.workflow;
    }
    Exec(QStringLiteral("update t_Balance set FNumber = 10 where FStorehouseID = %1 and FProductID = %2").arg(store).arg(product));
    const int second = storedLoss("8");
    const int documents = Committed("select count(*) from t_LossGainForm").toInt();
    auto w = typedNewLoss();
    w->afterQuickTest = c.workflow ? secondChecks(second) : secondTakesStock(second);
    dialogs.Clear();
    w->actSave->trigger();
    EXPECT_FALSE(w->FSaveIsFinish);
    EXPECT_EQ(dialogs.Texts(), QStringList{"第[1]行的商品库存不足"});
    EXPECT_EQ(w->FBillID, 0);
    EXPECT_EQ(Committed("select count(*) from t_LossGainForm").toInt(), documents);
    EXPECT_EQ(stock(), "2");
  }
}

TEST_F(StockUnderLock, TheListsCheckRefusesStockTakenAfterItsQuickAnswer) {
  const int first = storedLoss("8");
  const int second = storedLoss("8");
  auto list = OpenList<HookedList>(kLoss, first);
  list->afterQuickTest = secondChecks(second);
  list->act_CheckExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList{"存在商品[ " + productName + " ]库存不足"});
  EXPECT_EQ(checkedMark(first), 0);
  EXPECT_EQ(stock(), "2");
  EXPECT_EQ(list->FocusedValue(QStringLiteral("FIsChecked")).toInt(), 0);
}

// Two purchase returns of 8 of a batch that holds 10 (the storehouse holds plenty): the list's
// quick batch answer passes for both, the batch rows locked inside the check refuse the second.
TEST_F(StockUnderLock, TheListsBatchCheckRefusesABatchTakenAfterItsQuickAnswer) {
  const QString name = "批" + productName;
  const int batchProduct = AddProduct(name, true);
  const int client = AddClient("供" + productName);
  InsertRow("t_Balance", {{"FStorehouseID", store}, {"FProductID", batchProduct}, {"FNumber", 100}, {"FBatchNo1", ""},
                          {"FBatchNo2", ""}, {"FBatchNo3", ""}});
  const int batch = AddBatch(store, batchProduct, "B1", QDate(2026, 2, 1), 10);
  const auto storedReturn = [&] {
    QVariantMap line = Line(batchProduct, 1, "8", "1");
    line.insert("FBatchNo1", "B1");
    line.insert("FKFDate", QDate(2026, 2, 1));
    return StoreDocument(3015, {{"FStorehouseID", store}, {"FClientID", client}}, {line});
  };
  const int first = storedReturn();
  const int second = storedReturn();
  const QString checked = QStringLiteral("select IfNull(FIsChecked,0) from t_PurForm where FID = %1");
  auto list = OpenList<HookedList>(kPurchaseList, first);
  list->afterQuickTest = [&] {
    AtSecond([&] {
      auto other = OpenList<HookedList>(kPurchaseList, second);
      other->act_CheckExecute();
    });
    ASSERT_EQ(Committed(checked.arg(second)).toInt(), 1) << dialogs.LastText().toStdString();
  };
  list->act_CheckExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList{"商品[" + name + "]批次库存不足"});
  EXPECT_EQ(Committed(checked.arg(first)).toInt(), 0);
  EXPECT_EQ(TqvDecimal::fromVariant(Committed(QStringLiteral("select FNumber from t_comProductBatchNo where FID = %1").arg(batch)))
                .toShortString(),
            "2");
}

// With shortages asked about, the question comes before the transaction, and the answer holds for
// the shortage the user saw: when another workstation took stock meanwhile, the test under the lock
// finds the stock shorter, rolls back and asks again, naming the rows; a yes checks below zero, a
// no leaves everything as the other workstation left it. With negative stock forbidden as well, a
// taking the other workstation's commit left short is refused under the lock, asked or not.
TEST_F(StockUnderLock, TheAskedAnswerHoldsForTheShortageSeenAndTheRefusalHolds) {
  const QString question = "第[1]行的商品库存不足,是否允许负库存继续执行?";
  struct Case {
    const char* name;
    bool refuses;
    const char* quantity;
    QList<int> answers;
    QStringList dialogs;
    int checked;
    const char* stock;
  } cases[] = {
      {"asked, yes; shorter under the lock, asked again, yes", false, "12", {mrYes, mrYes}, {question, question}, 1, "-10"},
      {"asked, yes; shorter under the lock, asked again, no", false, "12", {mrYes, mrNo}, {question, question}, 0, "2"},
      {"not short when asked; short under the lock, asked, yes", false, "8", {mrYes}, {question}, 1, "-6"},
      {"not short when asked; short under the lock, asked, no", false, "8", {mrNo}, {question}, 0, "2"},
      {"forbidden as well: refused under the lock", true, "8", {}, {"第[1]行的商品库存不足"}, 0, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TqvDMBase* dm : {DM(), SecondWorkstation()}) {
      dm->FNoNegativeStock = c.refuses;
      dm->FAskNegativeStock = true;
    }
    Exec(QStringLiteral("update t_Balance set FNumber = 10 where FStorehouseID = %1 and FProductID = %2").arg(store).arg(product));
    const int first = storedLoss(c.quantity);
    const int second = storedLoss("8");
    auto w = openWindow<HookedWindow>(first);
    w->afterQuickTest = secondChecks(second);
    dialogs.Clear();
    for (int answer : c.answers) dialogs.Answer(answer);
    w->actChecked->trigger();
    EXPECT_EQ(dialogs.Texts(), c.dialogs);
    EXPECT_EQ(dialogs.PendingAnswers(), 0);
    EXPECT_FALSE(DM()->UniConnection1->InTransaction());
    EXPECT_EQ(checkedMark(first), c.checked);
    EXPECT_EQ(stock(), c.stock);
  }
}

// The list asks again as the window does, naming the products.
TEST_F(StockUnderLock, TheListAsksAgainWhenTheStockIsShorterUnderTheLock) {
  for (TqvDMBase* dm : {DM(), SecondWorkstation()}) {
    dm->FNoNegativeStock = false;
    dm->FAskNegativeStock = true;
  }
  const QString question = "存在商品[ " + productName + " ]库存不足,是否允许负库存继续执行?";
  struct Case {
    const char* name;
    const char* quantity;
    QList<int> answers;
    int questions;
    int checked;
    const char* stock;
  } cases[] = {
      {"not short when asked; asked under the lock, yes", "8", {mrYes}, 1, 1, "-6"},
      {"not short when asked; asked under the lock, no", "8", {mrNo}, 1, 0, "2"},
      {"asked, yes; shorter under the lock, asked again, yes", "12", {mrYes, mrYes}, 2, 1, "-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(QStringLiteral("update t_Balance set FNumber = 10 where FStorehouseID = %1 and FProductID = %2").arg(store).arg(product));
    const int first = storedLoss(c.quantity);
    const int second = storedLoss("8");
    auto list = OpenList<HookedList>(kLoss, first);
    list->afterQuickTest = secondChecks(second);
    dialogs.Clear();
    for (int answer : c.answers) dialogs.Answer(answer);
    list->act_CheckExecute();
    EXPECT_EQ(dialogs.Texts(), QList<QString>(c.questions, question));
    EXPECT_EQ(dialogs.PendingAnswers(), 0);
    EXPECT_EQ(checkedMark(first), c.checked);
    EXPECT_EQ(stock(), c.stock);
  }
}

// The same on a save that applies the document (no approval workflow): a no to the question asked
// again stores nothing; a yes stores the document and takes the stock below zero.
TEST_F(StockUnderLock, ASaveAsksAgainWhenTheStockIsShorterUnderTheLock) {
  SetWorkflow(false);
  for (TqvDMBase* dm : {DM(), SecondWorkstation()}) {
    dm->FNoNegativeStock = false;
    dm->FAskNegativeStock = true;
  }
  for (const int answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer == mrYes ? "yes" : "no");
    Exec(QStringLiteral("update t_Balance set FNumber = 10 where FStorehouseID = %1 and FProductID = %2").arg(store).arg(product));
    const int second = storedLoss("8");
    const int documents = Committed("select count(*) from t_LossGainForm").toInt();
    auto w = typedNewLoss();
    w->afterQuickTest = secondTakesStock(second);
    dialogs.Clear();
    dialogs.Answer(answer);
    w->actSave->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{"第[1]行的商品库存不足,是否允许负库存继续执行?"});
    EXPECT_EQ(w->FSaveIsFinish, answer == mrYes);
    EXPECT_EQ(Committed("select count(*) from t_LossGainForm").toInt(), documents + (answer == mrYes ? 1 : 0));
    EXPECT_EQ(stock(), answer == mrYes ? "-6" : "2");
  }
}
}  // namespace
