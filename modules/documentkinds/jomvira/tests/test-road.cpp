// From a checked purchase to a posted voucher: a template made in the window and set as default
// in the list drives voucher generation; the voucher is checked and posted into the balances.
#include "qvBillCreateVoucher.h"
#include "qvBillType.h"
#include "qvBookBuilder.h"
#include "qvFBaseForm_CreateVoucher_Result.h"
#include "qvTemplateFixture.h"
#include "qvUpdateData.h"
#include "qvVoucherListActions.h"
#include "qvVoucherPostFun.h"
#include "qvWindowDriver.h"

#include <QTreeWidget>

using qvTestKit::Rows;
using qvTestKit::Value;

// Adds the steps around the template to the fixture: store and check a purchase, make a template
// the default in the list, generate the voucher and read its lines. Each step returns or takes a
// FID, so a test can chain them and repeat the chain with another template.
class TemplateRoad : public TqvTemplateSuite {
protected:
  // A purchase of 1,000.00 from the supplier in the set's open month, stored and checked.
  int CheckedPurchase(int supplier, int store, int product) {
    // The line's 10 times 100 equals the header's 1000.00, so document and line amounts agree.
    const int id = qvTestKit::StoreDocument(
        3002, {{"FClientID", supplier}, {"FStorehouseID", store}, {"FBillDate", QDate(2026, 1, 15)}, {"FAmount", "1000.00"}},
        {qvTestKit::Line(product, 1, "10", "100")});
    // The check runs in its own transaction, committed before the id is returned, so the
    // generation that follows finds a checked purchase. EXPECT is used because ASSERT cannot
    // return from a function with a result.
    TqvTransaction check(*DM()->UniConnection1);
    int code = 0;
    EXPECT_TRUE(UpdateDataOnCheck(3002, id, QStringLiteral("t_purform"), code)) << code;
    check.commit();
    return id;
  }
  // Makes the template the default of its bill type through the list window.
  void SetDefaultInList(int templateID) {
    // On a later call in the same test the list is still open from the first one. Its node may
    // then already be current, which is another reason for the explicit refresh below.
    Service()->BillList(1001, Main(), Sheel(), 3047);
    auto* l = static_cast<TFBaseForm_BillList_Tree*>(JomviraModule().FormFor(TqvWindowRole::List, 3047));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(l, nullptr);
    for (int i = 0; i < l->cxDBTreeListTree->topLevelItemCount(); ++i)
      if (l->cxDBTreeListTree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == qvBillType::InPurchase)
        l->cxDBTreeListTree->setCurrentItem(l->cxDBTreeListTree->topLevelItem(i));
    // The list does not follow the template window by itself.
    l->actRefreshExecute();
    TqvGridDataController* dc = l->GTVList->DataController();
    // Looks the template up by its id because its row position is not known. With no match the
    // focus stays where it was, and the assertion below stops the helper before the button could
    // make another template the default.
    for (int r = 0; r < dc->RecordCount(); ++r)
      if (dc->Value(r, QStringLiteral("FId")).toInt() == templateID) l->GTVList->SetFocusedRecordIndex(r);
    ASSERT_EQ(l->FocusedTemplateID(), templateID);
    l->advbtn_SetIsDefaultClick();
  }
  // Generates the purchase's voucher with the bill type's default template; its FID.
  static int Generate(int purchase) {
    // Registered before CreateVoucherMain, since the result window appears during that call and
    // has to be closed from inside it.
    WhenShown<TFBaseForm_CreateVoucher_Result>([](TFBaseForm_CreateVoucher_Result* w) { w->close(); });
    TBillCreateVoucher creator;
    TqvVoucherRun run;
    run.billTypeID = 3002;
    // Zero names no template, so the run falls back to the bill type's default. This ties the
    // voucher to what SetDefaultInList chose.
    run.voucherModelID = 0;
    run.billIDs = QString::number(purchase);
    run.formTableName = QStringLiteral("t_purform");
    run.listTableName = QStringLiteral("t_purList");
    EXPECT_TRUE(creator.CreateVoucherMain(run));
    EXPECT_EQ(creator.CreatedCount(), 1) << creator.ResultText().toStdString();
    // The FIsCreateVoucher condition means a voucher id counts only when the purchase itself is
    // marked as having its voucher.
    return Value(QStringLiteral("select FVoucherID from t_purform where FID = :id and FIsCreateVoucher = 1"),
                 {{QStringLiteral("id"), purchase}})
        .toInt();
  }
  static QStringList VoucherLines(int voucher) {
    // FORMAT with a fixed locale gives text such as 1,000.00, independent of the column's scale.
    // Ordering by FSID keeps the template's line order.
    return Rows(QStringLiteral("select T2.FNo, T1.FDC, FORMAT(T1.FDebitAmount, 2, 'en_US'), FORMAT(T1.FCreditAmount, "
                               "2, 'en_US'), T1.FSupplierID from t_VoucherList T1 join t_voucheraccount T2 on T2.FID = "
                               "T1.FAccountID where T1.FFormID = :v order by T1.FSID"),
                {{QStringLiteral("v"), voucher}});
  }
};

TEST_F(TemplateRoad, ACheckedPurchaseBecomesAPostedVoucherThroughTheDefaultTemplate) {
  TqvBookBuilder book(*DM()->UniConnection1);
  const int supplier = book.Supplier(QStringLiteral("供应商甲"));
  const int store = book.Storehouse(QStringLiteral("仓库甲"));
  const int product = qvTestKit::AddProduct(QStringLiteral("商品甲"), false);

  const int purchase = CheckedPurchase(supplier, store, product);
  // Both lines draw on the same amount source, one per side, so the voucher balances at 1,000.00
  // on each.
  const int stock = MakeTemplate(3002, QStringLiteral("P1"), QStringLiteral("进货挂账"),
                                 {{QStringLiteral("1405"), QStringLiteral("借"), QStringLiteral("单据金额")},
                                  {QStringLiteral("2202"), QStringLiteral("贷"), QStringLiteral("单据金额")}});
  // MakeTemplate gives 0 when the save was refused; the last dialog text then tells why.
  ASSERT_GT(stock, 0) << dialogs.LastText().toStdString();
  SetDefaultInList(stock);

  const int voucher = Generate(purchase);
  ASSERT_GT(voucher, 0);
  const QString s = QString::number(supplier);
  // FDC is 1 for the 借 line and -1 for the 贷 line. The supplier is carried by the 2202 line only;
  // the 1405 line has 0.
  EXPECT_EQ(VoucherLines(voucher), (QStringList{"1405|1|1,000.00|0.00|0", "2202|-1|0.00|1,000.00|" + s}));

  // An empty text is the success result here, so a refusal would show its reason in the failure
  // output.
  ASSERT_EQ(CheckListVoucher(*DM()->UniConnection1, voucher), QString());
  ASSERT_TRUE(LoadPostPeriod());
  TqvVoucherPosting posting(*DM()->UniConnection1, 1);
  ASSERT_EQ(PostListVouchers(*DM()->UniConnection1, posting, {voucher}), int(PostDone));
  // The purchase is dated 15 January 2026, so its amounts land in period 1. The query names no
  // account, so a balance on any other account would fail the comparison too.
  EXPECT_EQ(Rows(QStringLiteral("select T2.FNo, FORMAT(T1.FDebitAmount, 2, 'en_US'), FORMAT(T1.FCreditAmount, 2, "
                                "'en_US') from t_voucherbalance T1 join t_voucheraccount T2 on T2.FID = T1.FAccountID "
                                "where T1.FYear = 2026 and T1.FPeriod = 1 order by T2.FNo")),
            (QStringList{"1405|1,000.00|0.00", "2202|0.00|1,000.00"}));
  // The balance per item has a single row, for the supplier on 2202, because the 1405 line carried
  // no supplier.
  EXPECT_EQ(Rows(QStringLiteral("select T2.FNo, T1.FSupplierID, FORMAT(T1.FCreditAmount, 2, 'en_US') from "
                                "t_VoucherBalanceItem T1 join t_voucheraccount T2 on T2.FID = T1.FAccountID where "
                                "T1.FYear = 2026 and T1.FPeriod = 1")),
            QStringList{"2202|" + s + "|1,000.00"});

  // Another template of 3002 made the default: the next purchase's voucher takes its accounts.
  const int cash = MakeTemplate(3002, QStringLiteral("P2"), QStringLiteral("现购"),
                                {{QStringLiteral("1405"), QStringLiteral("借"), QStringLiteral("单据金额")},
                                 {QStringLiteral("1001"), QStringLiteral("贷"), QStringLiteral("单据金额")}});
  ASSERT_GT(cash, 0);
  SetDefaultInList(cash);
  // A second purchase is needed because the first already has its voucher. Both templates exist by
  // now, so only the changed default can explain the new accounts.
  const int next = Generate(CheckedPurchase(supplier, store, product));
  // 1001 takes the place of 2202, and no line carries the supplier any more.
  EXPECT_EQ(VoucherLines(next), (QStringList{"1405|1|1,000.00|0.00|0", "1001|-1|0.00|1,000.00|0"}));
}
