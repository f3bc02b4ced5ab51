#include "qvSqlText.h"

#include <QRegularExpression>
#include <QStringList>

#include <atomic>

bool qvIsPlainIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(name).hasMatch();
}

QString qvIdList(const QList<int>& ids) {
  QStringList parts;
  parts.reserve(ids.size());
  for (int id : ids) parts << QString::number(id);
  return parts.join(QLatin1Char(','));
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

TqvSqlFragment qvBind(const QVariant& value) {
  static std::atomic<quint32> counter{0};
  const QString name = QStringLiteral("qvb%1").arg(++counter);
  return {QLatin1Char(':') + name, {{name, value}}};
}

TqvSqlFragment qvInt(qint64 value) { return {QString::number(value)}; }

TqvSqlFragment qvIntList(const QList<int>& ids) {
  if (ids.isEmpty()) return {QStringLiteral("(-1)")};
  return {QLatin1Char('(') + qvIdList(ids) + QLatin1Char(')')};
}
