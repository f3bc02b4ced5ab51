#include "qvDecimal.h"

#include <gtest/gtest.h>

namespace {
TqvDecimal D(const char* text) { return TqvDecimal::fromString(QString::fromLatin1(text)); }
}

TEST(Decimal, SumsOfTenthsAreExact) {
  TqvDecimal sum;
  for (int i = 0; i < 10; ++i) sum += D("0.1");
  EXPECT_EQ(sum, D("1"));
  EXPECT_EQ((D("0.1") + D("0.2")).toString(2), QStringLiteral("0.30"));
}

TEST(Decimal, ParsesAndPrintsTable) {
  struct Case { const char* in; int decimals; const char* out; } cases[] = {
      {"123.456", 2, "123.46"},   {"-123.455", 2, "-123.46"}, {"0.005", 2, "0.01"},
      {"-0.004", 2, "0.00"},      {"7", 0, "7"},              {"2.5", 0, "3"},
      {"+1.1234567", 6, "1.123457"}, {".5", 1, "0.5"},        {"12345678901234567890.123456", 6, "12345678901234567890.123456"},
  };
  for (const Case& c : cases) EXPECT_EQ(D(c.in).toString(c.decimals), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, RefusesNonNumbers) {
  for (const char* bad : {"", "abc", "1.2.3", "1e5", "--1", "12a"})
    EXPECT_THROW(D(bad), std::invalid_argument) << bad;
  bool ok = true;
  EXPECT_TRUE(TqvDecimal::fromVariant(QVariant(), &ok).isZero());
  EXPECT_FALSE(ok);
}

TEST(Decimal, MultiplyDivideRoundHalfAwayFromZero) {
  EXPECT_EQ(D("3") * D("0.333333"), D("0.999999"));
  EXPECT_EQ(D("1") / D("3"), D("0.333333"));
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
