/*
 * A fixed table drives the report types: each row pairs a type with its caption, dialog factory,
 * row colours and drill-down. Callers look a row up by type and call its factory through the
 * stored function pointer, so no dialog exists until then. The rows are filled by position, so
 * they must follow the field order of the struct.
 */
#include "qvReportKinds.h"

#include "qvReportDialogs.h"


// The low byte is red: 0xECEDE0 gives red 0xE0 (224), green 0xED (237), blue 0xEC (236).
QColor qvBgrColor(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

namespace {

// Keys are the field's value as text, so a numeric 32 has to be looked up as "32"; a repeated key
// would keep its last colour.
QMap<QString, QColor> colours(std::initializer_list<std::pair<const char*, quint32>> pairs) {
  QMap<QString, QColor> map;
  for (const auto& [value, bgr] : pairs) map.insert(QString::fromLatin1(value), qvBgrColor(bgr));
  return map;
}

constexpr quint32 Blue = 0xECEDE0;
constexpr quint32 Yellow = 0xD9F4FF;

}  // namespace

const QList<TqvReportKind>& ReportKinds() {
  // Built on the first call and never changed afterwards, so pointers to its rows stay valid.
  static const QList<TqvReportKind> kinds{
      {qvBillType::ReportGeneralLedger, QStringLiteral("总分类账"), qvCreateGeneralLedgerDialog, QStringLiteral("Ftype"),
       colours({{"2", Blue}, {"3", Yellow}}),
       {qvBillType::ReportDetailLedger,
        {"FYear", "Fperiod", "FNo", "FIsSub", "FIsGroup", "FSubno", "FAccountID", "FGroupID", "FCustomerID", "FSupplierID",
         "FDeptID", "FEmployeeID"}},
       false},
      {qvBillType::ReportDetailLedger, QStringLiteral("明细分类账"), qvCreateDetailLedgerDialog, QStringLiteral("Ftype"),
       colours({{"32", Yellow}, {"42", Yellow}, {"43", Blue}, {"11", Blue}}),
       {qvBillType::Voucher, {"FFormID"}, 21}, true},
      {qvBillType::ReportAccountBalance, QStringLiteral("科目余额表"), qvCreateAccountBalanceDialog, QString(), {}, {}, false},
      {qvBillType::ReportItemSummaryLedger, QStringLiteral("核算项目分类总账"), qvCreateItemSummaryDialog, QString(), {},
       {qvBillType::ReportItemDetailLedger, {"FYear", "Fperiod", "FAccountID"}}, true},
      {qvBillType::ReportItemDetailLedger, QStringLiteral("核算项目明细账"), qvCreateItemDetailDialog, QStringLiteral("Ftype"),
       colours({{"32", Yellow}, {"42", Yellow}, {"43", Blue}, {"11", Blue}}), {qvBillType::Voucher, {"FFormID"}, 21}, true},
      {qvBillType::ReportMultiColumnLedger, QStringLiteral("多栏式明细账"), qvCreateMultiColumnDialog, QStringLiteral("Ftype"),
       colours({{"32", Yellow}, {"42", Yellow}, {"43", Blue}, {"11", Blue}}), {qvBillType::Voucher, {"FFormID"}, 21}, false},
      {qvBillType::ReportCashFlowStatement, QStringLiteral("现金流量表"), qvCreateCashFlowDialog, QStringLiteral("FIsColor"),
       colours({{"1", Yellow}}), {}, false},
      {qvBillType::ReportCashFlowDetail, QStringLiteral("现金流量明细表"), qvCreateCashFlowDetailDialog, QString(), {},
       {qvBillType::Voucher, {"FFormID"}}, false},
  };
  return kinds;
}

const TqvReportKind* FindReportKind(int type) {
  for (const TqvReportKind& k : ReportKinds())
    if (k.type == type) return &k;
  // A type without a row is an expected result, so callers must test the pointer before using it.
  return nullptr;
}
