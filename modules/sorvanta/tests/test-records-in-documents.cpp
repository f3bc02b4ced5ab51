// What the edit windows keep, read by a sale document: a product's bar codes scanned into the
// document give the product in the code's unit and quantity at the unit's preset price (its special
// price first), and a customer's price level prices its lines; a bar code another unit holds is refused at the window
// and the scan still finds the first.
#include "SorvantaTestKit.h"
#include "SorvantaUpkeepKit.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvBillType.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvFBarCode.h"
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"
#include "qvRecordingShell.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

namespace {

namespace T = qvBillType;
using Document = TFBaseForm_BillBase_BillNo_LossGainTest;

QString dec(const QVariant& v) { return v.isNull() ? QStringLiteral("~") : TqvDecimal::fromVariant(v).toShortString(); }

class RecordsInDocuments : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    DM()->FUseCheck = false;
    DM()->FNoPriceChangeMark = false;
    DM()->FHideSalePriceHint = true;
    DM()->FPriceIncludeTax = false;
  }

  // A product of bottles and boxes of 24, each with its code and its four prices (and the box its
  // special price, when given), typed into the product window.
  void typeProduct(const QString& boxSpecialPrice = QString()) {
    auto f = ShowSorvantaEdit(T::Product);
    TSorvantaEditView{f.get()}.Fill(QStringLiteral("SC1"), QStringLiteral("矿泉水"), QStringLiteral("瓶"));
    f->edt_FSecondUnit->setEditText(QStringLiteral("箱"));
    f->edt_FSecondRatio->SetValue(TqvDecimal(24));
    f->edt_FBaseBarCode->setText(QStringLiteral("6901001"));
    f->edt_FSecondBarCode->setText(QStringLiteral("6901024"));
    const char* bottle[] = {"2", "1.8", "1.7", "1.6"};
    const char* box[] = {"45", "42", "40.5", "39"};
    for (int level = 0; level < 4; ++level) {
      f->edt_FBasePrices[level]->SetValue(TqvDecimal::fromString(QString::fromLatin1(bottle[level])));
      f->edt_FSecondPrices[level]->SetValue(TqvDecimal::fromString(QString::fromLatin1(box[level])));
    }
    if (!boxSpecialPrice.isEmpty()) f->edt_FSecondAtaSalePosPrice->SetValue(TqvDecimal::fromString(boxSpecialPrice));
    TSorvantaEditView{f.get()}.Save();
  }

  // A customer of the level, typed into the customer window.
  void typeCustomer(const QString& no, const QString& name, const QString& level) {
    auto f = ShowSorvantaEdit(T::Customer);
    TSorvantaEditView{f.get()}.Fill(no, name);
    f->findChild<QComboBox*>(QStringLiteral("edt_FPrePriceName"))->setCurrentText(level);
    TSorvantaEditView{f.get()}.Save();
  }

  // A sale document (its lines priced by the sale side's rules) for the customer ("" none).
  std::unique_ptr<Document> sale(const QString& customer) {
    auto w = std::make_unique<Document>(3022);
    w->FMainHandle = shell.MainHandle();
    w->show();
    auto* combo = new TqvComboBox(w->HeaderFields);
    combo->SetText(customer);
    w->FCbbClientName = combo;
    return w;
  }

  static void scan(Document& w, const QString& code, int quantity) {
    TFBarCode_AdCost scanner(&w);
    scanner.edt_Number->SetValue(TqvDecimal(quantity));
    scanner.edt_BarCode->setText(code);
    scanner.LookUpBarCode();
  }

  // Product, unit, quantity, price and amount of the line.
  static QString line(Document& w, int row) {
    const auto cell = [&](TqvGridColumn* c) { return w.FDC->Values(row, c->Index()); };
    return QStringList{cell(w.R_FProductName).toString(), cell(w.R_FUnitName).toString(), dec(cell(w.R_FNumber)),
                       dec(cell(w.R_FPrice)), dec(cell(w.R_FAmount))}
        .join(QLatin1Char(' '));
  }

  TqvRecordingShell shell;
  TqvDialogScript dialogs;
};

TEST_F(RecordsInDocuments, ABarCodeTypedInTheProductWindowScansItsUnitAndQuantity) {
  typeProduct();
  ASSERT_EQ(dialogs.Texts(), QStringList());
  auto w = sale(QString());
  scan(*w, QStringLiteral("6901024"), 3);
  scan(*w, QStringLiteral("6901001"), 5);
  scan(*w, QStringLiteral("6901024"), 2);  // the same unit again: one line
  EXPECT_EQ(dialogs.Texts(), QStringList());
  EXPECT_EQ(line(*w, 0), QStringLiteral("矿泉水 箱 5 45 225"));  // no customer: the retail price
  EXPECT_EQ(line(*w, 1), QStringLiteral("矿泉水 瓶 5 2 10"));

  // Another product's window cannot take the code; the scan still finds the first product.
  auto other = ShowSorvantaEdit(T::Product);
  TSorvantaEditView{other.get()}.Fill(QStringLiteral("SC2"), QStringLiteral("苏打水"), QStringLiteral("瓶"));
  other->edt_FBaseBarCode->setText(QStringLiteral("6901024"));
  TSorvantaEditView{other.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("条形码“6901024”已被商品[SC1]矿泉水(箱)使用,不能保存")});
  EXPECT_EQ(SqlCount("select count(*) from t_comProducts where FNo = 'SC2'"), 0);
  dialogs.Clear();
  auto again = sale(QString());
  scan(*again, QStringLiteral("6901024"), 1);
  EXPECT_EQ(line(*again, 0), QStringLiteral("矿泉水 箱 1 45 45"));
}

// Each level chosen in the customer window prices a scanned box, a product typed in a line and a
// line whose unit changes with that level's price of the unit.
TEST_F(RecordsInDocuments, ACustomersLevelSetInItsWindowPricesTheSaleLines) {
  typeProduct();
  struct Case {
    const char* level;
    const char* box;
    const char* bottle;
  } cases[] = {{"零售价", "45", "2"}, {"售价一", "42", "1.8"}, {"售价二", "40.5", "1.7"}, {"售价三", "39", "1.6"}};
  int n = 0;
  for (const Case& c : cases) {
    const QString customer = QStringLiteral("客户%1").arg(++n);
    typeCustomer(QStringLiteral("SK%1").arg(n), customer, QString::fromUtf8(c.level));
    ASSERT_EQ(dialogs.Texts(), QStringList()) << c.level;
    auto w = sale(customer);
    scan(*w, QStringLiteral("6901024"), 2);
    EXPECT_EQ(line(*w, 0), QStringLiteral("矿泉水 箱 2 %1 %2").arg(QString::fromLatin1(c.box),
                                                                   (TqvDecimal::fromString(QString::fromLatin1(c.box)) * TqvDecimal(2)).toShortString()))
        << c.level;
    w->R_FProductNamePropertiesEditValueChanged(1, QStringLiteral("矿泉水"));
    EXPECT_EQ(dec(w->FDC->Values(1, w->R_FPrice->Index())), QString::fromLatin1(c.bottle)) << c.level;
    w->FDC->SetValues(0, w->R_FUnitName->Index(), QStringLiteral("瓶"));
    w->R_FUnitNamePropertiesEditValueChanged(0, QStringLiteral("瓶"));
    EXPECT_EQ(dec(w->FDC->Values(0, w->R_FPrice->Index())), QString::fromLatin1(c.bottle)) << c.level;
  }
}

// A unit's special price typed in the product window prices its sale lines before the customer's
// level and the retail price; the other unit, without one, keeps its level's price.
TEST_F(RecordsInDocuments, AUnitsSpecialPriceComesBeforeEveryLevel) {
  typeProduct(QStringLiteral("38"));
  typeCustomer(QStringLiteral("SK9"), QStringLiteral("客户九"), QStringLiteral("售价一"));
  ASSERT_EQ(dialogs.Texts(), QStringList());
  const struct {
    QString customer;
    const char* bottle;
  } cases[] = {{QString(), "矿泉水 瓶 1 2 2"}, {QStringLiteral("客户九"), "矿泉水 瓶 1 1.8 1.8"}};
  for (const auto& c : cases) {
    auto w = sale(c.customer);
    scan(*w, QStringLiteral("6901024"), 2);
    scan(*w, QStringLiteral("6901001"), 1);
    EXPECT_EQ(line(*w, 0), QStringLiteral("矿泉水 箱 2 38 76")) << c.customer.toStdString();
    EXPECT_EQ(line(*w, 1), QString::fromUtf8(c.bottle)) << c.customer.toStdString();
  }
}

}  // namespace
