/*
 * Recalculates the dependent cells of a document line after one cell was typed. LineValueTyped
 * picks a handler by column, and the handler works on a Line holding its own copy of the cells.
 * Writes go to that copy and to the outcome together, so later steps read what earlier ones
 * stored, rounding included, and the order of the steps matters. The typed value travels beside
 * the cells, and a handler that needs it there stores it in the copy first.
 */
#include "qvLineArithmetic.h"

#include "values/qvVariantHelpers.h"

#include <QDate>
#include <QDateTime>

// Text is read from its first ten characters, so a time after the date is ignored; month and day
// need two digits.
QDate LineDate(const QVariant& value) {
  if (VarIsBlank(value)) return {};
  if (value.typeId() == QMetaType::QDate) return value.toDate();
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
  const QString text = VarToTrimStr(value);
  QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  return d;
}

namespace {
using C = TqvLineCell;

// Holds the cells by value but the settings and the outcome by reference, so both must outlive it.
class Line {
public:
  Line(const TqvLineValues& values, const TqvLineSettings& s, TqvLineOutcome& out) : v(values), s(s), out(out) {}

  TqvLineValues v;
  const TqvLineSettings& s;
  TqvLineOutcome& out;

  // Blank and unreadable values count as 0, so nonZero() is false for them and can guard a
  // division.
  static TqvDecimal dec(const QVariant& value) {
    if (VarIsBlank(value)) return {};
    bool ok = false;
    const TqvDecimal d = TqvDecimal::fromVariant(value, &ok);
    return ok ? d : TqvDecimal();
  }
  static bool nonZero(const QVariant& value) { return !VarIsBlank(value) && !dec(value).isZero(); }

  TqvDecimal operator[](C c) const { return dec(v.value(c)); }
  bool nz(C c) const { return nonZero(v.value(c)); }
  bool blank(C c) const { return VarIsBlank(v.value(c)); }

  void set(C c, const TqvDecimal& d) { put(c, QVariant::fromValue(d)); }
  void null(std::initializer_list<C> cells) {
    for (C c : cells) put(c, QVariant());
  }
  // Updates the copy and records the write for the caller. Assigning to v directly changes the
  // copy alone, which the handlers do for the cell being typed.
  void put(C c, const QVariant& value) {
    v[c] = value;
    out.writes.append({c, value});
  }

  TqvDecimal rP(const TqvDecimal& x) const { return x.rounded(s.priceDecimals); }
  TqvDecimal rQ(const TqvDecimal& x) const { return x.rounded(s.numberDecimals); }
  TqvDecimal rA(const TqvDecimal& x) const { return x.rounded(s.amountDecimals); }
  static TqvDecimal r2(const TqvDecimal& x) { return x.rounded(2); }

  // The tax factor: a rate of 13 gives 1.13, a blank or zero rate gives 1.
  TqvDecimal k() const { return nz(C::T) ? TqvDecimal(1) + (*this)[C::T] / TqvDecimal(100) : TqvDecimal(1); }

  // Needs DP, DA and N up to date. With DP 9, N 3, DA 27 and T 13 it gives TP 10.17, TA 30.51 and
  // TX 3.51.
  void taxStep() {
    if (!s.priceIncludeTax) return;
    set(C::TP, rP((*this)[C::DP] * k()));
    set(C::TA, rA((*this)[C::N] * (*this)[C::TP]));
    set(C::TX, rA((*this)[C::TA] - (*this)[C::DA]));
  }
};

const TqvDecimal kHundred(100);

// Derives the price when there is a quantity, otherwise the quantity when there is a price; with
// neither, the typed amount is emptied too.
void amountTyped(Line& l, const QVariant& typed) {
  const auto nullAll = [&] {
    l.out.fate = TqvTypedFate::Emptied;
    l.null({C::P, C::DA, C::DP, C::TP, C::TA, C::TX});
  };
  if (VarIsBlank(typed)) return nullAll();
  const TqvDecimal a = Line::dec(typed);
  const TqvDecimal d = l[C::D];
  if (l.nz(C::N)) {
    const TqvDecimal n = l[C::N];
    l.set(C::P, l.rP(a / n));
    l.set(C::DA, l.rA(a * d / kHundred));
    // Starts from the unrounded quotient: A 100, N 3 and D 95 at two decimals give 31.67, while
    // the rounded price 33.33 would give 31.66.
    l.set(C::DP, l.rP(a / n * d / kHundred));
    l.taxStep();
  } else if (l.nz(C::P)) {
    const TqvDecimal p = l[C::P];
    l.set(C::N, l.rQ(a / p));
    l.set(C::DP, l.rP(p * d / kHundred));
    l.set(C::DA, l.rA(a * d / kHundred));
    l.taxStep();
  } else {
    nullAll();
  }
}

// Without a price the amounts are cleared, but DP and TP stay because they do not depend on the
// quantity. A typed 0 is not blank and gives amounts of 0.
void quantityTyped(Line& l, const QVariant& typed) {
  if (VarIsBlank(typed) || !l.nz(C::P)) return l.null({C::A, C::DA, C::TA, C::TX});
  const TqvDecimal n = Line::dec(typed);
  const TqvDecimal p = l[C::P];
  l.set(C::A, l.rA(p * n));
  l.set(C::DA, l.rA(p * n * l[C::D] / kHundred));
  if (l.s.priceIncludeTax) {
    // Unrounded, and the tax-inclusive price is taken as it stands.
    l.set(C::TA, l[C::TP] * n);
    l.set(C::TX, l[C::TA] - l[C::DA]);
  }
}

void priceTyped(Line& l, const QVariant& typed) {
  if (VarIsBlank(typed)) return l.null({C::A, C::DP, C::DA, C::TP, C::TA, C::TX});
  const TqvDecimal p = Line::dec(typed);
  if (l.nz(C::N)) {
    // Fills a blank rate before it is read below: P 20, N 3 and a document rate of 90 give A 60,
    // DP 18 and DA 54. A rate of 0 already in the cell is not blank and stays.
    if (l.blank(C::D)) l.set(C::D, l.s.formDiscountRate.isZero() ? kHundred : l.s.formDiscountRate);
    const TqvDecimal n = l[C::N];
    const TqvDecimal d = l[C::D];
    l.set(C::A, l.rA(n * p));
    l.set(C::DP, l.rP(p * d / kHundred));
    l.set(C::DA, l.rA(n * p * d / kHundred));
    l.taxStep();
  } else {
    // Without a quantity the unit prices can still be worked out, the amounts cannot.
    l.null({C::A});
    l.set(C::DP, l.rP(p * l[C::D] / kHundred));
    l.null({C::DA});
    if (l.s.priceIncludeTax) {
      l.set(C::TP, l.rP(l[C::DP] * l.k()));
      l.null({C::TA, C::TX});
    }
  }
}

void discountRateTyped(Line& l, const QVariant& typed) {
  TqvDecimal d = Line::dec(typed);
  if (VarIsBlank(typed)) {
    l.out.fate = TqvTypedFate::Replaced;
    l.out.typed = QVariant::fromValue(TqvDecimal(0));
    d = TqvDecimal(0);
  }
  // The copy needs the rate for reading; the caller gets it through the fate and `typed`, not as a
  // write.
  l.v[C::D] = QVariant::fromValue(d);
  if (!l.nz(C::P)) return l.null({C::DP, C::DA, C::TX, C::TA});
  const TqvDecimal p = l[C::P];
  l.set(C::DP, l.rP(p * d / kHundred));
  if (l.nz(C::N)) l.set(C::DA, l.rA(p * d / kHundred * l[C::N]));
  else l.null({C::DA});
  l.taxStep();
}

void discountPriceTyped(Line& l, const QVariant& typed) {
  if (VarIsBlank(typed)) {
    l.out.fate = TqvTypedFate::Emptied;
    return l.null({C::D, C::DA, C::TX, C::TA});
  }
  // With no price to compare against, the rate falls back to the document's own and the typed
  // price is emptied.
  if (!l.nz(C::P)) {
    l.out.fate = TqvTypedFate::Emptied;
    l.set(C::D, l.s.formDiscountRate);
    return l.null({C::DA, C::TX, C::TA});
  }
  const TqvDecimal dp = Line::dec(typed);
  l.v[C::DP] = QVariant::fromValue(dp);
  // The rate has two decimals whatever the settings say. DA below uses the typed price instead of
  // this rate: P 30, DP 20 and N 300 give D 66.67 but DA 6000.00, not 6000.30.
  l.set(C::D, Line::r2(dp / l[C::P] * kHundred));
  if (l.nz(C::N)) l.set(C::DA, l.rA(l[C::N] * dp));
  else l.null({C::DA});
  if (l.s.priceIncludeTax) {
    l.set(C::TP, l.rP(dp * l.k()));
    l.set(C::TA, l.rA(l[C::N] * l[C::TP]));
    l.set(C::TX, l.rA(l[C::TA] - l[C::DA]));
  }
}

// The rate comes from DA over A, so a blank or zero A empties the typed value. DA 80 with A 120
// and N 4 gives D 66.67 and DP 20.
void discountAmountTyped(Line& l, const QVariant& typed) {
  if (VarIsBlank(typed) || !l.nz(C::A)) {
    l.out.fate = TqvTypedFate::Emptied;
    return l.null({C::D, C::DP, C::TP, C::TA, C::TX});
  }
  const TqvDecimal da = Line::dec(typed);
  l.v[C::DA] = QVariant::fromValue(da);
  l.set(C::D, Line::r2(da / l[C::A] * kHundred));
  if (l.nz(C::N)) l.set(C::DP, l.rP(da / l[C::N]));
  else l.null({C::DP});
  if (l.s.priceIncludeTax) {
    l.set(C::TP, l.rP(l[C::DP] * l.k()));
    l.set(C::TA, l.rA(l[C::N] * l[C::TP]));
    l.set(C::TX, l.rA(l[C::TA] - da));
  }
}

void taxRateTyped(Line& l, const QVariant& typed) {
  TqvDecimal t = Line::dec(typed);
  if (VarIsBlank(typed)) {
    l.out.fate = TqvTypedFate::Replaced;
    l.out.typed = QVariant::fromValue(TqvDecimal(0));
    t = TqvDecimal(0);
  }
  // Comes after the blank rate was replaced, so that happens with tax switched off as well.
  if (!l.s.priceIncludeTax) return;
  // Uses t directly because k() reads T from the copy, where the typed rate was not stored.
  l.set(C::TP, l.rP(l[C::DP] * (TqvDecimal(1) + t / kHundred)));
  if (l.nz(C::N)) {
    l.set(C::TA, l.rA(l[C::TP] * l[C::N]));
    l.set(C::TX, l.rA(l[C::TA] - l[C::DA]));
  } else {
    l.null({C::TA, C::TX});
  }
}

// The price is the discounted price divided back by the rate; with no rate it cannot be derived
// and stays as it was.
void derivePrice(Line& l) {
  // DP 45 at a rate of 90 gives P 50.
  if (l.nz(C::D)) l.set(C::P, l.rP(l[C::DP] / l[C::D] * kHundred));
}

// Works backwards from TP to DP to P, then forward to the amounts. TP 11.30 with T 13, D 80 and N
// 2 gives DP 10, P 12.50, DA 20, A 25, TA 22.60 and TX 2.60.
void taxPriceTyped(Line& l, const QVariant& typed) {
  if (VarIsBlank(typed)) {
    l.out.fate = TqvTypedFate::Emptied;
    return l.null({C::DA, C::TX, C::TA});
  }
  const TqvDecimal tp = Line::dec(typed);
  l.set(C::DP, l.rP(tp / l.k()));
  derivePrice(l);
  if (l.nz(C::N)) {
    const TqvDecimal n = l[C::N];
    l.set(C::DA, l.rA(n * l[C::DP]));
    l.set(C::A, l.rA(n * l[C::P]));
    l.set(C::TA, l.rA(tp * n));
    l.set(C::TX, l.rA(l[C::TA] - l[C::DA]));
  } else {
    l.null({C::DA, C::TX, C::TA});
  }
}

// A typed 0 is treated like a blank. TA 100 with N 3 and T 13 gives TP 33.33, DP 29.50 and DA
// 88.50; TX is taken from the typed total as 11.50, so DA and TX still add up to 100.
void totalTyped(Line& l, const QVariant& typed) {
  if (!Line::nonZero(typed) || !l.nz(C::N)) {
    l.out.fate = TqvTypedFate::Emptied;
    return l.null({C::P, C::A, C::D, C::DP, C::TP, C::TX});
  }
  const TqvDecimal ta = Line::dec(typed);
  const TqvDecimal n = l[C::N];
  l.set(C::TP, l.rP(ta / n));
  l.set(C::DP, l.rP(l[C::TP] / l.k()));
  derivePrice(l);
  l.set(C::DA, l.rA(n * l[C::DP]));
  l.set(C::A, l.rA(n * l[C::P]));
  l.set(C::TX, l.rA(ta - l[C::DA]));
}

// Stores the value in N or P and names that column as the next to run; for other settings `follow`
// stays empty.
void followWith(Line& l, const QVariant& v) {
  if (l.s.widthHeightLength == 1) {
    l.put(C::N, v);
    l.out.follow = C::N;
  } else if (l.s.widthHeightLength == 2) {
    l.put(C::P, v);
    l.out.follow = C::P;
  } else {
    return;
  }
  l.out.followValue = v;
}

// At least two dimensions must be filled, a missing third counting as 1: W 2 and H 3 give 6, W 2
// alone gives 0. That 0 is passed on to N or P as well.
void dimensionTyped(Line& l, C column, const QVariant& typed) {
  l.v[column] = typed;
  int given = 0;
  TqvDecimal product(1);
  for (C c : {C::W, C::H, C::L}) {
    const QVariant value = l.v.value(c);
    if (!VarToTrimStr(value).isEmpty()) ++given;
    product *= VarIsBlank(value) ? TqvDecimal(1) : Line::dec(value);
  }
  const TqvDecimal s = given >= 2 ? product : TqvDecimal(0);
  l.set(C::S, s);
  followWith(l, QVariant::fromValue(s));
}

// Adds the KFPeriod cell in days: the 1st plus 14 gives the 15th. A blank or unreadable date
// clears PeriodDate.
void productionDateTyped(Line& l, const QVariant& typed) {
  const QDate made = LineDate(typed);
  if (VarIsBlank(typed) || !made.isValid()) return l.put(C::PeriodDate, QVariant());
  l.put(C::PeriodDate, made.addDays(VarToIntDef0(l.v.value(C::KFPeriod))));
}

void shelfLifeTyped(Line& l, const QVariant& typed) {
  const QDate made = LineDate(l.v.value(C::KFDate));
  // A blank period yields the KFDate day itself, not an empty cell.
  if (VarIsBlank(typed)) return l.put(C::PeriodDate, made.isValid() ? QVariant(made) : QVariant());
  if (!made.isValid()) return l.put(C::PeriodDate, QVariant());
  l.put(C::PeriodDate, made.addDays(VarToIntDef0(typed)));
}
}  // namespace

TqvLineOutcome LineValueTyped(TqvLineCell column, const QVariant& typed, const TqvLineValues& line, bool hasProduct,
                              const TqvLineSettings& settings) {
  TqvLineOutcome out;
  // Returns with no writes; the column decides just whether the typed cell becomes null or an
  // empty text.
  if (!hasProduct) {
    // An edit on an empty line is dropped.
    out.fate = column == C::D || column == C::T ? TqvTypedFate::Null : TqvTypedFate::Emptied;
    return out;
  }
  Line l(line, settings, out);
  switch (column) {
    case C::A: amountTyped(l, typed); break;
    case C::N: quantityTyped(l, typed); break;
    case C::P: priceTyped(l, typed); break;
    case C::D: discountRateTyped(l, typed); break;
    case C::DP: discountPriceTyped(l, typed); break;
    case C::DA: discountAmountTyped(l, typed); break;
    case C::T: taxRateTyped(l, typed); break;
    case C::TP: taxPriceTyped(l, typed); break;
    case C::TA: totalTyped(l, typed); break;
    case C::W: case C::H: case C::L: dimensionTyped(l, column, typed); break;
    // A typed S is passed on as it is, and W, H and L are left alone.
    case C::S:
      followWith(l, typed);
      break;
    case C::KFDate: productionDateTyped(l, typed); break;
    case C::KFPeriod: shelfLifeTyped(l, typed); break;
    // Kept as typed; a later edit of KFDate or KFPeriod overwrites it.
    case C::PeriodDate: break;
    case C::TX: break;  // the tax amount follows from the others; it is never typed
  }
  return out;
}
