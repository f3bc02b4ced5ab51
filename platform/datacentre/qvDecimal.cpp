/*
 * Holds decimal numbers as whole millionths in a 128-bit integer and converts them to and from
 * text, doubles and variants. Doubles and text come in through fromString, and parsed values and
 * arithmetic results alike pass fromRaw, which throws beyond 10^37 millionths. Arithmetic and
 * output round through divRound, while fromString rounds by the seventh decimal itself.
 * fromVariant alone turns a failed conversion into zero with ok false.
 */
#include "qvDecimal.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr __int128 kOne = 1000000;  // 10^Scale
// 10^37 lies well below the 128-bit maximum of about 1.7e38, so adding two values in range cannot
// overflow before checkRange sees the sum.
const __int128 kMax = []() {
  __int128 v = 1;
  for (int i = 0; i < 37; ++i) v *= 10;
  return v;
}();

__int128 pow10(int n) {
  __int128 v = 1;
  while (n-- > 0) v *= 10;
  return v;
}

void checkRange(__int128 v) {
  if (v > kMax || v < -kMax) throw std::overflow_error("decimal value out of range");
}

// Divides rounding half away from zero.
__int128 divRound(__int128 num, __int128 den) {
  // The sign is set aside so that the remainder test works on magnitudes: -25 / 10 gives q = 2, r
  // = 5, then 3, and returns -3.
  bool neg = (num < 0) != (den < 0);
  __int128 n = num < 0 ? -num : num;
  __int128 d = den < 0 ? -den : den;
  __int128 q = n / d;
  __int128 r = n % d;
  if (r * 2 >= d) ++q;
  return neg ? -q : q;
}

QString rawToText(__int128 raw, int decimals) {
  // Digits from the last one, into a buffer: 64-bit division once the value fits (a 128-bit
  // division is a library call per digit), one string made at the end.
  unsigned __int128 v = raw < 0 ? -static_cast<unsigned __int128>(raw) : static_cast<unsigned __int128>(raw);
  char digits[48];  // at most 39 digits, and at least decimals + 1
  int n = 0;
  for (; v > std::numeric_limits<std::uint64_t>::max(); v /= 10) digits[n++] = char('0' + int(v % 10));
  // Running on until n exceeds decimals supplies the leading zeros: raw 50000 with 6 decimals
  // becomes "0.050000", and zero still gets its digits.
  for (std::uint64_t w = std::uint64_t(v); w > 0 || n <= decimals; w /= 10) digits[n++] = char('0' + int(w % 10));
  char text[52];
  int length = 0;
  if (raw < 0) text[length++] = '-';
  for (int i = n - 1; i >= 0; --i) {
    text[length++] = digits[i];
    if (i == decimals && decimals > 0) text[length++] = '.';
  }
  return QString::fromLatin1(text, length);
}
}  // namespace

TqvDecimal::TqvDecimal(int value) : m_raw(__int128(value) * kOne) {}
// Needs no range check: the largest long long makes about 9.2e24 millionths.
TqvDecimal::TqvDecimal(long long value) : m_raw(__int128(value) * kOne) {}

TqvDecimal TqvDecimal::fromRaw(__int128 millionths) {
  checkRange(millionths);
  TqvDecimal d;
  d.m_raw = millionths;
  return d;
}

TqvDecimal TqvDecimal::fromString(const QString& input) {
  const QString text = input.trimmed();
  int i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    neg = text[i] == QLatin1Char('-');
    ++i;
  }
  __int128 intPart = 0;
  int intDigits = 0;
  // The test below 128 admits ASCII digits only, since isDigit also accepts those of other scripts
  // and subtracting '0' would misread them.
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++intDigits) {
    intPart = intPart * 10 + (text[i].unicode() - '0');
    // Checked against the range in whole units, before the millionths are formed.
    if (intPart > kMax / kOne) throw std::overflow_error("decimal value out of range");
  }
  __int128 frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < text.size() && text[i] == QLatin1Char('.')) {
    ++i;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++fracDigits) {
      int digit = text[i].unicode() - '0';
      // The seventh decimal alone decides the rounding and later ones are only checked to be
      // digits: "1.2345675" gives frac 234567 plus one, so 1.234568.
      if (fracDigits < Scale) frac = frac * 10 + digit;
      else if (fracDigits == Scale) roundUp = digit >= 5;
    }
  }
  // Either side of the point may be empty, so ".5" and "5." pass, but a lone sign or point and
  // empty text are refused.
  if (i != text.size() || (intDigits == 0 && fracDigits == 0))
    throw std::invalid_argument("not a decimal number");
  if (fracDigits < Scale) frac *= pow10(Scale - fracDigits);
  // The sign is applied after the rounding step, which makes it round away from zero for negatives
  // too.
  __int128 raw = intPart * kOne + frac + (roundUp ? 1 : 0);
  return fromRaw(neg ? -raw : raw);
}

TqvDecimal TqvDecimal::fromVariant(const QVariant& value, bool* ok) {
  if (ok) *ok = false;
  if (!value.isValid() || value.isNull()) return {};
  if (value.userType() == qMetaTypeId<TqvDecimal>()) {
    if (ok) *ok = true;
    return value.value<TqvDecimal>();
  }
  // Types not listed, ULongLong and strings among them, are parsed from their text below.
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
      if (ok) *ok = true;
      return TqvDecimal(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      try {
        const TqvDecimal d = fromDouble(value.toDouble());  // throws for infinities and values out of range
        if (ok) *ok = true;
        return d;
      } catch (const std::exception&) {
        return {};
      }
    default:
      break;
  }
  try {
    TqvDecimal d = fromString(value.toString());
    if (ok) *ok = true;
    return d;
  } catch (const std::exception&) {
    return {};
  }
}

TqvDecimal TqvDecimal::fromDouble(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("not a finite number");
  // Through the shortest round-trip text, so 0.1 becomes exactly 0.1.
  return fromString(QString::number(value, 'f', Scale + 2));
}

double TqvDecimal::toDouble() const { return toString(Scale).toDouble(); }

QString TqvDecimal::toString(int decimals) const {
  if (decimals < 0) decimals = 0;
  if (decimals > Scale) return rawToText(m_raw, Scale) + QString(decimals - Scale, QLatin1Char('0'));
  // After rounding, the division is exact: 1.005 at 2 decimals is raw 1005000, rounded to 1010000,
  // then 101, printed "1.01". A small negative that rounds to zero loses its sign.
  return rawToText(rounded(decimals).m_raw / pow10(Scale - decimals), decimals);
}

QString TqvDecimal::toShortString() const {
  // With six decimals the text has a point, which stops the trimming before whole digits:
  // "100.000000" ends as "100".
  QString text = rawToText(m_raw, Scale);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

TqvDecimal TqvDecimal::rounded(int decimals) const {
  if (decimals >= Scale) return *this;
  if (decimals < 0) decimals = 0;
  const __int128 unit = pow10(Scale - decimals);
  return fromRaw(divRound(m_raw, unit) * unit);
}

TqvDecimal TqvDecimal::operator+(const TqvDecimal& o) const { return fromRaw(m_raw + o.m_raw); }
TqvDecimal TqvDecimal::operator-(const TqvDecimal& o) const { return fromRaw(m_raw - o.m_raw); }

TqvDecimal TqvDecimal::operator*(const TqvDecimal& o) const {
  const __int128 a = m_raw < 0 ? -m_raw : m_raw;
  const __int128 b = o.m_raw < 0 ? -o.m_raw : o.m_raw;
  // The raw product carries twelve decimals before divRound removes six, so it must fit 128 bits
  // itself: results beyond about 1.7e26 throw here, before fromRaw's own limit applies.
  if (a != 0 && b > std::numeric_limits<__int128>::max() / a)
    throw std::overflow_error("decimal product out of range");
  return fromRaw(divRound(m_raw * o.m_raw, kOne));
}

TqvDecimal TqvDecimal::operator/(const TqvDecimal& o) const {
  if (o.m_raw == 0) throw std::domain_error("division by zero");
  const __int128 a = m_raw < 0 ? -m_raw : m_raw;
  if (a > std::numeric_limits<__int128>::max() / kOne) throw std::overflow_error("decimal quotient out of range");
  // Scaling the dividend first keeps six decimals in the quotient: 2 / 3 is 2e12 / 3000000,
  // rounded to 666667, or 0.666667.
  return fromRaw(divRound(m_raw * kOne, o.m_raw));
}

// Narrower than fromVariant, which also converts booleans and numeric text.
bool qvIsNumberVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return value.userType() == qMetaTypeId<TqvDecimal>();
  }
}
