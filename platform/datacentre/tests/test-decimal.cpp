/*
 * Checks the arithmetic of a decimal type that keeps six places: exact sums, rounding half away
 * from zero, and refusal of malformed or out-of-range input. Most values enter as text through the
 * helper D, so no double stands between a literal and the number under test. Results are compared
 * as values, or as text printed with a chosen number of decimals. The cases share no state and can
 * run in any order.
 */
#include "qvDecimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
TqvDecimal D(const char* text) { return TqvDecimal::fromString(QString::fromLatin1(text)); }
}

TEST(Decimal, SumsOfTenthsAreExact) {
  TqvDecimal sum;
  // In doubles, ten additions of 0.1 end at 0.9999999999999999, so the equality below holds only
  // if the sum never passes through binary fractions.
  for (int i = 0; i < 10; ++i) sum += D("0.1");
  EXPECT_EQ(sum, D("1"));
  EXPECT_EQ((D("0.1") + D("0.2")).toString(2), QStringLiteral("0.30"));
}

TEST(Decimal, ParsesAndPrintsTable) {
  // Ties go away from zero: 2.5 to no places gives 3, and 0.005 to two gives 0.01. A value that
  // rounds to zero loses its sign (-0.004 prints 0.00), but -0.5 must keep it although its whole
  // part is zero.
  struct Case { const char* in; int decimals; const char* out; } cases[] = {
      {"123.456", 2, "123.46"},   {"-123.455", 2, "-123.46"}, {"0.005", 2, "0.01"},
      {"-0.004", 2, "0.00"},      {"7", 0, "7"},              {"2.5", 0, "3"},
      {"+1.1234567", 6, "1.123457"}, {".5", 1, "0.5"},        {"12345678901234567890.123456", 6, "12345678901234567890.123456"},
      {"0", 6, "0.000000"},        {"-0.5", 6, "-0.500000"},   {"-0.000001", 6, "-0.000001"},
      // Millionths just below and at 2^64, where the digits change from 128-bit to 64-bit arithmetic.
      {"18446744073709.551615", 6, "18446744073709.551615"}, {"-18446744073709.551616", 6, "-18446744073709.551616"},
  };
  for (const Case& c : cases) EXPECT_EQ(D(c.in).toString(c.decimals), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, RefusesNonNumbers) {
  for (const char* bad : {"", "abc", "1.2.3", "1e5", "--1", "12a"})
    EXPECT_THROW(D(bad), std::invalid_argument) << bad;
  // Starts true, so the check below proves that the call itself wrote false.
  bool ok = true;
  EXPECT_TRUE(TqvDecimal::fromVariant(QVariant(), &ok).isZero());
  EXPECT_FALSE(ok);
}

// Values beyond the type's range are refused, never wrapped round into another number; read as
// variants they are "not a number" and do not throw.
TEST(Decimal, OutOfRangeIsRefusedNotWrapped) {
  const QString big = QStringLiteral("1") + QString(33, QLatin1Char('0'));  // 10^33
  // 2^128 / 10^6 rounded up: its millionths wrap round a 128-bit integer to 788544.
  const QString wraps = QStringLiteral("340282366920938463463374607431769");
  for (const QString& text : {big, QStringLiteral("-") + big, big + QStringLiteral(".5"), QString(40, QLatin1Char('9')), wraps,
                              QStringLiteral("-") + wraps})
    EXPECT_THROW(TqvDecimal::fromString(text), std::overflow_error) << text.toStdString();
  // Just under 10^31, so its millionths stay just under 10^37, which is below 2^127 (about 1.7 ×
  // 10^38).
  const QString largest = QString(31, QLatin1Char('9'));
  EXPECT_EQ(TqvDecimal::fromString(largest).toString(0), largest);
  for (const QVariant& v : {QVariant(big), QVariant(wraps), QVariant(1e40), QVariant(-1e300), QVariant(std::numeric_limits<double>::infinity()),
                            QVariant(std::nan(""))}) {
    bool ok = true;
    TqvDecimal d;
    EXPECT_NO_THROW(d = TqvDecimal::fromVariant(v, &ok)) << v.toString().toStdString();
    EXPECT_FALSE(ok) << v.toString().toStdString();
    EXPECT_TRUE(d.isZero()) << v.toString().toStdString();
  }
}

TEST(Decimal, MultiplyDivideRoundHalfAwayFromZero) {
  EXPECT_EQ(D("3") * D("0.333333"), D("0.999999"));
  EXPECT_EQ(D("1") / D("3"), D("0.333333"));
  // 2/3 is 0.6666666..., so the seventh digit lifts the sixth to 7; the negative quotient mirrors
  // it.
  EXPECT_EQ(D("2") / D("3"), D("0.666667"));
  EXPECT_EQ(D("-2") / D("3"), D("-0.666667"));
  EXPECT_THROW(D("1") / D("0"), std::domain_error);
  EXPECT_EQ(D("19.99") * D("3"), D("59.97"));
}

TEST(Decimal, ComparesAndShortText) {
  EXPECT_LT(D("-0.000001"), D("0"));
  EXPECT_GT(D("10"), D("9.999999"));
  EXPECT_EQ(D("12.500").toShortString(), QStringLiteral("12.5"));
  EXPECT_EQ(D("-3.000").toShortString(), QStringLiteral("-3"));
  EXPECT_EQ(TqvDecimal::fromDouble(0.1), D("0.1"));
}
