/*
 * Lists the places where a record's id may be stored, as table, column, extra condition and
 * caption. The list type is first turned into a record kind, and that kind then selects from three
 * sources in turn: the columns the bill kinds declare, the fixed table kOtherUses, and the
 * multi-column ledgers. No query runs here; the caller gets descriptions only. A new table that
 * stores such an id needs a row in kOtherUses, or its rows go unreported.
 */
#include "SorvantaReferences.h"

#include "qvBillKinds.h"

#include <optional>

namespace {

using R = TqvRecordOf;

// A row of a table that is no document's: (record, table, column, what).
struct TOtherUse {
  R record;
  const char* table;
  const char* column;
  // UTF-8 text shown to the user, hence fromUtf8 below; table and column are plain ASCII.
  const char* what;
};

// Stock balances and batches, the products and their units, the customers' last prices, the
// voucher lines and item balances that name a record.
constexpr TOtherUse kOtherUses[] = {
    {R::Product, "t_Balance", "FProductID", "仓库库存"},
    {R::Product, "t_initbalance", "FProductID", "期初库存"},
    {R::Product, "t_initbalanceno", "FProductID", "期初批次库存"},
    {R::Product, "t_periodbalance", "FProductID", "月末库存结存"},
    {R::Product, "t_periodbatch", "FProductID", "月末先进先出层"},
    {R::Product, "t_comProductBatchNo", "FProductID", "批次库存"},
    {R::Product, "t_comProductOutBatchNo", "FProductID", "批次出库记录"},
    {R::Product, "t_billcalflag", "FProductID", "待重算成本标记"},
    {R::Product, "t_comProductsPrice", "FProductID", "客户最近售价"},
    {R::Storehouse, "t_Balance", "FStorehouseID", "仓库库存"},
    {R::Storehouse, "t_initbalance", "FStorehouseID", "期初库存"},
    {R::Storehouse, "t_initbalanceno", "FStorehouseID", "期初批次库存"},
    {R::Storehouse, "t_periodbalance", "FStorehouseID", "月末库存结存"},
    {R::Storehouse, "t_periodbatch", "FStorehouseID", "月末先进先出层"},
    {R::Storehouse, "t_comProductBatchNo", "FStorehouseID", "批次库存"},
    {R::Storehouse, "t_comProductOutBatchNo", "FStorehouseID", "批次出库记录"},
    {R::Unit, "t_comProductUnit", "FUnitID", "商品单位"},
    {R::Unit, "t_comProducts", "FStdUnitID", "商品"},
    {R::Unit, "t_comProducts", "FUnitID", "商品"},
    {R::Unit, "t_comProductsPrice", "FUnitID", "客户最近售价"},
    {R::Client, "t_comProductsPrice", "FClientID", "客户最近售价"},
    {R::Client, "t_VoucherList", "FCustomerID", "凭证分录"},
    {R::Client, "t_VoucherList", "FSupplierID", "凭证分录"},
    {R::Client, "t_VoucherBalanceItem", "FCustomerID", "核算项目余额"},
    {R::Client, "t_VoucherBalanceItem", "FSupplierID", "核算项目余额"},
    {R::Employee, "t_VoucherList", "FEmployeeID", "凭证分录"},
    {R::Employee, "t_VoucherBalanceItem", "FEmployeeID", "核算项目余额"},
    {R::Department, "t_VoucherList", "FDeptID", "凭证分录"},
    {R::Department, "t_VoucherBalanceItem", "FDeptID", "核算项目余额"},
};

// The item kinds of a multi-column ledger's columns that name the record (1 customer,
// 2 supplier, 3 department, 4 employee); empty: none.
const char* ledgerItemTypes(R record) {
  // The text goes inside "in (...)", so several kinds are separated by commas. Client covers both
  // customers and suppliers.
  switch (record) {
    case R::Client: return "1, 2";
    case R::Department: return "3";
    case R::Employee: return "4";
    default: return "";
  }
}

}  // namespace

QList<TqvReference> SorvantaReferences(int listType) {
  const std::optional<R> record = BillKind(listType).record;
  // A type without a record kind ends here, before the optional is dereferenced.
  if (!record) return {};
  QList<TqvReference> references;
  for (const TqvBillKind& kind : BillKinds())
    for (bool lines : {false, true})
      for (const TqvRecordColumn& c : lines ? kind.recordUses.lines : kind.recordUses.header)
        if (c.record == *record)
          references.append({kind.DocumentTable(lines), c.column, c.condition, kind.RecordUseCaption(lines)});
  // One entry per column, even within one table: a unit matches four rows, two of them for
  // t_comProducts (FStdUnitID and FUnitID).
  for (const TOtherUse& u : kOtherUses)
    if (u.record == *record)
      references.append({QLatin1String(u.table), QLatin1String(u.column), QString(), QString::fromUtf8(u.what)});
  // An empty text skips the ledgers, as "in ()" would not be valid SQL. The id is on the line (L)
  // but its kind is on the form (F), so the join stands in for a table name. Without the kind,
  // department 5 would seem used by a column for employee 5. For a client the condition becomes "
  // and F.FItemType in (1, 2)".
  if (const char* itemTypes = ledgerItemTypes(*record); *itemTypes)
    references.append({QStringLiteral("t_vouchermullist L join t_vouchermulform F on F.FID = L.FFormID"),
                       QStringLiteral("L.FItemID"),
                       QStringLiteral(" and F.FItemType in (%1)").arg(QLatin1String(itemTypes)),
                       QStringLiteral("多栏账栏目")});
  return references;
}
