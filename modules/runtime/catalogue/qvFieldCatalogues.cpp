/*
 * Builds the default column lists as constants, mostly by joining small blocks of rows and adding
 * the rows peculiar to one list. Each row carries its own position, so a column's default place
 * comes from that number and not from where its block stands in the join. A changed caption, flag
 * or position in a block reaches every list built from it. The lists are filled during static
 * initialisation, so an initialiser in another source file must not rely on them being ready.
 */
#include "qvFieldCatalogues.h"

namespace {
using Rows = TqvFieldCatalogue;

// Captions are decoded as UTF-8, so this source has to stay saved in UTF-8 or the Chinese text is
// garbled.
TqvFieldCatalogueRow row(const char* field, const char* caption, int position, bool system = false,
                         bool shown = true) {
  return {QString::fromLatin1(field), QString::fromUtf8(caption), position, system, shown};
}
constexpr bool S = true;   // system column
// H belongs in the fifth argument of row, hence the explicit false before it: passed fourth, it
// would set system to false and leave the column shown.
constexpr bool H = false;  // hidden by default

// The blocks the catalogues are made of.
Rows productHead() {
  return {row("R_FIsPresent", "是否赠品", 10), row("R_FProductNo", "商品编码", 20),
          row("R_FProductName", "商品名称", 30, S)};
}
// The flag decides whether R_FAmount is a system column; R_FNumber and R_FPrice are in either
// case. The gaps in the numbering take the size block (55 to 58) and part of the tax block.
Rows tradeBlock(bool amountIsSystem) {
  return {row("R_FUnitName", "单位", 50),           row("R_FNumber", "数量", 60, S),
          row("R_FPrice", "单价", 70, S),           row("R_FDiscountRate", "折扣率(%)", 80),
          row("R_FAmount", "金额", 90, amountIsSystem), row("R_FDiscountPrice", "折后单价", 100),
          row("R_FDiscountAmount", "折后金额", 110)};
}
Rows sizeBlock() {
  return {row("R_FWidth", "宽", 55, false, H), row("R_FHeight", "高", 56, false, H),
          row("R_FLength", "长", 57, false, H), row("R_FSquare", "面积", 58, false, H)};
}
Rows batchBlock() {
  return {row("R_FBatchNo1", "批次", 40), row("R_FKFDate", "生产日期", 42), row("R_FKFPeriod", "保质期(天)", 45),
          row("R_FPeriodDate", "有效期至", 47)};
}
// Interleaves with the trade block: 103 and 106 fall between the discounted price at 100 and the
// discounted amount at 110, while 113 and 115 come after both.
Rows taxBlock() {
  return {row("R_FTaxRate", "税率(%)", 103), row("R_FTaxPrice", "含税单价", 106), row("R_FTaxAmount", "税额", 113),
          row("R_FTotalAmount", "价税合计", 115)};
}
// Fills p to p + 50 in tens, so userBlock(150) ends at 200 and note(210) follows it.
Rows userBlock(int p) {
  return {row("R_FProductDefined1", "商品自定义1", p, false, H),
          row("R_FProductDefined2", "商品自定义2", p + 10, false, H),
          row("R_FProductDefined3", "商品自定义3", p + 20, false, H),
          row("R_FListDefined1", "单据自定义1", p + 30, false, H),
          row("R_FListDefined2", "单据自定义2", p + 40, false, H),
          row("R_FListDefined3", "单据自定义3", p + 50, false, H)};
}
Rows note(int p) { return {row("R_FNote", "备注", p)}; }

// Appends in the order given, without sorting by position or dropping repeats: a field present in
// two blocks would get two rows.
Rows join(std::initializer_list<Rows> parts) {
  Rows all;
  for (const Rows& part : parts) all += part;
  return all;
}

// Purchase, sale and their returns.
Rows inOutLines(bool purchaseOrder) {
  // Used for both order lists. The amount can be hidden here, and the note at 120 precedes the
  // user columns at 130 to 180.
  Rows r = join({productHead(), tradeBlock(false), sizeBlock(), batchBlock(), taxBlock(), note(120), userBlock(130)});
  // Shares position 180 with R_FListDefined3, which userBlock(130) puts at 130 + 50.
  if (purchaseOrder) r += row("R_FFromOrderBillNo", "来源单号", 180, false, H);
  return r;
}
Rows purchaseLines(bool rebates) {
  // Unlike in the order lists, the amount is a system column, the source number is shown by
  // default, and the note follows the user columns.
  Rows r = join({productHead(), tradeBlock(true), sizeBlock(), batchBlock(), taxBlock(), userBlock(150), note(210),
                 {row("R_FFromOrderBillNo", "来源单号", 220)}});
  if (rebates)
    r += {row("R_FIsReturn", "是否返利", 230), row("R_FReturnPrice", "返利单价", 240),
          row("R_FReturnAmount", "返利金额", 250)};
  return r;
}
// The product head without R_FIsPresent, for lists that have no gift mark.
Rows codeAndName() { return {row("R_FProductNo", "商品编码", 20), row("R_FProductName", "商品名称", 30, S)}; }

}  // namespace

namespace qvFieldCatalogue {
const TqvFieldCatalogue PurOrder = inOutLines(true);
const TqvFieldCatalogue SaleOrder = inOutLines(false);
const TqvFieldCatalogue Purchase = purchaseLines(true);
const TqvFieldCatalogue SaleOut = purchaseLines(false);
// Spelled out instead of calling tradeBlock because the flags differ: the discounted price and
// amount are system columns here, the plain price is not.
const TqvFieldCatalogue SalePos =
    join({productHead(), batchBlock(),
          {row("R_FUnitName", "单位", 50), row("R_FNumber", "数量", 60, S), row("R_FPrice", "单价", 70),
           row("R_FDiscountRate", "折扣率(%)", 80), row("R_FAmount", "金额", 90),
           row("R_FDiscountPrice", "折后单价", 100, S), row("R_FDiscountAmount", "折后金额", 110, S),
           row("R_FProductDefined1", "商品自定义1", 150, false, H),
           row("R_FProductDefined2", "商品自定义2", 160, false, H),
           row("R_FProductDefined3", "商品自定义3", 170, false, H)},
          note(210)});
// Takes only the batch number from the batch columns, and puts the purchase price and cost at 120
// and 130, after the trade block's last position, 110.
const TqvFieldCatalogue SaleFor = join({productHead(), {row("R_FBatchNo1", "批次", 40)}, tradeBlock(true),
                                        {row("R_FInPrice", "进价", 120), row("R_FInAmount", "成本", 130)},
                                        userBlock(150), note(210)});
// R_FProductName holds the fee item here, so the list has its own caption and a compact numbering
// from 10 to 80.
const TqvFieldCatalogue Fee =
    join({{row("R_FProductName", "费用项目", 10, S), row("R_FNumber", "数量", 20, S), row("R_FPrice", "单价", 30, S),
           row("R_FAmount", "金额", 40, S), row("R_FListDefined1", "单据自定义1", 50, false, H),
           row("R_FListDefined2", "单据自定义2", 60, false, H), row("R_FListDefined3", "单据自定义3", 70, false, H)},
          note(80)});
const TqvFieldCatalogue Inventory =
    join({productHead(), batchBlock(),
          {row("R_FUnitName", "单位", 50), row("R_FBalanceNumber", "帐面数量", 60, S),
           row("R_FCurNumber", "实际数量", 70, S), row("R_FInGainNumber", "盘盈数量", 80, S),
           row("R_FOutLossNumber", "盘亏数量", 90, S), row("R_FPrice", "单价", 100), row("R_FAmount", "金额", 110)},
          userBlock(150), note(210)});
// The selection column is a system column, as the product name is; the quantity can be hidden,
// unlike in the trade block.
const TqvFieldCatalogue Return = join({{row("R_FIsSelected", "选择", 10, S)}, codeAndName(),
                                       {row("R_FUnitName", "单位", 50), row("R_FNumber", "数量", 60),
                                        row("R_FPrice", "单价", 70), row("R_FAmount", "金额", 90)},
                                       userBlock(130)});
// Differs from OtherInOut only in lacking the gift mark.
const TqvFieldCatalogue Transfer = join({codeAndName(), batchBlock(), tradeBlock(true), userBlock(150), note(210)});
const TqvFieldCatalogue OtherInOut = join({productHead(), batchBlock(), tradeBlock(true), userBlock(150), note(210)});
const TqvFieldCatalogue LossGain = join({codeAndName(), batchBlock(),
                                         {row("R_FUnitName", "单位", 50), row("R_FNumber", "数量", 60, S),
                                          row("R_FPrice", "单价", 70), row("R_FAmount", "金额", 90)},
                                         userBlock(130), note(190)});
const TqvFieldCatalogue Assembly =
    join({codeAndName(), batchBlock(),
          {row("R_FUnitName", "单位", 50), row("R_FStorehouseName", "仓库", 55, S), row("R_FNumber", "数量", 60, S),
           row("R_FPrice", "单价", 70), row("R_FAmount", "金额", 90)},
          userBlock(150), note(210)});
// The batch columns are written out because the batch number is added after the dates here, though
// its position 40 still precedes theirs.
const TqvFieldCatalogue ADCost =
    join({codeAndName(),
          {row("R_FKFDate", "生产日期", 42), row("R_FKFPeriod", "保质期(天)", 45), row("R_FPeriodDate", "有效期至", 47),
           row("R_FBatchNo1", "批次", 40), row("R_FUnitName", "单位", 50), row("R_FStorehouseName", "仓库", 60, S),
           row("R_FNumber", "数量", 62, S), row("R_FAdjustPriceBefore", "调前单价", 64, S),
           row("R_FAdjustAmountBefore", "调前金额", 66, S), row("R_FAdjustAmount", "调整金额", 67, S),
           row("R_FPrice", "单价", 70, S), row("R_FAmount", "金额", 90, S)},
          userBlock(130), note(190)});
const TqvFieldCatalogue Protask =
    join({{row("R_FProductNo", "材料编码", 20), row("R_FProductName", "材料名称", 30, S), row("R_FUnitName", "单位", 50)},
          batchBlock(),
          {row("R_FNumber", "总耗量", 60, S), row("R_FSingleNumber", "单耗量", 70, S), row("R_FPrice", "成本单价", 70, S),
           row("R_FAmount", "成本金额", 90, S)},
          userBlock(150), note(210), {row("R_FFinishNumber", "已完成数量", 220)}});
// The cost object and the quantity share position 60, so their order rests on how a reader of the
// list treats equal positions.
const TqvFieldCatalogue Outpicking =
    join({{row("R_FProductNo", "材料编码", 20), row("R_FProductName", "材料名称", 30, S), row("R_FUnitName", "单位", 50)},
          batchBlock(),
          {row("R_FCostMaterialName", "成本对象", 60, S), row("R_FNumber", "数量", 60, S),
           row("R_FPrice", "成本单价", 70, S), row("R_FAmount", "成本金额", 90, S)},
          userBlock(150), note(210), {row("R_FFromBillNo", "来源单号", 220)}});
// Processing and cost prices share position 70, and the two amounts share 90.
const TqvFieldCatalogue Infinish =
    join({{row("R_FProductNo", "产品编码", 20), row("R_FProductName", "产品名称", 30, S), row("R_FUnitName", "单位", 50)},
          batchBlock(),
          {row("R_FNumber", "数量", 60, S), row("R_FPrice", "加工单价", 70, S), row("R_FAmount", "加工金额", 90, S),
           row("R_FCostPrice", "成本单价", 70, S), row("R_FCostAmount", "成本金额", 90, S)},
          userBlock(150), note(210), {row("R_FFromBillNo", "来源单号", 220)}});
// These names carry no R_ prefix because they are header fields, and all three have position 0.
const TqvFieldCatalogue Header = {row("FFormDefined1", "自定义1", 0), row("FFormDefined2", "自定义2", 0),
                                  row("FFormDefined3", "自定义3", 0)};
}  // namespace qvFieldCatalogue
