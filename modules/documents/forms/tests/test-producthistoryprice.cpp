// The price history of a line: the customer's preset prices and level, the history of the kind's
// own tables for the client and period, and what returning or leaving answers.
#include "controls/qvGridDataController.h"
#include "qvDBHelpers.h"
#include "qvFBaseForm_ProductHistoryPrice.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

namespace {
const QDate kToday = QDate::currentDate();

QString day(const QDate& d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }

class ProductHistoryPrice : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    SqlExec("insert into t_comClient (FID, FNo, FName, FCode, FType, FPrePriceID) values (901, 'C1', 'Cust', 'C', 1, 2), "
            "(902, 'S1', 'Supp', 'S', 2, null)");
    SqlExec("insert into t_comProducts (FID, FNo, FName, FCode, FStdUnitID) values (901, 'P901', 'Tea', 'TEA', 1)");
    SqlExec("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio, FPrePrice1, FPrePrice2, FPrePrice3, FPosPrice) "
            "values (901, 1, 1, 1, 10, 9, 8, 12)");
    // Sales outs to the customer: this week and nine days earlier; a purchase from the supplier.
    SqlExec("insert into t_SaleOutForm (FID, FBillNo, FBillDate, FClientID, FOutTypeID, FBillTypeID) values "
            "(931, 'CH-A', " + day(kToday) + ", 901, 1, 1), (932, 'CH-B', " + day(kToday.addDays(-9)) + ", 901, 1, 1)");
    SqlExec("insert into t_SaleOutList (FID, FSID, FFormID, FProductID, FUnitID, FNumber, FDiscountPrice, FDiscountAmount) values "
            "(9311, 1, 931, 901, 1, 2, 9.5, 19), (9321, 1, 932, 901, 1, 1, 9, 9), (9322, 2, 932, 901, 1, 1, 0, 0)");
    SqlExec("insert into t_SaleForForm (FID, FBillNo, FBillDate, FCustomerID) values (933, 'DS-A', " + day(kToday) + ", 901)");
    SqlExec("insert into t_SaleForList (FID, FSID, FFormID, FProductID, FUnitID, FNumber, FDiscountPrice) values "
            "(9331, 1, 933, 901, 1, 1, 7)");
  }

  // Shows the window, runs the action inside it and answers what the call returned.
  bool show(int type, int client, int clientType, const std::function<void(TFBaseForm_ProductHistoryPrice*)>& act,
            QVariant& price, QVariant& clientPrice) {
    WhenShown<TFBaseForm_ProductHistoryPrice>(act);
    return ShowProductHistoryPrice(type, client, clientType, 901, 1, 0, "Cust", price, clientPrice);
  }
  static QStringList numbers(TFBaseForm_ProductHistoryPrice* w) {
    QStringList out;
    TqvGridDataController* rows = w->GTVList->DataController();
    for (int r = 0; r < rows->RecordCount(); ++r) out << rows->Value(r, "FBillNo").toString();
    return out;
  }
};

TEST_F(ProductHistoryPrice, ACustomerOfLevelTwoGetsTheRetailPriceBackBesideItsLevelPrice) {
  QVariant price, clientPrice;
  const bool returned = show(3004, 901, 1, [](TFBaseForm_ProductHistoryPrice* w) {
    EXPECT_TRUE(w->pnl_ClientPrice->isVisibleTo(w));
    EXPECT_EQ(w->edt_PrePriceName->text(), "售价二");
    EXPECT_EQ(w->windowTitle(), "历史价 - 查看");
    EXPECT_EQ(numbers(w).size(), kToday.addDays(-9).year() == kToday.year() ? 2 : 1);  // zero prices left out
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->edt_FPosPrice, &click);
  }, price, clientPrice);
  EXPECT_TRUE(returned);
  EXPECT_EQ(TqvDecimal::fromVariant(price), TqvDecimal::fromString("12"));
  EXPECT_EQ(TqvDecimal::fromVariant(clientPrice), TqvDecimal::fromString("9"));
}

TEST_F(ProductHistoryPrice, ThisWeekListsOnlyAfterFind) {
  QVariant price, clientPrice;
  show(3004, 901, 1, [](TFBaseForm_ProductHistoryPrice* w) {
    const int before = int(numbers(w).size());
    w->cxComboBox1->SetItemIndex(1);  // 本周: the dates only
    EXPECT_EQ(numbers(w).size(), before);
    w->btn_FindClick();
    EXPECT_EQ(numbers(w), QStringList({"CH-A"}));
  }, price, clientPrice);
}

TEST_F(ProductHistoryPrice, SuppliersOtherKindsAndConsignment) {
  struct Case {
    int type, client, clientType;
    QStringList rows;
  };
  const Case cases[] = {
      {3002, 902, 2, {}},          // a supplier: the grid only, nothing bought here
      {3019, 901, 1, {}},          // a kind without history
      {3006, 901, 1, {"DS-A"}},    // consignment reads its own tables by customer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QVariant price, clientPrice;
    const bool returned = show(c.type, c.client, c.clientType, [&](TFBaseForm_ProductHistoryPrice* w) {
      EXPECT_EQ(w->pnl_ClientPrice->isVisibleTo(w), c.clientType == 1);
      EXPECT_EQ(numbers(w), c.rows);
      w->RzButton7Click();
    }, price, clientPrice);
    EXPECT_FALSE(returned);
    if (c.clientType == 2) { EXPECT_FALSE(clientPrice.isValid()); }
  }
}
}  // namespace
