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

// Reads up to `count` words starting at `i` (skipping blanks and plain comments; executable
// comments "/*!nnnnn" only lose their marker). Words are upper-cased.
QList<QByteArray> leadingWords(const QByteArray& s, qsizetype i, int count) {
  QList<QByteArray> words;
  const qsizetype n = s.size();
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
  const qsizetype n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  if (i + 9 > n || s.mid(i, 9).toUpper() != "DELIMITER" || (i + 9 < n && isWordChar(s[i + 9]))) return {};
  i += 9;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  const qsizetype start = i;
  while (i < n && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') ++i;
  return s.mid(start, i - start);
}

}  // namespace

TqvDumpScanResult qvScanDumpText(const QByteArray& s) {
  TqvDumpScanResult result;
  result.readable = true;
  const qsizetype n = s.size();
  enum { Normal, Single, Double, Back, LineComment, BlockComment } state = Normal;
  bool statementStart = true;
  QByteArray delimiter = ";";
  for (qsizetype i = 0; i < n; ++i) {
    const char c = s[i];
    switch (state) {
      case Normal:
        if (statementStart) {
          statementStart = false;
          if (refused(leadingWords(s, i, 4))) {
            result.offending = QString::fromUtf8(s.mid(i, 80)).trimmed();
            return result;
          }
          const QByteArray newDelimiter = delimiterCommand(s, i);
          if (!newDelimiter.isEmpty()) delimiter = newDelimiter;
        }
        // Inside a statement too (a routine body, an executable comment): a database is never
        // created or dropped by a backup.
        if ((c == 'C' || c == 'c' || c == 'D' || c == 'd') && (i == 0 || !isWordChar(s[i - 1])) &&
            createsOrDropsDatabase(leadingWords(s, i, 4))) {
          result.offending = QString::fromUtf8(s.mid(i, 80)).trimmed();
          return result;
        }
        if (delimiter != ";" && s.at(i) == delimiter.at(0) && s.mid(i, delimiter.size()) == delimiter) {
          statementStart = true;
          i += delimiter.size() - 1;
          break;
        }
        if (c == '\'') state = Single;
        else if (c == '"') state = Double;
        else if (c == '`') state = Back;
        else if (c == '#') state = LineComment;
        else if (c == '-' && i + 2 < n && s[i + 1] == '-' && (s[i + 2] == ' ' || s[i + 2] == '\t')) state = LineComment;
        else if (c == '/' && i + 1 < n && s[i + 1] == '*' && !executableCommentMarker(s, i)) {
          state = BlockComment;
          ++i;
        } else if (c == ';' || c == '\n') {
          // A statement ends at ";"; the client's own commands (use, connect) start at a new line.
          statementStart = true;
        } else if (c == '\\' && i + 1 < n) {
          const char next = s[i + 1];
          if (next == 'u' || next == 'r' || next == 'U' || next == 'R') {
            result.offending = QString::fromUtf8(s.mid(i, 80)).trimmed();
            return result;
          }
        }
        break;
      case Single:
        if (c == '\\') ++i;
        else if (c == '\'') state = Normal;
        break;
      case Double:
        if (c == '\\') ++i;
        else if (c == '"') state = Normal;
        break;
      case Back:
        if (c == '`') state = Normal;
        break;
      case LineComment:
        if (c == '\n') {
          state = Normal;
          statementStart = true;
        }
        break;
      case BlockComment:
        if (c == '*' && i + 1 < n && s[i + 1] == '/') {
          state = Normal;
          ++i;
        }
        break;
    }
  }
  result.safe = true;
  return result;
}

TqvDumpScanResult qvScanDumpFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return qvScanDumpText(file.readAll());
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
