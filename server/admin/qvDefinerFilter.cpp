/*
 * Removes DEFINER clauses from SQL text that arrives in pieces of any size and copies the other
 * bytes unchanged. run() walks the pending text byte by byte and keeps a mode, so the word is
 * looked for in code and executable comments but not in strings, quoted names or other comments.
 * What can't be decided yet stays in m_pending, and mode, escape flag and previous byte carry over
 * to the next feed(). finish() must follow the last piece, since it releases the text still held.
 */
#include "qvDefinerFilter.h"

namespace {

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         (static_cast<unsigned char>(c) >= 0x80);
}
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Result of matching a clause at a position: its length, none there, or not decidable before more
// text arrives.
constexpr qsizetype kNoMatch = -1;
constexpr qsizetype kNeedMore = -2;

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
        // A quote that ends the piece may be the first half of a doubled one: `a``b` cut after its
        // third byte must not be read as the name a.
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

// "DEFINER = user[@host]" at `i` (the word is known to start here).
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
  // Blanks after the user are skipped only to look for '@'; without one the clause ends here and
  // those blanks stay in the output.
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
  // Clearing bit 0x20 folds ASCII lower case to upper, so definer and Definer match too.
  for (int k = 0; k < 7; ++k)
    if ((s[i + k] & ~0x20) != word[k]) return false;
  return i + 7 == s.size() || !isWordChar(s[i + 7]);
}

}  // namespace

QByteArray TqvDefinerFilter::feed(const QByteArray& piece) {
  m_pending += piece;
  return run(false);
}

QByteArray TqvDefinerFilter::finish() { return run(true); }

QByteArray TqvDefinerFilter::filter(const QByteArray& text) {
  TqvDefinerFilter f;
  QByteArray out = f.feed(text);
  return out + f.finish();
}

QByteArray TqvDefinerFilter::run(bool last) {
  const QByteArray& s = m_pending;
  const qsizetype n = s.size();
  QByteArray out;
  out.reserve(n);
  qsizetype i = 0;
  char previous = m_previous;
  // Text from `i` on waits for the next piece when its meaning depends on what follows.
  auto holdFrom = [&](qsizetype from) {
    m_pending = s.mid(from);
    m_previous = previous;
    return out;
  };
  while (i < n) {
    const char c = s[i];
    const char next = i + 1 < n ? s[i + 1] : '\0';
    const bool haveNext = i + 1 < n;
    switch (m_mode) {
      case Mode::Code:
        if ((c == 'D' || c == 'd') && !isWordChar(previous)) {
          // Eight bytes are the word and the one after it, which tells DEFINER from a longer name
          // such as DEFINERS.
          if (i + 8 > n && !last) return holdFrom(i);
          if (startsDefiner(s, i)) {
            const qsizetype length = definerClause(s, i, last);
            if (length == kNeedMore) return holdFrom(i);
            if (length > 0) {
              i += length;
              // Nothing is written for the clause, so the blanks on both sides of it remain; a
              // blank as previous byte lets a new word start right here.
              previous = ' ';
              continue;
            }
          }
        }
        if (c == '\'') m_mode = Mode::Single;
        else if (c == '"') m_mode = Mode::Double;
        else if (c == '`') m_mode = Mode::Backtick;
        else if (c == '#') m_mode = Mode::LineComment;
        else if (c == '-' || c == '/') {
          if (!haveNext && !last) return holdFrom(i);
          if (c == '-' && next == '-') {
            if (i + 2 >= n && !last) return holdFrom(i);
            // Two dashes open a comment only before a blank or the end of the text, so 5--3 stays
            // code.
            if (i + 2 >= n || isBlank(s[i + 2])) m_mode = Mode::LineComment;
          } else if (c == '/' && next == '*') {
            // "/*!" and "/*M!" hold code; any other comment is left as it is.
            if (i + 3 >= n && !last) return holdFrom(i);
            const bool executable = i + 2 < n && (s[i + 2] == '!' || (s[i + 2] == 'M' && i + 3 < n && s[i + 3] == '!'));
            if (!executable) {
              m_mode = Mode::BlockComment;
              out += "/*";
              i += 2;
              previous = '*';
              continue;
            }
          }
        }
        break;
      case Mode::Single:
      case Mode::Double:
        // The flag is a member, so a backslash at the end of one piece still covers the first byte
        // of the next.
        if (m_escaped) m_escaped = false;
        else if (c == '\\') m_escaped = true;
        else if (c == (m_mode == Mode::Single ? '\'' : '"')) m_mode = Mode::Code;
        break;
      case Mode::Backtick:
        if (c == '`') m_mode = Mode::Code;
        break;
      case Mode::LineComment:
        if (c == '\n') m_mode = Mode::Code;
        break;
      case Mode::BlockComment:
        if (c == '*') {
          if (!haveNext && !last) return holdFrom(i);
          if (next == '/') {
            out += "*/";
            i += 2;
            previous = '/';
            m_mode = Mode::Code;
            continue;
          }
        }
        break;
    }
    out += c;
    previous = c;
    ++i;
  }
  m_pending.clear();
  m_previous = previous;
  return out;
}
