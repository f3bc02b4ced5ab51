#include "qvDumpScan.h"

#include <QFile>

namespace {

bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'; }

// Length of the marker of a comment whose body the server runs: "/*!" or MariaDB's "/*M!";
// 0 for anything else.
int executableCommentMarker(const QByteArray& s, qsizetype i) {
  const qsizetype n = s.size();
  if (i + 2 >= n || s[i] != '/' || s[i + 1] != '*') return 0;
  if (s[i + 2] == '!') return 3;
  if (s[i + 2] == 'M' && i + 3 < n && s[i + 3] == '!') return 4;
  return 0;
}

// How far the scan looks ahead of its position: words of one statement further apart than this
// are not seen (the scan is only the early, friendly refusal; the restore's privileges are the
// barrier), and the file is read in pieces that overlap by this much.
constexpr qsizetype kLookahead = 4096;

// Reads up to `count` words starting at `i` (skipping blanks and plain comments; executable
// comments "/*!nnnnn" only lose their marker), within kLookahead. Words are upper-cased.
QList<QByteArray> leadingWords(const QByteArray& s, qsizetype i, int count) {
  QList<QByteArray> words;
  const qsizetype n = qMin(s.size(), i + kLookahead);
  while (i < n && words.size() < count) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(') {
      ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      if (const int marker = executableCommentMarker(s, i)) {
        i += marker;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
      } else {
        const qsizetype end = s.indexOf("*/", i + 2);
        i = end < 0 ? n : end + 2;
      }
    } else if (c == '*' && i + 1 < n && s[i + 1] == '/') {
      i += 2;
    } else if (c == '#' || (c == '-' && i + 2 < n && s[i + 1] == '-' && (s[i + 2] == ' ' || s[i + 2] == '\t'))) {
      const qsizetype end = s.indexOf('\n', i);
      i = end < 0 ? n : end + 1;
    } else if (isWordChar(c)) {
      const qsizetype start = i;
      while (i < n && isWordChar(s[i])) ++i;
      words << s.mid(start, i - start).toUpper();
    } else {
      break;
    }
  }
  return words;
}

// CREATE / DROP [OR REPLACE] DATABASE / SCHEMA.
bool createsOrDropsDatabase(const QList<QByteArray>& w) {
  if (w.isEmpty() || (w[0] != "CREATE" && w[0] != "DROP")) return false;
  qsizetype k = 1;
  if (w.size() > 2 && w[1] == "OR" && w[2] == "REPLACE") k = 3;
  return w.size() > k && (w[k] == "DATABASE" || w[k] == "SCHEMA");
}

bool refused(const QList<QByteArray>& w) {
  if (w.isEmpty()) return false;
  if (w[0] == "USE" || w[0] == "CONNECT") return true;
  return createsOrDropsDatabase(w);
}

// The client's "DELIMITER x" at `i`: the new statement delimiter, empty when there is none.
QByteArray delimiterCommand(const QByteArray& s, qsizetype i) {
  const qsizetype n = qMin(s.size(), i + kLookahead);
  while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  if (i + 9 > n || s.mid(i, 9).toUpper() != "DELIMITER" || (i + 9 < n && isWordChar(s[i + 9]))) return {};
  i += 9;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  const qsizetype start = i;
  while (i < n && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') ++i;
  return s.mid(start, i - start);
}


// The scan's state between pieces of the file.
class TqvDumpScanner {
public:
  // Scans s[from, end), looking ahead up to kLookahead beyond; answers where it stopped (at or
  // just after `end`), or -1 when the text is refused (`result` says why).
  qsizetype scan(const QByteArray& s, qsizetype from, qsizetype end, TqvDumpScanResult& result);

private:
  enum { Normal, Single, Double, Back, LineComment, BlockComment } m_state = Normal;
  bool m_statementStart = true;
  QByteArray m_delimiter = ";";
};

qsizetype TqvDumpScanner::scan(const QByteArray& s, qsizetype from, qsizetype end, TqvDumpScanResult& result) {
  const qsizetype n = s.size();
  auto refuse = [&](qsizetype i) {
    result.offending = QString::fromUtf8(s.mid(i, 80)).trimmed();
    return qsizetype(-1);
  };
  qsizetype i = from;
  for (; i < end; ++i) {
    const char c = s[i];
    switch (m_state) {
      case Normal:
        if (m_statementStart) {
          // Blanks and plain comments before a statement leave it at its start.
          if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
          if (c == '#' || (c == '-' && i + 2 < n && s[i + 1] == '-' && (s[i + 2] == ' ' || s[i + 2] == '\t'))) {
            m_state = LineComment;
            break;
          }
          if (c == '/' && i + 1 < n && s[i + 1] == '*' && !executableCommentMarker(s, i)) {
            m_state = BlockComment;
            ++i;
            break;
          }
          m_statementStart = false;
          if (refused(leadingWords(s, i, 4))) return refuse(i);
          const QByteArray newDelimiter = delimiterCommand(s, i);
          if (!newDelimiter.isEmpty()) m_delimiter = newDelimiter;
        }
        // Inside a statement too (a routine body, an executable comment): a database is never
        // created or dropped by a backup.
        if ((c == 'C' || c == 'c' || c == 'D' || c == 'd') && (i == 0 || !isWordChar(s[i - 1])) &&
            createsOrDropsDatabase(leadingWords(s, i, 4)))
          return refuse(i);
        if (m_delimiter != ";" && c == m_delimiter.at(0) && s.mid(i, m_delimiter.size()) == m_delimiter) {
          m_statementStart = true;
          i += m_delimiter.size() - 1;
          break;
        }
        if (c == '\'') m_state = Single;
        else if (c == '"') m_state = Double;
        else if (c == '`') m_state = Back;
        else if (c == '#') m_state = LineComment;
        else if (c == '-' && i + 2 < n && s[i + 1] == '-' && (s[i + 2] == ' ' || s[i + 2] == '\t')) m_state = LineComment;
        else if (c == '/' && i + 1 < n && s[i + 1] == '*' && !executableCommentMarker(s, i)) {
          m_state = BlockComment;
          ++i;
        } else if (c == ';' || c == '\n') {
          // A statement ends at ";"; the client's own commands (use, connect) start at a new line.
          m_statementStart = true;
        } else if (c == '\\' && i + 1 < n) {
          const char next = s[i + 1];
          if (next == 'u' || next == 'r' || next == 'U' || next == 'R') return refuse(i);
        }
        break;
      case Single:
        if (c == '\\') ++i;
        else if (c == '\'') m_state = Normal;
        break;
      case Double:
        if (c == '\\') ++i;
        else if (c == '"') m_state = Normal;
        break;
      case Back:
        if (c == '`') m_state = Normal;
        break;
      case LineComment:
        if (c == '\n') {
          m_state = Normal;
          m_statementStart = true;
        }
        break;
      case BlockComment:
        // A comment before a statement leaves it at its start (m_statementStart stays).
        if (c == '*' && i + 1 < n && s[i + 1] == '/') {
          m_state = Normal;
          ++i;
        }
        break;
    }
  }
  return i;
}

}  // namespace

TqvDumpScanResult qvScanDumpText(const QByteArray& s) {
  TqvDumpScanResult result;
  result.readable = true;
  TqvDumpScanner scanner;
  result.safe = scanner.scan(s, 0, s.size(), result) >= 0;
  return result;
}

TqvDumpScanResult qvScanDumpFile(const QString& path) {
  TqvDumpScanResult result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return result;
  result.readable = true;
  // Piece by piece, never the whole file in memory: each piece is scanned up to kLookahead before
  // its end, and the rest (with one character before it, for word boundaries) goes on with the next.
  TqvDumpScanner scanner;
  QByteArray text;
  qsizetype pos = 0;
  for (;;) {
    const QByteArray piece = file.read(1 << 20);
    if (file.error() != QFileDevice::NoError) {
      result.readable = false;
      return result;
    }
    text += piece;
    const bool last = piece.isEmpty();
    const qsizetype end = last ? text.size() : text.size() - kLookahead;
    if (end > pos) {
      pos = scanner.scan(text, pos, end, result);
      if (pos < 0) return result;
    }
    if (last) break;
    const qsizetype keep = qMax<qsizetype>(0, pos - 1);
    text.remove(0, keep);
    pos -= keep;
  }
  result.safe = true;
  return result;
}

bool qvDumpIsComplete(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size <= 0) return false;
  file.seek(qMax<qint64>(0, size - 4096));
  const QByteArray tail = file.readAll().trimmed();
  const qsizetype lineStart = tail.lastIndexOf('\n') + 1;
  return tail.mid(lineStart).startsWith("-- Dump completed");
}
