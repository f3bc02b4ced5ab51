/*
 * Keeps column names and their values in two lists matched by index, and compares them with a
 * later state of the row. Both comparisons look values up by name and leave the verdict to
 * sameValue.
 */
#include "qvRecordSnapshot.h"

#include "qvQuery.h"

namespace {

bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.metaType() == b.metaType()) return a == b;
  return a.toString() == b.toString();
}

}  // namespace

// The values are gathered in a local list first, so a missing column that throws leaves the
// previous snapshot whole.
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

QStringList TqvRecordSnapshot::ChangedIn(const TqvQuery& query) const { return ChangedIn(query, m_columns); }

// A column that was never kept yields an invalid value, which counts as NULL here.
QStringList TqvRecordSnapshot::ChangedIn(const TqvQuery& query, const QStringList& columns) const {
  QStringList changed;
  for (const QString& column : columns)
    if (!sameValue(Value(column), query.FieldByName(column).Value())) changed << column;
  return changed;
}

QStringList TqvRecordSnapshot::OverwrittenIn(const TqvRecordSnapshot& locked, const TqvQuery& edited) const {
  QStringList overwritten;
  for (int i = 0; i < m_columns.size(); ++i) {
    const QString& column = m_columns[i];
    if (edited.FieldIndex(column) < 0) continue;
    const QVariant stored = locked.Value(column);
    // With 5 kept and 7 locked, an edited 5 is listed, while an edited 7 is not.
    if (!sameValue(stored, m_values[i]) && !sameValue(edited.FieldByName(column).Value(), stored)) overwritten << column;
  }
  return overwritten;
}
