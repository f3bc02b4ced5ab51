/*
 * Builds the shortage messages by plain concatenation; the question functions append their ending
 * to a finished shortage text, so the caller builds that text first.
 */
#include "qvShortageTexts.h"

namespace {
// A product name as a list of names shows it: quoted when it holds a comma, blank or quote.
QString listedName(const QString& name) {
  if (!name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char('"')))
    return name;
  // Inner quotes are doubled inside the outer pair, so 3" pipe is listed as "3"" pipe". The
  // replacement runs on a copy, since name is const.
  return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}
}  // namespace

QString ListStockShortText(const QStringList& products, bool headerProductLeaves) {
  // Only the first entry is used here, unquoted; value(0) yields an empty name for an empty list
  // instead of reading out of range.
  if (headerProductLeaves) return QStringLiteral("拆卸商品[") + products.value(0) + QStringLiteral("]库存不足");
  QStringList listed;
  for (const QString& name : products) listed << listedName(name);
  return QStringLiteral("存在商品[ ") + listed.join(QLatin1Char(',')) + QStringLiteral(" ]库存不足");
}

QString RowsStockShortText(const QList<int>& rows) {
  QStringList numbers;
  // Row numbers are printed as passed in, without sorting, shifting or removing duplicates.
  for (int r : rows) numbers << QString::number(r);
  return QStringLiteral("第[") + numbers.join(QLatin1Char(',')) + QStringLiteral("]行的商品库存不足");
}

QString ProductStockShortText(const QString& product) { return QStringLiteral("商品[") + product + QStringLiteral("]库存不足"); }

QString BatchShortText(const QString& product) { return QStringLiteral("商品[") + product + QStringLiteral("]批次库存不足"); }

QString StockShortQuestion(const QString& shortText) { return shortText + QStringLiteral(",是否允许负库存继续执行?"); }

QString BatchShortQuestion(const QString& shortText) { return shortText + QStringLiteral(",是否允许负批次库存继续执行?"); }

QString StockUnreadableMessage() { return QStringLiteral("读取商品库存失败,不能继续执行"); }

QString BatchStockUnreadableMessage() { return QStringLiteral("读取批次库存失败，不允许进行审核或反审核单据。"); }
