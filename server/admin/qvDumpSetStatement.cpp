/*
 * Breaks one SET statement into tokens, splits these into items at the commas and judges the items
 * from left to right until one is refused. The lexer reads quotes by the session as it was before
 * the statement. A new SQL mode is gathered in a local pair and reaches the session only once the
 * whole list has passed, whereas saved and forgotten variables change in the session item by item.
 * After a verdict other than Fine the session may therefore be half updated.
 */
#include "qvDumpSetStatement.h"

#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <iterator>

namespace {

enum class Kind { Word, String, UserVar, SystemVar, Assign, Comma, Open, Close, Other };

struct Token {
  Kind kind;
  QByteArray text;  // words and variables in lower case; strings as their value
};

bool wordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
         u >= 0x80;
}
bool blank(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }

class Lexer {
public:
  Lexer(const QByteArray& s, const TqvDumpSession& session) : m_s(s), m_session(session) {}

  QList<Token> tokens() {
    QList<Token> out;
    while (skipNothing()) {
      const char c = m_s[m_i];
      if (c == '@') {
        out << variable();
      } else if (c == '\'' || (c == '"' && !m_session.ansiQuotes)) {
        out << Token{Kind::String, quoted(c, !m_session.noBackslashEscapes)};
      } else if (c == '`' || c == '"') {
        // A double quote gets here only under ANSI_QUOTES. Quoted names become the same lower-case
        // Word as bare ones, so `sql_mode` in backticks meets the same checks as sql_mode.
        out << Token{Kind::Word, quoted(c, false).toLower()};
      } else if (wordByte(c)) {
        out << Token{Kind::Word, word().toLower()};
      } else if (c == ':' && m_i + 1 < m_s.size() && m_s[m_i + 1] == '=') {
        // Becomes an Assign like "=", but keeps its own text, by which qvReadSetStatement finds
        // assignments inside a value.
        m_i += 2;
        out << Token{Kind::Assign, ":="};
      } else {
        ++m_i;
        const Kind kind = c == '='   ? Kind::Assign
                          : c == ',' ? Kind::Comma
                          : c == '(' ? Kind::Open
                          : c == ')' ? Kind::Close
                                     : Kind::Other;
        out << Token{kind, QByteArray(1, c)};
      }
    }
    return out;
  }

private:
  // Skips blanks, comments and the markers of executable comments; false at the end.
  bool skipNothing() {
    const qsizetype n = m_s.size();
    while (m_i < n) {
      const char c = m_s[m_i];
      if (blank(c)) {
        ++m_i;
      } else if (c == '/' && m_i + 2 < n && m_s[m_i + 1] == '*' && (m_s[m_i + 2] == '!' || m_s[m_i + 2] == 'M')) {
        m_i += m_s[m_i + 2] == '!' ? 3 : 4;
        while (m_i < n && m_s[m_i] >= '0' && m_s[m_i] <= '9') ++m_i;
      } else if (c == '/' && m_i + 1 < n && m_s[m_i + 1] == '*') {
        const qsizetype close = m_s.indexOf("*/", m_i + 2);
        m_i = close < 0 ? n : close + 2;
      } else if (c == '*' && m_i + 1 < n && m_s[m_i + 1] == '/') {
        m_i += 2;
      } else if (c == '#' || (c == '-' && m_i + 2 < n && m_s[m_i + 1] == '-' && blank(m_s[m_i + 2]))) {
        const qsizetype end = m_s.indexOf('\n', m_i);
        m_i = end < 0 ? n : end + 1;
      } else {
        return true;
      }
    }
    return false;
  }
  QByteArray word() {
    const qsizetype start = m_i;
    while (m_i < m_s.size() && wordByte(m_s[m_i])) ++m_i;
    return m_s.mid(start, m_i - start);
  }
  // A quoted text from its opening quote: its value (doubled quotes and escapes undone).
  QByteArray quoted(char quote, bool escapes) {
    QByteArray value;
    for (++m_i; m_i < m_s.size(); ++m_i) {
      const char c = m_s[m_i];
      if (escapes && c == '\\' && m_i + 1 < m_s.size()) {
        // The backslash goes and the next character is taken as it stands, so an escaped quote
        // does not end the text.
        value += m_s[++m_i];
      } else if (c == quote) {
        if (m_i + 1 < m_s.size() && m_s[m_i + 1] == quote) {
          // In 'it''s' the first of the two quotes adds one to the value and the second is stepped
          // over, so the text goes on.
          value += quote;
          ++m_i;
        } else {
          ++m_i;
          break;
        }
      } else {
        value += c;
      }
    }
    return value;
  }
  // @name, @'name', @`name`, @@name, @@session.name …
  Token variable() {
    ++m_i;
    const bool system = m_i < m_s.size() && m_s[m_i] == '@';
    if (system) ++m_i;
    QByteArray name;
    if (m_i < m_s.size() && (m_s[m_i] == '\'' || m_s[m_i] == '"' || m_s[m_i] == '`'))
      name = quoted(m_s[m_i], m_s[m_i] != '`');
    else
      name = word();
    name = name.toLower();
    if (system && m_i + 1 < m_s.size() && m_s[m_i] == '.' &&
        (name == "session" || name == "local" || name == "global")) {
      ++m_i;
      // @@session.sql_mode and @@local.sql_mode both become "sql_mode", as a plain @@sql_mode
      // does, while @@global.sql_mode keeps its prefix: modeOf must tell the server's mode from
      // the session's.
      name = (name == "global" ? "global." : "") + word().toLower();
    }
    return {system ? Kind::SystemVar : Kind::UserVar, name};
  }

  // References, not copies: the Lexer must not outlive the text or the session it was given.
  const QByteArray& m_s;
  const TqvDumpSession& m_session;
  qsizetype m_i = 0;
};

bool safeCharset(const QByteArray& name) {
  static const QSet<QByteArray> safe{"utf8", "utf8mb3", "utf8mb4", "latin1", "ascii", "binary", "default"};
  // String tokens keep their case, so 'UTF8MB4' is lowered here before the lookup.
  return safe.contains(name.toLower());
}

// The value of one item: a single token, optionally followed by COLLATE and a name (SET NAMES).
const Token* singleValue(const QList<Token>& item, qsizetype at) {
  if (at < item.size() && item[at].kind == Kind::Assign) ++at;
  if (at >= item.size()) return nullptr;
  // The tokens after the value: none for "= utf8", two for "utf8mb4 COLLATE utf8mb4_bin". A
  // function call or other expression leaves more and gives nullptr. The pointer returned points
  // into `item` and is valid only as long as that list is.
  const qsizetype rest = item.size() - at - 1;
  if (rest == 0 || (rest == 2 && item[at + 1].kind == Kind::Word && item[at + 1].text == "collate")) return &item[at];
  return nullptr;
}

bool charsetValueSafe(const Token* v, const TqvDumpSession& session) {
  if (!v) return false;
  if (v->kind == Kind::Word || v->kind == Kind::String) return safeCharset(v->text);
  // A variable passes only while the session knows it to hold a saved character set; once
  // forgotten, it is refused like an unknown name.
  return v->kind == Kind::UserVar && session.savedCharsets.contains(v->text);
}

// The quoting the SQL mode `v` gives; false when it is not one the dump tool writes.
bool modeOf(const Token* v, const TqvDumpSession& session, QPair<bool, bool>& mode) {
  // In the pair, first stands for ansiQuotes and second for noBackslashEscapes.
  if (!v) return false;
  if (v->kind == Kind::UserVar) {
    if (!session.savedModes.contains(v->text)) return false;
    mode = session.savedModes.value(v->text);
    return true;
  }
  if ((v->kind == Kind::Word && v->text == "default") || (v->kind == Kind::SystemVar && v->text == "global.sql_mode")) {
    // The server's own mode is taken to have neither quoting flag.
    mode = {false, false};
    return true;
  }
  if (v->kind != Kind::String) return false;
  mode = {false, false};
  // 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES' gives {true, true}. Names not listed here, such as
  // STRICT_TRANS_TABLES, do not affect quoting and leave both flags as they are.
  for (QByteArray part : v->text.split(',')) {
    part = part.trimmed().toUpper();
    if (part == "ANSI_QUOTES" || part == "ANSI")
      mode.first = true;
    else if (part == "NO_BACKSLASH_ESCAPES")
      mode.second = true;
    else if (part == "ORACLE" || part == "MSSQL" || part == "DB2" || part == "MAXDB" || part == "POSTGRESQL")
      return false;
  }
  return true;
}

// The items of the list, split at the commas outside brackets; a SET STATEMENT list ends at FOR.
QList<QList<Token>> itemsOf(const QList<Token>& tokens, bool statement) {
  // Starts with one empty item so that last() is valid at once; "a = f(1, 2), b = 3" gives two
  // items, as the first comma stands at depth 1.
  QList<QList<Token>> items(1);
  int depth = 0;
  for (qsizetype k = statement ? 2 : 1; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind == Kind::Open) ++depth;
    if (t.kind == Kind::Close) --depth;
    if (depth == 0 && statement && t.kind == Kind::Word && t.text == "for") break;
    if (depth == 0 && t.kind == Kind::Comma)
      items.append(QList<Token>());
    else
      items.last() << t;
  }
  return items;
}

}  // namespace

void TqvDumpSession::forget(const QByteArray& variable) {
  // The stream passes names as the dump spells them, while the lexer stored them in lower case.
  savedModes.remove(variable.toLower());
  savedCharsets.remove(variable.toLower());
}

bool TqvDumpSession::keepOnlyWhatStays(const TqvDumpSession& after) {
  // For a variable missing from `after`, value() answers a default with the first flag inverted,
  // which can never equal *it, so the entry is erased just like one whose mode differs. Variables
  // that only `after` holds are not taken over.
  for (auto it = savedModes.begin(); it != savedModes.end();)
    it = after.savedModes.value(it.key(), {!it->first, it->second}) == *it ? std::next(it) : savedModes.erase(it);
  for (auto it = savedCharsets.begin(); it != savedCharsets.end();)
    it = after.savedCharsets.contains(*it) ? std::next(it) : savedCharsets.erase(it);
  return after.ansiQuotes == ansiQuotes && after.noBackslashEscapes == noBackslashEscapes;
}

TqvSetVerdict qvReadSetStatement(const QByteArray& text, TqvDumpSession& session) {
  const QList<Token> tokens = Lexer(text, session).tokens();
  if (tokens.isEmpty() || tokens[0].kind != Kind::Word || tokens[0].text != "set") return TqvSetVerdict::Fine;
  const bool statement = tokens.size() > 1 && tokens[1].kind == Kind::Word && tokens[1].text == "statement";
  // Starts from the session's quoting and follows each sql_mode item, so that a later item saving
  // @@sql_mode gets the mode set before it in the same list.
  QPair<bool, bool> mode{session.ansiQuotes, session.noBackslashEscapes};
  for (const QList<Token>& item : itemsOf(tokens, statement)) {
    qsizetype at = 0;
    while (at < item.size() && item[at].kind == Kind::Word &&
           (item[at].text == "session" || item[at].text == "local" || item[at].text == "global"))
      ++at;
    // An empty item, or one with nothing after its scope words, sets nothing.
    if (at >= item.size()) continue;
    const Token& target = item[at];
    // A variable assigned inside a value (@v := …) may hold anything afterwards.
    for (qsizetype k = at + 1; k + 1 < item.size(); ++k)
      if (item[k].kind == Kind::UserVar && item[k + 1].kind == Kind::Assign && item[k + 1].text == ":=")
        session.forget(item[k].text);
    if (target.kind == Kind::UserVar) {
      const Token* v = singleValue(item, at + 1);
      // Forgotten whatever the value is, so that only the two plain saves below make the variable
      // known again. In "@m = @@sql_mode, sql_mode = 'ANSI_QUOTES'" from the default quoting, @m
      // keeps {false, false} although the session ends with ansiQuotes on.
      session.forget(target.text);
      if (v && v->kind == Kind::SystemVar && v->text == "sql_mode") session.savedModes.insert(target.text, mode);
      if (v && v->kind == Kind::SystemVar && v->text == "character_set_client")
        session.savedCharsets.insert(target.text);
      continue;
    }
    if (target.kind != Kind::Word && target.kind != Kind::SystemVar) continue;
    const QByteArray& name = target.text;
    if (target.kind == Kind::Word && name == "password") return TqvSetVerdict::Password;
    if (name == "names" || name == "charset" || name == "character_set_client") {
      // A missing value or an expression comes back as nullptr and is refused as well, since its
      // character set cannot be told from the text.
      if (!charsetValueSafe(singleValue(item, at + 1), session)) return TqvSetVerdict::Disguise;
    } else if (target.kind == Kind::Word && name == "character") {
      // CHARACTER SET is two words, so the value is looked for one token further on than after
      // NAMES.
      if (at + 1 >= item.size() || item[at + 1].text != "set" || !charsetValueSafe(singleValue(item, at + 2), session))
        return TqvSetVerdict::Disguise;
    } else if (name == "sql_mode") {
      QPair<bool, bool> set;
      if (!modeOf(singleValue(item, at + 1), session, set)) return TqvSetVerdict::Disguise;
      // A mode for one statement would change the reading of that statement alone.
      if (statement && (set.first || set.second)) return TqvSetVerdict::Disguise;
      // The mode of a SET STATEMENT ends with that statement and must not reach the session.
      if (!statement) mode = set;
    }
  }
  session.ansiQuotes = mode.first;
  session.noBackslashEscapes = mode.second;
  return TqvSetVerdict::Fine;
}
