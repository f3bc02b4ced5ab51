/*
 * Describes each kind of bill, list, basic record and report as one row of a fixed table and
 * answers lookups by type number. The rows sit in one static list, and a hash built from that list
 * on first use maps a type number to the address of its row. The pointer lookup goes through the
 * hash, the reference lookup adds a default row for unknown numbers, and the table name and stock
 * flag getters read their fields from that reference. Nothing here changes a row after it is
 * built, so the returned pointers and references stay usable while the program runs.
 */
#include "qvBillKinds.h"

#include "qvBillListQuery.h"
#include "qvDocumentLayouts.h"
#include "qvEffectChains.h"
#include "qvListPresets.h"
#include "qvPrintDataSets.h"
#include "qvPrintLayouts.h"

#include <QHash>

namespace {
// A row names only the fields that differ from the defaults of TqvBillKind; designated
// initialisers must follow the order in which the members are declared. Tables, captions and right
// keys are not unique: SaleOut, SalePos and SaleReturn share t_saleoutform, so a table name cannot
// be turned back into one type, while the letter codes given here are all different. The caption
// may also differ from the printed title: PurReturn has the caption 进货单 but prints as 采购退货单. The
// layouts, presets and queries are held by address, so those objects must outlive the list.
const QList<TqvBillKind>& catalogue() {
  // clang-format off
  static const QList<TqvBillKind> kinds{
    {.type = qvBillType::User, .name = "User", .rightKey = "Com.User", .listPreset = &qvListPreset::User},
    {.type = qvBillType::Unit, .name = "Unit", .rightKey = "Com.Unit", .listPreset = &qvListPreset::Unit},
    {.type = qvBillType::Product, .name = "Product", .rightKey = "Com.Product", .listPreset = &qvListPreset::Product},
    {.type = qvBillType::Customer, .name = "Customer", .rightKey = "Com.Customer",
     .listPreset = &qvListPreset::Customer},
    {.type = qvBillType::Supplier, .name = "Supplier", .rightKey = "Com.Supplier",
     .listPreset = &qvListPreset::Supplier},
    {.type = qvBillType::Employee, .name = "Employee", .rightKey = "Com.Employee",
     .listPreset = &qvListPreset::Employee},
    {.type = qvBillType::Storehouse, .name = "Storehouse", .rightKey = "Com.Storehouse",
     .listPreset = &qvListPreset::Storehouse},
    {.type = qvBillType::Item, .name = "Item", .rightKey = "Com.Item", .listPreset = &qvListPreset::Item},
    {.type = qvBillType::StockBalance, .name = "StockBalance", .rightKey = "Com.Stockbalance",
     .listPreset = &qvListPreset::StockBalance},
    {.type = qvBillType::Company, .name = "Company", .rightKey = "Com.company"},
    {.type = qvBillType::ExpressAddress, .name = "ExpressAddress", .listPreset = &qvListPreset::ExpressAddress},
    {.type = qvBillType::ExpressTemplate, .name = "ExpressTemplate", .listPreset = &qvListPreset::ExpressTemplate},
    {.type = qvBillType::ProductPick, .name = "ProductPick", .rightKey = "Com.Product",
     .listPreset = &qvListPreset::Product},
    {.type = qvBillType::Dept, .name = "Dept", .rightKey = "Com.Dept", .listPreset = &qvListPreset::Dept},
    {.type = qvBillType::Cash, .name = "Cash", .rightKey = "Com.Cash", .listPreset = &qvListPreset::Cash},
    {.type = qvBillType::VipGroup, .name = "VipGroup", .rightKey = "Com.VipGroup",
     .listPreset = &qvListPreset::VipGroup},
    {.type = qvBillType::Vip, .name = "Vip", .rightKey = "Com.Vip", .listPreset = &qvListPreset::Vip},
    {.type = qvBillType::ExpressCompany, .name = "ExpressCompany", .listPreset = &qvListPreset::ExpressCompany},
    {.type = qvBillType::InitBalance, .name = "InitBalance", .rightKey = "Com.initbalance"},
    {.type = qvBillType::PriceHistory, .name = "PriceHistory", .listPreset = &qvListPreset::PriceHistory},
    {.type = qvBillType::BatchStock, .name = "BatchStock", .listPreset = &qvListPreset::BatchStock},
    {.type = qvBillType::BatchHistory, .name = "BatchHistory", .listPreset = &qvListPreset::BatchHistory},
    {.type = qvBillType::CashAdjust, .name = "CashAdjust", .rightKey = "Com.cashAdjust",
     .listPreset = &qvListPreset::CashAdjust},
    {.type = qvBillType::SysPara, .name = "SysPara", .rightKey = "Com.syspara"},
    {.type = qvBillType::VoucherAccount, .name = "VoucherAccount"},
    {.type = qvBillType::CashFlowItem, .name = "CashFlowItem", .listPreset = &qvListPreset::CashFlowItem},
    {.type = qvBillType::VoucherNote, .name = "VoucherNote", .listPreset = &qvListPreset::VoucherNote},
    {.type = qvBillType::AccountOpening, .name = "AccountOpening"},
    {.type = qvBillType::CashFlowOpening, .name = "CashFlowOpening"},
    {.type = qvBillType::MultiColumnLedger, .name = "MultiColumnLedger",
     .listPreset = &qvListPreset::MultiColumnLedger},
    {.type = qvBillType::PurOrder, .name = "PurOrder", .headerTable = "t_purorderform",
     .lineTable = "t_purorderList", .caption = "采购订单", .letterCode = "CGDD", .rightKey = "Bill.PurOrder",
     .moneyGroup = true, .printDocument = "采购订单", .printListCaption = "采购订单列表", .printData = &qvPrintData::PurOrder,
     .printLayout = &qvPrintLayout::PurOrder, .listPreset = &qvListPreset::PurOrder, .listQuery = &qvListQuery::PurOrder, .effects = qvEffectChain::PurOrder, .fieldCatalogue = &qvFieldCatalogue::PurOrder,
     .lineColumns = {.shelfLife = true, .tax = true, .dimensions = true, .priceSide = 1}},
    {.type = qvBillType::InPurchase, .name = "InPurchase", .headerTable = "t_purform", .lineTable = "t_purList",
     .caption = "进货单", .letterCode = "JHD", .rightKey = "Bill.InPurchase", .stockGroup = true, .moneyGroup = true,
     .printDocument = "进货单", .printListCaption = "进货单列表", .printData = &qvPrintData::Purchase,
     .printLayout = &qvPrintLayout::Purchase, .listPreset = &qvListPreset::InPurchase, .listQuery = &qvListQuery::Purchase, .effects = qvEffectChain::Purchase, .fieldCatalogue = &qvFieldCatalogue::Purchase, .offersVoucher = true, .voucherSupplierColumn = "FClientID",
     .lineColumns = {.shelfLife = true, .tax = true, .dimensions = true, .priceSide = 1}},
    {.type = qvBillType::SaleOrder, .name = "SaleOrder", .headerTable = "t_saleorderform",
     .lineTable = "t_saleorderList", .caption = "销售订单", .letterCode = "XSDD", .rightKey = "Bill.SaleOrder",
     .asksOnShortage = true, .moneyGroup = true, .printDocument = "销售订单", .printListCaption = "销售订单列表",
     .printData = &qvPrintData::SaleOrder, .printLayout = &qvPrintLayout::SaleOrder,
     .listPreset = &qvListPreset::SaleOrder, .listQuery = &qvListQuery::SaleOrder, .effects = qvEffectChain::SaleOrder, .fieldCatalogue = &qvFieldCatalogue::SaleOrder,
     .lineColumns = {.shelfLife = true, .tax = true, .dimensions = true, .fillsShelfLife = false, .priceSide = 2}},
    {.type = qvBillType::SaleOut, .name = "SaleOut", .headerTable = "t_saleoutform", .lineTable = "t_saleoutList",
     .caption = "出货单", .letterCode = "CHD", .rightKey = "Bill.SaleOut", .takesOut = true, .asksOnShortage = true,
     .stockGroup = true, .moneyGroup = true, .printDocument = "出货单", .printListCaption = "出货单列表",
     .printData = &qvPrintData::SaleOut, .printLayout = &qvPrintLayout::SaleOut,
     .listPreset = &qvListPreset::SaleOut, .listQuery = &qvListQuery::SaleOut, .effects = qvEffectChain::SaleOut, .fieldCatalogue = &qvFieldCatalogue::SaleOut, .offersVoucher = true, .voucherCustomerColumn = "FClientID",
     .lineColumns = {.shelfLife = true, .tax = true, .dimensions = true, .shelfLifeReadOnly = true, .fillsShelfLife = false, .priceSide = 2, .batchSetsQuantity = true}},
    {.type = qvBillType::SalePos, .name = "SalePos", .headerTable = "t_saleoutform", .lineTable = "t_saleoutList",
     .caption = "零售单", .letterCode = "LSD", .rightKey = "Bill.SalePos", .takesOut = true, .asksOnShortage = true,
     .stockGroup = true, .moneyGroup = true, .printDocument = "零售单", .printData = &qvPrintData::Retail,
     .printLayout = &qvPrintLayout::Retail, .printsReceipt = true, .listPreset = &qvListPreset::SalePos, .listQuery = &qvListQuery::SalePos, .effects = qvEffectChain::Retail, .fieldCatalogue = &qvFieldCatalogue::SalePos,
     .lineColumns = {.shelfLife = true, .dimensions = true, .spreadsDiscount = false, .spreadsFreight = false, .fillsShelfLife = false, .batchSetsQuantity = true}, .extendedEmptyRows = true},
    {.type = qvBillType::SaleFor, .name = "SaleFor", .headerTable = "t_saleforform", .lineTable = "t_saleforList",
     .caption = "代售单", .letterCode = "DSD", .rightKey = "Bill.SaleFor", .stockGroup = true, .moneyGroup = true,
     .printDocument = "代售单", .printListCaption = "代售单列表", .printData = &qvPrintData::Consignment,
     .printLayout = &qvPrintLayout::Consignment, .listPreset = &qvListPreset::SaleFor, .listQuery = &qvListQuery::SaleFor, .effects = qvEffectChain::Consignment, .fieldCatalogue = &qvFieldCatalogue::SaleFor, .offersVoucher = true, .voucherSupplierColumn = "FSupplierID", .voucherCustomerColumn = "FCustomerID",
     .lineColumns = {.fillsShelfLife = false, .priceSide = 2, .batchSetsQuantity = true}},
    {.type = qvBillType::CustomerReceive, .name = "CustomerReceive", .headerTable = "t_receivepayform",
     .caption = "收款单", .letterCode = "KHSKD", .rightKey = "Bill.Receive",
     .printListCaption = "客户欠款明细", .listPreset = &qvListPreset::CustomerReceive, .effects = qvEffectChain::ReceivePay},
    {.type = qvBillType::SupplierPay, .name = "SupplierPay", .headerTable = "t_receivepayform",
     .caption = "付款单", .letterCode = "GYSFKD", .rightKey = "Bill.Pay", .printListCaption = "供应商欠款明细",
     .listPreset = &qvListPreset::SupplierPay, .effects = qvEffectChain::ReceivePay},
    {.type = qvBillType::Fee, .name = "Fee", .headerTable = "t_feeform", .lineTable = "t_feeList", .caption = "费用单",
     .letterCode = "FYD", .rightKey = "Bill.Fee", .printDocument = "费用单", .printListCaption = "费用单列表",
     .printData = &qvPrintData::Fee, .printLayout = &qvPrintLayout::Fee, .listPreset = &qvListPreset::Fee, .listQuery = &qvListQuery::Fee, .effects = qvEffectChain::Fee, .fieldCatalogue = &qvFieldCatalogue::Fee, .voucherCustomerColumn = "FClientID",
     .lineColumns = {.productIds = false, .batch = false, .moreBatches = false, .listDefined = false, .spreadsDiscount = false, .spreadsFreight = false}},
    {.type = qvBillType::Inventory, .name = "Inventory", .headerTable = "t_inventoryform",
     .lineTable = "t_inventoryList", .caption = "盘点单", .letterCode = "PDD", .rightKey = "Bill.Inventory",
     .stockGroup = true, .printDocument = "盘点单", .printListCaption = "盘点单列表", .printData = &qvPrintData::Inventory,
     .printLayout = &qvPrintLayout::Inventory, .listPreset = &qvListPreset::Inventory, .listQuery = &qvListQuery::Inventory, .effects = qvEffectChain::Inventory, .fieldCatalogue = &qvFieldCatalogue::Inventory, .offersVoucher = true,
     .lineColumns = {.shelfLife = true, .spreadsDiscount = false, .spreadsFreight = false, .batchSetsQuantity = true}},
    {.type = qvBillType::PayDetail, .name = "PayDetail", .headerTable = "t_receivepayform",
     .caption = "付款单", .letterCode = "FKMXD", .rightKey = "Bill.Pay", .printListCaption = "付款明细列表",
     .listPreset = &qvListPreset::CashDetail, .effects = qvEffectChain::ReceivePay},
    {.type = qvBillType::ReceiveDetail, .name = "ReceiveDetail", .headerTable = "t_receivepayform",
     .caption = "收款单", .letterCode = "SKMXD", .rightKey = "Bill.Receive", .printListCaption = "收款明细列表",
     .listPreset = &qvListPreset::CashDetail, .effects = qvEffectChain::ReceivePay},
    {.type = qvBillType::Account, .name = "Account", .headerTable = "t_account", .caption = "收支单",
     .letterCode = "SZD", .rightKey = "Bill.Account", .printListCaption = "收支明细", .printListTemplate = "收支明细列表",
     .listPreset = &qvListPreset::Account, .effects = qvEffectChain::IncomeExpense},
    {.type = qvBillType::PurReturn, .name = "PurReturn", .headerTable = "t_purform", .lineTable = "t_purList",
     .caption = "进货单", .letterCode = "CGTHD", .rightKey = "Bill.InPurchase", .takesOut = true,
     .asksOnShortage = true, .stockGroup = true, .moneyGroup = true, .printDocument = "采购退货单",
     .printListCaption = "进货单列表", .printData = &qvPrintData::PurReturn, .printLayout = &qvPrintLayout::Purchase,
     .listPreset = &qvListPreset::InPurchase, .listQuery = &qvListQuery::Purchase, .effects = qvEffectChain::PurReturn, .fieldCatalogue = &qvFieldCatalogue::Purchase, .offersVoucher = true,
     .lineColumns = {.shelfLife = true, .tax = true, .dimensions = true, .priceSide = 1, .batchSetsQuantity = true}},
    {.type = qvBillType::SaleReturn, .name = "SaleReturn", .headerTable = "t_saleoutform",
     .lineTable = "t_saleoutList", .caption = "出货单", .letterCode = "XSTHD", .rightKey = "Bill.SaleOut",
     .stockGroup = true, .moneyGroup = true, .printDocument = "销售退货单", .printListCaption = "出货单列表",
     .printData = &qvPrintData::SaleReturn, .printLayout = &qvPrintLayout::SaleOut,
     .listPreset = &qvListPreset::SaleOut, .listQuery = &qvListQuery::SaleOut, .effects = qvEffectChain::SaleReturn, .fieldCatalogue = &qvFieldCatalogue::SaleOut, .offersVoucher = true,
     .lineColumns = {.shelfLife = true, .tax = true, .dimensions = true, .priceSide = 2}},
    {.type = qvBillType::Return, .name = "Return", .headerTable = "t_returnform", .lineTable = "t_returnList",
     .caption = "返利单", .letterCode = "FLD", .rightKey = "Bill.Return", .printDocument = "返利单",
     .printListCaption = "返利单列表", .printData = &qvPrintData::Rebate, .printLayout = &qvPrintLayout::Rebate,
     .listPreset = &qvListPreset::Return, .listQuery = &qvListQuery::Rebate, .effects = qvEffectChain::Rebate, .fieldCatalogue = &qvFieldCatalogue::Return,
     .lineColumns = {.batch = false, .moreBatches = false, .spreadsDiscount = false, .spreadsFreight = false}},
    {.type = qvBillType::Transfer, .name = "Transfer", .headerTable = "t_transferform",
     .lineTable = "t_transferList", .caption = "调拨单", .letterCode = "DBD", .rightKey = "Bill.Transfer",
     .takesOut = true, .asksOnShortage = true, .stockGroup = true, .moneyGroup = true, .printDocument = "调拨单",
     .printListCaption = "调拨单列表", .printData = &qvPrintData::Transfer, .printLayout = &qvPrintLayout::Transfer,
     .listPreset = &qvListPreset::Transfer, .listQuery = &qvListQuery::Transfer, .effects = qvEffectChain::Transfer, .fieldCatalogue = &qvFieldCatalogue::Transfer,
     .lineColumns = {.shelfLife = true, .batchSetsQuantity = true}},
    {.type = qvBillType::OtherInStock, .name = "OtherInStock", .headerTable = "t_otheroutinform",
     .lineTable = "t_otheroutinList", .caption = "其它入库单", .letterCode = "QTRKD", .rightKey = "Bill.OtherInStock",
     .stockGroup = true, .moneyGroup = true, .printDocument = "其它入库单", .printListCaption = "其它入库单列表",
     .printData = &qvPrintData::OtherInOut, .printLayout = &qvPrintLayout::OtherInOut,
     .listPreset = &qvListPreset::OtherInOut, .listQuery = &qvListQuery::OtherIn, .effects = qvEffectChain::OtherIn, .fieldCatalogue = &qvFieldCatalogue::OtherInOut, .offersVoucher = true, .voucherCustomerColumn = "FItemID",
     .lineColumns = {.shelfLife = true, .priceSide = 1}},
    {.type = qvBillType::OtherOutStock, .name = "OtherOutStock", .headerTable = "t_otheroutinform",
     .lineTable = "t_otheroutinList", .caption = "其它出库单", .letterCode = "QTCKD", .rightKey = "Bill.OtherOutStock",
     .takesOut = true, .asksOnShortage = true, .stockGroup = true, .moneyGroup = true, .printDocument = "其它出库单",
     .printListCaption = "其它出库单列表", .printData = &qvPrintData::OtherInOut, .printLayout = &qvPrintLayout::OtherInOut,
     .listPreset = &qvListPreset::OtherInOut, .listQuery = &qvListQuery::OtherOut, .effects = qvEffectChain::OtherOut, .fieldCatalogue = &qvFieldCatalogue::OtherInOut, .offersVoucher = true, .voucherSupplierColumn = "FItemID",
     .lineColumns = {.shelfLife = true, .shelfLifeReadOnly = true, .priceSide = 2, .batchSetsQuantity = true}},
    {.type = qvBillType::InGain, .name = "InGain", .headerTable = "t_lossgainform", .lineTable = "t_lossgainList",
     .caption = "盘盈单", .letterCode = "BYD", .rightKey = "Bill.InGain", .stockGroup = true, .moneyGroup = true,
     .printDocument = "报溢单", .printListCaption = "报溢单列表", .printData = &qvPrintData::LossGain,
     .printLayout = &qvPrintLayout::LossGain, .listPreset = &qvListPreset::LossGain, .listQuery = &qvListQuery::Gain, .effects = qvEffectChain::Gain, .fieldCatalogue = &qvFieldCatalogue::LossGain, .offersVoucher = true,
     .lineColumns = {.shelfLife = true, .priceSide = 1}},
    {.type = qvBillType::OutLoss, .name = "OutLoss", .headerTable = "t_lossgainform", .lineTable = "t_lossgainList",
     .caption = "盘亏单", .letterCode = "BSD", .rightKey = "Bill.OutLoss", .takesOut = true, .asksOnShortage = true,
     .stockGroup = true, .moneyGroup = true, .printDocument = "报损单", .printListCaption = "报损单列表",
     .printData = &qvPrintData::LossGain, .printLayout = &qvPrintLayout::LossGain,
     .listPreset = &qvListPreset::LossGain, .listQuery = &qvListQuery::Loss, .effects = qvEffectChain::Loss, .fieldCatalogue = &qvFieldCatalogue::LossGain, .offersVoucher = true,
     .lineColumns = {.shelfLife = true, .shelfLifeReadOnly = true, .priceSide = 2, .batchSetsQuantity = true}},
    {.type = qvBillType::Assembly, .name = "Assembly", .headerTable = "t_assemblyform",
     .lineTable = "t_assemblyList", .caption = "组装单", .letterCode = "ZZD", .rightKey = "Bill.Assembly",
     .takesOut = true, .asksOnShortage = true, .stockGroup = true, .moneyGroup = true, .printDocument = "组装单",
     .printListCaption = "组装单列表", .printData = &qvPrintData::Assembly, .printLayout = &qvPrintLayout::Assembly,
     .listPreset = &qvListPreset::AssemblyKinds, .listQuery = &qvListQuery::Assembly, .effects = qvEffectChain::Assembly, .fieldCatalogue = &qvFieldCatalogue::Assembly,
     .lineColumns = {.shelfLife = true, .shelfLifeReadOnly = true}},
    {.type = qvBillType::DisAssembly, .name = "DisAssembly", .headerTable = "t_assemblyform",
     .lineTable = "t_assemblyList", .caption = "拆卸单", .letterCode = "CXD", .rightKey = "Bill.DisAssembly",
     .takesOut = true, .asksOnShortage = true, .stockGroup = true, .moneyGroup = true, .printDocument = "拆卸单",
     .printListCaption = "拆卸单列表", .printData = &qvPrintData::Assembly, .printLayout = &qvPrintLayout::Assembly,
     .listPreset = &qvListPreset::AssemblyKinds, .listQuery = &qvListQuery::Disassembly, .effects = qvEffectChain::Disassembly, .fieldCatalogue = &qvFieldCatalogue::Assembly,
     .lineColumns = {.shelfLife = true}},
    {.type = qvBillType::Voucher, .name = "Voucher", .letterCode = "PZLR", .printDocument = "记帐凭证",
     .printListCaption = "凭证管理", .printListTemplate = "凭证管理列表", .printData = &qvPrintData::Voucher,
     .printLayout = &qvPrintLayout::Voucher, .listPreset = &qvListPreset::Voucher},
    {.type = qvBillType::Income, .name = "Income", .letterCode = "SRD", .effects = qvEffectChain::IncomeExpense},
    {.type = qvBillType::Expense, .name = "Expense", .letterCode = "ZCD", .effects = qvEffectChain::IncomeExpense},
    {.type = qvBillType::Period, .name = "Period", .rightKey = "Bill.period"},
    {.type = qvBillType::OtherTobePay, .name = "OtherTobePay", .letterCode = "QTYFD",
     .rightKey = "Bill.OtherTobePay", .printListCaption = "供应商欠款明细", .listPreset = &qvListPreset::SupplierPay, .effects = qvEffectChain::OtherDue},
    {.type = qvBillType::OtherPay, .name = "OtherPay", .letterCode = "QTFKD", .listPreset = &qvListPreset::CashDetail, .effects = qvEffectChain::OtherDue},
    {.type = qvBillType::OtherTobeReceive, .name = "OtherTobeReceive", .letterCode = "QTYSD",
     .rightKey = "Bill.OtherTobeReceive", .printListCaption = "客户欠款明细", .listPreset = &qvListPreset::CustomerReceive, .effects = qvEffectChain::OtherDue},
    {.type = qvBillType::OtherReceive, .name = "OtherReceive", .letterCode = "QTSKD",
     .listPreset = &qvListPreset::CashDetail, .effects = qvEffectChain::OtherDue},
    {.type = qvBillType::PayList, .name = "PayList", .printListCaption = "付款单列表",
     .listPreset = &qvListPreset::PayList},
    {.type = qvBillType::ReceiveList, .name = "ReceiveList", .printListCaption = "收款单列表",
     .listPreset = &qvListPreset::ReceiveList},
    {.type = qvBillType::OtherTobePayList, .name = "OtherTobePayList", .printListCaption = "其它应付款单列表",
     .listPreset = &qvListPreset::OtherTobePayList},
    {.type = qvBillType::OtherTobeReceiveList, .name = "OtherTobeReceiveList", .printListCaption = "其它应收款单列表",
     .listPreset = &qvListPreset::OtherTobeReceiveList},
    {.type = qvBillType::VoucherLines, .name = "VoucherLines"},
    {.type = qvBillType::Receive, .name = "Receive", .letterCode = "SKD", .rightKey = "Bill.Receive",
     .printDocument = "销售收款单", .printListCaption = "收款单列表", .printData = &qvPrintData::ReceivePay,
     .printLayout = &qvPrintLayout::Receipt, .listPreset = &qvListPreset::Receive, .listQuery = &qvListQuery::Receive, .effects = qvEffectChain::ReceivePay, .offersVoucher = true, .voucherCustomerColumn = "FClientID",
     .lineColumns = {.productIds = false, .batch = false, .moreBatches = false, .spreadsDiscount = false, .spreadsFreight = false}},
    {.type = qvBillType::Pay, .name = "Pay", .letterCode = "FKD", .rightKey = "Bill.Pay", .printDocument = "采购付款单",
     .printListCaption = "付款单列表", .printData = &qvPrintData::ReceivePay, .printLayout = &qvPrintLayout::Payment,
     .listPreset = &qvListPreset::Pay, .listQuery = &qvListQuery::Pay, .effects = qvEffectChain::ReceivePay, .offersVoucher = true, .voucherSupplierColumn = "FClientID",
     .lineColumns = {.productIds = false, .batch = false, .moreBatches = false, .spreadsDiscount = false, .spreadsFreight = false}},
    {.type = qvBillType::ADCost, .name = "ADCost", .headerTable = "t_costadjustform",
     .lineTable = "t_costadjustList", .caption = "成本调价单", .letterCode = "TJD", .rightKey = "Bill.ADCost",
     .stockGroup = true, .printDocument = "成本调价单", .printListCaption = "成本调价单列表",
     .printData = &qvPrintData::CostAdjust, .printLayout = &qvPrintLayout::CostAdjust,
     .listPreset = &qvListPreset::ADCost, .listQuery = &qvListQuery::CostAdjust, .fieldCatalogue = &qvFieldCatalogue::ADCost,
     .lineColumns = {.shelfLife = true, .spreadsDiscount = false, .spreadsFreight = false, .shelfLifeReadOnly = true, .fillsShelfLife = false},
     .document = &qvDocumentLayout::ADCost},
    {.type = qvBillType::VoucherPost, .name = "VoucherPost"},
    {.type = qvBillType::VoucherCloseAcc, .name = "VoucherCloseAcc"},
    {.type = qvBillType::VoucherGainLoss, .name = "VoucherGainLoss"},
    {.type = qvBillType::VoucherModel, .name = "VoucherModel", .letterCode = "PZMB",
     .listPreset = &qvListPreset::VoucherModel, .effects = qvEffectChain::VoucherTemplate,
     .lineColumns = {.productIds = false, .batch = false, .moreBatches = false, .listDefined = false, .spreadsDiscount = false},
     .document = &qvDocumentLayout::VoucherModel},
    {.type = qvBillType::Protask, .name = "Protask", .letterCode = "RWD", .rightKey = "Bill.Protask",
     .printDocument = "生产任务单", .printListCaption = "生产任务单列表", .printData = &qvPrintData::ProductionTask,
     .printLayout = &qvPrintLayout::ProductionTask, .listPreset = &qvListPreset::Protask, .listQuery = &qvListQuery::Protask, .effects = qvEffectChain::ProTask, .fieldCatalogue = &qvFieldCatalogue::Protask,
     .lineColumns = {.shelfLife = true, .moreBatches = false, .spreadsDiscount = false, .spreadsFreight = false},
     .document = &qvDocumentLayout::Protask},
    {.type = qvBillType::PickPurOrder, .name = "PickPurOrder", .listPreset = &qvListPreset::PickPurOrder, .listQuery = &qvListQuery::PickPurOrder},
    {.type = qvBillType::PickSaleOrder, .name = "PickSaleOrder", .listPreset = &qvListPreset::PickSaleOrder, .listQuery = &qvListQuery::PickSaleOrder},
    {.type = qvBillType::PickPurchase, .name = "PickPurchase", .listPreset = &qvListPreset::PickPurchase},
    {.type = qvBillType::PickReceiveSource, .name = "PickReceiveSource",
     .listPreset = &qvListPreset::PickReceiveSource, .listQuery = &qvListQuery::PickSaleOut},
    {.type = qvBillType::PickPaySource, .name = "PickPaySource", .listPreset = &qvListPreset::PickPaySource, .listQuery = &qvListQuery::PickPurchase},
    {.type = qvBillType::PickSaleOrderForPurchase, .name = "PickSaleOrderForPurchase",
     .listPreset = &qvListPreset::PickSaleOrderForPurchase},
    {.type = qvBillType::PickSaleOrderForTask, .name = "PickSaleOrderForTask",
     .listPreset = &qvListPreset::PickSaleOrderForTask, .listQuery = &qvListQuery::PickSaleOrderForTask},
    {.type = qvBillType::PickProtaskForPicking, .name = "PickProtaskForPicking",
     .listPreset = &qvListPreset::PickProtask, .listQuery = &qvListQuery::PickTaskLines},
    {.type = qvBillType::PickProtaskForFinish, .name = "PickProtaskForFinish",
     .listPreset = &qvListPreset::PickProtask, .listQuery = &qvListQuery::PickTasks},
    {.type = qvBillType::Express, .name = "Express", .listPreset = &qvListPreset::Express},
    {.type = qvBillType::Outpicking, .name = "Outpicking", .headerTable = "t_outpickingform",
     .lineTable = "t_outpickinglist", .caption = "生产领料单", .letterCode = "LLD", .rightKey = "Bill.Outpicking",
     .takesOut = true, .asksOnShortage = true, .stockGroup = true, .printDocument = "生产领料单",
     .printListCaption = "生产领料单列表", .printData = &qvPrintData::MaterialPicking,
     .printLayout = &qvPrintLayout::MaterialPicking, .listPreset = &qvListPreset::Outpicking, .listQuery = &qvListQuery::Picking, .effects = qvEffectChain::Picking, .fieldCatalogue = &qvFieldCatalogue::Outpicking,
     .lineColumns = {.shelfLife = true, .spreadsDiscount = false, .spreadsFreight = false},
     .document = &qvDocumentLayout::Outpicking},
    {.type = qvBillType::Infinish, .name = "Infinish", .headerTable = "t_infinishform",
     .lineTable = "t_infinishlist", .caption = "完工入库单", .letterCode = "RCD", .rightKey = "Bill.Infinish",
     .stockGroup = true, .printDocument = "完工入库单", .printListCaption = "完工入库单列表",
     .printData = &qvPrintData::FinishedReceipt, .printLayout = &qvPrintLayout::FinishedReceipt,
     .listPreset = &qvListPreset::Infinish, .listQuery = &qvListQuery::Finished, .effects = qvEffectChain::Finished, .fieldCatalogue = &qvFieldCatalogue::Infinish,
     .lineColumns = {.shelfLife = true, .spreadsDiscount = false, .spreadsFreight = false},
     .document = &qvDocumentLayout::Infinish},
    {.type = qvBillType::ReportSaleTotal, .name = "ReportSaleTotal", .rightKey = "Report.SaleTotal"},
    {.type = qvBillType::ReportCustomerSaleTotal, .name = "ReportCustomerSaleTotal",
     .rightKey = "Report.CustomerSaleTotal"},
    {.type = qvBillType::ReportSupplierPurTotal, .name = "ReportSupplierPurTotal",
     .rightKey = "Report.SupplierPurTotal"},
    {.type = qvBillType::ReportSupplierPurList, .name = "ReportSupplierPurList",
     .rightKey = "Report.SupplierPurList"},
    {.type = qvBillType::ReportCustomerSaleList, .name = "ReportCustomerSaleList",
     .rightKey = "Report.CustomerSaleList"},
    {.type = qvBillType::ReportPayTotal, .name = "ReportPayTotal", .rightKey = "Report.PayTotal"},
    {.type = qvBillType::ReportReceiveTotal, .name = "ReportReceiveTotal", .rightKey = "Report.ReceiveTotal"},
    {.type = qvBillType::ReportPayList, .name = "ReportPayList", .rightKey = "Report.PayList"},
    {.type = qvBillType::ReportReceivelist, .name = "ReportReceivelist", .rightKey = "Report.Receivelist"},
    {.type = qvBillType::ReportPInOutTotal, .name = "ReportPInOutTotal", .rightKey = "Report.PInOutTotal"},
    {.type = qvBillType::ReportPInOutList, .name = "ReportPInOutList", .rightKey = "Report.PInOutList"},
    {.type = qvBillType::ReportSaleTop, .name = "ReportSaleTop", .rightKey = "Report.SaleTop"},
    {.type = qvBillType::ReportSaleCompare, .name = "ReportSaleCompare", .rightKey = "Report.SaleCompare"},
    {.type = qvBillType::ReportSaleOrderTotal, .name = "ReportSaleOrderTotal", .rightKey = "Report.SaleOrderTotal"},
    {.type = qvBillType::ReportPurOrderTotal, .name = "ReportPurOrderTotal", .rightKey = "Report.PurOrderTotal"},
    {.type = qvBillType::ReportPurOrderList, .name = "ReportPurOrderList", .rightKey = "Report.PurOrderList"},
    {.type = qvBillType::ReportSaleOrderList, .name = "ReportSaleOrderList", .rightKey = "Report.SaleOrderList"},
    {.type = qvBillType::ReportSaleProfitTotal, .name = "ReportSaleProfitTotal",
     .rightKey = "Report.SaleProfitTotal"},
    {.type = qvBillType::ReportStockWarn, .name = "ReportStockWarn", .rightKey = "Report.StockWarn"},
    {.type = qvBillType::ReportPurOrderWarn, .name = "ReportPurOrderWarn", .rightKey = "Report.PurOrderWarn"},
    {.type = qvBillType::ReportSaleOrderWarn, .name = "ReportSaleOrderWarn", .rightKey = "Report.SaleOrderWarn"},
    {.type = qvBillType::ReportSysLog, .name = "ReportSysLog", .rightKey = "Report.SysLog"},
    {.type = qvBillType::ReportPosTotal, .name = "ReportPosTotal", .rightKey = "Report.PosTotal"},
    {.type = qvBillType::ReportPosList, .name = "ReportPosList", .rightKey = "Report.PosList"},
    {.type = qvBillType::ReportPInOutFormList, .name = "ReportPInOutFormList", .rightKey = "Report.PInOutFormList"},
    {.type = qvBillType::ReportCashList, .name = "ReportCashList", .rightKey = "Report.cashList"},
    {.type = qvBillType::ReportPeriodWarn, .name = "ReportPeriodWarn", .rightKey = "Report.PeriodWarn"},
    {.type = qvBillType::ReportPickoutList, .name = "ReportPickoutList", .rightKey = "Report.PickoutList"},
    {.type = qvBillType::ReportPickoutTotal, .name = "ReportPickoutTotal", .rightKey = "Report.PickoutTotal"},
    {.type = qvBillType::ReportProtaskList, .name = "ReportProtaskList", .rightKey = "Report.ProtaskList"},
    {.type = qvBillType::ReportProtaskTotal, .name = "ReportProtaskTotal", .rightKey = "Report.ProtaskTotal"},
    {.type = qvBillType::ReportInfinishList, .name = "ReportInfinishList", .rightKey = "Report.InfinishList"},
    {.type = qvBillType::ReportInfinishTotal, .name = "ReportInfinishTotal", .rightKey = "Report.InfinishTotal"},
  };
  // clang-format on
  return kinds;
}

// "(标准)", "(中)", "(小)" for print styles 1, 2, 3; empty for any other.
QString printStyleSuffix(int printStyle) {
  // The brackets belong to the suffix, because the caller appends the text to the document name as
  // it stands. The default branch adds nothing, so style 0 or 9 leads to the plain name rather
  // than to an error. A new style needs its case here, otherwise it shares the plain name with the
  // other unlisted numbers.
  switch (printStyle) {
    case 1: return QStringLiteral("(标准)");
    case 2: return QStringLiteral("(中)");
    case 3: return QStringLiteral("(小)");
    default: return QString();
  }
}

// The hash holds pointers into the list of catalogue(), not copies, so a lookup hands out the very
// row that a walk over BillKinds() meets. That works because the list is const and is never added
// to after its construction; a list that grew could move its rows and leave the pointers dangling.
const QHash<int, const TqvBillKind*>& byType() {
  // The lambda is called on the spot, so the hash is filled once, when the first caller arrives,
  // and the language makes later callers wait until it is complete. It calls catalogue() while it
  // runs, so the list is finished before the hash is. Static objects are destroyed in reverse
  // order, which means the hash goes first and never outlives the rows it points to.
  static const QHash<int, const TqvBillKind*> index = [] {
    // A local, non-const hash is needed for filling; the static that receives it is const and
    // takes no further inserts.
    QHash<int, const TqvBillKind*> h;
    // The loop variable must stay a reference: with a copy, &k would be the address of a temporary
    // row that is gone after each step. A type used by two rows would not be reported, since
    // insert replaces the value of an existing key. The later row would then win in lookups while
    // the list still showed both, so a new row needs a type number of its own.
    for (const TqvBillKind& k : catalogue()) h.insert(k.type, &k);
    return h;
  }();
  return index;
}
}  // namespace

// Joins the printed title of the kind and the suffix of the print style. For SaleOut the title is
// 出货单, so style 2 gives 出货单(中) and style 0 gives 出货单. SaleReturn gives 销售退货单(标准) for style 1,
// although its caption is also 出货单, because the name comes from printDocument and not from the
// caption. The result is only a name; whether such a template exists is not looked up.
QString TqvBillKind::DocumentTemplateName(int printStyle) const {
  // Without this test a kind with a blank title would get a name made of the suffix alone, such as
  // (中). An empty result therefore means that the kind has no document to print. A title of spaces
  // counts as blank too. PayList, for example, sets only a list caption, which plays no part here.
  if (printDocument.trimmed().isEmpty()) return QString();
  // Trimming served the test alone; the title is joined untrimmed, so a space typed at its end in
  // the table would land in front of the bracket and become part of the template name.
  return printDocument + printStyleSuffix(printStyle);
}

// Gives the rows in the order in which they are written in the table, by reference and without
// copying. The list mixes bills with basic records, pick lists and reports, so a caller that wants
// only kinds with tables of their own has to filter on headerTable. It reads the list directly and
// does not need the hash.
const QList<TqvBillKind>& BillKinds() { return catalogue(); }

// Returns null for a number that has no row, which makes this the lookup to use when a caller must
// tell an unknown type from a row with few fields set. The hash lookup does not insert the missing
// key, so asking for unknown numbers leaves the index unchanged. The pointer refers to a static
// row: callers must not delete it, and they may keep it.
const TqvBillKind* FindBillKind(int type) { return byType().value(type, nullptr); }

// For callers that want to read fields without a null check: an unknown number yields a shared row
// of defaults instead of null. The price is that the miss is invisible in the result. Rows such as
// VoucherPost set little more than type and name, so sparse fields are no proof that a number is
// unknown.
const TqvBillKind& BillKind(int type) {
  // The row must be static because a reference to it is returned, and a plain local would be gone
  // by then. It gets the same defaults as the fields that a catalogue row leaves out. As the
  // object is const and has no initialiser, a number, flag or pointer added to TqvBillKind without
  // a default value of its own would stop this line from compiling.
  static const TqvBillKind unknown;
  // The pointer is kept so that the null test and the dereference below use the same single
  // lookup.
  const TqvBillKind* k = FindBillKind(type);
  // Both branches are lvalues of the same const type, so the conditional yields a reference to the
  // stored row and copies nothing.
  return k ? *k : unknown;
}

// Returns the header table, the line table and the caption as one value. InPurchase gives
// t_purform, t_purList and 进货单. Account names t_account and a caption but no line table, so that
// member keeps its default. Receive and Pay are known types that name none of the three, so a
// missing header table must not be read as an unknown type. An unknown number gives the three
// defaults and raises no error.
TqvBillTables GetBillTableName(int billType) {
  // Going through BillKind rather than FindBillKind is what makes the plain member access below
  // valid for an unknown number.
  const TqvBillKind& k = BillKind(billType);
  // The values are matched by position, not by name, so they must stay in the order header table,
  // line table, caption. Two swapped strings could still compile and would send a caller to the
  // wrong table.
  return {k.headerTable, k.lineTable, k.caption};
}

// The same lookup for callers that pass in three strings to be filled. All three are overwritten
// on each call, also for an unknown type, so nothing from an earlier call survives when the same
// variables are reused in a loop. The strings must be separate variables: if one were passed
// twice, the later assignment would win.
bool GetBillTableName(int billType, QString& headerTable, QString& lineTable, QString& caption) {
  // The number of arguments picks the one-argument overload, so this is no recursion. Both forms
  // share one lookup and cannot drift apart.
  const TqvBillTables t = GetBillTableName(billType);
  headerTable = t.headerTable;
  // Assigned without a condition on purpose of the contract: after InPurchase, a call for Account
  // must replace t_purList with the default, or the caller would read purchase lines for a kind
  // that names no line table.
  lineTable = t.lineTable;
  // The caption comes from the row and may be shared, so it does not identify the type: PurReturn
  // and InPurchase both give 进货单, and PayDetail and SupplierPay both give 付款单.
  caption = t.caption;
  // The result is true for every number, known or not, and carries no information about the
  // lookup. A caller that has to know whether the type exists asks FindBillKind.
  return true;
}

// Fills both flags from the row of the type. SaleOut, Transfer and Outpicking set both to true;
// SaleOrder sets only asksOnShortage; InPurchase sets neither and gives the defaults. Returns are
// decided by their own rows and not by the tables they share: PurReturn sets both flags although
// it uses the tables of InPurchase, and SaleReturn sets neither although it uses those of SaleOut.
bool GetBillOutFlags(int billType, bool& takesOut, bool& asksOnShortage) {
  // The default row stands in for an unknown number, so both outputs are written in that case too
  // and the caller never reads flags it left uninitialised.
  const TqvBillKind& k = BillKind(billType);
  takesOut = k.takesOut;
  // Read from its own field and not derived from takesOut, because the two differ for SaleOrder,
  // which asks without being marked as taking out. In the present table each row that sets
  // takesOut sets this flag as well, but nothing enforces that, so a new row has to name both.
  asksOnShortage = k.asksOnShortage;
  // As with the table names, true says nothing about whether the type was found; the answer lies
  // in the two flags alone.
  return true;
}
