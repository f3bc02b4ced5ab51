#include "qvBillReportCatalog.h"

const QList<TqvBillReportEntry>& qvBillReportEntries() {
  static const QList<TqvBillReportEntry> entries{
      {3001, "采购订单", "采购订单列表", ""},  {3002, "进货单", "进货单列表", ""},
      {3003, "销售订单", "销售订单列表", ""},  {3004, "出货单", "出货单列表", ""},
      {3005, "零售单", "", ""},                {3006, "代售单", "代售单列表", ""},
      {3007, "", "客户欠款明细", ""},          {3008, "", "供应商欠款明细", ""},
      {3010, "费用单", "费用单列表", ""},      {3011, "盘点单", "盘点单列表", ""},
      {3012, "", "付款明细列表", ""},          {3013, "", "收款明细列表", ""},
      {3014, "", "收支明细", "收支明细列表"},  {3015, "采购退货单", "进货单列表", ""},
      {3016, "销售退货单", "出货单列表", ""},  {3017, "返利单", "返利单列表", ""},
      {3018, "调拨单", "调拨单列表", ""},      {3019, "其它入库单", "其它入库单列表", ""},
      {3020, "其它出库单", "其它出库单列表", ""}, {3021, "报溢单", "报溢单列表", ""},
      {3022, "报损单", "报损单列表", ""},      {3025, "组装单", "组装单列表", ""},
      {3026, "拆卸单", "拆卸单列表", ""},      {3027, "记帐凭证", "凭证管理", "凭证管理列表"},
      {3032, "", "供应商欠款明细", ""},        {3034, "", "客户欠款明细", ""},
      {3036, "", "付款单列表", ""},            {3037, "", "收款单列表", ""},
      {3038, "", "其它应付款单列表", ""},      {3039, "", "其它应收款单列表", ""},
      {3041, "销售收款单", "收款单列表", ""},  {3042, "采购付款单", "付款单列表", ""},
      {3043, "成本调价单", "成本调价单列表", ""}, {3049, "生产任务单", "生产任务单列表", ""},
      {3089, "生产领料单", "生产领料单列表", ""}, {3090, "完工入库单", "完工入库单列表", ""},
  };
  return entries;
}

const TqvBillReportEntry* qvBillReportEntry(int billType) {
  for (const auto& e : qvBillReportEntries())
    if (e.billType == billType) return &e;
  return nullptr;
}

QString qvPrintStyleSuffix(int printStyle) {
  switch (printStyle) {
    case 1: return QStringLiteral("(标准)");
    case 2: return QStringLiteral("(中)");
    case 3: return QStringLiteral("(小)");
    default: return QString();
  }
}

QString qvBillReportCaption(int billType, bool list) {
  const TqvBillReportEntry* e = qvBillReportEntry(billType);
  if (!e) return QString();
  return list ? e->listCaption : e->document;
}

QString qvBillTemplateName(int billType, bool list, int printStyle) {
  const TqvBillReportEntry* e = qvBillReportEntry(billType);
  if (!e) return QString();
  if (list) return e->ListTemplateName();
  if (e->document.trimmed().isEmpty()) return QString();
  return e->document + qvPrintStyleSuffix(printStyle);
}
