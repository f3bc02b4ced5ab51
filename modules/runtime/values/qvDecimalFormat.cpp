/*
 * Reads how many decimals quantities and prices take and derives their display formats. The result
 * starts out with the defaults and each column replaces its own pair, so format and count stay in
 * step.
 */
#include "qvDecimalFormat.h"

#include "qvDMBase.h"
#include "qvDisplayFormat.h"

namespace {
void apply(const QVariant& value, QString& format, int& decimals) {
  const QString text = value.isNull() ? QString() : value.toString().trimmed();
  // A null, blank or non-integer text leaves both outputs as they were, so the defaults stand.
  if (text.isEmpty()) return;
  bool ok = false;
  int n = text.toInt(&ok);
  if (!ok) return;
  // Out-of-range settings are pulled in: 9 becomes 6 and -1 becomes 0.
  n = qBound(0, n, 6);  // the exact decimal type carries six places
  format = DisplayFormatOf(n);
  decimals = n;
}
}  // namespace

TqvDecimalFormats ReadDecimalFormats() {
  TqvDecimalFormats result;
  if (!qvDMBase || !qvDMBase->UniConnection1) return result;
  try {
    TqvQuery q(qvDMBase->UniConnection1);
    q.SetSQL(QStringLiteral("select FNumberDecimal, FPriceDecimal from t_comCompany"));
    q.Open();
    if (q.IsEmpty()) return result;
    apply(q.FieldByName(QStringLiteral("FNumberDecimal")).Value(), result.numberFormat, result.numberDecimals);
    apply(q.FieldByName(QStringLiteral("FPriceDecimal")).Value(), result.priceFormat, result.priceDecimals);
  } catch (const std::exception&) {
    // A fresh object drops a half-read result, such as a quantity setting taken before the price
    // column failed.
    return TqvDecimalFormats();
  }
  return result;
}

void GetDecimalFormat(QString& numberFormat, QString& priceFormat, int& numberDecimals, int& priceDecimals) {
  const TqvDecimalFormats f = ReadDecimalFormats();
  numberFormat = f.numberFormat;
  priceFormat = f.priceFormat;
  numberDecimals = f.numberDecimals;
  priceDecimals = f.priceDecimals;
}
