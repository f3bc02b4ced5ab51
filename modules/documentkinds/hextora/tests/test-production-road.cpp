// The production road through the three windows: a checked sales order line becomes a task, the
// task's materials are picked and its product received; every checked step moves the quantities
// of its source, and unchecking in reverse order restores them all.
#include "controls/qvGridView.h"
#include "qvDescribedDocumentSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_InFinish.h"
#include "qvFBaseForm_BillBase_BillNo_OutPicking.h"
#include "qvFBaseForm_BillBase_BillNo_Protask.h"

#include <gtest/gtest.h>

using namespace qvTestKit;

class ProductionRoad : public TqvDescribedDocumentSuite {
protected:
  // Any dialog fails the step, including one left from an earlier step, because the list is not
  // cleared in between. ASSERT_TRUE leaves only this helper, which must return void for it to
  // compile.
  void saveAndCheck(TFBaseForm_BillBase_BillNo& w) {
    w.SetModified();
    w.actSave->trigger();
    ASSERT_TRUE(w.FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
    w.actCheckedExecute();
    ASSERT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();
  }
};

TEST_F(ProductionRoad, OrderTaskPickingReceiptAndBackAgain) {
  const int bike = AddProduct(QStringLiteral("路线产品"), false);
  AddProduct(QStringLiteral("路线材料"), false);
  // The order is stored as already checked, with one line of 10 products at 50.
  const int order = StoreDocument(3003, {{"FClientID", AddClient(QStringLiteral("路线客户"))}, {"FIsChecked", 1}},
                                  {Line(bike, 1, "10", "50")});
  const int orderLine = Value(QStringLiteral("select FID from t_saleorderList where FFormID = :o"), {{"o", order}}).toInt();

  auto task = Open<TFBaseForm_BillBase_BillNo_Protask>();
  ASSERT_TRUE(task->FillFromSalesOrderLine(orderLine));
  task->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("路线车间"));
  task->FDC->SetValues(0, task->R_FProductName->Index(), QStringLiteral("路线材料"));
  task->FDC->SetValues(0, task->R_FUnitName->Index(), QStringLiteral("个"));
  // Each product takes 2 of the material, so a task for 10 needs 20; validating the cell lets the
  // window work that out.
  task->ValidateCell(task->LineColumn(QStringLiteral("FSingleNumber")), 0, QVariant::fromValue(TqvDecimal(2)));
  saveAndCheck(*task);
  const int taskLine = Value(QStringLiteral("select FID from t_ProTasklist where FFormID = :t"), {{"t", task->FBillID}}).toInt();

  auto picking = Open<TFBaseForm_BillBase_BillNo_OutPicking>();
  // The storehouse is set by hand because the task lines do not supply one, unlike the department
  // and the cost object checked below.
  picking->SetHeaderText(QStringLiteral("FStorehouseName"), QStringLiteral("总仓"));
  // The trailing x is not a whole number and is dropped, which leaves the one task line.
  ASSERT_TRUE(picking->FillFromTaskLines(QString::number(taskLine) + QStringLiteral(",x")));
  EXPECT_EQ(picking->HeaderText(QStringLiteral("FDeptName")), QStringLiteral("路线车间"));
  EXPECT_EQ(picking->Cell(0, QStringLiteral("FCostMaterialName")).toString(), QStringLiteral("路线产品"));
  saveAndCheck(*picking);

  auto receipt = Open<TFBaseForm_BillBase_BillNo_InFinish>();
  receipt->SetHeaderText(QStringLiteral("FStorehouseName"), QStringLiteral("总仓"));
  ASSERT_TRUE(receipt->FillFromTasks(QString::number(task->FBillID)));
  EXPECT_EQ(receipt->HeaderText(QStringLiteral("FDeptName")), QStringLiteral("路线车间"));
  saveAndCheck(*receipt);

  // Joins the order line's quantity put into tasks, the task's received quantity, the material
  // line's picked quantity and the product's stock.
  const auto quantities = [&] {
    return Rows(QStringLiteral("select concat_ws('|', (select FProtaskFinishNumber + 0e0 from t_saleorderList where FID "
                               "= :l), (select FFinishNumber + 0e0 from t_ProTaskForm where FID = :t), (select "
                               "FFinishNumber + 0e0 from t_ProTasklist where FID = :m), (select FCurStock + 0e0 from "
                               "t_comProducts where FID = :p))"),
                {{"l", orderLine}, {"t", task->FBillID}, {"m", taskLine}, {"p", bike}})
        .join(QString());
  };
  // All 10 ordered are in the task and received into stock, and 10 times 2 materials are picked.
  EXPECT_EQ(quantities(), QStringLiteral("10|10|20|10"));
  // Steps are undone last first. Taking back the receipt clears the received quantity and the
  // product's stock, and leaves the picking and the order line alone.
  receipt->actUnCheckedExecute();
  EXPECT_EQ(quantities(), QStringLiteral("10|0|20|0"));
  // Only the picked 20 goes back to 0 here.
  picking->actUnCheckedExecute();
  EXPECT_EQ(quantities(), QStringLiteral("10|0|0|0"));
  // The task goes last and gives the order line its 10 back.
  task->actUnCheckedExecute();
  EXPECT_EQ(quantities(), QStringLiteral("0|0|0|0"));
  EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();
}
