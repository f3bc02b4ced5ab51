#include "qvRecordSnapshot.h"

#include "qvQuery.h"

namespace {

bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.metaType() == b.metaType()) return a == b;
  return a.toString() == b.toString();
}

}  // namespace

void TqvRecordSnapshot::Take(const TqvQuery& query, const QStringList& columns) {
  QVector<QVariant> values;
  for (const QString& column : columns) values << query.FieldByName(column).Value();
  m_columns = columns;
  m_values = values;
}

void TqvRecordSnapshot::Clear() {
  m_columns.clear();
  m_values.clear();
}

QVariant TqvRecordSnapshot::Value(const QString& column) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0) return m_values[i];
  return {};
}

QStringList TqvRecordSnapshot::ChangedIn(const TqvQuery& query) const {
  QStringList changed;
  for (int i = 0; i < m_columns.size(); ++i)
    if (!sameValue(m_values[i], query.FieldByName(m_columns[i]).Value())) changed << m_columns[i];
  return changed;
}
