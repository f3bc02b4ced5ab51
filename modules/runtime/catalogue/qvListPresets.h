#pragma once
// The column and footer presets of every list window (document lists, base-data lists, batch
// and price-history windows, source-document pickers), kept as data and referenced from the
// bill-kind records: five comma lists for the columns (fields, captions, widths, visible flags, editor kinds)
// and two for the footer (column names, summary kinds 1 sum / 2 count).
#include <QString>

struct TqvListPreset {
  QString Fields;
  QString Captions;
  QString Widths;
  QString Visibles;
  QString Kinds;
  QString FooterColumns;
  QString FooterKinds;
};

namespace qvListPreset {
extern const TqvListPreset User, Unit, Product, Customer, Supplier, Employee, Storehouse, Item, StockBalance, ExpressAddress,
    ExpressTemplate, Dept, Cash, VipGroup, Vip, ExpressCompany, PriceHistory, BatchStock, BatchHistory,
    CashAdjust, CashFlowItem, VoucherNote, MultiColumnLedger, PurOrder, InPurchase, SaleOrder, SaleOut,
    SalePos, SaleFor, CustomerReceive, SupplierPay, Fee, Inventory, CashDetail, Account, Return,
    Transfer, OtherInOut, LossGain, AssemblyKinds, Voucher, PayList, ReceiveList, OtherTobePayList,
    OtherTobeReceiveList, Receive, Pay, ADCost, VoucherModel, Protask, PickPurOrder, PickSaleOrder,
    PickPurchase, PickReceiveSource, PickPaySource, PickSaleOrderForPurchase, PickSaleOrderForTask,
    PickProtask, Express, Outpicking, Infinish;
}  // namespace qvListPreset

// The preset of the type's bill-kind record, nullptr when it has none.
const TqvListPreset* FindListPreset(int type);

