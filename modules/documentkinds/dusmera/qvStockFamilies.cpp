/*
 * Describes in one table how each kind of stock bill turns into receipts and issues, as pieces of
 * SQL from which other code builds its statements. In these pieces f stands for the bill's header
 * row and l for its line; a family without a line table uses f throughout. The side called in is
 * the receipt and out the issue, and a side that leaves balance unset is not counted in the stock
 * balance. The table is built on first use and never changes, so a pointer to an entry stays valid
 * while the program runs.
 */
#include "qvStockFamilies.h"

#include "catalogue/qvBillKinds.h"

namespace {
using namespace qvBillType;

// Stocktakes and gains: a line without an amount is valued at its stored cost price.
TqvFamilySide countedIn(const QString& quantity, const QString& condition, int tag) {
  // Amount and isInPrice have to agree on what a missing amount is: null and 0 both give isInPrice
  // 1, and the balance then uses quantity times cost price. A gain of 4 at a cost price of 2.50
  // counts as 10 without an amount, and as 12 if the line says 12. Because fifoAmount is set,
  // collectFamiliesIn reads these families once for first-in-first-out products and once for the
  // rest. Quantity and condition come from the caller, since a stocktake has a gain column of its
  // own while the other bill tells gains by its type.
  return {.balance = true,
          .layerTag = tag,
          .quantity = quantity,
          .amount = "case when ifnull(l.FAmount,0)<>0 then l.FAmount else 0 end",
          .isInPrice = "case when ifnull(l.FAmount,0)=0 then 1 else 0 end",
          .fifoAmount = "ifnull(l.FAmount,0)",
          .condition = condition,
          .amountCondition = "ifnull(l.FAmount,0)<>0"};
}

// Some entries depend on each other. Assembly bills fill two families with opposite conditions:
// type 1 receives the header's product and issues the lines, type 2 the reverse, so changing one
// condition means changing its counterpart. A transfer line counts on both sides, out of
// FOutStorehouseID and into FInStorehouseID. Purchase returns reach the balance through the
// receipt side, as the issue side leaves balance unset: with returns stored negative, 10 bought
// and -2 returned give 8. Setting balance on the issue side too would count them twice.
const QList<TqvStockFamily>& families() {
  // clang-format off
  static const QList<TqvStockFamily> list{
    {.key = "t_Pur", .headerTable = "t_PurForm", .lineTable = "t_PurList", .kinds = {InPurchase, PurReturn},
     .costPrice = "0",
     .in = {.balance = true, .layerTag = 1, .quantity = "l.FNumber",
            .amount = "case when l.FIsPresent=1 then 0 else ifnull(l.FTobeDiscountAmount,0) end", .isInPrice = "0",
            .layerCondition = "f.FBillTypeID=1"},
     .out = {.layerTag = 3, .quantity = "l.FNumber", .layerCondition = "f.FBillTypeID=2", .storedNegative = true},
     .batchIssueTag = 3},
    {.key = "t_SaleOut", .headerTable = "t_SaleOutForm", .lineTable = "t_SaleOutList", .kinds = {SaleOut, SalePos, SaleReturn},
     .in = {.layerTag = 2, .quantity = "l.FNumber", .isInPrice = "0", .layerCondition = "f.FBillTypeID=2"},
     .out = {.balance = true, .layerTag = 2, .quantity = "l.FNumber", .layerCondition = "ifnull(f.FBillTypeID,0)<>2"},
     .priceTable = "t_SaleOutList", .priceColumn = "FCostPrice", .batchIssueTag = 2,
     .returnedSales = true},
    {.key = "t_SaleFor", .headerTable = "t_SaleForForm", .lineTable = "t_SaleForList", .kinds = {SaleFor},
     .kfDate = "null", .kfPeriod = "0", .periodDate = "null",
     .in = {.balance = true, .quantity = "l.FNumber", .amount = "ifnull(l.FInAmount,0)", .isInPrice = "0", .storehouse = "0"},
     .out = {.balance = true, .quantity = "l.FNumber", .storehouse = "0"},
     .priceTable = "t_SaleForList", .priceColumn = "FCostPrice", .batchIssueTag = 3,
     .consignment = true},
    {.key = "t_OtherOutIn", .headerTable = "t_OtherOutInForm", .lineTable = "t_OtherOutInList",
     .kinds = {OtherInStock, OtherOutStock},
     .in = {.balance = true, .layerTag = 4, .quantity = "l.FNumber",
            .amount = "case when l.FIsPresent=1 then 0 else ifnull(l.FTobeDiscountAmount,0) end", .isInPrice = "0",
            .condition = "f.FBillTypeID=1"},
     .out = {.balance = true, .layerTag = 5, .quantity = "l.FNumber", .condition = "f.FBillTypeID=2"},
     .priceTable = "t_OtherOutInList", .priceColumn = "FCostPrice", .averageCondition = "f.FBillTypeID=2",
     .batchIssueTag = 5},
    {.key = "t_Assembly.header", .headerTable = "t_AssemblyForm", .kinds = {Assembly, DisAssembly},
     .product = "f.FProductID", .unit = "f.FUnitID", .listId = "f.FID", .batchNo = "f.FBatchNo1", .kfDate = "f.FKFDate",
     .kfPeriod = "f.FKFPeriod", .periodDate = "f.FPeriodDate", .costPrice = "ifnull(f.FCostPrice,0)",
     .in = {.balance = true, .layerTag = 6, .quantity = "f.FNumber", .amount = "ifnull(f.FAmount,0)+ifnull(f.FFeeAmount,0)",
            .isInPrice = "0", .condition = "f.FBillTypeID=1"},
     .out = {.balance = true, .layerTag = 7, .quantity = "f.FNumber", .condition = "f.FBillTypeID=2"},
     .priceTable = "t_AssemblyForm", .priceColumn = "FCostPrice", .averageCondition = "f.FBillTypeID=2",
     .batchIssueTag = 7},
    {.key = "t_Assembly", .headerTable = "t_AssemblyForm", .lineTable = "t_AssemblyList", .kinds = {Assembly, DisAssembly},
     .in = {.balance = true, .layerTag = 7, .quantity = "l.FNumber", .amount = "ifnull(l.FTobeDiscountAmount,0)",
            .isInPrice = "0", .condition = "f.FBillTypeID=2"},
     .out = {.balance = true, .layerTag = 8, .quantity = "l.FNumber", .condition = "f.FBillTypeID=1"},
     .priceTable = "t_AssemblyList", .priceColumn = "FCostPrice", .averageCondition = "f.FBillTypeID=1",
     .batchIssueTag = 8},
    {.key = "t_Transfer", .headerTable = "t_TransferForm", .lineTable = "t_TransferList", .kinds = {Transfer},
     .in = {.balance = true, .layerTag = 8, .quantity = "l.FNumber",
            .amount = "case when ifnull(l.FTobeDiscountAmount,0)<>0 then l.FTobeDiscountAmount else 0 end",
            .isInPrice = "case when ifnull(l.FTobeDiscountAmount,0)=0 then 1 else 0 end",
            .storehouse = "f.FInStorehouseID", .amountCondition = "ifnull(l.FTobeDiscountAmount,0)<>0"},
     .out = {.balance = true, .layerTag = 1, .quantity = "l.FNumber", .storehouse = "f.FOutStorehouseID"},
     .priceTable = "t_TransferList", .priceColumn = "FCostPrice", .batchIssueTag = 1,
     .transfer = true},
    {.key = "t_infinish", .headerTable = "t_infinishForm", .lineTable = "t_infinishList", .kinds = {Infinish},
     .in = {.balance = true, .layerTag = 8, .quantity = "l.FNumber", .amount = "ifnull(l.FCostAmount,0)", .isInPrice = "0",
            .amountCondition = "ifnull(l.FCostAmount,0)<>0"}},
    {.key = "t_Inventory", .headerTable = "t_InventoryForm", .lineTable = "t_InventoryList", .kinds = {Inventory},
     .in = countedIn("l.FInGainNumber", "ifnull(l.FInGainNumber,0)<>0", 3),
     .out = {.balance = true, .layerTag = 4, .quantity = "l.FOutLossNumber", .condition = "ifnull(l.FOutLossNumber,0)<>0"},
     .priceTable = "t_InventoryList", .priceColumn = "FCostPrice", .batchIssueTag = 4},
    {.key = "t_LossGain", .headerTable = "t_LossGainForm", .lineTable = "t_LossGainList", .kinds = {InGain, OutLoss},
     .in = countedIn("l.FNumber", "f.FBillTypeID=1", 5),
     .out = {.balance = true, .layerTag = 6, .quantity = "l.FNumber", .condition = "f.FBillTypeID=2"},
     .priceTable = "t_LossGainList", .priceColumn = "FCostPrice", .batchIssueTag = 6},
    {.key = "t_outpicking", .headerTable = "t_outpickingForm", .lineTable = "t_outpickingList", .kinds = {Outpicking},
     .costPrice = "ifnull(l.FPrice,0)",
     .out = {.balance = true, .layerTag = 9, .quantity = "l.FNumber"},
     .priceTable = "t_outpickingList", .priceColumn = "FPrice", .batchIssueTag = 9},
  };
  // clang-format on
  return list;
}
}  // namespace

// Callers keep addresses of the entries, as addFamily's sources do, so this must go on returning
// the one lasting list and not a copy.
const QList<TqvStockFamily>& StockFamilies() { return families(); }

// The whole key is compared, without regard to case, so "t_assembly" finds the lines' family and
// not "t_Assembly.header". An unknown key gives null, which the caller has to check before use.
const TqvStockFamily* FindStockFamily(const QString& key) {
  for (const TqvStockFamily& f : families())
    if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

// Null has two causes here: the bill kind names no family for batch issues, or it names one that
// is not in the table. A new bill kind with batch issues therefore needs its key spelled as in the
// table, apart from case.
const TqvStockFamily* BatchIssueFamily(int billKind) {
  const QString& key = BillKind(billKind).batchIssueFamily;
  return key.isEmpty() ? nullptr : FindStockFamily(key);
}
