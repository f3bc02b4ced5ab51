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

TqvSqlFragment qvCodeOrBelow(const QString& column, const QString& code) {
  return TqvSqlFragment(QStringLiteral("(%1=").arg(column)) + qvBind(code) +
         TqvSqlFragment(QStringLiteral(" or left(%1,char_length(").arg(column)) + qvBind(code) + TqvSqlFragment(QStringLiteral(")+1)=concat(")) +
         qvBind(code) + TqvSqlFragment(QStringLiteral(",'.'))"));
}

QString qvCodeOrBelow(const QString& column, const char* codeColumn) {
  return QStringLiteral("(%1=%2 or left(%1,char_length(%2)+1)=concat(%2,'.'))").arg(column, QLatin1String(codeColumn));
}

TqvSqlFragment qvIntList(const QList<int>& ids) {
  if (ids.isEmpty()) return {QStringLiteral("(-1)")};
  QStringList parts;
  for (int id : ids) parts << QString::number(id);
  return {QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')')};
}
