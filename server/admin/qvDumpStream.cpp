#include "qvDumpStream.h"

#include <QByteArrayView>

namespace {

// Within code: letters, digits, "_", "$" and the bytes of non-ASCII characters make up one word.
constexpr bool wordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80;
}
struct TqvWordTable {
  bool word[256] = {};
  constexpr TqvWordTable() {
    for (int c = 0; c < 256; ++c) word[c] = wordByte(static_cast<unsigned char>(c));
  }
};
constexpr TqvWordTable kWordTable;
inline bool isWordChar(char c) { return kWordTable.word[static_cast<unsigned char>(c)]; }
// Keywords are ASCII.
bool isKeywordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}
// Every ASCII control character is taken for a blank between words (the server refuses most).
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }
// The client's blanks: before a statement and after "--" only these count.
bool isClientBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Outside words, in code: what starts nothing (no quote, comment, statement end or escape).
bool isInert(char c) {
  switch (c) {
    case '\'': case '"': case '`': case '#': case '-': case '/': case ';': case '\n': case '\\': case '@':
      return false;
    default:
      return true;
  }
}
// The first letters of the words a statement is refused for, and of DEFINER.
bool startsLookedAtWord(char c) {
  const char upper = char(c & ~0x20);
  return upper == 'C' || upper == 'D' || upper == 'X' || upper == 'S' || upper == 'A' || upper == 'E' || upper == 'P';
}

// "--" followed by a blank (or the end) at i.
bool startsLineComment(const QByteArray& s, qsizetype i) {
  return s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-' && (i + 2 >= s.size() || isBlank(s[i + 2]));
}
// "--" at i followed by what the server takes for a blank and the client does not (any other
// control character, latin1's no-break space): the server skips the rest of the line as a comment,
// the client reads on in it for quotes, its delimiter and its commands.
bool startsSplitComment(const QByteArray& s, qsizetype i) {
  if (s[i] != '-' || i + 2 >= s.size() || s[i + 1] != '-') return false;
  const unsigned char c = static_cast<unsigned char>(s[i + 2]);
  return (c < 0x20 && !isClientBlank(char(c))) || c == 0x7F || c == 0xA0;
}
// "/*!" or "/*M!" at i: a comment whose body the server runs.
bool startsExecutableComment(const QByteArray& s, qsizetype i) {
  const qsizetype n = s.size();
  if (i + 2 >= n || s[i] != '/' || s[i + 1] != '*') return false;
  return s[i + 2] == '!' || (s[i + 2] == 'M' && i + 3 < n && s[i + 3] == '!');
}
// An executable comment in `s` of a version after 10.0 ("/*!100100", "/*M!999999"), which a server
// older than that version skips. The dump tool sets the SQL mode and the character set in older ones.
bool hasLateVersionMarker(const QByteArray& s) {
  for (qsizetype i = s.indexOf("/*"); i >= 0; i = s.indexOf("/*", i + 2)) {
    if (!startsExecutableComment(s, i)) continue;
    qsizetype k = i + (s[i + 2] == '!' ? 3 : 4);
    qint64 version = 0;
    while (k < s.size() && isDigit(s[k]) && version <= 100000) version = version * 10 + (s[k++] - '0');
    if (version > 100000) return true;
  }
  return false;
}
bool startsPlainComment(const QByteArray& s, qsizetype i) {
  return s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*' && !startsExecutableComment(s, i);
}

// Up to four upper-case-insensitive keywords of a statement.
struct TqvWords {
  QByteArrayView word[4];
  int count = 0;
  bool is(int k, QByteArrayView keyword) const {
    return k < count && word[k].size() == keyword.size() && word[k].compare(keyword, Qt::CaseInsensitive) == 0;
  }
};

// Reads up to `count` keywords from i, skipping blanks, "(", plain comments and the markers of
// executable comments ("/*!40101" loses only its marker), however far apart they are. False when
// the text ends before the words are known and more of it is still to come.
bool leadingWords(const QByteArray& s, qsizetype i, bool last, int count, TqvWords& out) {
  const qsizetype end = s.size();
  const bool more = !last;
  while (out.count < count) {
    if (i >= end) return !more;
    const char c = s[i];
    if (isBlank(c) || c == '(') {
      ++i;
    } else if (c == '/' || c == '*' || c == '-' || c == '#') {
      if (i + 3 >= end && more) return false;
      if (startsExecutableComment(s, i)) {
        i += s[i + 2] == '!' ? 3 : 4;
        while (i < end && isDigit(s[i])) ++i;
      } else if (startsPlainComment(s, i)) {
        const qsizetype close = s.indexOf("*/", i + 2);
        if (close < 0 || close + 2 > end) return !more;
        i = close + 2;
      } else if (c == '*' && i + 1 < end && s[i + 1] == '/') {
        i += 2;
      } else if (c == '#' || startsLineComment(s, i)) {
        const qsizetype lineEnd = s.indexOf('\n', i);
        if (lineEnd < 0 || lineEnd >= end) return !more;
        i = lineEnd + 1;
      } else {
        break;
      }
    } else if (isKeywordChar(c)) {
      const qsizetype start = i;
      while (i < end && isKeywordChar(s[i])) ++i;
      if (i >= end && more) return false;
      out.word[out.count++] = QByteArrayView(s.constData() + start, i - start);
    } else {
      break;
    }
  }
  return true;
}

// CREATE / DROP [OR REPLACE] DATABASE / SCHEMA.
bool createsOrDropsDatabase(const TqvWords& w) {
  if (!w.is(0, "CREATE") && !w.is(0, "DROP")) return false;
  const int k = w.is(1, "OR") && w.is(2, "REPLACE") ? 3 : 1;
  return w.is(k, "DATABASE") || w.is(k, "SCHEMA");
}

// Statements the dump tool never writes that run text this reading cannot see: EXECUTE IMMEDIATE
// and PREPARE (XA PREPARE is refused as XA).
bool runsDynamicText(const TqvWords& w) {
  return (w.is(0, "EXECUTE") && w.is(1, "IMMEDIATE")) || (w.is(0, "PREPARE") && w.count > 1);
}

// SET PASSWORD, ALTER USER, and the statements of an XA transaction.
bool changesAccountOrXa(const TqvWords& w) {
  if (w.is(0, "SET")) return w.is(1, "PASSWORD");
  if (w.is(0, "ALTER")) return w.is(1, "USER");
  if (!w.is(0, "XA")) return false;
  for (const char* verb : {"START", "BEGIN", "END", "PREPARE", "COMMIT", "ROLLBACK", "RECOVER"})
    if (w.is(1, verb)) return true;
  return false;
}

// What a statement starting with `w` is refused for. At a statement's start a first word alone
// decides (USE, CONNECT, XA); inside one (a routine body, an executable comment) only a pair does.
TqvDumpStream::Refusal refusalOf(const TqvWords& w, bool statementStart) {
  using R = TqvDumpStream::Refusal;
  // Every statement refused starts with one of CREATE, DROP, USE, CONNECT, CHARSET, XA, SET, ALTER,
  // EXECUTE or PREPARE.
  if (w.count == 0) return R::None;
  const char first = char(w.word[0].front() & ~0x20);
  if (first != 'C' && first != 'D' && first != 'U' && first != 'X' && first != 'S' && first != 'A' && first != 'E' &&
      first != 'P')
    return R::None;
  if (createsOrDropsDatabase(w)) return R::OtherDatabase;
  if (statementStart && (w.is(0, "USE") || w.is(0, "CONNECT"))) return R::OtherDatabase;
  // The client's charset command ("charset x", not a table's "CHARSET=x"), and dynamic text
  // (PREPARE alone at a statement's start).
  if (statementStart && ((w.is(0, "CHARSET") && w.count > 1) || w.is(0, "PREPARE"))) return R::Disguise;
  if (runsDynamicText(w)) return R::Disguise;
  if ((statementStart && w.is(0, "XA")) || changesAccountOrXa(w)) return R::AccountOrXa;
  return R::None;
}

// Result of reading a position: a length, nothing there, or not decidable before more text arrives.
constexpr qsizetype kNoMatch = -1;
constexpr qsizetype kNeedMore = -2;

// The argument of the client's DELIMITER or \d from i (after the command) as the client takes it:
// up to a space or the line's end, stored in `out`. Its length to the end of the line (the '\n'
// stays), or kNoMatch for what the client would read otherwise than this reading (none, a quoted
// one, a backslash, more than its 15 characters, more text on the line after it).
qsizetype delimiterArgument(const QByteArray& s, qsizetype i, bool last, QByteArray& out) {
  const qsizetype n = s.size();
  qsizetype k = i;
  while (k < n && s[k] != '\n' && isClientBlank(s[k]) && k - i < 1024) ++k;
  const qsizetype start = k;
  while (k < n && s[k] != ' ' && s[k] != '\n' && k - start <= 15) ++k;
  const qsizetype end = k;
  while (k < n && s[k] != '\n' && isClientBlank(s[k]) && k - end < 1024) ++k;
  if (k >= n && !last) return k - i >= 2048 || end - start > 15 ? kNoMatch : kNeedMore;
  if (k < n && s[k] != '\n') return kNoMatch;
  out = s.mid(start, end - start);
  if (out.isEmpty() || out.size() > 15 || out.contains('\\') || out.front() == '\'' || out.front() == '"' ||
      out.front() == '`')
    return kNoMatch;
  return k - i;
}

// The dump tool's "[/*!50003 ]DROP FUNCTION|PROCEDURE|TRIGGER IF EXISTS name[ */]" at i up to the
// delimiter: its length, kNoMatch for anything more, kNeedMore when the text ends first.
qsizetype dropOfRoutine(const QByteArray& s, qsizetype i, bool last, const QByteArray& delimiter, bool ansiQuotes) {
  const qsizetype n = s.size();
  qsizetype k = i;
  // Cut short by the end of the text (the `next` characters from k are needed), or not this statement.
  const auto undecided = [&](qsizetype next = 1) { return k + next > n && !last && k - i < 4096 ? kNeedMore : kNoMatch; };
  const auto blanks = [&] {
    while (k < n && isBlank(s[k])) ++k;
  };
  const auto keyword = [&](QByteArrayView word) {
    blanks();
    const qsizetype start = k;
    while (k < n && isKeywordChar(s[k])) ++k;
    return QByteArrayView(s.constData() + start, k - start).compare(word, Qt::CaseInsensitive) == 0;
  };
  bool marked = false;
  if (startsExecutableComment(s, k)) {
    marked = true;
    k += s[k + 2] == '!' ? 3 : 4;
    while (k < n && isDigit(s[k])) ++k;
  }
  if (!keyword("DROP")) return undecided();
  blanks();
  const qsizetype kindStart = k;
  if (!keyword("FUNCTION") && !(k = kindStart, keyword("PROCEDURE")) && !(k = kindStart, keyword("TRIGGER")))
    return undecided();
  if (!keyword("IF") || !keyword("EXISTS")) return undecided();
  blanks();
  if (k >= n) return undecided();
  const char quote = s[k];
  if (quote == '`' || (quote == '"' && ansiQuotes)) {
    for (++k; k < n; ++k) {
      if (s[k] != quote) continue;
      if (k + 1 < n && s[k + 1] == quote) {
        ++k;
        continue;
      }
      if (k + 1 < n || last) break;
    }
    if (k >= n) return undecided();
    ++k;
  } else {
    const qsizetype start = k;
    while (k < n && isKeywordChar(s[k])) ++k;
    if (k == start) return kNoMatch;
  }
  blanks();
  if (marked) {
    if (k + 1 >= n) return undecided(2);
    if (s[k] != '*' || s[k + 1] != '/') return kNoMatch;
    k += 2;
    blanks();
  }
  if (k + delimiter.size() > n) return undecided(delimiter.size());
  return QByteArrayView(s.constData() + k, delimiter.size()) == QByteArrayView(delimiter) ? k - i : kNoMatch;
}

// One account part: `name`, 'name', "name" or a bare word (CURRENT_USER, with or without "()").
qsizetype accountPart(const QByteArray& s, qsizetype i, bool last) {
  const qsizetype n = s.size();
  if (i >= n) return last ? kNoMatch : kNeedMore;
  const char q = s[i];
  if (q == '`' || q == '\'' || q == '"') {
    for (qsizetype k = i + 1; k < n; ++k) {
      if (s[k] == '\\' && q != '`') {
        ++k;
        continue;
      }
      if (s[k] == q) {
        if (k + 1 < n && s[k + 1] == q) {  // a doubled quote stands for itself
          ++k;
          continue;
        }
        if (k + 1 >= n && !last) return kNeedMore;
        return k + 1 - i;
      }
      if (k - i > 512) return kNoMatch;  // no account name is that long
    }
    return last ? kNoMatch : kNeedMore;
  }
  qsizetype k = i;
  while (k < n && (isWordChar(s[k]) || s[k] == '.' || s[k] == '%' || s[k] == '-')) ++k;
  if (k == i || k - i > 512) return kNoMatch;
  if (k >= n && !last) return kNeedMore;
  if (k + 1 < n && s[k] == '(' && s[k + 1] == ')') k += 2;
  else if (k + 1 >= n && k < n && s[k] == '(' && !last) return kNeedMore;
  return k - i;
}

// "DEFINER = user[@host]" at i (the word is known to start here).
qsizetype definerClause(const QByteArray& s, qsizetype i, bool last) {
  const qsizetype n = s.size();
  qsizetype k = i + 7;
  while (k < n && isBlank(s[k])) ++k;
  if (k >= n) return last ? kNoMatch : kNeedMore;
  if (s[k] != '=') return kNoMatch;
  ++k;
  while (k < n && isBlank(s[k])) ++k;
  const qsizetype user = accountPart(s, k, last);
  if (user < 0) return user;
  k += user;
  const qsizetype userEnd = k;
  while (k < n && isBlank(s[k]) && k - i < 1024) ++k;
  if (k >= n) return last ? userEnd - i : kNeedMore;
  if (s[k] != '@') return userEnd - i;
  ++k;
  while (k < n && isBlank(s[k])) ++k;
  const qsizetype host = accountPart(s, k, last);
  if (host < 0) return host;
  return k + host - i;
}

bool startsDefiner(const QByteArray& s, qsizetype i) {
  static const char word[] = "DEFINER";
  if (i + 7 > s.size()) return false;
  for (int k = 0; k < 7; ++k)
    if ((s[i + k] & ~0x20) != word[k]) return false;
  return i + 7 == s.size() || !isWordChar(s[i + 7]);
}

// The length of the user variable's name at i (after its "@"; quoted or not), kNeedMore when the
// text ends first and more is to come. Quotes stay in the name: it is only ever forgotten.
qsizetype userVariable(const QByteArray& s, qsizetype i, bool last) {
  const qsizetype n = s.size();
  if (i >= n) return last ? 0 : kNeedMore;
  qsizetype k = i;
  if (s[i] == '\'' || s[i] == '"' || s[i] == '`') {
    const qsizetype close = s.indexOf(s[i], i + 1);
    if (close < 0) return last ? n - i : kNeedMore;
    return close + 1 - i;
  }
  while (k < n && isWordChar(s[k])) ++k;
  if (k >= n && !last) return kNeedMore;
  return k - i;
}

// Where the statement starting at i ends: its ";" or the client's delimiter, outside quotes and
// comments, read with the session's quoting. kNeedMore when the text ends first and more is to come.
qsizetype statementEnd(const QByteArray& s, qsizetype i, bool last, const QByteArray& delimiter,
                       const TqvDumpSession& session) {
  const qsizetype n = s.size();
  while (i < n) {
    const char c = s[i];
    if (c == ';' || (c == delimiter.front() && s.mid(i, delimiter.size()) == delimiter)) return i;
    if (c == '\'' || c == '"' || c == '`') {
      const bool escapes = c != '`' && !session.noBackslashEscapes && !(c == '"' && session.ansiQuotes);
      for (++i; i < n && s[i] != c; ++i)
        if (escapes && s[i] == '\\') ++i;
      if (i >= n) break;
    } else if (c == '/' && i + 2 < n && s[i + 1] == '*' && s[i + 2] != '!' && s[i + 2] != 'M') {
      const qsizetype close = s.indexOf("*/", i + 2);
      if (close < 0) break;
      i = close + 1;
    } else if (c == '#' || (c == '-' && i + 2 < n && s[i + 1] == '-' && isBlank(s[i + 2]))) {
      const qsizetype lineEnd = s.indexOf('\n', i);
      if (lineEnd < 0) break;
      i = lineEnd;
    }
    ++i;
  }
  return last ? n : kNeedMore;
}

}  // namespace

QByteArray TqvDumpStream::feed(const QByteArray& piece) {
  if (refused()) return {};
  m_pending += piece;
  return run(false);
}

QByteArray TqvDumpStream::finish() { return refused() ? QByteArray() : run(true); }

QByteArray TqvDumpStream::filter(const QByteArray& text) {
  TqvDumpStream stream;
  QByteArray out = stream.feed(text);
  return out + stream.finish();
}

// Where run() stands in the pending text, and what it has passed on so far.
struct TqvDumpStream::Cursor {
  Cursor(const QByteArray& pending, char before, bool last)
      : text(pending), s(text.constData()), n(text.size()), before(before), last(last) {
    out.reserve(n);
  }
  // The character before `at` (word boundaries), also before the start of the text.
  char previous(qsizetype at) const { return at > 0 ? s[at - 1] : before; }

  const QByteArray text;  // the pending text as the run started (shared, not copied)
  const char* const s;
  const qsizetype n;
  const char before;      // the character before the text
  const bool last;        // the end of the text: nothing is held back
  qsizetype i = 0;        // the next character to read
  qsizetype copied = 0;   // text before this has gone into `out`
  QByteArray out;
};

QByteArray TqvDumpStream::run(bool last) {
  Cursor at(m_pending, m_previous, last);
  while (at.i < at.n) {
    bool going = true;
    switch (m_mode) {
      case Mode::Single:
      case Mode::Double:
        readString(at);
        break;
      case Mode::Backtick:
        readQuotedName(at);
        break;
      case Mode::LineComment:
        readLineComment(at);
        break;
      case Mode::BlockComment:
        going = readBlockComment(at);
        break;
      case Mode::Code:
        going = readCode(at);
        break;
    }
    if (!going) return std::move(at.out);
  }
  at.out.append(at.s + at.copied, at.n - at.copied);
  m_previous = at.previous(at.n);
  m_pending.clear();
  return std::move(at.out);
}

// Text from `from` on waits for the next piece: its meaning depends on what follows.
bool TqvDumpStream::hold(Cursor& at, qsizetype from) {
  at.out.append(at.s + at.copied, from - at.copied);
  m_previous = at.previous(from);
  m_pending = at.text.mid(from);
  return false;
}

bool TqvDumpStream::refuse(Cursor& at, qsizetype from, Refusal why) {
  m_refusal = why;
  m_offending = QString::fromUtf8(at.text.mid(from, 80)).trimmed();
  m_pending.clear();
  at.out = QByteArray();
  return false;
}

void TqvDumpStream::readString(Cursor& at) {
  // The long run of a value: nothing to decide until its quote or an escape. Under the SQL mode
  // the text set, a backslash may be a plain character ("…" quoting a name too).
  const char quote = m_mode == Mode::Single ? '\'' : '"';
  const char escape = m_session.noBackslashEscapes || (m_mode == Mode::Double && m_session.ansiQuotes) ? quote : '\\';
  const char* const s = at.s;
  const qsizetype n = at.n;
  qsizetype i = at.i;
  while (i < n) {
    if (m_escaped) {
      m_escaped = false;
      ++i;
      continue;
    }
    const char* p = s + i;
    const char* const e = s + n;
    while (p < e && *p != quote && *p != escape) ++p;
    i = p - s;
    if (i >= n) break;
    ++i;
    if (*p != quote) {
      m_escaped = true;
    } else {
      m_mode = Mode::Code;
      break;
    }
  }
  at.i = i;
}

void TqvDumpStream::readQuotedName(Cursor& at) {
  const qsizetype close = at.text.indexOf('`', at.i);
  if (close < 0) {
    at.i = at.n;
  } else {
    at.i = close + 1;
    m_mode = Mode::Code;
  }
}

void TqvDumpStream::readLineComment(Cursor& at) {
  const qsizetype lineEnd = at.text.indexOf('\n', at.i);
  if (lineEnd < 0) {
    at.i = at.n;
  } else {
    at.i = lineEnd + 1;
    m_mode = Mode::Code;
    m_statementStart = true;
  }
}

bool TqvDumpStream::readBlockComment(Cursor& at) {
  // A comment before a statement leaves it at its start (m_statementStart stays).
  const qsizetype close = at.text.indexOf("*/", at.i);
  if (close >= 0) {
    at.i = close + 2;
    m_mode = Mode::Code;
    return true;
  }
  if (!at.last && at.s[at.n - 1] == '*') return hold(at, at.n - 1);  // may begin the comment's end
  at.i = at.n;
  return true;
}

bool TqvDumpStream::readCode(Cursor& at) {
  if (!m_statementStart) {
    skipInertCode(at);
    if (at.i >= at.n) return true;
  }
  const char c = at.s[at.i];
  // Comment openers and their markers are told apart by the next characters.
  if ((c == '-' || c == '/' || c == '\\') && at.i + 3 >= at.n && !at.last) return hold(at, at.i);
  if (m_statementStart) {
    if (!readStatementStart(at, c)) return false;
    if (m_statementStart) return true;  // a blank or a plain comment before the statement
  }

  // A delimiter of the client's own ends statements as ";" does (its characters may be word ones).
  if (c == m_delimiter.front() && (m_delimiter.size() > 1 || c != ';')) {
    if (at.i + m_delimiter.size() > at.n && !at.last) return hold(at, at.i);
    if (QByteArrayView(at.s + at.i, qMin(m_delimiter.size(), at.n - at.i)) == QByteArrayView(m_delimiter)) {
      m_statementStart = true;
      m_bufferEmpty = true;
      m_inCreate = false;
      at.i += m_delimiter.size();
      return true;
    }
  }

  if (isWordChar(c)) return readWord(at, c);
  return readSign(at, c);
}

void TqvDumpStream::skipInertCode(Cursor& at) const {
  // The run of code that decides nothing: numbers, separators, the inside of words and words
  // that start with no letter looked at below.
  const char delimiterStart = m_delimiter.at(0);
  const char* const s = at.s;
  const qsizetype n = at.n;
  qsizetype i = at.i;
  while (i < n) {
    const char b = s[i];
    if (b == delimiterStart) break;
    if (isWordChar(b) ? !(startsLookedAtWord(b) && !isWordChar(at.previous(i))) : isInert(b)) ++i;
    else break;
  }
  at.i = i;
}

bool TqvDumpStream::readStatementStart(Cursor& at, char c) {
  const QByteArray& text = at.text;
  const qsizetype i = at.i;
  // Blanks and plain comments before a statement leave it at its start; the client takes in any
  // other character, and "--" is a comment to it where it holds nothing yet.
  if (isBlank(c)) {
    if (!isClientBlank(c)) m_bufferEmpty = false;
    ++at.i;
    return true;
  }
  const bool clientComment = m_bufferEmpty && c == '-' && i + 1 < at.n && text[i + 1] == '-';
  if (!clientComment && startsSplitComment(text, i)) return refuse(at, i, Refusal::Disguise);
  if (c == '#' || clientComment || startsLineComment(text, i)) {
    m_mode = Mode::LineComment;
    ++at.i;
    return true;
  }
  if (startsPlainComment(text, i)) {
    m_mode = Mode::BlockComment;
    at.i += 2;
    return true;
  }
  return readStatementWords(at, c);
}

bool TqvDumpStream::readStatementWords(Cursor& at, char c) {
  const QByteArray& text = at.text;
  const qsizetype i = at.i;
  TqvWords words;
  if (!leadingWords(text, i, at.last, 4, words)) return hold(at, i);
  if (const Refusal why = refusalOf(words, true); why != Refusal::None) return refuse(at, i, why);
  // A CREATE runs to its end (a routine's body to the client's delimiter): the SET statements
  // of a body are not run while the text loads, but may be (several statements before the
  // client's delimiter): what they set is not trusted, what they change is forgotten, and one
  // that changes the quoting is refused.
  const bool inBody = m_inCreate;
  m_inCreate = m_inCreate || words.is(0, "CREATE");
  if (m_inCreate) m_routineDropAllowed = false;
  m_inSet = words.is(0, "SET");
  // The client's own command, a line of its own where it holds nothing yet.
  const bool delimiterCommand = m_bufferEmpty && words.is(0, "DELIMITER") && (c & ~0x20) == 'D';
  if (m_inSet) {
    const bool quotingChanged = m_session.quotingChanged();
    if (!readSetStatement(at, inBody)) return false;
    if (!inBody) m_routineDropAllowed = m_session.quotingChanged() && (m_routineDropAllowed || !quotingChanged);
  } else if (m_session.quotingChanged() && !m_inCreate && !delimiterCommand) {
    // The dump tool changes the quoting only for the CREATE statement that follows, after its
    // DROP … IF EXISTS of the routine or trigger.
    if (!m_routineDropAllowed || !words.is(0, "DROP")) return refuse(at, i, Refusal::Disguise);
    const qsizetype drop = dropOfRoutine(text, i, at.last, m_delimiter, m_session.ansiQuotes);
    if (drop == kNeedMore) return hold(at, i);
    if (drop == kNoMatch) return refuse(at, i, Refusal::Disguise);
    m_routineDropAllowed = false;
  }
  if (delimiterCommand) {
    // The client's command word ends at a space or tab.
    if (i + 9 >= at.n || (text[i + 9] != ' ' && text[i + 9] != '\t')) return refuse(at, i, Refusal::Disguise);
    QByteArray delimiter;
    const qsizetype length = delimiterArgument(text, i + 9, at.last, delimiter);
    if (length == kNeedMore) return hold(at, i);
    if (length == kNoMatch) return refuse(at, i, Refusal::Disguise);
    m_delimiter = delimiter;
    at.i = i + 9 + length;  // the client takes the whole line
    return true;
  }
  m_statementStart = false;
  m_bufferEmpty = false;
  return true;
}

bool TqvDumpStream::readSetStatement(Cursor& at, bool inBody) {
  const qsizetype i = at.i;
  const qsizetype end = statementEnd(at.text, i, at.last, m_delimiter, m_session);
  if (end == kNeedMore) return hold(at, i);
  const QByteArray statement = at.text.mid(i, end - i);
  TqvDumpSession body = m_session;
  TqvDumpSession& session = inBody ? body : m_session;
  const TqvDumpSession before = session;
  switch (qvReadSetStatement(statement, session)) {
    case TqvSetVerdict::Password:
      return refuse(at, i, Refusal::AccountOrXa);
    case TqvSetVerdict::Disguise:
      return refuse(at, i, Refusal::Disguise);
    case TqvSetVerdict::Fine:
      break;
  }
  // A server older than an executable comment's version skips its body: what this reading keeps
  // of a SET is trusted only where every server runs it.
  if (!(session == before) && hasLateVersionMarker(statement)) return refuse(at, i, Refusal::Disguise);
  if (inBody && !m_session.keepOnlyWhatStays(body)) return refuse(at, i, Refusal::Disguise);
  return true;
}

bool TqvDumpStream::readWord(Cursor& at, char c) {
  const QByteArray& text = at.text;
  const qsizetype i = at.i;
  if (!isWordChar(at.previous(i))) {
    const char upper = char(c & ~0x20);
    // Inside a statement too (a routine body, an executable comment): a backup never creates or
    // drops a database, and never runs XA or changes a password.
    if (startsLookedAtWord(c)) {
      TqvWords words;
      if (!leadingWords(text, i, at.last, 4, words)) return hold(at, i);
      if (const Refusal why = refusalOf(words, false); why != Refusal::None) return refuse(at, i, why);
    }
    if (upper == 'D') {
      if (i + 8 > at.n && !at.last) return hold(at, i);
      if (startsDefiner(text, i)) {
        const qsizetype length = definerClause(text, i, at.last);
        if (length == kNeedMore) return hold(at, i);
        if (length > 0) {
          at.out.append(at.s + at.copied, i - at.copied);
          at.i = i + length;
          at.copied = at.i;
          return true;
        }
      }
    }
  }
  // The rest of the word decides nothing, up to a delimiter that may begin inside it.
  const char delimiterStart = m_delimiter.at(0);
  const char* const s = at.s;
  const qsizetype n = at.n;
  qsizetype k = i + 1;
  while (k < n && isWordChar(s[k]) && s[k] != delimiterStart) ++k;
  at.i = k;
  return true;
}

bool TqvDumpStream::readClientCommand(Cursor& at) {
  const char* const s = at.s;
  const qsizetype i = at.i;
  if (i + 1 >= at.n || s[i + 1] == '\n') {
    ++at.i;
    return true;
  }
  switch (s[i + 1]) {
    case 'u': case 'U': case 'r': case 'R':
      // use, connect (and prompt)
      return refuse(at, i, Refusal::OtherDatabase);
    case 'C': case 'h': case '?': case 'P': case 'e':
      // charset; help and pager take the text up to the delimiter as their argument, hiding it
      // from the server; edit runs the server's editor (source, system and tee stop the load:
      // the client refuses them in its sandbox)
      return refuse(at, i, Refusal::Disguise);
    case 'g': case 'G': case 'c':
      // go, ego and clear: the statement ends, the client holds nothing
      m_statementStart = true;
      m_bufferEmpty = true;
      m_inCreate = false;
      at.i = i + 2;
      return true;
    case 'd': {
      // delimiter: the client reads on after its argument
      QByteArray delimiter;
      const qsizetype length = delimiterArgument(at.text, i + 2, at.last, delimiter);
      if (length == kNeedMore) return hold(at, i);
      if (length == kNoMatch) return refuse(at, i, Refusal::Disguise);
      m_delimiter = delimiter;
      at.i = i + 2 + length;
      return true;
    }
    default:
      // the client's other commands, or an unknown one that stops the load
      at.i = i + 2;
      return true;
  }
}

bool TqvDumpStream::readSign(Cursor& at, char c) {
  const QByteArray& text = at.text;
  const qsizetype i = at.i;
  switch (c) {
    case '\'':
      m_mode = Mode::Single;
      break;
    case '"':
      m_mode = Mode::Double;
      break;
    case '`':
      m_mode = Mode::Backtick;
      break;
    case '#':
      m_mode = Mode::LineComment;
      break;
    case '-':
      if (startsSplitComment(text, i)) return refuse(at, i, Refusal::Disguise);
      if (startsLineComment(text, i)) m_mode = Mode::LineComment;
      break;
    case '/':
      if (startsPlainComment(text, i)) {
        m_mode = Mode::BlockComment;
        ++at.i;
      }
      break;
    case ';':
      if (m_delimiter == ";") {
        m_inCreate = false;
        m_bufferEmpty = true;
      }
      [[fallthrough]];
    case '\n':
      // A statement ends at ";"; the client's own commands (use, connect) start at a new line.
      m_statementStart = true;
      break;
    case '\\':
      return readClientCommand(at);
    case '@':
      // A user variable read or set outside the SET statements read whole may hold anything now.
      if (!m_inSet) {
        const qsizetype length = userVariable(text, i + 1, at.last);
        if (length == kNeedMore) return hold(at, i);
        const QByteArray name = text.mid(i + 1, length);
        const bool quoted = !name.isEmpty() && !isWordChar(name.front());
        m_session.forget(quoted ? name.mid(1, name.size() - 2) : name);
      }
      break;
    default:
      break;
  }
  ++at.i;
  return true;
}
