#include "qvVoucherFormula.h"

namespace {
// Recursive descent over the grammar
//   expr   := term (('+' | '-') term)*
//   term   := factor (('*' | '/') factor)*
//   factor := ('+' | '-') factor | number | 'X' | '(' expr ')'
// Only the form matters: values are never computed, so a zero divisor cannot fail it.
class FormulaParser {
public:
  explicit FormulaParser(const QString& text) : m_text(text) {}

  bool Parse() {
    if (!expression()) return false;
    skipBlanks();
    return m_pos == m_text.size();
  }

private:
  // Nesting deeper than this is refused instead of running the stack out.
  static constexpr int kMaxDepth = 200;

  void skipBlanks() {
    while (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' ')) ++m_pos;
  }
  bool take(QChar c) {
    skipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  bool expression() {
    if (++m_depth > kMaxDepth) return false;
    bool ok = term();
    while (ok && (take(QLatin1Char('+')) || take(QLatin1Char('-')))) ok = term();
    --m_depth;
    return ok;
  }
  bool term() {
    bool ok = factor();
    while (ok && (take(QLatin1Char('*')) || take(QLatin1Char('/')))) ok = factor();
    return ok;
  }
  bool factor() {
    if (++m_depth > kMaxDepth) return false;
    bool ok = false;
    if (take(QLatin1Char('+')) || take(QLatin1Char('-'))) ok = factor();
    else if (take(QLatin1Char('X'))) ok = true;
    else if (take(QLatin1Char('('))) ok = expression() && take(QLatin1Char(')'));
    else ok = number();
    --m_depth;
    return ok;
  }
  // Digits with at most one decimal point, at least one digit.
  bool number() {
    skipBlanks();
    int digits = 0, points = 0;
    while (m_pos < m_text.size()) {
      const QChar c = m_text[m_pos];
      if (c.isDigit() && c.unicode() < 128) ++digits;
      else if (c == QLatin1Char('.')) ++points;
      else break;
      ++m_pos;
    }
    return digits > 0 && points <= 1;
  }

  const QString m_text;
  qsizetype m_pos = 0;
  int m_depth = 0;
};

bool allowedCharacters(const QString& text) {
  for (QChar c : text) {
    const ushort u = c.unicode();
    const bool digit = u >= '0' && u <= '9';
    if (!digit && !QStringLiteral("Xx. ()+-*/").contains(c)) return false;
  }
  return true;
}
}  // namespace

bool IsValidVoucherFormula(const QString& formula) {
  if (!formula.contains(QLatin1Char('X'), Qt::CaseInsensitive) || !allowedCharacters(formula)) return false;
  return FormulaParser(formula.toUpper()).Parse();
}
