/*
 * Builds pieces of SQL text and the values bound to them: identifiers, id conditions, JSON arrays
 * and fragments. A fragment carries its placeholders' values with its text, so joining two keeps
 * both in step.
 */
#include "qvSqlText.h"

#include <QRegularExpression>
#include <QStringList>

#include <atomic>

bool qvIsPlainIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(name).hasMatch();
}

QString qvQuotedName(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

namespace {
template <class Int>
QString joined(const QList<Int>& ids) {
  QStringList parts;
  parts.reserve(ids.size());
  for (Int id : ids) parts << QString::number(id);
  return parts.join(QLatin1Char(','));
}

template <class Int>
QString idsIn(const QString& column, const QList<Int>& ids) {
  // An empty list would give "in ()", a syntax error in MariaDB; ids 3 and 7 on column id give "id
  // in (3,7)".
  if (ids.isEmpty()) return QLatin1String(kqvNoRow);
  return column + QStringLiteral(" in (") + joined(ids) + QLatin1Char(')');
}
}  // namespace

QString qvIdsIn(const QString& column, const QList<int>& ids) { return idsIn(column, ids); }
QString qvIdsIn(const QString& column, const QList<qint64>& ids) { return idsIn(column, ids); }

QString qvJsonTexts(const QStringList& texts) {
  // Two brackets, then two quotes and a comma per text: "a" and "bc" reserve 11 for 10 characters
  // written. Escapes may grow the string beyond this.
  qsizetype size = 2;
  for (const QString& t : texts) size += t.size() + 3;
  QString json;
  json.reserve(size);
  json += QLatin1Char('[');
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i > 0) json += QLatin1Char(',');
    json += QLatin1Char('"');
    for (const QChar c : texts[i]) {
      const char16_t u = c.unicode();
      if (u == '"' || u == '\\') {
        json += QLatin1Char('\\');
        json += c;
      } else if (u < 0x20) {
        json += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
      } else {
        json += c;
      }
    }
    json += QLatin1Char('"');
  }
  json += QLatin1Char(']');
  return json;
}

TqvSqlFragment& TqvSqlFragment::operator+=(const TqvSqlFragment& other) {
  text += other.text;
  binds += other.binds;
  return *this;
}

TqvSqlFragment operator+(TqvSqlFragment a, const TqvSqlFragment& b) {
  a += b;
  return a;
}

// The shared atomic counter gives concurrent callers different names, so joined fragments do not
// clash. The colon belongs to the text only: ":qvb1" there, "qvb1" in the binds.
TqvSqlFragment qvBind(const QVariant& value) {
  static std::atomic<quint32> counter{0};
  const QString name = QStringLiteral("qvb%1").arg(++counter);
  return {QLatin1Char(':') + name, {{name, value}}};
}
