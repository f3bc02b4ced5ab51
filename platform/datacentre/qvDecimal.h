#pragma once
// Exact decimal numbers for money, prices, quantities and rates: a signed 128-bit count of
// millionths, the same six decimals as the DECIMAL(28,6) columns of the account set. Sums and
// comparisons are exact; nothing passes through double unless asked for with toDouble().
#include <QString>
#include <QVariant>
#include <compare>
#include <stdexcept>

class TqvDecimal {
public:
  static constexpr int Scale = 6;

  TqvDecimal() = default;
  TqvDecimal(int value);
  TqvDecimal(long long value);

  // Parses "-123.456", "1e3" is refused; more than six decimals are rounded half away from zero.
  // Throws std::invalid_argument on text that is not a decimal number.
  static TqvDecimal fromString(const QString& text);
  // Null, empty or non-numeric values give std::nullopt-like zero with ok=false.
  static TqvDecimal fromVariant(const QVariant& value, bool* ok = nullptr);
  // Rounds the double to six decimals first; use only for values that came as double.
  static TqvDecimal fromDouble(double value);
  static TqvDecimal fromRaw(__int128 millionths);

  __int128 raw() const { return m_raw; }
  double toDouble() const;
  // Plain text with the given decimals (rounded half away from zero), "." as separator.
  QString toString(int decimals = Scale) const;
  // Shortest text without trailing zeros ("12.5", "3").
  QString toShortString() const;
  bool isZero() const { return m_raw == 0; }
  bool isNegative() const { return m_raw < 0; }

  // Round half away from zero to `decimals` (0..6) places.
  TqvDecimal rounded(int decimals) const;
  TqvDecimal abs() const { return m_raw < 0 ? fromRaw(-m_raw) : *this; }

  TqvDecimal operator-() const { return fromRaw(-m_raw); }
  TqvDecimal operator+(const TqvDecimal& o) const;
  TqvDecimal operator-(const TqvDecimal& o) const;
  // Products and quotients are rounded half away from zero to six decimals.
  TqvDecimal operator*(const TqvDecimal& o) const;
  TqvDecimal operator/(const TqvDecimal& o) const;  // throws std::domain_error on zero divisor
  TqvDecimal& operator+=(const TqvDecimal& o) { return *this = *this + o; }
  TqvDecimal& operator-=(const TqvDecimal& o) { return *this = *this - o; }
  TqvDecimal& operator*=(const TqvDecimal& o) { return *this = *this * o; }

  friend bool operator==(const TqvDecimal& a, const TqvDecimal& b) { return a.m_raw == b.m_raw; }
  friend std::strong_ordering operator<=>(const TqvDecimal& a, const TqvDecimal& b) {
    return a.m_raw <=> b.m_raw;
  }

private:
  __int128 m_raw = 0;
};

Q_DECLARE_METATYPE(TqvDecimal)

// Whether the variant holds a number type (integers, floating point, TqvDecimal); booleans and
// texts are not numbers here.
bool qvIsNumberVariant(const QVariant& value);
