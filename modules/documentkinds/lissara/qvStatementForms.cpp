/*
 * Describes the two statement windows as data: each descriptor names the title, the template
 * table, the balance rules, the grid columns and the pairs that send the results of a formula
 * column to an amount column. The classes hand their descriptor to the shared base form, so the
 * two windows differ by these tables. The flag after a caption says whether the column shows at
 * first, and the order of the list is the order on screen.
 */
#include "qvStatementForms.h"

namespace {
const QString kRow = QStringLiteral("行号");
const QString kLine = QStringLiteral("行次");
const QString kOpening = QStringLiteral("年初数");
const QString kClosing = QStringLiteral("期末数");
}  // namespace

// The profit statement has one side only: the side 2 columns are listed hidden and without a
// caption, and no pair computes them.
const TqvStatementDescriptor& TFBaseForm_Profit::Descriptor() {
  // Built on the first call and then kept, so callers share one object. It takes the captions
  // above, so that first call must come after this unit's constants are set up.
  static const TqvStatementDescriptor d{
      QStringLiteral("利润表"),
      QStringLiteral("T_VoucherProfitTemp"),
      TqvStatementKind::Profit,
      {{QStringLiteral("R_FSID"), kRow, true},
       {QStringLiteral("R_FName1"), QStringLiteral("项目"), true},
       {QStringLiteral("R_FSID1"), kLine, true},
       {QStringLiteral("R_FPeriodAmount1"), QStringLiteral("本月数"), true},
       {QStringLiteral("R_FYearAmount1"), QStringLiteral("本年累计数"), true},
       {QStringLiteral("R_FYearFormula1"), QStringLiteral("本年累计数"), false},
       {QStringLiteral("R_FPeriodFormula1"), QStringLiteral("本月数"), false},
       {QStringLiteral("R_FName2"), QString(), false},
       {QStringLiteral("R_FSID2"), QString(), false},
       {QStringLiteral("R_FYearAmount2"), QString(), false},
       {QStringLiteral("R_FPeriodAmount2"), QString(), false},
       {QStringLiteral("R_FYearFormula2"), QString(), false},
       {QStringLiteral("R_FPeriodFormula2"), QString(), false}},
      {{QStringLiteral("R_FYearFormula1"), QStringLiteral("R_FYearAmount1"), TqvAmountColumn::Year},
       {QStringLiteral("R_FPeriodFormula1"), QStringLiteral("R_FPeriodAmount1"), TqvAmountColumn::Period}}};
  return d;
}

const TqvStatementDescriptor& TFBaseForm_AssetLia::Descriptor() {
  // Both sides have a year and a period formula, hence four pairs. A formula column has the
  // caption of the amount column it feeds and starts hidden.
  static const TqvStatementDescriptor d{
      QStringLiteral("资产负债表"),
      QStringLiteral("T_VoucherAssetLiaTemp"),
      TqvStatementKind::BalanceSheet,
      {{QStringLiteral("R_FSID"), kRow, true},
       {QStringLiteral("R_FName1"), QStringLiteral("资产"), true},
       {QStringLiteral("R_FSID1"), kLine, true},
       {QStringLiteral("R_FYearAmount1"), kOpening, true},
       {QStringLiteral("R_FPeriodAmount1"), kClosing, true},
       {QStringLiteral("R_FName2"), QStringLiteral("负债和所有者权益"), true},
       {QStringLiteral("R_FSID2"), kLine, true},
       {QStringLiteral("R_FYearAmount2"), kOpening, true},
       {QStringLiteral("R_FPeriodAmount2"), kClosing, true},
       {QStringLiteral("R_FYearFormula1"), kOpening, false},
       {QStringLiteral("R_FPeriodFormula1"), kClosing, false},
       {QStringLiteral("R_FYearFormula2"), kOpening, false},
       {QStringLiteral("R_FPeriodFormula2"), kClosing, false}},
      {{QStringLiteral("R_FYearFormula1"), QStringLiteral("R_FYearAmount1"), TqvAmountColumn::Year},
       {QStringLiteral("R_FPeriodFormula1"), QStringLiteral("R_FPeriodAmount1"), TqvAmountColumn::Period},
       {QStringLiteral("R_FYearFormula2"), QStringLiteral("R_FYearAmount2"), TqvAmountColumn::Year},
       {QStringLiteral("R_FPeriodFormula2"), QStringLiteral("R_FPeriodAmount2"), TqvAmountColumn::Period}}};
  return d;
}
