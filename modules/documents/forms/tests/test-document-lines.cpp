// A stock document's lines as its window saves them, committing for real: lines that sets
// written by other programs numbered twice, not at all, with gaps or backwards leave exactly the
// lines shown and move stock by them; a line whose unit is not (or no longer) one of its
// product's units is refused, naming the line, and nothing is written.
#include "controls/qvEditors.h"
#include "qvDocumentCommitSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"
#include "qvUpdateData.h"
#include "values/qvVariantHelpers.h"

#include <gtest/gtest.h>

#include <QAction>

using namespace qvTestKit;

namespace {
using Window = TFBaseForm_BillBase_BillNo_LossGainTest;
constexpr int kLoss = 3022;

class DocumentLines : public TqvDocumentCommitSuite {
protected:
  void SetUp() override {
    TqvDocumentCommitSuite::SetUp();
    if (HasFailure()) return;
    SetWorkflow(false);
    // Rows of this test's own: a storehouse holding 100 of a product counted in 个, with 箱 of 12.
    box = unitNamed("箱");
    const OwnStock own = AddOwnStock(100, {{1, 1}, {box, 12}});
    store = own.store;
    product = own.product;
    productName = own.productName;
  }

  static int unitNamed(const QString& name) {
    const QVariant found = Value("select min(FID) from t_comUnit where FName = :n", {{"n", name}});
    if (!found.isNull()) return found.toInt();
    const int id = NextId("t_comUnit");
    InsertRow("t_comUnit", {{"FID", id}, {"FNo", "U" + QString::number(id)}, {"FName", name}});
    return id;
  }
  // What a fresh connection sees: the storehouse's stock, the lines of a loss as number:quantity.
  QString stock() const {
    return TqvDecimal::fromVariant(Committed(QStringLiteral("select FNumber from t_Balance where FStorehouseID = %1 and "
                                                            "FProductID = %2").arg(store).arg(product)))
        .toShortString();
  }
  static QString storedLines(int loss) {
    QStringList lines;
    for (const QString& row : Rows("select IfNull(FSID, 'null'), FNumber from t_LossGainList where FFormID = :f order by FSID, FID",
                                   {{"f", loss}}))
      lines << row.section('|', 0, 0) + ':' + TqvDecimal::fromString(row.section('|', 1, 1)).toShortString();
    return lines.join(',');
  }
  std::unique_ptr<Window> openWindow(int billID = 0) {
    auto w = std::make_unique<Window>(kLoss);
    w->FBillStatusID = billID ? 2 : 1;
    w->FBillID = billID;
    w->FMainHandle = shell.MainHandle();
    w->show();
    if (!billID) w->edt_FStorehouseName->SetText(Value("select FName from t_comStorehouse where FID = :s", {{"s", store}}).toString());
    return w;
  }
  void setLine(Window& w, int row, const QString& quantity, const QString& unit, const QString& name = {}) const {
    w.FDC->SetValues(row, w.R_FProductName->Index(), name.isEmpty() ? productName : name);
    w.FDC->SetValues(row, w.R_FUnitName->Index(), unit);
    w.ValidateCell(w.R_FNumber, row, QVariant::fromValue(TqvDecimal::fromString(quantity)));
    w.ValidateCell(w.R_FPrice, row, QVariant::fromValue(TqvDecimal(2)));
    w.SetModified();
  }

  int store = 0, product = 0, box = 0;
  QString productName;
};
}  // namespace

TEST_F(DocumentLines, LinesNumberedAnyWayLeaveExactlyTheLinesShownAndTheirStock) {
  // A checked loss of 3, 4 and a stray 5, its lines numbered by another program; the user removes
  // the stray line in the window and saves: the loss keeps the two lines shown, 7 left the store.
  struct Case {
    const char* name;
    QVariantList numbers;  // of the lines 3, 4, 5 in key order
  };
  const Case cases[] = {
      {"a number twice", {1, 2, 2}},   {"the first number twice", {1, 2, 1}}, {"no number", {1, 2, QVariant()}},
      {"number 0", {1, 2, 0}},         {"gaps", {2, 5, 9}},                   {"backwards", {3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int loss = StoreDocument(kLoss, {{"FStorehouseID", store}},
                                   {Line(product, 1, "3", "2"), Line(product, 1, "4", "2"), Line(product, 1, "5", "2")});
    const QStringList keys = Rows("select FID from t_LossGainList where FFormID = :f order by FID", {{"f", loss}});
    for (int k = 0; k < keys.size(); ++k)
      Exec("update t_LossGainList set FSID = :sid where FID = :key", {{"sid", c.numbers[k]}, {"key", keys[k].toInt()}});
    {
      TqvTransaction guard(*DM()->UniConnection1);
      int code = 0;
      ASSERT_TRUE(UpdateDataOnCheck(kLoss, loss, "t_LossGainForm", code)) << code;
      guard.commit();
    }
    ASSERT_EQ(stock(), "88");

    auto w = openWindow(loss);
    QStringList shown;
    for (int r = w->FDC->RecordCount() - 1; r >= 0; --r) {
      if (VarIsBlank(w->FDC->Values(r, w->R_FProductName->Index()))) continue;
      const TqvDecimal quantity = TqvDecimal::fromVariant(w->FDC->Values(r, w->R_FNumber->Index()));
      if (quantity == TqvDecimal(5)) w->FDC->DeleteRecord(r);
      else shown.prepend(quantity.toShortString());
    }
    ASSERT_EQ(shown.size(), 2);
    w->SetModified();
    dialogs.Clear();
    w->actSave->trigger();
    ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(storedLines(loss), QStringLiteral("1:%1,2:%2").arg(shown[0], shown[1]));
    EXPECT_EQ(stock(), "93");
    // Taken back, the loss returns exactly what it took.
    AtSecond([&] { OpenList(kLoss, loss)->act_UnCheckExecute(); });
    EXPECT_EQ(stock(), "100");
  }
}

TEST_F(DocumentLines, ALineInAUnitItsProductDoesNotHaveIsRefusedNamingTheLine) {
  // "2 箱" typed while the product counts 箱 as 12 个; before the save, the second workstation
  // replaces 箱 by 盒 of 10. And a unit the product never had.
  const int carton = unitNamed("盒");
  const QString otherName = productName + QStringLiteral("乙");
  AddProduct(otherName, false);
  unitNamed("桶");  // a unit of other products
  struct Case {
    const char* name;
    const char* unit;
    bool replaceBox;
  };
  const Case cases[] = {{"箱 replaced meanwhile", "箱", true}, {"a unit the product never had", "桶", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("update t_comProductUnit set FUnitID = :u, FRatio = 12 where FProductID = :p and FSID = 2", {{"u", box}, {"p", product}});
    const int losses = Committed(QStringLiteral("select count(*) from t_LossGainForm where FStorehouseID = %1").arg(store)).toInt();
    auto w = openWindow();
    setLine(*w, 0, "1", QStringLiteral("个"), otherName);
    setLine(*w, 1, "2", QString::fromUtf8(c.unit));
    if (c.replaceBox)
      AtSecond([&] {
        Exec("update t_comProductUnit set FUnitID = :u, FRatio = 10 where FProductID = :p and FSID = 2", {{"u", carton}, {"p", product}});
      });
    dialogs.Clear();
    w->actSave->trigger();
    EXPECT_FALSE(w->FSaveIsFinish);
    EXPECT_EQ(dialogs.Texts(), QStringList{"第2行的单位不是该商品的计量单位"});
    EXPECT_EQ(w->FBillID, 0);
    EXPECT_EQ(Committed(QStringLiteral("select count(*) from t_LossGainForm where FStorehouseID = %1").arg(store)).toInt(), losses);
    EXPECT_EQ(stock(), "100");
    EXPECT_FALSE(DM()->UniConnection1->InTransaction());
  }
  // A unit of the product saves in that unit: 2 箱 leave 24 个.
  auto w = openWindow();
  setLine(*w, 0, "2", QStringLiteral("箱"));
  dialogs.Clear();
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select FUnitID from t_LossGainList where FFormID = %1").arg(w->FBillID)).toInt(), box);
  EXPECT_EQ(stock(), "76");
}
