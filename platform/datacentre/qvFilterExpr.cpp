/*
 * Turns a filter text into a tree of nodes and evaluates that tree against rows of values. parse
 * runs the tokenizer and then a recursive-descent parser, which leaves field nodes holding only a
 * name. bind gives each field node its column index in a private copy of the tree, and matches
 * walks that tree for one row. bind has to come before matches, because a field without an index
 * reads as null. A blank text produces no tree, and that passes every row.
 */
#include "qvFilterExpr.h"

#include "qvConnection.h"
#include "qvDecimal.h"

#include <QDateTime>
#include <optional>

namespace {

enum class Tok { End, Ident, String, Number, Op, LParen, RParen, Comma };

struct Token {
  Tok kind = Tok::End;
  QString text;  // identifier, literal text or operator
  int pos = 0;
};

// Positions are zero-based inside and one-based in the message, so a fault at index 0 is reported
// as character 1. Because it never returns, parser methods can end in a call to it.
[[noreturn]] void fail(const QString& what, int pos) {
  throw EDatabaseError(QStringLiteral("过滤条件有误（第 %1 个字符）：%2").arg(pos + 1).arg(what));
}

// The list always ends with an End token. The parser takes a token only after checking its kind,
// so it never steps past End and needs no bounds checks.
QVector<Token> tokenize(const QString& s) {
  QVector<Token> out;
  int i = 0;
  const int n = int(s.size());
  auto isIdentStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
  // A dot continues a name but cannot start one: a.b is a single identifier, compared as a whole
  // with the dataset's field names.
  auto isIdentPart = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); };
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    t.pos = i;
    if (c == QLatin1Char('\'')) {
      QString text;
      ++i;
      bool closed = false;
      while (i < n) {
        if (s[i] == QLatin1Char('\'')) {
          // A doubled quote stands for one quote, so 'it''s' gives it's. This has to be tested
          // before the closing quote, or the text would end at the first of the pair.
          if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
            text += QLatin1Char('\'');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        text += s[i++];
      }
      if (!closed) fail(QStringLiteral("引号不成对"), t.pos);
      t.kind = Tok::String;
      t.text = text;
    } else if (c == QLatin1Char('[')) {
      // Brackets admit names with spaces or signs that a plain name cannot hold. The name runs to
      // the first ], so it cannot contain one.
      const int close = int(s.indexOf(QLatin1Char(']'), i + 1));
      if (close < 0) fail(QStringLiteral("方括号不成对"), t.pos);
      t.kind = Tok::Ident;
      t.text = s.mid(i + 1, close - i - 1).trimmed();
      if (t.text.isEmpty()) fail(QStringLiteral("字段名为空"), t.pos);
      i = close + 1;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
      // Takes any run of digits and dots, so 1.2.3 is one token here; parseOperand's decimal
      // conversion decides whether it is a number.
      int j = i;
      while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
      t.kind = Tok::Number;
      t.text = s.mid(i, j - i);
      i = j;
    } else if (isIdentStart(c)) {
      int j = i;
      while (j < n && isIdentPart(s[j])) ++j;
      t.kind = Tok::Ident;
      t.text = s.mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('(')) {
      t.kind = Tok::LParen;
      ++i;
    } else if (c == QLatin1Char(')')) {
      t.kind = Tok::RParen;
      ++i;
    } else if (c == QLatin1Char(',')) {
      t.kind = Tok::Comma;
      ++i;
    } else if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
      // A sign belongs to the number that follows.
      int j = i + 1;
      while (j < n && s[j].isSpace()) ++j;
      // There is no arithmetic, so a sign without a number after it is an error. Spaces in between
      // are dropped: "- 5" becomes the number -5.
      if (j >= n || !(s[j].isDigit() || s[j] == QLatin1Char('.'))) fail(QStringLiteral("无法识别的符号"), i);
      int k = j;
      while (k < n && (s[k].isDigit() || s[k] == QLatin1Char('.'))) ++k;
      t.kind = Tok::Number;
      t.text = (c == QLatin1Char('-') ? QStringLiteral("-") : QString()) + s.mid(j, k - j);
      i = k;
    } else {
      // Longer operators stand before their one-character prefixes. With < first, "a <= 5" would
      // be read as < followed by a stray =.
      static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
      bool found = false;
      for (const char* op : ops) {
        const QString o = QString::fromLatin1(op);
        if (s.mid(i, o.size()) == o) {
          t.kind = Tok::Op;
          t.text = o == QLatin1String("!=") ? QStringLiteral("<>") : o;
          i += int(o.size());
          found = true;
          break;
        }
      }
      if (!found) fail(QStringLiteral("无法识别的符号“%1”").arg(c), i);
    }
    out << t;
  }
  Token end;
  // Complaints about something missing at the end then point just past the last character.
  end.pos = n;
  out << end;
  return out;
}

}  // namespace

// The kind decides which members count. Or, And, Compare and Like have two children, Not and
// IsNull one; In has the tested operand first and its candidates after it; Field and Literal have
// none.
struct TqvFilterExpr::Node {
  enum Kind { Or, And, Not, Compare, Like, IsNull, In, Field, Literal } kind;
  QString op;                                // comparison operator
  bool negated = false;                      // NOT LIKE, IS NOT NULL, NOT IN
  QVector<std::shared_ptr<Node>> children;
  QString fieldName;
  int fieldIndex = -1;
  QVariant literal;                          // QString, TqvDecimal or null
  bool literalIsNumber = false;
};

namespace {

using NodeP = std::shared_ptr<TqvFilterExpr::Node>;
using Node = TqvFilterExpr::Node;

// Each precedence level has its method and calls the next tighter one, so a=1 or b=2 and c=3
// groups as a=1 or (b=2 and c=3). The parser keeps a reference to the tokens, which must outlive
// it.
class Parser {
public:
  explicit Parser(const QVector<Token>& tokens) : m_t(tokens) {}

  NodeP parseAll() {
    NodeP n = parseOr();
    // A complete condition followed by more text, as in a=1 b=2, is refused rather than cut short.
    if (peek().kind != Tok::End) fail(QStringLiteral("多余的内容"), peek().pos);
    return n;
  }

private:
  const Token& peek() const { return m_t[m_i]; }
  Token take() { return m_t[m_i++]; }
  bool isWord(const char* w) const {
    return peek().kind == Tok::Ident && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  bool isWordAt(int offset, const char* w) const {
    // Clamped to the closing End token, so looking ahead at the end of the text finds no word
    // instead of reading outside the list.
    const int k = qMin(m_i + offset, int(m_t.size()) - 1);
    return m_t[k].kind == Tok::Ident && m_t[k].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }

  static NodeP make(Node::Kind k) {
    auto n = std::make_shared<Node>();
    n->kind = k;
    return n;
  }

  // Chains fold to the left: a or b or c becomes (a or b) or c. Each node thus has exactly the two
  // children that eval reads.
  NodeP parseOr() {
    NodeP left = parseAnd();
    while (isWord("or")) {
      take();
      NodeP n = make(Node::Or);
      n->children = {left, parseAnd()};
      left = n;
    }
    return left;
  }

  NodeP parseAnd() {
    NodeP left = parseNot();
    while (isWord("and")) {
      take();
      NodeP n = make(Node::And);
      n->children = {left, parseNot()};
      left = n;
    }
    return left;
  }

  NodeP parseNot() {
    if (isWord("not")) {
      take();
      NodeP n = make(Node::Not);
      n->children = {parseNot()};
      return n;
    }
    return parsePredicate();
  }

  NodeP parsePredicate() {
    // A parenthesis here opens a whole condition, not a value: (a) = 1 is refused because the
    // inner a has no comparison.
    if (peek().kind == Tok::LParen) {
      take();
      NodeP inner = parseOr();
      if (peek().kind != Tok::RParen) fail(QStringLiteral("缺少右括号"), peek().pos);
      take();
      return inner;
    }
    NodeP left = parseOperand();
    if (peek().kind == Tok::Op) {
      NodeP n = make(Node::Compare);
      n->op = take().text;
      n->children = {left, parseOperand()};
      return n;
    }
    bool negated = false;
    // NOT is taken only when LIKE or IN follows. Otherwise it stays in place and the error below
    // points at it.
    if (isWord("not") && (isWordAt(1, "like") || isWordAt(1, "in"))) {
      take();
      negated = true;
    }
    if (isWord("like")) {
      take();
      NodeP n = make(Node::Like);
      n->negated = negated;
      n->children = {left, parseOperand()};
      return n;
    }
    if (isWord("in")) {
      take();
      if (peek().kind != Tok::LParen) fail(QStringLiteral("IN 后缺少括号"), peek().pos);
      take();
      NodeP n = make(Node::In);
      n->negated = negated;
      n->children = {left};
      for (;;) {
        // An operand is required before the closing parenthesis is looked for, so an empty IN ()
        // is an error.
        n->children << parseOperand();
        if (peek().kind == Tok::Comma) {
          take();
          continue;
        }
        if (peek().kind != Tok::RParen) fail(QStringLiteral("缺少右括号"), peek().pos);
        take();
        break;
      }
      return n;
    }
    if (isWord("is")) {
      take();
      NodeP n = make(Node::IsNull);
      if (isWord("not")) {
        take();
        n->negated = true;
      }
      if (!isWord("null")) fail(QStringLiteral("IS 后应为 NULL"), peek().pos);
      take();
      n->children = {left};
      return n;
    }
    fail(QStringLiteral("缺少比较运算"), peek().pos);
  }

  NodeP parseOperand() {
    const Token t = peek();
    if (t.kind == Tok::String) {
      take();
      NodeP n = make(Node::Literal);
      n->literal = t.text;
      return n;
    }
    if (t.kind == Tok::Number) {
      take();
      NodeP n = make(Node::Literal);
      try {
        n->literal = QVariant::fromValue(TqvDecimal::fromString(t.text));
      } catch (const std::exception&) {
        fail(QStringLiteral("数字有误"), t.pos);
      }
      n->literalIsNumber = true;
      return n;
    }
    if (t.kind == Tok::Ident) {
      static const char* reserved[] = {"and", "or", "not", "like", "in", "is"};
      // A keyword here means an operand was left out, as in a = and b = 1. Without this check it
      // would become a field name and fail only in bind.
      for (const char* w : reserved)
        if (t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) fail(QStringLiteral("缺少字段或值"), t.pos);
      take();
      // The literal stays an invalid QVariant, which isNull recognises. So a = null is false for
      // every row, and only IS NULL finds empty values.
      if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return make(Node::Literal);
      NodeP n = make(Node::Field);
      n->fieldName = t.text;
      return n;
    }
    fail(QStringLiteral("缺少字段或值"), t.pos);
  }

  const QVector<Token>& m_t;
  int m_i = 0;
};

struct Value {
  QVariant v;
  bool numericHint = false;  // a numeric literal or a numeric column
};

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumericType(const QVariant& v) { return qvIsNumberVariant(v) || v.typeId() == QMetaType::Bool; }

bool isDateType(const QVariant& v) {
  return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// A bare date counts as the start of its day, so 14:30 on a day is greater than that day's date
// alone. nullopt sends the comparison on to plain text.
std::optional<QDateTime> asDateTime(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  const QString s = v.toString().trimmed();
  QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
  if (!dt.isValid()) {
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) dt = d.startOfDay();
  }
  if (!dt.isValid()) return std::nullopt;
  return dt;
}

QString asText(const QVariant& v) {
  if (v.userType() == qMetaTypeId<TqvDecimal>()) return v.value<TqvDecimal>().toShortString();
  return v.toString();
}

// -1, 0, 1; nullopt when either side is null.
std::optional<int> compareValues(const Value& a, const Value& b, bool ci) {
  if (isNull(a.v) || isNull(b.v)) return std::nullopt;
  // One numeric side is enough to try numbers: a text value 9 is then below 10, where text order
  // would put it above. If either side does not read as a number, dates and then text are tried.
  if (a.numericHint || b.numericHint) {
    bool okA = false, okB = false;
    const TqvDecimal x = TqvDecimal::fromVariant(a.v, &okA);
    const TqvDecimal y = TqvDecimal::fromVariant(b.v, &okB);
    if (okA && okB) return x < y ? -1 : (x == y ? 0 : 1);
  }
  if (isDateType(a.v) || isDateType(b.v)) {
    const auto x = asDateTime(a.v);
    const auto y = asDateTime(b.v);
    if (x && y) return *x < *y ? -1 : (*x == *y ? 0 : 1);
  }
  // Text is ordered by character code, not by the rules of a locale.
  const int c = asText(a.v).compare(asText(b.v), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

Value evalOperand(const Node& n, const QVector<QVariant>& row) {
  if (n.kind == Node::Literal) return {n.literal, n.literalIsNumber};
  // value() answers an invalid variant for an index outside the row, which then counts as null.
  // The numeric hint comes from this row's value, not from a declared column type.
  const QVariant v = row.value(n.fieldIndex);
  return {v, isNumericType(v)};
}

// There is no third "unknown" result. With a null, not (a = 1) passes the row because the inner
// comparison is false, while a not in (1) and a not like '1' do not, as they test for null before
// negating.
bool eval(const Node& n, const QVector<QVariant>& row, bool ci) {
  switch (n.kind) {
    case Node::Or:
      return eval(*n.children[0], row, ci) || eval(*n.children[1], row, ci);
    case Node::And:
      return eval(*n.children[0], row, ci) && eval(*n.children[1], row, ci);
    case Node::Not:
      return !eval(*n.children[0], row, ci);
    case Node::Compare: {
      const auto c = compareValues(evalOperand(*n.children[0], row), evalOperand(*n.children[1], row), ci);
      if (!c) return false;
      if (n.op == QLatin1String("=")) return *c == 0;
      if (n.op == QLatin1String("<>")) return *c != 0;
      if (n.op == QLatin1String("<")) return *c < 0;
      if (n.op == QLatin1String(">")) return *c > 0;
      if (n.op == QLatin1String("<=")) return *c <= 0;
      // Only >= is left, since the tokenizer lets no other operator through and has turned != into
      // <>.
      return *c >= 0;
    }
    case Node::Like: {
      const Value a = evalOperand(*n.children[0], row);
      const Value p = evalOperand(*n.children[1], row);
      if (isNull(a.v) || isNull(p.v)) return false;
      // Comparing with the flag reverses the result only when negated is set.
      return qvLikeMatch(asText(a.v), asText(p.v), ci) != n.negated;
    }
    case Node::IsNull:
      return isNull(evalOperand(*n.children[0], row).v) != n.negated;
    case Node::In: {
      const Value a = evalOperand(*n.children[0], row);
      if (isNull(a.v)) return false;
      bool found = false;
      // Child 0 is the tested value, so candidates start at 1. A null candidate never matches: 3
      // not in (1, null) is true.
      for (int k = 1; k < n.children.size() && !found; ++k) {
        const auto c = compareValues(a, evalOperand(*n.children[k], row), ci);
        found = c && *c == 0;
      }
      return found != n.negated;
    }
    case Node::Field:
    case Node::Literal: {
      // A bare operand: true when it reads as a non-zero number or "true".
      const Value v = evalOperand(n, row);
      if (isNull(v.v)) return false;
      bool ok = false;
      const TqvDecimal d = TqvDecimal::fromVariant(v.v, &ok);
      if (ok) return !d.isZero();
      return asText(v.v).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
  }
  return false;
}

// When two fields differ only in case, the first one wins.
void bindFields(const NodeP& n, const QStringList& fields) {
  if (!n) return;
  if (n->kind == Node::Field) {
    n->fieldIndex = -1;
    for (int i = 0; i < fields.size(); ++i)
      if (fields[i].compare(n->fieldName, Qt::CaseInsensitive) == 0) {
        n->fieldIndex = i;
        break;
      }
    if (n->fieldIndex < 0) throw EDatabaseError(QStringLiteral("过滤条件中的字段“%1”不存在").arg(n->fieldName));
  }
  for (const NodeP& c : n->children) bindFields(c, fields);
}

}  // namespace

TqvFilterExpr TqvFilterExpr::parse(const QString& text) {
  TqvFilterExpr e;
  if (text.trimmed().isEmpty()) return e;
  const QVector<Token> tokens = tokenize(text);
  Parser p(tokens);
  e.m_root = p.parseAll();
  return e;
}

namespace {
// Copies share nothing once bound: each dataset resolves the names against its own fields.
NodeP cloneTree(const NodeP& n) {
  if (!n) return n;
  // This copies the child pointers, not the children; the loop below replaces them, or bind would
  // write indexes into nodes that another copy uses.
  auto copy = std::make_shared<Node>(*n);
  for (NodeP& c : copy->children) c = cloneTree(c);
  return copy;
}
}  // namespace

void TqvFilterExpr::bind(const QStringList& datasetFields) {
  NodeP bound = cloneTree(m_root);
  bindFields(bound, datasetFields);
  // Reached only when every name was found, so a throw leaves the earlier tree and its binding
  // intact. Names stay in the nodes, so the expression can be bound again to other fields.
  m_root = bound;
}

bool TqvFilterExpr::matches(const QVector<QVariant>& row, bool caseInsensitive) const {
  return !m_root || eval(*m_root, row, caseInsensitive);
}

bool qvLikeMatch(const QString& text, const QString& pattern, bool caseInsensitive) {
  const QString t = caseInsensitive ? text.toCaseFolded() : text;
  const QString p = caseInsensitive ? pattern.toCaseFolded() : pattern;
  // Greedy match with one backtrack point for the last %: linear in practice.
  qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
  while (ti < t.size()) {
    // A % in the pattern is kept out of the plain comparison; otherwise a % in the text would use
    // it up as an ordinary character.
    if (pi < p.size() && (p[pi] == QLatin1Char('_') || (p[pi] != QLatin1Char('%') && p[pi] == t[ti]))) {
      ++ti;
      ++pi;
    } else if (pi < p.size() && p[pi] == QLatin1Char('%')) {
      // The % first matches nothing; its place is remembered so that it can be widened later.
      starP = pi++;
      starT = ti;
    } else if (starP >= 0) {
      // On a mismatch the last % takes one more character and the rest is tried again. For abcbd
      // against a%bd, the b at index 1 fails on the following c, and the retries from 2 and 3 end
      // in a match.
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == QLatin1Char('%')) ++pi;
  // Pattern left over after trailing % signs means the text was too short, as with ab against ab_.
  return pi == p.size();
}
