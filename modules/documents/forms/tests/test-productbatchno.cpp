// The batch picker: which batches it lists in which order, and what picking and leaving answer.
#include "controls/qvGridDataController.h"
#include "qvDBHelpers.h"
#include "qvFBaseForm_ProductBatchNo.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

namespace {

class ProductBatchNo : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    SqlExec("insert into t_comStorehouse (FID, FNo, FName, FCode) values (901, 'S1', 'Main', 'M'), (902, 'S2', 'Side', 'S')");
    SqlExec("insert into t_comProducts (FID, FNo, FName, FCode) values (901, 'P901', 'Milk', 'MILK')");
    // B1 and B2 share a date and are inserted in reverse, so listing by key would put B2 first. BZ
    // and BN have earlier dates than both, so they would show up in the list if their stock of 0
    // or null did not hide them.
    SqlExec("insert into t_comProductBatchNo (FID, FStorehouseID, FProductID, FBatchNo1, FKFDate, FNumber) values "
            "(9001, 901, 901, 'B2', '2026-02-01', 3), (9002, 901, 901, 'B1', '2026-02-01', -1), "
            "(9003, 902, 901, 'B0', null, 2), (9004, 901, 901, 'BZ', '2026-01-01', 0), (9005, 902, 901, 'BN', '2026-01-05', null)");
  }

  // Opens the picker, notes the listed batches, then runs the action on the window.
  QStringList pick(int storehouse, const std::function<void(TFBaseForm_ProductBatchNo*)>& act, bool* result, int* id) {
    QStringList listed;
    // Registered before the picker is opened below, because the action has to run while that call
    // is still waiting for its answer.
    WhenShown<TFBaseForm_ProductBatchNo>([&](TFBaseForm_ProductBatchNo* w) {
      TqvGridDataController* rows = w->GTVList->DataController();
      // The batches are noted before act runs, since act may close the window.
      for (int r = 0; r < rows->RecordCount(); ++r) listed << rows->Value(r, "FBatchNo1").toString();
      EXPECT_EQ(w->lbl_FName->text(), "Milk");
      act(w);
    });
    *result = SelectProductBatchNo(901, storehouse, *id);
    return listed;
  }
};

TEST_F(ProductBatchNo, ListsStockedBatchesNullDatesFirstAndAnswersThePick) {
  bool picked = false;
  int id = -1;
  const QStringList all = pick(0, [](TFBaseForm_ProductBatchNo* w) {
    // Row 2 of B0, B1, B2 is B2, whose key is 9001. Storehouse 0 lists the batches of both
    // storehouses.
    w->GTVList->SetFocusedRecordIndex(2);
    w->btn_OKClick();
  }, &picked, &id);
  EXPECT_EQ(all, QStringList({"B0", "B1", "B2"}));  // zero and null stock hidden, negative shown
  EXPECT_TRUE(picked);
  EXPECT_EQ(id, 9001);

  // A row is focused here, yet leaving by this button still answers false and resets id from 9001
  // to 0.
  const QStringList main = pick(901, [](TFBaseForm_ProductBatchNo* w) {
    w->GTVList->SetFocusedRecordIndex(0);
    w->RzButton7Click();
  }, &picked, &id);
  EXPECT_EQ(main, QStringList({"B1", "B2"}));
  EXPECT_FALSE(picked);
  EXPECT_EQ(id, 0);

  // Storehouse 902 does have B0 in stock, so the refusal comes from the missing choice and not
  // from an empty list.
  pick(902, [](TFBaseForm_ProductBatchNo* w) { w->btn_OKClick(); }, &picked, &id);
  EXPECT_FALSE(picked);  // no row chosen
  EXPECT_EQ(id, 0);
}
}  // namespace
