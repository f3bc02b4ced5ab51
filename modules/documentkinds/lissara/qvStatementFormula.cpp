/*
 * Computes one value column of a statement from the formula texts of its rows. Run asks for the
 * rows in order; Cell evaluates a row once and keeps the result; Evaluate cuts the formula into
 * terms, and a SUM goes back into Cell for the rows it names, so a formula may read rows above or
 * below it. Account amounts come from the balance source. One tokenizer cuts formulas at ")" and
 * arguments at ",".
 */
#include "qvStatementFormula.h"

#include <QRegularExpression>

namespace {

bool isBlank(QChar c) { return c.unicode() <= ' '; }

void apply(TqvDecimal& v, QChar op, const TqvDecimal& a) {
  switch (op.unicode()) {
    case '=':
    case '+': v += a; break;
    case '-': v -= a; break;
    case '*': v *= a; break;
    // A division by zero makes the running value 0, never a fault.
    case '/': v = a.isZero() ? TqvDecimal() : v / a; break;
    default: break;
  }
}

int toIntOrZero(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  return ok ? n : 0;
}

class ColumnEvaluator {
public:
  ColumnEvaluator(const QStringList& formulas, TqvAmountColumn column, TqvBalanceSource& source)
      : m_formulas(formulas), m_column(column), m_source(source), m_state(size_t(formulas.size()), Pending),
        m_value(size_t(formulas.size())), m_inCycle(size_t(formulas.size()), false) {}

  TqvColumnResult Run() {
    TqvColumnResult result;
    for (int row = 1; row <= int(m_formulas.size()); ++row) {
      const std::optional<TqvDecimal> v = Cell(row);
      result.cells.push_back(v && !v->isZero() ? qvFormatGeneral(*v) : QString());
      // The flag is final once Cell has returned, since a row that is Done never goes back on the
      // stack.
      if (m_inCycle[size_t(row - 1)]) result.cycleRows.push_back(row);
    }
    return result;
  }

private:
  enum State { Pending, Visiting, Done };

  // The value of a row of the column; rows outside it count 0, cells of a cycle stay empty.
  std::optional<TqvDecimal> Cell(int row) {
    if (row < 1 || row > int(m_formulas.size())) return TqvDecimal();
    const size_t i = size_t(row - 1);
    if (m_state[i] == Done) return m_value[i];
    if (m_state[i] == Visiting) {
      // The stack holds the rows being evaluated, so the cycle runs from its top down to this row.
      // With row 6 = SUM(C7) and row 7 = SUM(C6) the stack is 6, 7 when row 6 comes up again: 7
      // and 6 are marked. Rows further down only read the cycle and keep their own value.
      for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        m_inCycle[size_t(*it - 1)] = true;
        if (*it == row) break;
      }
      return std::nullopt;
    }
    m_state[i] = Visiting;
    m_stack.push_back(row);
    std::optional<TqvDecimal> v = Evaluate(row);
    m_stack.pop_back();
    m_state[i] = Done;
    m_value[i] = m_inCycle[i] ? std::nullopt : v;
    return m_value[i];
  }

  std::optional<TqvDecimal> Evaluate(int row) {
    const QString formula = m_formulas.at(row - 1).trimmed();
    if (formula.isEmpty()) return std::nullopt;
    TqvDecimal v;
    // "ACCT(1,Y,,0,0,0,)+SUM(C1:C2)" becomes "=ACCT(1,Y,,0,0,0,", "+SUM(C1:C2" and an empty last
    // token, so each term starts with its operator and lacks its closing bracket.
    for (const QString& term : qvSplitFormulaText(QLatin1Char('=') + formula, QLatin1Char(')'))) {
      if (term.trimmed().isEmpty()) continue;
      const qsizetype open = term.indexOf(QLatin1Char('('));
      if (open < 0) continue;  // "*2" and other pieces without a function
      const QChar op = term.at(0);
      const QString name = term.mid(1, open - 1).toUpper();
      const QString arguments = term.mid(open + 1);
      if (name == QLatin1String("SUM")) {
        if (op == QLatin1Char('=')) v = Sum(row, arguments);
      } else if (name == QLatin1String("ACCT")) {
        const QStringList args = qvSplitFormulaText(arguments, QLatin1Char(','));
        if (args.size() != 7) return std::nullopt;
        QString account = args.at(0), kind = args.at(1);
        account.remove(QLatin1Char('"'));
        kind.remove(QLatin1Char('"'));
        const std::optional<TqvDecimal> a = m_source.Acct(account, kind.toUpper(), m_column);
        // A missing amount skips the operator too: 100 / missing stays 100, while 100 / 0 gives 0.
        if (a) apply(v, op, *a);
      }
    }
    return v;
  }

  // A range Cn:Cm adds rows n to m (n > m: the wrong value 0); a list C5+C6-C9 applies its
  // operators in order. The cell itself never counts.
  TqvDecimal Sum(int self, const QString& refs) {
    TqvDecimal v;
    const qsizetype colon = refs.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      // For "C2:C5" the colon is at 2, so mid(1, 1) is "2" and mid(4) is "5": the letter before
      // each number is skipped.
      const int from = toIntOrZero(refs.mid(1, colon - 1));
      const int to = toIntOrZero(refs.mid(colon + 2));
      if (from > to) return v;
      for (int r = from; r <= to; ++r)
        if (r != self) v += Cell(r).value_or(TqvDecimal());
      return v;
    }
    QString list = QLatin1Char('+') + refs;
    // "+C5+C6-C9" becomes ",+C5,+C6,-C9", which splits into an empty token and "+C5", "+C6",
    // "-C9"; each item then has its operator at 0 and its row number from 2.
    list.replace(QRegularExpression(QStringLiteral("([-+*/])")), QStringLiteral(",\\1"));
    for (const QString& item : qvSplitFormulaText(list, QLatin1Char(','))) {
      if (item.trimmed().isEmpty()) continue;
      const int r = toIntOrZero(item.mid(2));
      if (r == self) continue;
      apply(v, item.at(0), Cell(r).value_or(TqvDecimal()));
    }
    return v;
  }

  const QStringList& m_formulas;
  TqvAmountColumn m_column;
  TqvBalanceSource& m_source;
  std::vector<State> m_state;
  std::vector<std::optional<TqvDecimal>> m_value;
  std::vector<bool> m_inCycle;
  std::vector<int> m_stack;
};

}  // namespace

QStringList qvSplitFormulaText(const QString& text, QChar separator) {
  QStringList tokens;
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto skipBlanks = [&] {
    while (i < n && isBlank(text.at(i))) ++i;
  };
  skipBlanks();
  while (i < n) {
    QString token;
    if (text.at(i) == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (text.at(i) == QLatin1Char('"')) {
          if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
            token += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        token += text.at(i++);
      }
    } else {
      while (i < n && text.at(i) != separator && !isBlank(text.at(i))) token += text.at(i++);
    }
    tokens << token;
    skipBlanks();
    if (i < n && text.at(i) == separator) {
      // This empty token is what makes "1001,Y,,0,0,0," seven arguments, the count ACCT insists
      // on.
      if (i == n - 1) tokens << QString();
      ++i;
      skipBlanks();
    }
  }
  return tokens;
}

QString qvFormatGeneral(const TqvDecimal& value) {
  QString s = QString::number(value.toDouble(), 'g', 15);
  const qsizetype e = s.indexOf(QLatin1Char('e'));
  if (e < 0) return s;
  // "1.5e+16" -> "1.5E16", "1e-06" -> "1E-6"
  const QString mantissa = s.left(e);
  // toInt reads the sign and drops the zero padding: "+16" gives 16, "-06" gives -6.
  const int exponent = s.mid(e + 1).toInt();
  return mantissa + QLatin1Char('E') + QString::number(exponent);
}

TqvColumnResult qvComputeColumn(const QStringList& formulas, TqvAmountColumn column, TqvBalanceSource& source) {
  return ColumnEvaluator(formulas, column, source).Run();
}
