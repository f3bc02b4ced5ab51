#include "qvSqlFragment.h"

#include <QStringList>

#include <atomic>

TqvSqlFragment& TqvSqlFragment::operator+=(const TqvSqlFragment& other) {
  text += other.text;
  binds += other.binds;
  return *this;
}

TqvSqlFragment operator+(TqvSqlFragment a, const TqvSqlFragment& b) {
  a += b;
  return a;
}

TqvSqlFragment qvBind(const QVariant& value) {
  static std::atomic<quint32> counter{0};
  const QString name = QStringLiteral("qvb%1").arg(++counter);
  return {QLatin1Char(':') + name, {{name, value}}};
}

TqvSqlFragment qvInt(qint64 value) { return {QString::number(value)}; }

TqvSqlFragment qvCodeRange(const QString& column, const QString& from, const QString& to) {
  TqvSqlFragment f;
  if (!from.trimmed().isEmpty()) f += TqvSqlFragment(QStringLiteral(" and %1>=").arg(column)) + qvBind(from.trimmed());
  if (!to.trimmed().isEmpty()) f += TqvSqlFragment(QStringLiteral(" and %1<=").arg(column)) + qvBind(to.trimmed());
  return f;
}

TqvSqlFragment qvIntList(const QList<int>& ids) {
  if (ids.isEmpty()) return {QStringLiteral("(-1)")};
  QStringList parts;
  for (int id : ids) parts << QString::number(id);
  return {QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')')};
}
