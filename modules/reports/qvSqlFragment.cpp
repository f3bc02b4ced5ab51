/*
 * Builds conditions on account-like codes as fragments, so that the user's text stays a bound
 * value and only column names enter the SQL.
 */
#include "qvSqlFragment.h"

TqvSqlFragment qvCodeRange(const QString& column, const QString& from, const QString& to) {
  TqvSqlFragment f;
  if (!from.trimmed().isEmpty()) f += TqvSqlFragment(QStringLiteral(" and %1>=").arg(column)) + qvBind(from.trimmed());
  if (!to.trimmed().isEmpty()) f += TqvSqlFragment(QStringLiteral(" and %1<=").arg(column)) + qvBind(to.trimmed());
  return f;
}

// With code "1001" the prefix compared is five characters, "1001.": "1001.02" matches, "10010"
// does not.
TqvSqlFragment qvCodeOrBelow(const QString& column, const QString& code) {
  return TqvSqlFragment(QStringLiteral("(%1=").arg(column)) + qvBind(code) +
         TqvSqlFragment(QStringLiteral(" or left(%1,char_length(").arg(column)) + qvBind(code) + TqvSqlFragment(QStringLiteral(")+1)=concat(")) +
         qvBind(code) + TqvSqlFragment(QStringLiteral(",'.'))"));
}

QString qvCodeOrBelow(const QString& column, const char* codeColumn) {
  return QStringLiteral("(%1=%2 or left(%1,char_length(%2)+1)=concat(%2,'.'))").arg(column, QLatin1String(codeColumn));
}
