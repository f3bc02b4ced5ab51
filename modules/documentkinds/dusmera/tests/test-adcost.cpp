// The cost adjustment document: the stock before the adjustment, the line arithmetic, the date
// refreshing every line, save and check, and the bar-code entry.
#include "qvCostAdjustLine.h"
#include "qvCostFixture.h"

#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvFBarCode.h"
#include "qvFBaseForm_BillBase_BillNo_AdCost.h"
#include "qvRecordingShell.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

using namespace qvCostTest;

namespace {
using Window = TFBaseForm_BillBase_BillNo_AdCost;
constexpr int kMainStore = 1;  // "总仓" of the template

TEST(CostAdjustLine, EachEnteredValueGivesTheOtherTwoUnrounded) {
  struct Case {
    const char* entered;  // "A" adjustment, "P" price, "M" amount
    const char* value;
    const char* number;
    const char *adjust, *price, *amount;
  } cases[] = {
      {"A", "20", "10", "20", "7", "70"}, {"P", "6", "10", "10", "6", "60"}, {"M", "40", "10", "-10", "4", "40"},
      {"A", "10", "3", "10", "20", "60"},
      {"A", "15", "0", "15", "9", "15"},   // without stock the price stays as it was
      {"P", "6", "0", "0", "6", "0"},      {"M", "40", "0", "-10", "9", "40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entered) + c.value + "/" + c.number);
    TqvCostAdjustLine l{.number = D(c.number), .amountBefore = D("50"), .price = D("9")};
    if (std::string(c.entered) == "A") EnterAdjustAmount(l, D(c.value));
    if (std::string(c.entered) == "P") EnterAdjustedPrice(l, D(c.value));
    if (std::string(c.entered) == "M") EnterAdjustedAmount(l, D(c.value));
    EXPECT_EQ(l.adjustAmount, D(c.adjust));
    EXPECT_EQ(l.price, D(c.price));
    EXPECT_EQ(l.amount, D(c.amount));
  }
  // A division that does not end keeps six places, not the price's two.
  TqvCostAdjustLine l{.number = D("3"), .amountBefore = D("10")};
  EnterAdjustAmount(l, D("1"));
  EXPECT_EQ(l.price, D("3.666667"));
}

class AdCostWindowTest : public CostSuite {
protected:
  void SetUp() override {
    CostSuite::SetUp();
    shell = std::make_unique<TqvRecordingShell>();
    DM()->FUseCheck = false;
    DM()->FSaveCheck = false;
    DM()->FNoNegativeStock = false;
  }
  void TearDown() override {
    DM()->FUseCheck = false;
    CostSuite::TearDown();
  }
  std::unique_ptr<Window> open(const QDate& date) {
    auto w = std::make_unique<Window>();
    w->FBillStatusID = 1;
    w->FMainHandle = shell->MainHandle();
    w->show();
    w->edt_FBillDate->SetDate(date);
    return w;
  }
  static QString StoreName(int id) { return Value(QStringLiteral("select FName from t_comStorehouse where FID=%1").arg(id)).toString(); }
  // Enters a line's product and storehouse as the user would.
  static void enter(Window& w, int row, const QString& product, const QString& store) {
    w.FDC->SetValues(row, w.R_FProductName->Index(), product);
    w.GTVListEditValueChanged(row, w.R_FProductName);
    w.FDC->SetValues(row, w.R_FStorehouseName->Index(), store);
    w.GTVListEditValueChanged(row, w.R_FStorehouseName);
  }
  static TqvDecimal at(Window& w, int row, TqvGridColumn* c) { return TqvDecimal::fromVariant(w.FDC->Values(row, c->Index())); }
  static void type(Window& w, int row, TqvGridColumn* c, const char* value) {
    QVariant v = QVariant::fromValue(D(value));
    QString error;
    bool failed = false;
    w.GTVListValidate(c, row, v, error, failed);
    w.FDC->SetValues(row, c->Index(), v);
  }

  std::unique_ptr<TqvRecordingShell> shell;
  TqvDialogScript dialogs;
};

TEST_F(AdCostWindowTest, LineShowsTheStockBeforeAndTheArithmeticFollows) {
  const int p = Product("调价商品", 1);
  Opening(kMainStore, p, "10", "5");
  auto w = open(QDate(2026, 3, 10));
  enter(*w, 0, QStringLiteral(" 调价商品 "), StoreName(kMainStore));
  EXPECT_EQ(at(*w, 0, w->R_FNumber), D("10"));
  EXPECT_EQ(at(*w, 0, w->R_FAdjustPriceBefore), D("5"));
  EXPECT_EQ(at(*w, 0, w->R_FAdjustAmountBefore), D("50"));
  type(*w, 0, w->R_FAdjustAmount, "20");
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("70"));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("7"));
  type(*w, 0, w->R_FPrice, "6");
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("60"));
  EXPECT_EQ(at(*w, 0, w->R_FAdjustAmount), D("10"));
  type(*w, 0, w->R_FAmount, "40");
  EXPECT_EQ(at(*w, 0, w->R_FAdjustAmount), D("-10"));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("4"));
}

TEST_F(AdCostWindowTest, DateChangeRefreshesEveryLine) {
  const int p = Product("无库存商品", 1);
  const int q = Product("有库存商品", 1);
  Checked(3002, QDate(2026, 3, 12), {Line(q, 1, "4", "3")}, {{"FStorehouseID", kMainStore}});
  auto w = open(QDate(2026, 3, 10));
  enter(*w, 0, QStringLiteral("无库存商品"), StoreName(kMainStore));
  enter(*w, 1, QStringLiteral("有库存商品"), StoreName(kMainStore));
  EXPECT_TRUE(at(*w, 0, w->R_FNumber).isZero());
  type(*w, 0, w->R_FPrice, "9");
  type(*w, 0, w->R_FAdjustAmount, "15");
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("15"));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("9"));  // without stock the price stays as it was
  w->edt_FBillDate->SetDate(QDate(2026, 3, 20));
  EXPECT_EQ(at(*w, 0, w->R_FPrice), D("0"));  // refreshed: no stock, no price
  EXPECT_EQ(at(*w, 0, w->R_FAmount), D("15"));
  EXPECT_EQ(at(*w, 1, w->R_FNumber), D("4"));
  EXPECT_EQ(at(*w, 1, w->R_FAdjustAmountBefore), D("12"));
  Q_UNUSED(p);
}

TEST_F(AdCostWindowTest, SaveAddsTheTypedStorehouseAndCheckFlagsTheProducts) {
  const int p = Product("入账商品", 1);
  Opening(kMainStore, p, "10", "5");
  DM()->FUseCheck = true;  // the save alone takes no effect
  auto w = open(QDate(2026, 3, 10));
  enter(*w, 0, QStringLiteral("入账商品"), QStringLiteral("新仓库"));
  type(*w, 0, w->R_FAdjustAmount, "20");
  w->SetHeaderText("FNote", QStringLiteral(" 月末调价 "));
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Value(QStringLiteral("select FNote from t_costadjustform where FID=%1").arg(w->FBillID)).toString(), QStringLiteral("月末调价"));
  const int store = Value("select FID from t_comStorehouse where FName='新仓库'").toInt();
  ASSERT_GT(store, 0);
  EXPECT_EQ(Rows(QStringLiteral("select FStorehouseID, FAdjustAmount + 0 from t_costadjustList where FFormID=%1").arg(w->FBillID)),
            QStringList({QStringLiteral("%1|20").arg(store)}));
  // Unchecked it counts nowhere; checked it flags the product and adds to the stock's value.
  Exec("update t_costadjustList set FStorehouseID=:s where FFormID=:f", {{"s", kMainStore}, {"f", w->FBillID}});
  EXPECT_EQ(Stock(kMainStore, p, QDate(2026, 3, 11)).amount, D("50"));
  w->actChecked->trigger();
  EXPECT_EQ(Value(QStringLiteral("select FIsChecked from t_costadjustform where FID=%1").arg(w->FBillID)).toInt(), 1);
  EXPECT_EQ(Rows(QStringLiteral("select FPeriod, FLastDate from t_billcalflag where FProductID=%1").arg(p)),
            QStringList({"202603|2026-03-10"}));
  EXPECT_EQ(Stock(kMainStore, p, QDate(2026, 3, 11)).amount, D("70"));
}

TEST_F(AdCostWindowTest, BarCodesAddTheirUnitOrSayTheyAreUnknown) {
  const int p = Product("条码商品", 1, false, {{1, 1}, {2, 6}});
  Exec("update t_comProductUnit set FBarCode='690001' where FProductID=:p and FUnitID=2", {{"p", p}});
  auto w = open(QDate(2026, 3, 10));
  TFBarCode_AdCost scanner(w.get());
  scanner.edt_Number->SetValue(D("3"));
  scanner.edt_BarCode->setText(QStringLiteral(" 690001 "));
  scanner.LookUpBarCode();
  EXPECT_EQ(w->FDC->Values(0, w->R_FProductName->Index()).toString(), QStringLiteral("条码商品"));
  EXPECT_EQ(at(*w, 0, w->R_FNumber), D("3"));
  EXPECT_EQ(w->FDC->Values(0, w->R_FUnitName->Index()).toString(),
            Value("select FName from t_comUnit where FID=2").toString());
  EXPECT_TRUE(scanner.edt_BarCode->text().isEmpty());
  EXPECT_EQ(scanner.edt_Number->Value(), D("3"));  // kept for the next scan
  dialogs.Answer(mrOk);
  scanner.edt_BarCode->setText(QStringLiteral("000"));
  scanner.LookUpBarCode();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("输入条码错误，不能找到相应的商品条码"));

  // Under the approval workflow a checked document takes no scans.
  DM()->FUseCheck = true;
  w->advBtn_UnCheck->setHidden(false);
  w->advBtn_UnCheck->setEnabled(true);
  EXPECT_FALSE(w->BarCodeAllowed());
  w->advBtn_UnCheck->setEnabled(false);
  EXPECT_TRUE(w->BarCodeAllowed());
  DM()->FUseCheck = false;
  EXPECT_TRUE(w->BarCodeAllowed());
}
}  // namespace
