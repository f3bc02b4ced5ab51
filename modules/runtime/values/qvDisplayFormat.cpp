/*
 * Formats numbers by a pattern of up to three sections parted by semicolons: positive, negative
 * and zero. FormatFloat splits the pattern, picks a section by the sign of the rounded value,
 * parses it and renders the magnitude, so a minus comes from the section's own text or is put in
 * front. DisplayFormatOf builds patterns that this same parser reads.
 */
#include "qvDisplayFormat.h"

#include <QStringList>

namespace {
// A semicolon inside quotes does not split. The quotes are kept in the section because parse still
// needs them to tell literal text from digit marks. The result has at least one section, empty for
// an empty format.
QStringList splitSections(const QString& format) {
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      current += c;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
      current += c;
    } else if (c == QLatin1Char(';')) {
      sections << current;
      current.clear();
    } else {
      current += c;
    }
  }
  sections << current;
  return sections;
}

struct Section {
  QString prefix, suffix;
  bool thousands = false;
  int minInt = 0;       // "0" before the point
  int minFrac = 0;      // "0" after the point
  int maxFrac = 0;      // "0" and "#" after the point
  bool hasDigits = false;
};

// For ",0.00" the comma turns on thousands, the first 0 makes minInt 1 and the two after the point
// make minFrac and maxFrac 2. Text before the first digit mark, point or comma becomes the prefix
// and text after the last the suffix.
Section parse(const QString& text) {
  Section s;
  bool seenDigit = false, afterPoint = false;
  QString literal;
  QChar quote;
  for (QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else literal += c;
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
      continue;
    }
    if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      if (!seenDigit) s.prefix = literal;
      // Literal text between two digit marks is dropped here.
      literal.clear();
      seenDigit = true;
      s.hasDigits = true;
      if (afterPoint) {
        ++s.maxFrac;
        // A 0 also makes the # places before it mandatory: "0.#0" gives minFrac 2.
        if (c == QLatin1Char('0')) s.minFrac = s.maxFrac;
      } else if (c == QLatin1Char('0')) {
        ++s.minInt;
      }
    } else if (c == QLatin1Char('.')) {
      if (!seenDigit) s.prefix = literal, literal.clear();
      seenDigit = true;
      afterPoint = true;
    } else if (c == QLatin1Char(',')) {
      if (!seenDigit) s.prefix = literal, literal.clear();
      seenDigit = true;
      s.thousands = true;
    } else {
      literal += c;
    }
  }
  // Without any number mark the whole text is the prefix, which render returns as it stands.
  if (seenDigit) s.suffix = literal;
  else s.prefix = literal;
  return s;
}

QString groupThousands(const QString& digits) {
  QString out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    // Counts from the right: with 7 digits commas go in before positions 1 and 4, so 1234567
    // becomes 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += digits[i];
  }
  return out;
}

QString render(const Section& s, const TqvDecimal& magnitude) {
  if (!s.hasDigits) return s.prefix;
  const int decimals = qMin(s.maxFrac, TqvDecimal::Scale);
  const QString plain = magnitude.rounded(decimals).toString(decimals);
  QString intPart = plain.section(QLatin1Char('.'), 0, 0);
  QString frac = decimals > 0 ? plain.section(QLatin1Char('.'), 1, 1) : QString();
  while (frac.size() > s.minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  // With no 0 before the point a lone zero is left out, so 0.5 under "#.##" shows as .5.
  if (intPart == QLatin1String("0") && s.minInt == 0) intPart.clear();
  while (intPart.size() < s.minInt) intPart.prepend(QLatin1Char('0'));
  // Grouping follows the padding, so filled-in zeros are grouped as well: 5 under "0,000" gives
  // 0,005.
  if (s.thousands) intPart = groupThousands(intPart);
  QString number = intPart;
  if (!frac.isEmpty()) number += QLatin1Char('.') + frac;
  return s.prefix + number + s.suffix;
}
}  // namespace

QString FormatFloat(const QString& format, const TqvDecimal& value) {
  if (format.isEmpty()) return value.toShortString();
  const QStringList sections = splitSections(format);
  const Section first = parse(sections.value(0));
  const int decimals = qMin(first.maxFrac, TqvDecimal::Scale);
  // The section is chosen by the rounded value, so -0.004 at two decimals counts as zero and shows
  // no minus.
  const TqvDecimal rounded = value.rounded(decimals);
  if (rounded.isZero() && sections.size() >= 3 && !sections[2].isEmpty()) return render(parse(sections[2]), {});
  if (rounded.isNegative()) {
    // The negative section gets the magnitude and must bring its own sign: -1234.5 under "-,0.00"
    // gives -1,234.50. When it is absent or empty, the first section is used with a minus in
    // front.
    if (sections.size() >= 2 && !sections[1].isEmpty()) return render(parse(sections[1]), value.abs());
    return QLatin1Char('-') + render(first, value.abs());
  }
  return render(first, value.abs());
}

QString FormatFloat(const QString& format, double value) {
  // A quotient by zero or a value beyond the decimal range is no amount: it shows as blank.
  bool ok = false;
  const TqvDecimal d = TqvDecimal::fromVariant(QVariant(value), &ok);
  return ok ? FormatFloat(format, d) : QString();
}

// 2 gives ",0.00;-,0.00". 0 or less gives ",0.;-,0.", whose bare point does not show, as render
// writes one only before decimals.
QString DisplayFormatOf(int decimals) {
  const QString zeros(qMax(0, decimals), QLatin1Char('0'));
  return QStringLiteral(",0.") + zeros + QStringLiteral(";-,0.") + zeros;
}

QString DefaultDisplayFormat() { return DisplayFormatOf(2); }
