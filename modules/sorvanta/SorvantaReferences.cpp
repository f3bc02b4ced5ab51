#include "SorvantaReferences.h"

#include "qvBillType.h"

namespace {

// Columns of one kind of record, as (table, column, what) rows.
struct TColumn {
  const char* table;
  const char* column;
  const char* what;
};

QList<TqvReference> of(std::initializer_list<TColumn> columns, QList<TqvReference> more = {}) {
  QList<TqvReference> references;
  for (const TColumn& c : columns)
    references.append(TqvReference{QLatin1String(c.table), QLatin1String(c.column), QString(), QString::fromUtf8(c.what)});
  return references + more;
}

// A column of a multi-column ledger of the item kind (1 customer, 2 supplier, 3 department,
// 4 employee).
TqvReference mulLedgerColumn(const char* itemTypes) {
  return {QStringLiteral("t_vouchermullist L join t_vouchermulform F on F.FID = L.FFormID"), QStringLiteral("L.FItemID"),
          QStringLiteral(" and F.FItemType in (%1)").arg(QLatin1String(itemTypes)), QStringLiteral("多栏账栏目")};
}

// The counterpart of a stock document of other goods: 1 employee, 2 supplier, 3 customer.
TqvReference otherStockParty(const char* itemTypes) {
  return {QStringLiteral("t_OtherOutInForm"), QStringLiteral("FItemID"),
          QStringLiteral(" and FItemTypeID in (%1)").arg(QLatin1String(itemTypes)), QStringLiteral("其它出入库单")};
}

const QList<TqvReference>& products() {
  static const QList<TqvReference> r = of({
      {"t_PurOrderList", "FProductID", "采购订单明细"},  {"t_PurList", "FProductID", "进货单明细"},
      {"t_SaleOrderList", "FProductID", "销售订单明细"}, {"t_SaleOutList", "FProductID", "出货单明细"},
      {"t_SaleForList", "FProductID", "代售单明细"},     {"t_InventoryList", "FProductID", "盘点单明细"},
      {"t_returnList", "FProductID", "返利单商品"},      {"t_TransferList", "FProductID", "调拨单明细"},
      {"T_OtherOutInList", "FProductID", "其它出入库单明细"}, {"t_LossGainList", "FProductID", "报溢报损单明细"},
      {"t_AssemblyForm", "FProductID", "组装拆卸单"},    {"t_AssemblyList", "FProductID", "组装拆卸单明细"},
      {"t_costadjustList", "FProductID", "成本调价单明细"}, {"t_ProTaskForm", "FProductID", "生产任务单"},
      {"t_ProTasklist", "FProductID", "生产任务单用料"}, {"t_outpickinglist", "FProductID", "生产领料单明细"},
      {"t_outpickinglist", "FCostMaterialID", "生产领料单明细"}, {"t_infinishlist", "FProductID", "完工入库单明细"},
      {"t_Balance", "FProductID", "仓库库存"},           {"t_initbalance", "FProductID", "期初库存"},
      {"t_initbalanceno", "FProductID", "期初批次库存"}, {"t_periodbalance", "FProductID", "月末库存结存"},
      {"t_periodbatch", "FProductID", "月末先进先出层"}, {"t_comProductBatchNo", "FProductID", "批次库存"},
      {"t_comProductOutBatchNo", "FProductID", "批次出库记录"}, {"t_billcalflag", "FProductID", "待重算成本标记"},
      {"t_comProductsPrice", "FProductID", "客户最近售价"},
  });
  return r;
}

const QList<TqvReference>& units() {
  static const QList<TqvReference> r = of({
      {"t_comProductUnit", "FUnitID", "商品单位"},       {"t_comProducts", "FStdUnitID", "商品"},
      {"t_comProducts", "FUnitID", "商品"},              {"t_PurOrderList", "FUnitID", "采购订单明细"},
      {"t_PurList", "FUnitID", "进货单明细"},            {"t_SaleOrderList", "FUnitID", "销售订单明细"},
      {"t_SaleOutList", "FUnitID", "出货单明细"},        {"t_SaleForList", "FUnitID", "代售单明细"},
      {"t_InventoryList", "FUnitID", "盘点单明细"},      {"t_returnList", "FUnitID", "返利单商品"},
      {"t_TransferList", "FUnitID", "调拨单明细"},       {"T_OtherOutInList", "FUnitID", "其它出入库单明细"},
      {"t_LossGainList", "FUnitID", "报溢报损单明细"},   {"t_AssemblyForm", "FUnitID", "组装拆卸单"},
      {"t_AssemblyList", "FUnitID", "组装拆卸单明细"},   {"t_costadjustList", "FUnitID", "成本调价单明细"},
      {"t_ProTaskForm", "FUnitID", "生产任务单"},        {"t_ProTasklist", "FUnitID", "生产任务单用料"},
      {"t_outpickinglist", "FUnitID", "生产领料单明细"}, {"t_infinishlist", "FUnitID", "完工入库单明细"},
      {"t_comProductsPrice", "FUnitID", "客户最近售价"},
  });
  return r;
}

// Customers and suppliers share one table: a client's id is used under either name.
const QList<TqvReference>& clients() {
  static const QList<TqvReference> r = of(
      {
          {"t_PurOrderForm", "FClientID", "采购订单"},     {"t_PurForm", "FClientID", "进货单"},
          {"t_SaleOrderForm", "FClientID", "销售订单"},    {"t_SaleOutForm", "FClientID", "出货单"},
          {"t_SaleForForm", "FSupplierID", "代售单"},      {"t_SaleForForm", "FCustomerID", "代售单"},
          {"t_ReceivePayForm", "FClientID", "收款单/付款单"}, {"t_FeeForm", "FClientID", "费用单"},
          {"t_Account", "FClientID", "收支单"},            {"t_ReturnForm", "FClientID", "返利单"},
          {"t_ProTaskForm", "FClientID", "生产任务单"},    {"t_infinishform", "FClientID", "完工入库单"},
          {"t_comProductsPrice", "FClientID", "客户最近售价"}, {"t_VoucherList", "FCustomerID", "凭证分录"},
          {"t_VoucherList", "FSupplierID", "凭证分录"},    {"t_VoucherBalanceItem", "FCustomerID", "核算项目余额"},
          {"t_VoucherBalanceItem", "FSupplierID", "核算项目余额"},
      },
      {otherStockParty("2, 3"), mulLedgerColumn("1, 2")});
  return r;
}

const QList<TqvReference>& employees() {
  static const QList<TqvReference> r = of(
      {
          {"t_PurOrderForm", "FPurEmpID", "采购订单"},     {"t_PurOrderForm", "FReceiveEmpID", "采购订单"},
          {"t_PurForm", "FReceiveEmpID", "进货单"},        {"t_SaleOrderForm", "FSaleEmpID", "销售订单"},
          {"t_SaleOutForm", "FSaleEmpID", "出货单"},       {"t_SaleForForm", "FSaleEmpID", "代售单"},
          {"t_TransferForm", "FHandleEmpID", "调拨单"},    {"t_TransferForm", "FReceiveEmpID", "调拨单"},
          {"t_OtherOutInForm", "FReceiveEmpID", "其它出入库单"}, {"t_LossGainForm", "FHandleEmpID", "报溢报损单"},
          {"t_ProTaskForm", "FManagerID", "生产任务单"},   {"t_outpickingform", "FManagerID", "生产领料单"},
          {"t_infinishform", "FManagerID", "完工入库单"},  {"t_VoucherList", "FEmployeeID", "凭证分录"},
          {"t_VoucherBalanceItem", "FEmployeeID", "核算项目余额"},
      },
      {otherStockParty("1"), mulLedgerColumn("4")});
  return r;
}

const QList<TqvReference>& storehouses() {
  static const QList<TqvReference> r = of({
      {"t_PurForm", "FStorehouseID", "进货单"},          {"t_SaleOutForm", "FStorehouseID", "出货单"},
      {"t_InventoryForm", "FStorehouseID", "盘点单"},    {"t_TransferForm", "FOutStorehouseID", "调拨单"},
      {"t_TransferForm", "FInStorehouseID", "调拨单"},   {"t_OtherOutInForm", "FStorehouseID", "其它出入库单"},
      {"t_LossGainForm", "FStorehouseID", "报溢报损单"}, {"t_AssemblyForm", "FStorehouseID", "组装拆卸单"},
      {"t_AssemblyList", "FStorehouseID", "组装拆卸单明细"}, {"t_costadjustList", "FStorehouseID", "成本调价单明细"},
      {"t_outpickingform", "FStorehouseID", "生产领料单"}, {"t_infinishform", "FStorehouseID", "完工入库单"},
      {"t_Balance", "FStorehouseID", "仓库库存"},        {"t_initbalance", "FStorehouseID", "期初库存"},
      {"t_initbalanceno", "FStorehouseID", "期初批次库存"}, {"t_periodbalance", "FStorehouseID", "月末库存结存"},
      {"t_periodbatch", "FStorehouseID", "月末先进先出层"}, {"t_comProductBatchNo", "FStorehouseID", "批次库存"},
      {"t_comProductOutBatchNo", "FStorehouseID", "批次出库记录"},
  });
  return r;
}

const QList<TqvReference>& departments() {
  static const QList<TqvReference> r = of(
      {
          {"t_ProTaskForm", "FDeptID", "生产任务单"},      {"t_outpickingform", "FDeptID", "生产领料单"},
          {"t_infinishform", "FDeptID", "完工入库单"},     {"t_VoucherList", "FDeptID", "凭证分录"},
          {"t_VoucherBalanceItem", "FDeptID", "核算项目余额"},
      },
      {mulLedgerColumn("3")});
  return r;
}

// Settlement methods, express companies and fee or income items share one table.
const QList<TqvReference>& items() {
  static const QList<TqvReference> r = of({
      {"t_FeeList", "FItemID", "费用单明细"},            {"t_Account", "FItemID", "收支单"},
      {"t_PurOrderForm", "FSettlementID", "采购订单"},   {"t_SaleOrderForm", "FSettlementID", "销售订单"},
      {"t_SaleOutForm", "FExpressID", "出货单"},
  });
  return r;
}

const QList<TqvReference>& members() {
  static const QList<TqvReference> r = of({{"t_SaleOutForm", "FVIPID", "出货单"}});
  return r;
}

}  // namespace

QList<TqvReference> SorvantaReferences(int listType) {
  namespace T = qvBillType;
  switch (listType) {
    case T::Unit: return units();
    case T::Product:
    case T::ProductPick: return products();
    case T::Customer:
    case T::Supplier: return clients();
    case T::Employee: return employees();
    case T::Storehouse: return storehouses();
    case T::Item: return items();
    case T::Dept: return departments();
    case T::Vip: return members();
    default: return {};
  }
}
