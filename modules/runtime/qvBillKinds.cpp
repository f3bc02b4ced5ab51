/*
 * Looks up, by bill type number, a document's database tables and name and its stock flags. Both
 * come from constant tables searched from the start, and a number found in neither gives empty
 * strings and false flags instead of an error.
 */
#include "qvBillKinds.h"

#include <algorithm>
#include <initializer_list>

namespace {
// One row serves all the types that share its tables and name. An empty lines text stands for a
// document without a line table.
struct Entry {
  std::initializer_list<int> types;
  const char* header;
  const char* lines;
  const char* caption;
};

// Returns share the tables and the name of their forward documents.
const Entry kCatalogue[] = {
    {{3001}, "t_purorderform", "t_purorderList", "采购订单"},
    {{3002, 3015}, "t_purform", "t_purList", "进货单"},
    {{3003}, "t_saleorderform", "t_saleorderList", "销售订单"},
    {{3004, 3016}, "t_saleoutform", "t_saleoutList", "出货单"},
    {{3005}, "t_saleoutform", "t_saleoutList", "零售单"},
    {{3006}, "t_saleforform", "t_saleforList", "代售单"},
    {{3007, 3013}, "t_receivepayform", "", "收款单"},
    {{3008, 3012}, "t_receivepayform", "", "付款单"},
    {{3010}, "t_feeform", "t_feeList", "费用单"},
    {{3011}, "t_inventoryform", "t_inventoryList", "盘点单"},
    {{3014}, "t_account", "", "收支单"},
    {{3017}, "t_returnform", "t_returnList", "返利单"},
    {{3018}, "t_transferform", "t_transferList", "调拨单"},
    {{3019}, "t_otheroutinform", "t_otheroutinList", "其它入库单"},
    {{3020}, "t_otheroutinform", "t_otheroutinList", "其它出库单"},
    {{3021}, "t_lossgainform", "t_lossgainList", "盘盈单"},
    {{3022}, "t_lossgainform", "t_lossgainList", "盘亏单"},
    {{3025}, "t_assemblyform", "t_assemblyList", "组装单"},
    {{3026}, "t_assemblyform", "t_assemblyList", "拆卸单"},
    {{3043}, "t_costadjustform", "t_costadjustList", "成本调价单"},
    {{3089}, "t_outpickingform", "t_outpickinglist", "生产领料单"},
    {{3090}, "t_infinishform", "t_infinishlist", "完工入库单"},
};

// Kept apart from the catalogue because types in one row can differ: 3015 takes goods out and 3002
// does not, though they share tables, and likewise 3004 and 3016.
constexpr int kTakesOut[] = {3004, 3005, 3015, 3018, 3020, 3022, 3025, 3026, 3089};
}  // namespace

// The first row holding the type wins, so a number should stand in one row only. Captions are
// converted as UTF-8 because they are Chinese; the table names are plain Latin.
TqvBillTables GetBillTableName(int billType) {
  for (const Entry& e : kCatalogue)
    if (std::find(e.types.begin(), e.types.end(), billType) != e.types.end())
      return {QString::fromLatin1(e.header), QString::fromLatin1(e.lines), QString::fromUtf8(e.caption)};
  return {};
}

// An unknown type also returns true, with the three out values overwritten by empty strings, so
// callers have to test headerTable.
bool GetBillTableName(int billType, QString& headerTable, QString& lineTable, QString& caption) {
  const TqvBillTables t = GetBillTableName(billType);
  headerTable = t.headerTable;
  lineTable = t.lineTable;
  caption = t.caption;
  return true;
}

// For example, 3004 sets both flags, 3003 only asksOnShortage, and 3002 neither.
bool GetBillOutFlags(int billType, bool& takesOut, bool& asksOnShortage) {
  takesOut = std::find(std::begin(kTakesOut), std::end(kTakesOut), billType) != std::end(kTakesOut);
  asksOnShortage = takesOut || billType == 3003;
  return true;
}
