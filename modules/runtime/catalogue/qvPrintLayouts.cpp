/*
 * Builds the constant print layouts that default document templates are made from: header cells,
 * grid columns and footer cells, bound to data set columns purely by field name. Shared pieces
 * come first and are copied into the layouts below them. Objects in one source file are
 * constructed from top to bottom, so a shared list has to stay above each layout that uses it, or
 * that layout would read a list not yet constructed. A field name has to match the spelling in the
 * document's own statement, which differs between families.
 */
#include "qvPrintLayouts.h"

namespace {
using Cols = QList<TqvPrintColumn>;
using Fields = QList<TqvPrintField>;

// Leading columns shared by the product grids, with widths adding up to 9.2; a change here reaches
// each layout that starts from this list.
const Cols kProductHead{{"FSID", "序号", 1.0, 'c'}, {"FProductNo", "商品编号", 2.4, 't'},
                        {"FProductName", "商品名称", 4.4, 't'}, {"FUnitName", "单位", 1.4, 'c'}};
// Widths are shares of the total, here 9.2 + 9.6 = 18.8, so the name column at 4.4 takes about 23%
// of the grid.
const Cols kProductLines = kProductHead + Cols{{"FNumber", "数量", 2.0, 'q'}, {"FPrice", "单价", 2.0, 'p'},
                                               {"FAmount", "金额", 2.6, 'm'}, {"FNote", "备注", 3.0, 't'}};
// One row per settled source document. The four 'm' columns are summed, and FAmount is the part
// settled by this document, not the source document's total.
const Cols kSettlementLines{{"FSID", "序号", 1.0, 'c'},          {"FFromBillNo", "源单号", 3.2, 't'},
                            {"FFromBillDate", "源单日期", 2.4, 'c'}, {"FFromTotalAmount", "单据金额", 2.6, 'm'},
                            {"FFromFinishAmount", "已结金额", 2.6, 'm'}, {"FFromUnFinishAmount", "未结金额", 2.6, 'm'},
                            {"FAmount", "本次金额", 2.6, 'm'},       {"FNote", "备注", 3.0, 't'}};

// Used by every layout except Voucher, whose number and date come from other fields.
const TqvPrintField kNo{"单号", "[#FBillNo#]"}, kDate{"日期", "[#FBillDate#]"};

// Footers: biller and note, the checker too on some documents, each bound as its data set spells
// the columns.
const Fields kFooter{{"制单人", "[#FBillName#]"}, {"备注", "[#FFormNote#]"}};
// The three checker footers print the same labels but bind different names: FBillName with
// FCheckerName here, FBillerName with FCheckName next, then FBillName with FCheckName. Swapping
// one for another changes the fields asked for.
const Fields kCheckerFooter{{"制单人", "[#FBillName#]"}, {"审核人", "[#FCheckerName#]"}, {"备注", "[#FFormNote#]"}};
const Fields kStockFooter{{"制单人", "[#FBillerName#]"}, {"审核人", "[#FCheckName#]"}, {"备注", "[#FFormNote#]"}};
const Fields kCheckFooter{{"制单人", "[#FBillName#]"}, {"审核人", "[#FCheckName#]"}, {"备注", "[#FFormNote#]"}};
}  // namespace

namespace qvPrintLayout {
const TqvPrintLayout Plain{{kNo, kDate}, kProductLines, kFooter};
const TqvPrintLayout PurOrder{
    {kNo, kDate, {"供应商", "[#FClientName#]"}, {"交货日期", "[#FDeliverDate#]"}, {"采购员", "[#FPurEmpName#]"}, {"结算方式", "[#FSettlementName#]"}},
    kProductLines, kCheckerFooter};
const TqvPrintLayout SaleOrder{
    {kNo, kDate, {"客户", "[#FClientName#]"}, {"交货日期", "[#FDeliverDate#]"}, {"业务员", "[#FSaleEmpName#]"}, {"结算方式", "[#FSettlementName#]"}},
    kProductLines, kFooter};
// FClientName is the supplier here and the customer in SaleOut; only the label tells them apart.
const TqvPrintLayout Purchase{
    {kNo, kDate, {"供应商", "[#FClientName#]"}, {"仓库", "[#FStorehouseName#]"}, {"收货人", "[#FReceiveEmpName#]"}, {"电话", "[#FClientPhone#]"}},
    kProductLines, kFooter};
const TqvPrintLayout SaleOut{
    {kNo, kDate, {"客户", "[#FClientName#]"}, {"仓库", "[#FStorehouseName#]"}, {"业务员", "[#FSaleEmpName#]"}, {"地址", "[#FAddr#]"}},
    kProductLines, kFooter};
const TqvPrintLayout Retail{
    {kNo, kDate, {"会员", "[#FVIPName#]"}, {"仓库", "[#FStorehouseName#]"}, {"实收", "[#FPosReceiveAmount#]"}, {"找零", "[#FPosReturnAmount#]"}},
    kProductLines, kFooter};
// Both parties appear on one document, so each has its own field instead of the shared
// FClientName.
const TqvPrintLayout Consignment{
    {kNo, kDate, {"供应商", "[#FSupplierName#]"}, {"客户", "[#FCustomerName#]"}, {"业务员", "[#FSaleEmpName#]"}},
    kProductLines, kFooter};
// Lines are expense items, not products, so the grid has no unit column and does not start from
// kProductHead.
const TqvPrintLayout Fee{
    {kNo, kDate, {"往来单位", "[#FClientName#]"}},
    {{"FSID", "序号", 1.0, 'c'}, {"FItemNo", "费用编号", 2.4, 't'}, {"FItemName", "费用名称", 4.4, 't'},
     {"FNumber", "数量", 2.0, 'q'}, {"FPrice", "单价", 2.2, 'p'}, {"FAmount", "金额", 2.6, 'm'}, {"FNote", "备注", 3.4, 't'}},
    kFooter};
// Book and counted quantities stand beside separate gain and loss columns, and all four are summed
// because they are kind 'q'.
const TqvPrintLayout Inventory{
    {kNo, kDate, {"仓库", "[#FStorehouseName#]"}},
    kProductHead + Cols{{"FBalanceNumber", "账面数量", 2.0, 'q'}, {"FCurNumber", "实盘数量", 2.0, 'q'},
                        {"FInGainNumber", "盘盈数量", 2.0, 'q'}, {"FOutLossNumber", "盘亏数量", 2.0, 'q'},
                        {"FPrice", "单价", 2.0, 'p'}, {"FAmount", "金额", 2.4, 'm'}},
    kFooter};
// Same fields and widths as kProductLines; only the caption of FAmount differs.
const TqvPrintLayout Rebate{
    {kNo, kDate, {"客户", "[#FClientName#]"}, {"开始日期", "[#FBeginDate#]"}, {"结束日期", "[#FEndDate#]"}},
    kProductHead + Cols{{"FNumber", "数量", 2.0, 'q'}, {"FPrice", "单价", 2.0, 'p'}, {"FAmount", "返利金额", 2.6, 'm'},
                        {"FNote", "备注", 3.0, 't'}},
    kFooter};
const TqvPrintLayout Transfer{
    {kNo, kDate, {"调出仓库", "[#FOutStorehouseName#]"}, {"调入仓库", "[#FInStorehouseName#]"}, {"经手人", "[#FHandleEmpName#]"}, {"接收人", "[#FReceiveEmpName#]"}},
    kProductLines, kStockFooter};
// FItemName is the other party in this header, while in Fee the same name is a line's expense
// item.
const TqvPrintLayout OtherInOut{
    {kNo, kDate, {"往来单位", "[#FItemName#]"}, {"仓库", "[#FStorehouseName#]"}, {"电话", "[#FItemTel#]"}, {"经手人", "[#FReceiveEmpName#]"}},
    kProductLines, kStockFooter};
const TqvPrintLayout LossGain{
    {kNo, kDate, {"仓库", "[#FStorehouseName#]"}, {"经手人", "[#FHandleEmpName#]"}},
    kProductLines, kStockFooter};
// The FForm fields describe the assembled product and the grid lists the document's product lines.
// One cell may join several fields: a number of 5 and the unit 台 give "5 台".
const TqvPrintLayout Assembly{
    {kNo, kDate, {"仓库", "[#FFormStorehouseName#]"}, {"商品", "[#FFormProductName#]"}, {"数量", "[#FFormNumber#] [#FFormUnitName#]"}, {"费用", "[#FFeeAmount#]"}},
    kProductLines, kCheckFooter};
// Text around the placeholders is printed as it stands, so type 记 and number 12 give 记字第12号.
// Fnumber has a small n, unlike the FNumber of the product grids.
const TqvPrintLayout Voucher{
    {{"凭证号", "[#FVoucherTypeName#]字第[#Fnumber#]号"}, {"日期", "[#FDate#]"}, {"期间", "[#FYearPeriod#]"}, {"附件", "[#FAttachmentNumber#]张"}},
    {{"FNoteName", "摘要", 5.0, 't'}, {"FAccountName", "会计科目", 7.0, 't'},
     {"FDebitAmount", "借方金额", 3.0, 'm'}, {"FCreditAmount", "贷方金额", 3.0, 'm'}},
    {{"制单", "[#FBillerName#]"}, {"审核", "[#FCheckerName#]"}, {"过账", "[#FPostName#]"}}};
// FFormAmount is the document's amount, repeated on each row, so it belongs in the header; FAmount
// in the grid is one line's share.
const TqvPrintLayout Receipt{
    {kNo, kDate, {"客户", "[#FClientName#]"}, {"资金账户", "[#FCashName#]"}, {"收款金额", "[#FFormAmount#]"}},
    kSettlementLines, kCheckFooter};
const TqvPrintLayout Payment{
    {kNo, kDate, {"供应商", "[#FClientName#]"}, {"资金账户", "[#FCashName#]"}, {"付款金额", "[#FFormAmount#]"}},
    kSettlementLines, kCheckFooter};
// FPrice and FAmount hold the values after the adjustment; the values before it have fields of
// their own.
const TqvPrintLayout CostAdjust{
    {kNo, kDate},
    kProductHead + Cols{{"FNumber", "数量", 1.8, 'q'},         {"FAdjustPriceBefore", "调前单价", 2.0, 'p'},
                        {"FAdjustAmountBefore", "调前金额", 2.4, 'm'}, {"FPrice", "调后单价", 2.0, 'p'},
                        {"FAmount", "调后金额", 2.4, 'm'},     {"FAdjustAmount", "调整金额", 2.4, 'm'}},
    kCheckFooter};
const TqvPrintLayout ProductionTask{
    {kNo, kDate, {"产品", "[#FFormProductName#]"}, {"数量", "[#FFormNumber#] [#FFormUnitName#]"}, {"部门", "[#FDeptName#]"}, {"负责人", "[#FManagerName#]"}},
    kProductHead + Cols{{"FSingleNumber", "单位用量", 2.0, 'q'}, {"FNumber", "数量", 2.0, 'q'},
                        {"FPrice", "单价", 2.0, 'p'}, {"FAmount", "金额", 2.4, 'm'}, {"FNote", "备注", 2.6, 't'}},
    kCheckFooter};
// FstorehouseName has a small s here and in FinishedReceipt, unlike the other layouts.
const TqvPrintLayout MaterialPicking{
    {kNo, kDate, {"部门", "[#FDeptName#]"}, {"负责人", "[#FManagerName#]"}, {"仓库", "[#FstorehouseName#]"}},
    kProductHead + Cols{{"FBatchNo1", "批号", 2.2, 't'}, {"FNumber", "数量", 2.0, 'q'}, {"FPrice", "单价", 2.0, 'p'},
                        {"FAmount", "金额", 2.4, 'm'}, {"FNote", "备注", 2.6, 't'}},
    kCheckFooter};
const TqvPrintLayout FinishedReceipt{
    {kNo, kDate, {"部门", "[#FDeptName#]"}, {"负责人", "[#FManagerName#]"}, {"仓库", "[#FstorehouseName#]"}, {"客户", "[#FClientName#]"}},
    kProductHead + Cols{{"FNumber", "数量", 2.0, 'q'},       {"FCostPrice", "成本单价", 2.0, 'p'},
                        {"FCostAmount", "成本金额", 2.4, 'm'}, {"FPrice", "单价", 2.0, 'p'},
                        {"FAmount", "金额", 2.4, 'm'}},
    kCheckFooter};
}  // namespace qvPrintLayout
