// Variant, number, date and display-format helpers.
#include "values/qvDateUtils.h"
#include "values/qvDisplayFormat.h"
#include "values/qvVariantHelpers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <limits>

// Tables of inputs and expected results pin down the value helpers: rounding, blank and numeric
// reads of variants, bit tests, month boundaries and display formats. The tests share no state, so
// a row can be added to any table without touching the others. Rounding and display treat a half
// differently on purpose: RoundFloat takes 0.125 at two decimals to the even 0.12, while
// FormatFloat shows it as 0.13. A change to one of them must not be copied blindly into the other.
TEST(RoundFloat, HalvesToEvenAboveZeroDecimalsAndNudgedUpAtZeroOrFewer) {
  struct Case {
    // A negative count rounds to the left of the point: -1 takes 14.9 to 10 and 25 to 30. At zero
    // or fewer decimals a half moves towards the larger number, so 0.5 gives 1 but -2.5 gives -2.
    int decimals;
    double value;
    double expected;
  } cases[] = {
      {0, 2.5, 3},       {0, 3.5, 4},       {2, 1.234, 1.23},   {-1, 14.9, 10},    {0, 0.5, 1},
      {0, 1.4999, 1},    {2, 0.125, 0.12},  {2, 0.375, 0.38},   {-2, 150, 200},    {-1, 25, 30},
      {3, 2.0625, 2.062},  {2, -1.005, -1.0}, {0, -2.5, -2},      {1, 0.05, 0.0},    {4, 1.23456, 1.2346},
  };
  // The tolerance forgives a result that is a binary neighbour of the expected one; the next test
  // asks for the exact double.
  for (const Case& c : cases)
    EXPECT_NEAR(RoundFloat(c.decimals, c.value), c.expected, 1e-9) << c.decimals << " " << c.value;
}

// Ties are judged on the decimal the user sees, not on its binary neighbour, and the answer is
// exactly the double of the rounded decimal, so it compares equal to a typed literal.
TEST(RoundFloat, RoundsTheDecimalShownAndAnswersItsExactDouble) {
  // With decimals left, a tie goes to the even digit of the written number: 1.015 becomes 1.02 and
  // 1.005 becomes 1.0, whichever side of the tie the stored double lies on.
  struct Case {
    int decimals;
    double value;
    double expected;
  } cases[] = {
      {2, 2.675, 2.68}, {2, 1.015, 1.02}, {2, 1.005, 1.0},   {2, -2.675, -2.68}, {2, 8.345, 8.34},
      {1, 0.7, 0.7},    {2, 4.35, 4.35},  {1, 0.3, 0.3},     {2, 0.1 + 0.2, 0.3}, {2, 1.15 * 3, 3.45},
      {0, 1e20, 1e20},  {6, 1.5e-7, 0.0}, {6, 2.5e-6, 2e-6}, {2, 123456789.125, 123456789.12},
  };
  // Plain equality is the point here: 0.1 + 0.2 is not the double 0.3, yet its rounded value must
  // compare equal to the literal 0.3.
  for (const Case& c : cases) EXPECT_EQ(RoundFloat(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
  // A negative value that rounds away to nothing is a plain zero, never shown as "-0".
  for (const auto& [decimals, value] : {std::pair{0, -0.5}, {2, -0.004}, {-1, -4.0}, {2, -0.0}}) {
    EXPECT_EQ(RoundFloat(decimals, value), 0.0) << decimals << " " << value;
    // Negative zero compares equal to 0.0, so the check above cannot see the sign; this one and
    // the printed text can.
    EXPECT_FALSE(std::signbit(RoundFloat(decimals, value))) << decimals << " " << value;
    EXPECT_EQ(QString::number(RoundFloat(decimals, value)), QStringLiteral("0")) << decimals << " " << value;
  }
  // NaN compares unequal even to itself, so the result is tested with isnan.
  EXPECT_TRUE(std::isnan(RoundFloat(2, std::nan(""))));
}

TEST(VariantHelpers, BlankValuesAndNumericReads) {
  // Null, empty and all-space values are blank. Zero and false are real values and are not.
  EXPECT_TRUE(VarIsBlank(QVariant()));
  EXPECT_TRUE(VarIsBlank(QVariant(QString())));
  EXPECT_TRUE(VarIsBlank(QVariant(QStringLiteral("   "))));
  EXPECT_FALSE(VarIsBlank(QVariant(0)));
  EXPECT_FALSE(VarIsBlank(QVariant(false)));
  EXPECT_FALSE(VarIsBlank(QVariant(QStringLiteral(" x "))));

  // Text that holds no number gives the fallback, 0 or 1 depending on the function. A readable
  // zero is kept, so VarToFloatDef1 of "0" is 0 and not 1.
  EXPECT_EQ(VarToFloatDef0(QStringLiteral("  ")), 0.0);
  EXPECT_EQ(VarToFloatDef0(QStringLiteral("abc")), 0.0);
  EXPECT_EQ(VarToFloatDef0(QStringLiteral(" 12.5 ")), 12.5);
  EXPECT_EQ(VarToFloatDef0(QStringLiteral("12.500000")), 12.5);
  EXPECT_EQ(VarToFloatDef1(QVariant()), 1.0);
  EXPECT_EQ(VarToFloatDef1(QStringLiteral("x")), 1.0);
  EXPECT_EQ(VarToFloatDef1(QStringLiteral("0")), 0.0);

  // An integer read accepts whole values only: "7.000000" gives 7, but 12.5 gives the fallback 0
  // instead of being cut to 12.
  EXPECT_EQ(VarToIntDef0(QStringLiteral("12.5")), 0);
  EXPECT_EQ(VarToIntDef0(QStringLiteral("  ")), 0);
  EXPECT_EQ(VarToIntDef0(QVariant()), 0);
  EXPECT_EQ(VarToIntDef0(QStringLiteral("42")), 42);
  EXPECT_EQ(VarToIntDef0(QStringLiteral("7.000000")), 7);  // a DECIMAL column read as text
  EXPECT_EQ(VarToIntDef0(12.0), 12);
  EXPECT_EQ(VarToIntDef0(12.5), 0);

  // QString treats null and empty as equal, so this passes for either.
  EXPECT_EQ(VarToTrimStr(QVariant()), QString());
  EXPECT_EQ(VarToTrimStr(QStringLiteral("  客户  ")), QStringLiteral("客户"));

  EXPECT_FALSE(VarIsTrue(QVariant()));
  EXPECT_TRUE(VarIsTrue(true));
  EXPECT_FALSE(VarIsTrue(false));
  EXPECT_TRUE(CellIsTrue(QStringLiteral("True")));
  EXPECT_TRUE(CellIsTrue(1));
  EXPECT_FALSE(CellIsTrue(QStringLiteral("0")));
}

TEST(VariantHelpers, BitsAreTakenModulo32AndZeroPadPadsOnTheLeft) {
  EXPECT_TRUE(IsBitSet(1, 0));
  EXPECT_FALSE(IsBitSet(1, 1));
  EXPECT_TRUE(IsBitSet(1 << 5, 5));
  // 37 modulo 32 is 5, so this asks for the same bit as the line above.
  EXPECT_TRUE(IsBitSet(1 << 5, 37));
  // Bit 31 is the sign bit, so the value tested is negative.
  EXPECT_TRUE(IsBitSet(qint32(0x80000000), 31));
  // The second argument is a bit index, not a mask. 1 | 4 | 32 has bits 0, 2 and 5 set, so index 2
  // is found and index 4 (value 16) is not; read as masks, both answers would be reversed.
  EXPECT_TRUE(TagHasBit(1 | 4 | 32, 2));
  EXPECT_FALSE(TagHasBit(1 | 4 | 32, 4));

  EXPECT_EQ(ZeroPad(QStringLiteral("12"), 5), QStringLiteral("00012"));
  // Width 0 gives an empty text, while a text longer than a nonzero width is returned whole and
  // not cut.
  EXPECT_EQ(ZeroPad(QStringLiteral("12"), 0), QString());
  EXPECT_EQ(ZeroPad(QStringLiteral("12345"), 3), QStringLiteral("12345"));
}

TEST(MonthBoundaries, LeapYearsAndShorterMonths) {
  // The afternoon time shows that the results drop the time of day and start at midnight.
  const QDateTime feb10(QDate(2024, 2, 10), QTime(15, 30));
  EXPECT_EQ(MonthLastDay(feb10), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
  EXPECT_EQ(MonthFirstDay(feb10), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
  struct Case {
    // The rows cover a 31st whose previous month is shorter, a January that reaches back into the
    // old year, and the century rule: 2000 is a leap year, 1900 is not.
    QDate in, prevFirst, prevLast, last;
  } cases[] = {
      {QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 3, 31)},
      {QDate(2023, 3, 31), QDate(2023, 2, 1), QDate(2023, 2, 28), QDate(2023, 3, 31)},
      {QDate(2024, 1, 15), QDate(2023, 12, 1), QDate(2023, 12, 31), QDate(2024, 1, 31)},
      {QDate(2000, 2, 29), QDate(2000, 1, 1), QDate(2000, 1, 31), QDate(2000, 2, 29)},
      {QDate(1900, 3, 1), QDate(1900, 2, 1), QDate(1900, 2, 28), QDate(1900, 3, 31)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrevMonthFirstDay(c.in), c.prevFirst) << c.in.toString().toStdString();
    EXPECT_EQ(PrevMonthLastDay(c.in), c.prevLast) << c.in.toString().toStdString();
    EXPECT_EQ(MonthLastDay(c.in), c.last) << c.in.toString().toStdString();
  }
  EXPECT_EQ(PrevMonthLastDay(QDateTime(QDate(2024, 3, 31), QTime(23, 59))),
            QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST(DisplayFormat, DelphiStyleFormats) {
  struct Case {
    // The part after the semicolon serves negative numbers, so ",0.;-0." groups 1234 only when it
    // is positive. The sign is judged after rounding: -0.004 at two decimals shows as "0.00".
    const char* format;
    const char* value;
    const char* expected;
  } cases[] = {
      {",0.00;-,0.00", "1234567.891", "1,234,567.89"},
      {",0.00;-,0.00", "-1234.5", "-1,234.50"},
      {",0.00;-,0.00", "0", "0.00"},
      {",0.00;-,0.00", "0.005", "0.01"},   // half away from zero
      {",0.00;-,0.00", "-0.004", "0.00"},  // rounds to zero: no sign
      {",0.;-,0.", "1234.5", "1,235"},
      {",0.;-0.", "-1234.4", "-1234"},
      {",0.0000;-,0.0000", "3.14159", "3.1416"},
      {"合计: # 行", "12", "合计: 12 行"},
      {"0.##", "2.5", "2.5"},
      {"0.##", "2", "2"},
      {"#,##0.00", "999.999", "1,000.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), TqvDecimal::fromString(QString::fromUtf8(c.value))),
              QString::fromUtf8(c.expected))
        << c.format << " " << c.value;
  // Doubles are shown by the decimal they stand for, so their binary neighbours do not turn a
  // half down; a number that is none (0/0, x/0, beyond the decimal range) gives a text, not a throw.
  struct DoubleCase {
    const char* format;
    double value;
    const char* expected;
  } doubles[] = {
      {",0.00;-,0.00", 1.005, "1.01"},  {",0.00;-,0.00", 2.675, "2.68"}, {",0.00;-,0.00", -2.675, "-2.68"},
      {",0.00;-,0.00", 0.125, "0.13"},  {",0.;-,0.", -0.5, "-1"},         {",0.00;-,0.00", -0.004, "0.00"},
      {",0.00;-,0.00", std::nan(""), ""}, {",0.00;-,0.00", std::numeric_limits<double>::infinity(), ""},
      {",0.00;-,0.00", -std::numeric_limits<double>::infinity(), ""}, {",0.00;-,0.00", 1e40, ""},
  };
  for (const DoubleCase& c : doubles) {
    QString shown;
    // A throw would leave the text empty, which is also what the NaN, infinity and 1e40 rows
    // expect, so only this check tells the two apart.
    EXPECT_NO_THROW(shown = FormatFloat(QString::fromUtf8(c.format), c.value)) << c.value;
    EXPECT_EQ(shown, QString::fromUtf8(c.expected)) << c.format << " " << c.value;
  }
  EXPECT_EQ(DisplayFormatOf(4), QStringLiteral(",0.0000;-,0.0000"));
  // With no decimals the format keeps its bare point.
  EXPECT_EQ(DisplayFormatOf(0), QStringLiteral(",0.;-,0."));
  EXPECT_EQ(DefaultDisplayFormat(), QStringLiteral(",0.00;-,0.00"));
}
