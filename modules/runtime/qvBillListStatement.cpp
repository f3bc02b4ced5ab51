/*
 * Builds one SELECT per entry of the query's halves, appends the window's conditions to its text
 * and joins the results into a single statement with one ORDER BY. Each condition begins with "
 * AND ", so a half must already end inside a WHERE clause. Placeholders and their values are added
 * together, and the half's number in each name keeps the halves' parameters apart.
 */
#include "qvBillListStatement.h"

namespace {
// Upper-cases ASCII letters only (other scripts stay as typed) and escapes the like wildcards, so
// that a "%" or "_" typed is matched as itself.
QString likePattern(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c.unicode() < 128) c = c.toUpper();
    // The backslash is escaped too, or a typed one would escape the character after it. Typing
    // a_5% gives %A\_5\%%.
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return QLatin1Char('%') + out + QLatin1Char('%');
}
}  // namespace

QString ListFindCondition(const QString& findColumns, const QString& text, const QString& prefix, TqvParams& params) {
  const QString trimmed = text.trimmed();
  const QStringList columns = findColumns.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (trimmed.isEmpty() || columns.isEmpty()) return QString();
  const QString pattern = likePattern(trimmed);
  QStringList terms;
  for (const QString& column : columns) {
    // Numbered by the whole list's size, not by column: with begin0 and end0 already bound, the
    // first name is find0_2.
    const QString name = prefix + QString::number(params.size());
    terms << column.trimmed() + QStringLiteral(" LIKE :") + name;
    params.append({name, pattern});
  }
  return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

TqvListStatement ComposeListStatement(const TqvBillListQuery& query, const TqvListFilter& filter) {
  TqvListStatement out;
  QStringList halves;
  for (int h = 0; h < query.halves.size(); ++h) {
    QString half = (query.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) + query.halves[h];
    const QString n = QString::number(h);
    if (filter.period) {
      half += QStringLiteral(" AND T1.FBillDate>=:begin") + n + QStringLiteral(" AND T1.FBillDate<:end") + n;
      out.params.append({QStringLiteral("begin") + n, filter.begin});
      // The day after the end, compared with "<", keeps bills of the last day that carry a time.
      out.params.append({QStringLiteral("end") + n, filter.end.addDays(1)});
    }
    half += ListFindCondition(query.findColumns, filter.findText, QStringLiteral("find") + n + QLatin1Char('_'), out.params);
    if (filter.checked == 1) half += QStringLiteral(" AND IFNULL(T1.FIsChecked,0)=1");
    if (filter.checked == 2) half += QStringLiteral(" AND IFNULL(T1.FIsChecked,0)=0");
    if (filter.clientId != 0 && !query.clientColumn.isEmpty()) {
      half += QStringLiteral(" AND ") + query.clientColumn + QStringLiteral("=:client") + n;
      out.params.append({QStringLiteral("client") + n, filter.clientId});
    }
    if (filter.rowId != 0) {
      half += QStringLiteral(" AND T1.FID=:row") + n;
      out.params.append({QStringLiteral("row") + n, filter.rowId});
    }
    halves << half;
  }
  if (halves.isEmpty()) return out;
  // The parentheses make the ORDER BY sort the whole union instead of binding to the last half.
  out.sql = halves.size() == 1 ? halves.first()
                               : QStringLiteral("(") + halves.join(QStringLiteral(") UNION ALL (")) + QLatin1Char(')');
  out.sql += QStringLiteral(" ORDER BY ") + query.orderBy;
  return out;
}
