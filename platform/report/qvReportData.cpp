#include "qvReportData.h"

#include "qvQuery.h"

TqvReportData TqvReportData::FromQuery(const TqvQuery& query) {
  TqvReportData data;
  if (!query.Active()) return data;
  data.m_fields = query.FieldNames();
  // A report of a million rows shares the dataset's rows rather than copying every value.
  data.m_rows = query.VisibleRows();
  return data;
}

int TqvReportData::FieldIndex(const QString& name) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TqvReportData::Value(int row, int field) const {
  if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size()) return QVariant();
  return m_rows[row][field];
}

QVariant TqvReportData::Value(int row, const QString& field) const { return Value(row, FieldIndex(field)); }

QVariantMap TqvReportData::RowValues(int row) const {
  QVariantMap values;
  for (int f = 0; f < m_fields.size(); ++f) values.insert(m_fields[f], Value(row, f));
  return values;
}

void TqvReportData::AddField(const QString& name) {
  m_fields.append(name);
  for (auto& row : m_rows) row.resize(m_fields.size());
}

void TqvReportData::AppendRow(const QVector<QVariant>& row) {
  QVector<QVariant> r = row;
  r.resize(m_fields.size());
  m_rows.append(r);
}
