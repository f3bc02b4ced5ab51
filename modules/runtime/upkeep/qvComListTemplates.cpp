/*
 * Ties list types to their print template files and builds default templates for the lists in the
 * "Com/" folder. Lookup and writing walk the same table, but writing skips the voucher folder's
 * rows, which are there only to be found. A default template is derived from the list's preset,
 * whose fields, captions, widths and visibility flags are comma-separated texts matched by
 * position.
 */
#include "upkeep/qvComListTemplates.h"

#include "catalogue/qvListPresets.h"
#include "printing/qvDefaultBillTemplates.h"
#include "printing/qvGridPrintColumns.h"
#include "qvBillType.h"

#include <QDir>
#include <QList>

namespace {
// Both a path part and the mark by which qvWriteComListTemplates picks its rows, so it must keep
// its closing slash.
const QString kCom = QStringLiteral("Com/");

// The table is built once, on the first call, and is not changed afterwards, so the pointers
// FindComListTemplate hands out stay valid until the program ends.
const QList<TqvComListTemplate>& comListTemplates() {
  namespace T = qvBillType;
  const QString com = kCom;
  const QString voucher = QStringLiteral("commVoucher/");
  static const QList<TqvComListTemplate> table = {
      // The base-data module's lists.
      {T::CashFlowItem, voucher, QStringLiteral("现金流量信息.grf")},
      {T::AccountOpening, voucher, QStringLiteral("科目初始数据.grf")},
      {T::CashFlowOpening, voucher, QStringLiteral("现金流量初始数据.grf")},
      // The common module's lists.
      {T::User, com, QStringLiteral("用户信息.grf")},
      {T::Unit, com, QStringLiteral("单位信息.grf")},
      {T::Product, com, QStringLiteral("商品信息.grf")},
      {T::Customer, com, QStringLiteral("客户信息.grf")},
      {T::Supplier, com, QStringLiteral("供应商信息.grf")},
      {T::Employee, com, QStringLiteral("职员信息.grf")},
      {T::Storehouse, com, QStringLiteral("仓库信息.grf")},
      {T::Item, com, QStringLiteral("项目信息.grf")},
      {T::StockBalance, com, QStringLiteral("库存信息.grf")},
      {T::ExpressAddress, com, QStringLiteral("收件人信息.grf")},
      {T::Dept, com, QStringLiteral("部门信息.grf")},
      // "帐户" and "账户" below are the two files' own spellings.
      {T::Cash, com, QStringLiteral("资金帐户.grf")},
      {T::VipGroup, com, QStringLiteral("会员类型.grf")},
      {T::Vip, com, QStringLiteral("会员信息.grf")},
      {T::ExpressCompany, com, QStringLiteral("店铺.grf")},
      {T::BatchStock, com, QStringLiteral("商品批次表.grf")},
      {T::BatchHistory, com, QStringLiteral("商品出库批次表.grf")},
      {T::CashAdjust, com, QStringLiteral("资金账户调拨.grf")},
  };
  return table;
}

// A list column's print format by what its field holds.
QString printFormat(const QString& field) {
  auto has = [&](const char* part) { return field.contains(QLatin1String(part), Qt::CaseInsensitive); };
  // The first match wins, so the order matters: a name holding both "Amount" and "Number" gets the
  // two-decimal amount format.
  if (has("Date") || has("Birthday")) return QStringLiteral("yyyy-MM-dd");
  if (has("Price")) return QStringLiteral("#,##0.00####");
  if (has("Amount")) return QStringLiteral("#,##0.00");
  if (has("Number") || has("Stock") || has("Ratio") || has("Rate")) return QStringLiteral("#,##0.######");
  return QString();
}
}  // namespace

const TqvComListTemplate* FindComListTemplate(int listType) {
  for (const TqvComListTemplate& t : comListTemplates())
    if (t.ListType == listType) return &t;
  return nullptr;
}

TqvReportTemplate qvDefaultComListTemplate(int listType) {
  TqvReportTemplate t = qvDefaultListTemplate();
  // Automatic columns are switched off and the base template's own are dropped, leaving just the
  // preset's. A list type without a preset therefore returns with no columns.
  t.grid.autoColumns = false;
  t.grid.columns.clear();
  const TqvListPreset* preset = FindListPreset(listType);
  if (!preset) return t;
  const QStringList fields = preset->Fields.split(QLatin1Char(','));
  const QStringList captions = preset->Captions.split(QLatin1Char(','));
  const QStringList widths = preset->Widths.split(QLatin1Char(','));
  const QStringList visibles = preset->Visibles.split(QLatin1Char(','));
  for (int i = 0; i < fields.size(); ++i) {
    // value(i) gives an empty text past the end, so a visibility list that is too short hides the
    // remaining fields.
    if (visibles.value(i) != QLatin1String("1")) continue;
    TqvReportColumn c;
    c.name = fields[i].trimmed();
    // A missing caption falls back to the field name; a missing width reads as 0.
    c.caption = captions.value(i, c.name).trimmed();
    c.width = widths.value(i).toDouble() * kqvPrintCmPerPixel;
    c.format = printFormat(c.name);
    // Of the formats printFormat returns, only the date one starts with "y"; the others are
    // numeric and are aligned right.
    if (!c.format.isEmpty() && !c.format.startsWith(QLatin1Char('y'))) c.align = TqvAlign::Right;
    t.grid.columns.append(c);
  }
  t.grid.showSumRow = false;
  // Must follow the loop, since the fit depends on the columns added there.
  t.FitGridToPage();
  return t;
}

int qvWriteComListTemplates(const QString& reportsFolder, bool refresh) {
  const QDir reports(reportsFolder);
  int written = 0;
  for (const TqvComListTemplate& kind : comListTemplates()) {
    if (kind.Folder != kCom) continue;
    const int n = qvWriteDefaultTemplate(reports.filePath(kind.Folder + kind.File),
                                         reports.filePath(QStringLiteral("ComBak/") + kind.File),
                                         qvDefaultComListTemplate(kind.ListType), refresh);
    // The first failure ends the run; files written before it are left in place.
    if (n < 0) return -1;
    written += n;
  }
  return written;
}
