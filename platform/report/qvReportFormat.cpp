/*
 * Turns cell values into the text a report shows. qvFormatValue is the way in: it settles nulls
 * and check marks first, then dates, and passes what converts to a decimal on to qvFormatDecimal
 * when the format is a number pattern. There the rounded value picks a section of the format,
 * formatSection keeps the text around the digit pattern, and formatDigits lays out the digits in
 * between. No state is kept between calls.
 */
#include "qvReportFormat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

// One character outside the set rules a format out, and at least one 0 or # must be there:
// "#,##0.00;(0.00)" passes, "yyyy-MM-dd" and "--" do not.
bool qvIsNumberFormat(const QString& format) {
  if (format.isEmpty()) return false;
  for (QChar ch : format)
    if (ch != '#' && ch != '0' && ch != ',' && ch != '.' && ch != ';' && ch != '-' && ch != ' ' && ch != '(' &&
        ch != ')')
      return false;
  return format.contains('0') || format.contains('#');
}

namespace {

QString formatDigits(const TqvDecimal& magnitude, const QString& pattern);

// Where the digit pattern ("#,##0.00") stands in a format section; first is -1 when it has none.
void digitPatternSpan(const QString& section, int& first, int& last) {
  // For "(#,##0.00)" the span is 1 to 8; whatever stands between the two ends counts as pattern.
  static const QString digits = QStringLiteral("#0,.");
  first = last = -1;
  for (int i = 0; i < section.size(); ++i)
    if (digits.contains(section[i])) {
      if (first < 0) first = i;
      last = i;
    }
}

// Text around the digit pattern ("(0.00)", "0.00元") is kept as it stands.
QString formatSection(const TqvDecimal& magnitude, const QString& section) {
  int first = -1, last = -1;
  digitPatternSpan(section, first, last);
  // A section without digits is its own text, so "0.00;-0.00;-" shows a zero as "-".
  if (first < 0) return section;
  return section.left(first) + formatDigits(magnitude, section.mid(first, last - first + 1)) + section.mid(last + 1);
}

QString formatDigits(const TqvDecimal& magnitude, const QString& pattern) {
  const int dot = pattern.indexOf('.');
  const QString intPart = dot < 0 ? pattern : pattern.left(dot);
  const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
  const bool grouping = intPart.contains(',');
  const int minInt = int(intPart.count('0'));
  const int minFrac = int(fracPart.count('0'));
  int maxFrac = int(fracPart.count('0') + fracPart.count('#'));
  if (maxFrac > TqvDecimal::Scale) maxFrac = TqvDecimal::Scale;

  QString text = magnitude.rounded(maxFrac).toString(maxFrac);
  QString whole = text, frac;
  if (const int d = text.indexOf('.'); d >= 0) {
    whole = text.left(d);
    frac = text.mid(d + 1);
  }
  while (frac.size() > minFrac && frac.endsWith('0')) frac.chop(1);
  // Without a required integer digit a lone 0 goes: 0.5 by "#.##" is ".5", and zero by "#" is
  // empty.
  if (whole == QLatin1String("0") && minInt == 0) whole.clear();
  while (whole.size() < minInt) whole.prepend('0');
  if (grouping && whole.size() > 3) {
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
      // A comma goes in where a multiple of three digits is left, as in 1,234,567.
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
      grouped += whole[i];
    }
    whole = grouped;
  }
  return frac.isEmpty() ? whole : whole + '.' + frac;
}

// Decimal places the section's digit pattern shows (at most the decimal type's six).
int sectionDecimals(const QString& section) {
  // Must count places as formatDigits does, or the section chosen would not match the digits
  // shown.
  int first = -1, last = -1;
  digitPatternSpan(section, first, last);
  if (first < 0) return TqvDecimal::Scale;
  const QString pattern = section.mid(first, last - first + 1);
  const int dot = pattern.indexOf('.');
  if (dot < 0) return 0;
  const QString frac = pattern.mid(dot + 1);
  return qMin(int(frac.count('0') + frac.count('#')), TqvDecimal::Scale);
}

}  // namespace

QString qvFormatDecimal(const TqvDecimal& value, const QString& format) {
  if (format.isEmpty()) return value.toShortString();
  const QStringList sections = format.split(';');
  // The sign and the zero section go by the value as shown: -0.001 at two places is a zero.
  const TqvDecimal shown = value.rounded(sectionDecimals(sections[0]));
  if (shown.isZero() && sections.size() >= 3) return formatSection(TqvDecimal(), sections[2]);
  if (shown.isNegative()) {
    if (sections.size() >= 2 && !sections[1].isEmpty()) {
      return formatSection(value.abs(), sections[1]);  // its own sign or brackets
    }
    const QString shown = formatSection(value.abs(), sections[0]);
    // An empty first section shows nothing, so it gets no lone minus either.
    return shown.isEmpty() ? shown : QStringLiteral("-") + shown;
  }
  // Also reached by a negative value that rounds to zero; formatDigits rounds to the same places,
  // which takes the sign away.
  return formatSection(value, sections[0]);
}

QString qvFormatValue(const QVariant& value, const QString& format) {
  if (!value.isValid() || value.isNull()) return QString();
  if (format == kqvCheckMarkFormat) {
    bool ok = false;
    const TqvDecimal d = TqvDecimal::fromVariant(value, &ok);
    const bool set = value.typeId() == QMetaType::Bool ? value.toBool()
                     : ok                              ? !d.isZero()
                                                       : value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return set ? kqvCheckMarkFormat : QString();
  }
  const int type = value.typeId();
  if (type == QMetaType::QDate)
    return value.toDate().toString(format.isEmpty() || qvIsNumberFormat(format) ? QStringLiteral("yyyy-MM-dd") : format);
  if (type == QMetaType::QDateTime) {
    const QDateTime dt = value.toDateTime();
    if (format.isEmpty() || qvIsNumberFormat(format))
      return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                      : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return dt.toString(format);
  }
  if (qvIsNumberFormat(format)) {
    bool ok = false;
    const TqvDecimal d = TqvDecimal::fromVariant(value, &ok);
    if (ok) return qvFormatDecimal(d, format);
  }
  // Without a number format a double still goes through the decimal type, which holds at most six
  // places.
  if (type == QMetaType::Double || type == QMetaType::Float) {
    bool ok = false;
    const TqvDecimal d = TqvDecimal::fromVariant(value, &ok);
    if (ok) return d.toShortString();
  }
  return value.toString();
}
