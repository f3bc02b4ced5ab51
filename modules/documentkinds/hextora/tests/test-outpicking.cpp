// The material picking through the real module library and the core's window: the cost object
// created on save, checking against the task's material line and the header storehouse's stock,
// and the stock check of the header storehouse (refused, or asked).
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "qvDescribedDocumentSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_OutPicking.h"
#include "qvModuleUnderTest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

using namespace qvTestKit;

// Each test builds its own products, storehouses and stock, then drives the real window through
// its save, check and uncheck actions and reads the results back from the database.
class OutPickingTest : public TqvDescribedDocumentSuite {
protected:
  std::unique_ptr<TFBaseForm_BillBase_BillNo_OutPicking> open() { return Open<TFBaseForm_BillBase_BillNo_OutPicking>(); }
  // A picking of `quantity` of the material from the storehouse for the task line.
  std::unique_ptr<TFBaseForm_BillBase_BillNo_OutPicking> picking(const QString& store, const QString& material,
                                                                 const char* quantity, int taskLine = 0) {
    auto w = open();
    w->SetHeaderText(QStringLiteral("FStorehouseName"), store);
    w->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("机加车间"));
    w->FDC->SetValues(0, w->R_FProductName->Index(), material);
    w->FDC->SetValues(0, w->R_FUnitName->Index(), QStringLiteral("个"));
    // The quantity goes through cell validation, so the line's quantity rule runs as it does for a
    // typed value; the other cells are written directly.
    w->ValidateCell(w->LineColumn(QStringLiteral("FNumber")), 0, QVariant::fromValue(TqvDecimal::fromString(quantity)));
    // No test adds a product of this name, so saving has to create it before the line can refer to
    // it.
    w->FDC->SetValues(0, w->LineColumn(QStringLiteral("FCostMaterialName"))->Index(), QStringLiteral("新成本对象"));
    // Zero stands for a picking without a source, and the source column is then left untouched.
    if (taskLine) w->FDC->SetValues(0, w->LineColumn(QStringLiteral("FFromListID"))->Index(), QString::number(taskLine));
    w->SetModified();
    return w;
  }
  static int storehouse(const QString& name) {
    return InsertRow(QStringLiteral("t_comStorehouse"), {{"FID", NextId("t_comStorehouse")}, {"FName", name}});
  }
  // Stock is held twice: as a balance per storehouse and as a total on the product. Both are
  // raised together here, because checking a picking is expected to move both.
  static void stock(int store, int product, int number) {
    InsertRow(QStringLiteral("t_Balance"), {{"FStorehouseID", store}, {"FProductID", product}, {"FNumber", number}});
    Exec(QStringLiteral("update t_comProducts set FCurStock = FCurStock + :n where FID = :p"), {{"n", number}, {"p", product}});
  }
};

TEST_F(OutPickingTest, TheModuleLibraryOpensThePicking) {
  TqvModuleUnderTest module;
  QString error;
  ASSERT_TRUE(module.Load(QStringLiteral("Hextora.dll"), error)) << error.toStdString();
  QPointer<QWidget> window = module.Open(shell, 3089, "TFBaseForm_BillBase_BillNo_OutPicking");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("生产领料单"));
  EXPECT_TRUE(module.Close(shell, 3089));
  // QPointer turns null when its widget is destroyed, so this proves that closing deleted the
  // window and did not just hide it.
  EXPECT_TRUE(window.isNull());
}

TEST_F(OutPickingTest, TheModuleListOpensAndStartsANewPicking) {
  TqvModuleUnderTest module;
  QString error;
  ASSERT_TRUE(module.Load(QStringLiteral("Hextora.dll"), error)) << error.toStdString();
  QPointer<QWidget> list = module.OpenList(shell, 3089);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), QStringLiteral("生产领料单列表"));
  QPointer<QWidget> document = module.AddFromList(shell, list, 3089, "TFBaseForm_BillBase_BillNo_OutPicking");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->windowTitle(), QStringLiteral("生产领料单"));
  EXPECT_TRUE(module.Close(shell, 3089));
  EXPECT_EQ(module.List(shell, 1020, 3089), 0);
  // No event loop runs in the test, so deletions put off with deleteLater are delivered by hand;
  // without this the list could still exist at the next line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(list.isNull());
}

// Follows one picking of 3 against a task line of 8 and a stock of 10, there and back.
TEST_F(OutPickingTest, CheckingMovesTheTaskLineAndTheStorehouseAndUncheckingRestores) {
  const int material = AddProduct(QStringLiteral("棒料"), false);
  const int store = storehouse(QStringLiteral("原料仓"));
  stock(store, material, 10);
  const int taskID = InsertRow(QStringLiteral("t_ProTaskForm"),
                               {{"FID", NextId("t_ProTaskForm")}, {"FBillNo", "RWD-P"}, {"FIsChecked", 1}});
  const int taskLine = InsertRow(QStringLiteral("t_ProTasklist"), {{"FID", NextId("t_ProTasklist")}, {"FFormID", taskID},
                                                                   {"FSID", 1}, {"FProductID", material}, {"FNumber", 8}});
  auto w = picking(QStringLiteral("原料仓"), QStringLiteral("棒料"), "3", taskLine);
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  // The inner join yields a name only if the line's cost object id points to a stored product, so
  // this shows both that the product was created and that it was linked.
  EXPECT_EQ(Value(QStringLiteral("select p.FName from t_outpickinglist l join t_comProducts p on p.FID = "
                                 "l.FCostMaterialID where l.FFormID = :id"),
                  {{"id", w->FBillID}}).toString(),
            QStringLiteral("新成本对象"));
  // Joins four figures: the finished quantity of the task line, the product's total stock, the
  // storehouse balance and the number of t_billcalflag rows for the product. Adding 0e0 turns
  // decimals into floating point, so 3 prints without trailing zeros.
  const auto figures = [&] {
    return Rows(QStringLiteral("select concat_ws('|', (select FFinishNumber + 0e0 from t_ProTasklist where FID = :l), "
                               "(select FCurStock + 0e0 from t_comProducts where FID = :p), (select FNumber + 0e0 from "
                               "t_Balance where FProductID = :p and FStorehouseID = :s), (select count(*) from "
                               "t_billcalflag where FProductID = :p))"),
                {{"l", taskLine}, {"p", material}, {"s", store}})
        .join(QString());
  };
  w->actCheckedExecute();
  // The task line goes from 0 to 3, and both stock figures from 10 to 7.
  EXPECT_EQ(figures(), QStringLiteral("3|7|7|1")) << dialogs.Texts().join('|').toStdString();
  w->actUnCheckedExecute();
  // The quantities return to their start, but the t_billcalflag row stays after unchecking.
  EXPECT_EQ(figures(), QStringLiteral("0|10|10|1"));
}

// All 10 pieces lie in the first storehouse and none in the second. The product's total would
// cover 5 from either, so only a check against the header storehouse can refuse one and pass the
// other.
TEST_F(OutPickingTest, TheStockCheckComparesWithTheHeaderStorehouse) {
  const int material = AddProduct(QStringLiteral("线材"), false);
  stock(storehouse(QStringLiteral("甲仓")), material, 10);
  storehouse(QStringLiteral("乙仓"));
  DM()->FNoNegativeStock = true;
  auto fromB = picking(QStringLiteral("乙仓"), QStringLiteral("线材"), "5");
  fromB->actSave->trigger();
  EXPECT_TRUE(fromB->FSaveIsFinish);  // the save does not take effect under the workflow
  fromB->actCheckedExecute();
  EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("第[1]行的商品库存不足"));
  auto fromA = picking(QStringLiteral("甲仓"), QStringLiteral("线材"), "5");
  fromA->actSave->trigger();
  // Clears the earlier refusal, so that the next check is judged by its own messages alone.
  dialogs.Clear();
  fromA->actCheckedExecute();
  EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();

  // Asked instead: No refuses.
  DM()->FNoNegativeStock = false;
  // With the ban off and asking on, the same shortage brings up a question instead of a refusal.
  DM()->FAskNegativeStock = true;
  dialogs.Clear();
  // The answer is lined up beforehand, since the question comes up inside the check call.
  dialogs.Answer(mrNo);
  // The refused picking can be used again because it was saved but never became checked.
  fromB->actCheckedExecute();
  EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("第[1]行的商品库存不足,是否允许负库存继续执行?")}));
  EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_outpickingform where FID = :id"), {{"id", fromB->FBillID}}).toInt(), 0);
}

// A batch-managed material has to lower its batch as well as its stock, and leave a record of the
// issue under the document.
TEST_F(OutPickingTest, ABatchManagedMaterialIssuesItsBatchAndRecordsTheIssue) {
  const int material = AddProduct(QStringLiteral("批次料"), true);
  const int store = storehouse(QStringLiteral("批次仓"));
  stock(store, material, 10);
  const int batch = AddBatch(store, material, QStringLiteral("B-1"), QDate(2026, 1, 5), 10);
  auto w = picking(QStringLiteral("批次仓"), QStringLiteral("批次料"), "4");
  // The line names the batch by the same number and date that AddBatch stored.
  w->FDC->SetValues(0, w->R_FBatchNo1->Index(), QStringLiteral("B-1"));
  w->FDC->SetValues(0, w->R_FKFDate->Index(), QDate(2026, 1, 5));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  // The sum over no rows is null, and concat_ws skips nulls; IfNull keeps the second figure, so
  // the text reads 10|0 and not just 10.
  const auto batchState = [&] {
    return Rows(QStringLiteral("select concat_ws('|', (select FNumber + 0e0 from t_comProductBatchNo where FID = :b), "
                               "(select IfNull(sum(FNumber), 0) + 0e0 from t_comProductOutBatchNo where FBillID = :id "
                               "and FProductID = :p))"),
                {{"b", batch}, {"id", w->FBillID}, {"p", material}})
        .join(QString());
  };
  w->actCheckedExecute();
  // The batch falls from 10 to 6, and the 4 issued are recorded for this document.
  EXPECT_EQ(batchState(), QStringLiteral("6|4")) << dialogs.Texts().join('|').toStdString();
  w->actUnCheckedExecute();
  // Unchecking gives the batch its 4 back and leaves no issued quantity for the document.
  EXPECT_EQ(batchState(), QStringLiteral("10|0"));
}
