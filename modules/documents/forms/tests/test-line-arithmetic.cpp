// The line arithmetic of the numbered document, without a window: every typed column's rule on a
// table of lines, with the cells each rule writes (and only those) and the typed value's fate.
#include "qvLineArithmetic.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>

namespace {
using C = TqvLineCell;

// Goes through text rather than a double, so values such as 1.111 enter the rules as exact
// decimals.
QVariant d(const char* text) { return QVariant::fromValue(TqvDecimal::fromString(QString::fromLatin1(text))); }

// "~" marks a cell written as null or invalid. That keeps it apart from a cell that was not
// written at all, which is simply missing from the map.
QString show(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("~");
  if (v.userType() == qMetaTypeId<TqvDecimal>()) return v.value<TqvDecimal>().toShortString();
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  return v.toString();
}

// Keyed by cell, so the order of the writes is not compared, and if a rule writes a cell twice the
// last value counts.
QMap<C, QString> written(const TqvLineOutcome& out) {
  QMap<C, QString> cells;
  for (const auto& [cell, value] : out.writes) cells[cell] = show(value);
  return cells;
}

// The trailing members have defaults, so a table row may stop after its expected cells: the typed
// value is then kept, the settings are the default ones and the line has a product.
struct Case {
  const char* name;
  C column;
  QVariant typed;
  // The line's other cells as they stand before typing; a cell left out is blank, as in the rows
  // named "no price" or "without quantity".
  TqvLineValues line;
  // The complete set of writes: a missing cell fails the case just as an extra one does.
  QMap<C, QString> expected;
  // What becomes of the typed value itself. It is reported here and not as a write, so no table
  // row lists its own typed column among the expected cells.
  TqvTypedFate fate = TqvTypedFate::Kept;
  TqvLineSettings settings = {};
  bool hasProduct = true;
};

// Makes a typed quantity write the total and tax as well: 3 at a tax price of 1.111 gives 3.333,
// and less the discounted amount of 3 leaves 0.333.
TqvLineSettings taxed() {
  TqvLineSettings s;
  s.priceIncludeTax = true;
  s.priceDecimals = 3;
  return s;
}
// The rate is a percentage: with 90, a price of 4 on a line whose own rate is blank becomes a
// discounted 3.6, and 7.2 for a quantity of 2.
TqvLineSettings formRate(const char* rate) {
  TqvLineSettings s;
  s.formDiscountRate = TqvDecimal::fromString(QString::fromLatin1(rate));
  return s;
}
// 1 hands the product of the dimensions to the quantity, 2 hands it to the price and 0 hands it to
// neither.
TqvLineSettings dimensions(int whl) {
  TqvLineSettings s;
  s.widthHeightLength = whl;
  return s;
}
}  // namespace

TEST(LineArithmetic, EachTypedColumnWritesItsCellsAndNothingElse) {
  // Some rows traced. Amount 10 over quantity 3 is stored as price 3.33, but the discounted price
  // takes half of the unrounded quotient: 1.6667, so 1.67. Total 22.6 over quantity 2 is a tax
  // price of 11.3; divided by 1.13 that is 10, and at rate 100 the price is 10 too. With a blank
  // rate the way back from the discounted price to the price is closed, so an existing price stays
  // and the amount is computed from it: 2 times 7 is 14.
  const Case cases[] = {
      {"amount with quantity 4 and no price derives the price", C::A, d("10"), {{C::N, d("4")}, {C::D, d("100")}},
       {{C::P, "2.5"}, {C::DA, "10"}, {C::DP, "2.5"}}},
      {"amount with price 2.5 and no quantity derives the quantity", C::A, d("10"), {{C::P, d("2.5")}, {C::D, d("80")}},
       {{C::N, "4"}, {C::DP, "2"}, {C::DA, "8"}}},
      {"amount divides the unrounded quotient into the discounted price", C::A, d("10"), {{C::N, d("3")}, {C::D, d("50")}},
       {{C::P, "3.33"}, {C::DA, "5"}, {C::DP, "1.67"}}},
      {"amount without quantity or price is emptied", C::A, d("10"), {},
       {{C::P, "~"}, {C::DA, "~"}, {C::DP, "~"}, {C::TP, "~"}, {C::TA, "~"}, {C::TX, "~"}}, TqvTypedFate::Emptied},
      {"quantity times price, discounted", C::N, d("3"), {{C::P, d("2.5")}, {C::D, d("90")}},
       {{C::A, "7.5"}, {C::DA, "6.75"}}},
      {"quantity without price nulls the amounts", C::N, d("3"), {{C::A, d("1")}},
       {{C::A, "~"}, {C::DA, "~"}, {C::TA, "~"}, {C::TX, "~"}}},
      {"quantity with tax keeps the tax price and leaves total and tax unrounded", C::N, d("3"),
       {{C::P, d("1")}, {C::D, d("100")}, {C::TP, d("1.111")}},
       {{C::A, "3"}, {C::DA, "3"}, {C::TA, "3.333"}, {C::TX, "0.333"}}, TqvTypedFate::Kept, taxed()},
      {"price with a blank rate defaults it to 100", C::P, d("4"), {{C::N, d("2")}},
       {{C::D, "100"}, {C::A, "8"}, {C::DP, "4"}, {C::DA, "8"}}},
      {"price with a blank rate takes the document's rate", C::P, d("4"), {{C::N, d("2")}},
       {{C::D, "90"}, {C::A, "8"}, {C::DP, "3.6"}, {C::DA, "7.2"}}, TqvTypedFate::Kept, formRate("90")},
      {"price without quantity leaves a blank rate blank", C::P, d("4"), {},
       {{C::A, "~"}, {C::DP, "0"}, {C::DA, "~"}}},
      {"price cleared nulls what follows from it", C::P, QVariant(), {{C::N, d("2")}},
       {{C::A, "~"}, {C::DP, "~"}, {C::DA, "~"}, {C::TP, "~"}, {C::TA, "~"}, {C::TX, "~"}}},
      {"price with tax runs the tax step", C::P, d("10"), {{C::N, d("2")}, {C::D, d("100")}, {C::T, d("13")}},
       {{C::A, "20"}, {C::DP, "10"}, {C::DA, "20"}, {C::TP, "11.3"}, {C::TA, "22.6"}, {C::TX, "2.6"}},
       TqvTypedFate::Kept, taxed()},
      {"a cleared discount rate counts 0", C::D, QVariant(), {{C::P, d("5")}, {C::N, d("2")}},
       {{C::DP, "0"}, {C::DA, "0"}}, TqvTypedFate::Replaced},
      {"discount rate without price nulls", C::D, d("50"), {{C::N, d("2")}},
       {{C::DP, "~"}, {C::DA, "~"}, {C::TX, "~"}, {C::TA, "~"}}},
      {"discounted price gives the rate to 2 decimals", C::DP, d("2"), {{C::P, d("3")}, {C::N, d("4")}},
       {{C::D, "66.67"}, {C::DA, "8"}}},
      {"discounted price without price takes the document's rate", C::DP, d("2"), {{C::N, d("4")}},
       {{C::D, "90"}, {C::DA, "~"}, {C::TX, "~"}, {C::TA, "~"}}, TqvTypedFate::Emptied, formRate("90")},
      {"discounted amount gives rate and price", C::DA, d("45"), {{C::A, d("50")}, {C::N, d("10")}},
       {{C::D, "90"}, {C::DP, "4.5"}}},
      {"discounted amount without amount is emptied", C::DA, d("45"), {{C::N, d("10")}},
       {{C::D, "~"}, {C::DP, "~"}, {C::TP, "~"}, {C::TA, "~"}, {C::TX, "~"}}, TqvTypedFate::Emptied},
      {"a cleared tax rate counts 0", C::T, QVariant(), {{C::DP, d("2")}, {C::N, d("3")}, {C::DA, d("6")}},
       {{C::TP, "2"}, {C::TA, "6"}, {C::TX, "0"}}, TqvTypedFate::Replaced, taxed()},
      {"tax price derives back to the price", C::TP, d("11.3"),
       {{C::T, d("13")}, {C::D, d("100")}, {C::N, d("2")}},
       {{C::DP, "10"}, {C::P, "10"}, {C::DA, "20"}, {C::A, "20"}, {C::TA, "22.6"}, {C::TX, "2.6"}}},
      {"tax price with no rate leaves the price as it was", C::TP, d("11.3"),
       {{C::T, d("13")}, {C::P, d("7")}, {C::N, d("2")}},
       {{C::DP, "10"}, {C::DA, "20"}, {C::A, "14"}, {C::TA, "22.6"}, {C::TX, "2.6"}}},
      {"total 0 empties and nulls", C::TA, d("0"), {{C::N, d("2")}},
       {{C::P, "~"}, {C::A, "~"}, {C::D, "~"}, {C::DP, "~"}, {C::TP, "~"}, {C::TX, "~"}}, TqvTypedFate::Emptied},
      {"total blank empties and nulls", C::TA, QVariant(), {{C::N, d("2")}},
       {{C::P, "~"}, {C::A, "~"}, {C::D, "~"}, {C::DP, "~"}, {C::TP, "~"}, {C::TX, "~"}}, TqvTypedFate::Emptied},
      {"total without quantity empties and nulls", C::TA, d("20"), {},
       {{C::P, "~"}, {C::A, "~"}, {C::D, "~"}, {C::DP, "~"}, {C::TP, "~"}, {C::TX, "~"}}, TqvTypedFate::Emptied},
      {"total derives every price", C::TA, d("22.6"), {{C::N, d("2")}, {C::T, d("13")}, {C::D, d("100")}},
       {{C::TP, "11.3"}, {C::DP, "10"}, {C::P, "10"}, {C::DA, "20"}, {C::A, "20"}, {C::TX, "2.6"}}},
      {"total with no rate leaves the price as it was", C::TA, d("20"), {{C::N, d("2")}, {C::P, d("4")}},
       {{C::TP, "10"}, {C::DP, "10"}, {C::DA, "20"}, {C::A, "8"}, {C::TX, "0"}}},
      {"width and height give an area", C::H, d("3"), {{C::W, d("2")}}, {{C::S, "6"}}},
      {"a single dimension gives 0", C::W, d("2"), {}, {{C::S, "0"}}},
      {"three dimensions give a volume and become the quantity", C::L, d("4"), {{C::W, d("2")}, {C::H, d("3")}},
       {{C::S, "24"}, {C::N, "24"}}, TqvTypedFate::Kept, dimensions(1)},
      {"the area becomes the price", C::S, d("6"), {}, {{C::P, "6"}}, TqvTypedFate::Kept, dimensions(2)},
      {"the area alone changes nothing", C::S, d("6"), {}, {}},
      {"production date plus shelf life", C::KFDate, QStringLiteral("2026-01-01"), {{C::KFPeriod, 30}},
       {{C::PeriodDate, "2026-01-31"}}},
      {"production date cleared", C::KFDate, QString(), {{C::KFPeriod, 30}}, {{C::PeriodDate, "~"}}},
      {"shelf life on a production date", C::KFPeriod, 10, {{C::KFDate, QDate(2026, 2, 25)}},
       {{C::PeriodDate, "2026-03-07"}}},
      {"shelf life cleared copies the production date", C::KFPeriod, QVariant(), {{C::KFDate, QDate(2026, 2, 25)}},
       {{C::PeriodDate, "2026-02-25"}}},
      {"shelf life without production date", C::KFPeriod, 10, {}, {{C::PeriodDate, "~"}}},
  };
  for (const Case& c : cases) {
    // Each case passes its whole line and settings in, so cases don't depend on one another and
    // can be added or reordered freely.
    const TqvLineOutcome out = LineValueTyped(c.column, c.typed, c.line, c.hasProduct, c.settings);
    EXPECT_EQ(written(out), c.expected) << c.name;
    // The fates are compared as int so that a failure prints readable numbers.
    EXPECT_EQ(int(out.fate), int(c.fate)) << c.name;
  }
}

TEST(LineArithmetic, ATypedValueOnALineWithoutProductIsDroppedAndChangesNothing) {
  // Quantity and price are both filled, so the lack of writes below comes from the missing product
  // and not from a line too empty to calculate.
  const TqvLineValues line{{C::N, d("2")}, {C::P, d("3")}};
  for (C column : {C::A, C::N, C::P, C::DP, C::DA, C::TP, C::TA, C::W, C::S, C::KFDate}) {
    // Setting 1 is the one under which dimensions hand a value on to the quantity, so the check
    // that nothing follows has something to catch.
    const TqvLineOutcome out = LineValueTyped(column, d("5"), line, false, dimensions(1));
    EXPECT_TRUE(out.writes.isEmpty()) << int(column);
    EXPECT_FALSE(out.follow.has_value()) << int(column);
    EXPECT_EQ(int(out.fate), int(TqvTypedFate::Emptied)) << int(column);
  }
  // The two rates become null instead of empty.
  for (C column : {C::D, C::T})
    EXPECT_EQ(int(LineValueTyped(column, d("5"), line, false, {}).fate), int(TqvTypedFate::Null));
}

TEST(LineArithmetic, DimensionsHandTheirProductToTheQuantityOrPriceRule) {
  const TqvLineValues line{{C::W, d("2")}};
  // A rule doesn't run the next one itself. It names the column in follow and the value in
  // followValue, and the caller has to go on from there; the volume row in the table above
  // accordingly writes the quantity but none of the amounts.
  const TqvLineOutcome quantity = LineValueTyped(C::H, d("3"), line, true, dimensions(1));
  // Must be an ASSERT: dereferencing an empty optional below would be undefined behaviour.
  ASSERT_TRUE(quantity.follow.has_value());
  EXPECT_EQ(int(*quantity.follow), int(C::N));
  // Width 2 from the line times the typed height 3.
  EXPECT_EQ(show(quantity.followValue), QStringLiteral("6"));
  const TqvLineOutcome price = LineValueTyped(C::H, d("3"), line, true, dimensions(2));
  ASSERT_TRUE(price.follow.has_value());
  EXPECT_EQ(int(*price.follow), int(C::P));
  // The same typed height under setting 0 leaves no further rule to run.
  EXPECT_FALSE(LineValueTyped(C::H, d("3"), line, true, dimensions(0)).follow.has_value());
}
