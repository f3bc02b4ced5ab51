// The template line formula check, a pure function.
#include "qvVoucherFormula.h"

#include <gtest/gtest.h>

TEST(VoucherFormula, AcceptsArithmeticOverXAndRefusesEverythingElse) {
  struct Case {
    const char* formula;
    bool valid;
  };
  // "1.17*0.15" fails before parsing because it has no X. In "2X" and "X 2" the parser stops after
  // the first factor with text left over, and the full-width digit of the last case is outside the
  // allowed characters.
  const Case cases[] = {
      {"X/1.17*0.15", true}, {"x*2", true},        {"X/0", true},          {" ( X + 1 ) * -2 ", true},
      {"-X", true},          {"((X))", true},      {"1.17*0.15", false},   {"X*", false},
      {"X'", false},         {"X;1", false},       {"X*Y", false},         {"X+e", false},
      {"2X", false},         {"X..1", false},      {"X+1.2.3", false},     {"(X", false},
      {"X)", false},         {"", false},          {"X 2", false},         {"X*２", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidVoucherFormula(QString::fromUtf8(c.formula)), c.valid) << c.formula;
}

TEST(VoucherFormula, DeepNestingIsRefusedWithoutRunningTheStackOut) {
  // Each parenthesis costs two depth levels, one in expression() and one in factor(). The limit of
  // 200 is therefore passed at the hundredth parenthesis, while 50 of them reach only 102.
  const QString deep = QString(100000, QLatin1Char('(')) + QStringLiteral("X") + QString(100000, QLatin1Char(')'));
  EXPECT_FALSE(IsValidVoucherFormula(deep));
  const QString fine = QString(50, QLatin1Char('(')) + QStringLiteral("X") + QString(50, QLatin1Char(')'));
  EXPECT_TRUE(IsValidVoucherFormula(fine));
}
