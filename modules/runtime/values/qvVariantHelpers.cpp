#include "qvVariantHelpers.h"

#include "qvDecimal.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {
bool isNullOrEmpty(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumberType(const QVariant& v) { return qvIsNumberVariant(v); }

// The variant's text form, as the platform's variants give it.
QString textForm(const QVariant& v) {
  if (v.userType() == qMetaTypeId<TqvDecimal>()) return v.value<TqvDecimal>().toShortString();
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
    return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}

double floatOr(const QVariant& value, double fallback) {
  if (VarIsBlank(value)) return fallback;
  if (value.userType() == qMetaTypeId<TqvDecimal>()) return value.value<TqvDecimal>().toDouble();
  if (isNumberType(value)) return value.toDouble();
  bool ok = false;
  const double d = textForm(value).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? d : fallback;
}
}  // namespace

bool VarIsBlank(const QVariant& value) {
  if (isNullOrEmpty(value)) return true;
  if (isNumberType(value) || value.typeId() == QMetaType::Bool) return false;
  return textForm(value).trimmed().isEmpty();
}

double VarToFloatDef0(const QVariant& value) { return floatOr(value, 0.0); }
double VarToFloatDef1(const QVariant& value) { return floatOr(value, 1.0); }

int VarToIntDef0(const QVariant& value) {
  if (isNullOrEmpty(value)) return 0;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toInt();
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
      bool ok = false;
      const int i = value.toInt(&ok);
      return ok ? i : 0;
    }
    default:
      break;
  }
  const QString text = textForm(value).trimmed();
  bool ok = false;
  const int i = text.toInt(&ok);
  if (ok) return i;
  // DECIMAL columns read as text with six decimals; a whole value among them is that number.
  bool decimalOk = false;
  const TqvDecimal d = TqvDecimal::fromVariant(text, &decimalOk);
  if (!decimalOk || d.rounded(0) != d) return 0;
  const __int128 whole = d.raw() / 1000000;
  if (whole > INT32_MAX || whole < INT32_MIN) return 0;
  return int(whole);
}

QString VarToTrimStr(const QVariant& value) {
  if (isNullOrEmpty(value)) return QString();
  return textForm(value).trimmed();
}

bool VarIsTrue(const QVariant& value) {
  if (isNullOrEmpty(value)) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (isNumberType(value)) return value.toDouble() != 0.0;
  const QString text = value.toString().trimmed();
  if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
  bool ok = false;
  const double d = text.toDouble(&ok);
  return ok && d != 0.0;
}

bool CellIsTrue(const QVariant& value) { return VarIsTrue(value); }

bool IsBitSet(qint32 value, int bit) {
  const int n = ((bit % 32) + 32) % 32;
  return (quint32(value) >> n) & 1u;
}

bool TagHasBit(qint32 tag, int bit) { return IsBitSet(tag, bit); }

double RoundFloat(int decimals, double value) {
  if (!std::isfinite(value)) return value;
  if (decimals <= 0) value += 0.000000001;
  // Rounded on the value's shortest decimal form (the digits the user typed or the sum shows),
  // not on its binary approximation: 2.675 is a tie that goes to even (2.68), where
  // 2.675 / 0.01 in double would fall just short of it; the answer is the double nearest to the
  // rounded decimal, so 0.7 at one place stays 0.7.
  const QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
  const qsizetype e = text.indexOf(QLatin1Char('e'));
  const bool negative = text.startsWith(QLatin1Char('-'));
  QString digits = text.left(e);
  digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
  const int exponent = text.mid(e + 1).toInt();
  // Digits that stay, counted from the first significant one down to the place 10^-decimals.
  const qint64 keep = qint64(exponent) + 1 + decimals;
  if (keep >= digits.size()) return value + 0.0;  // already no finer than asked for (-0 becomes 0)
  if (keep < 0) return 0.0;                 // below half a unit of the last place
  const QString head = digits.left(keep);
  const QString rest = digits.mid(keep);
  bool up = rest[0] > QLatin1Char('5');
  if (rest[0] == QLatin1Char('5')) {
    bool beyondHalf = false;
    for (qsizetype i = 1; i < rest.size() && !beyondHalf; ++i) beyondHalf = rest[i] != QLatin1Char('0');
    const bool odd = !head.isEmpty() && (head.back().unicode() - '0') % 2 == 1;
    up = beyondHalf || odd;
  }
  // head has at most 17 digits, so it fits in a 64-bit integer with one added.
  const qint64 units = (head.isEmpty() ? 0 : head.toLongLong()) + (up ? 1 : 0);
  if (units == 0) return 0.0;  // never a negative zero
  const double magnitude = QStringLiteral("%1e%2").arg(units).arg(-decimals).toDouble();
  return negative ? -magnitude : magnitude;
}

QString ZeroPad(const QString& text, int length) {
  if (length <= 0) return QString();
  if (text.size() >= length) return text;
  return QString(length - text.size(), QLatin1Char('0')) + text;
}

bool VarSameValue(const QVariant& a, const QVariant& b) {
  const bool aBlank = isNullOrEmpty(a), bBlank = isNullOrEmpty(b);
  if (aBlank || bBlank) return aBlank && bBlank;
  if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) return VarIsTrue(a) == VarIsTrue(b);
  if (isNumberType(a) || isNumberType(b)) {
    bool okA = false, okB = false;
    const TqvDecimal da = TqvDecimal::fromVariant(a, &okA);
    const TqvDecimal db = TqvDecimal::fromVariant(b, &okB);
    if (okA && okB) return da == db;
  }
  if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime ||
      b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime)
    return a.toDateTime() == b.toDateTime();
  return textForm(a) == textForm(b);
}
