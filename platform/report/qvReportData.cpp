#include "qvReportData.h"

#include "qvQuery.h"

TqvReportData TqvReportData::FromQuery(const TqvQuery& query) {
  TqvReportData data;
  if (!query.Active()) return data;
  data.m_fields = query.FieldNames();
  data.m_query = std::make_shared<const TqvQuery>(query);
  return data;
}

int TqvReportData::FieldIndex(const QString& name) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TqvReportData::RowCount() const { return m_query ? m_query->RecordCount() : int(m_rows.size()); }

QVariant TqvReportData::Value(int row, int field) const {
  if (m_query) return m_query->FieldValue(row, field);
  if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size()) return QVariant();
  return m_rows[row][field];
}

void TqvReportData::makeOwnRows() {
  if (!m_query) return;
  m_rows = m_query->VisibleRows();
  m_query.reset();
}

QVariant TqvReportData::Value(int row, const QString& field) const { return Value(row, FieldIndex(field)); }

QVariantMap TqvReportData::RowValues(int row) const {
  QVariantMap values;
  for (int f = 0; f < m_fields.size(); ++f) values.insert(m_fields[f], Value(row, f));
  return values;
}

void TqvReportData::AppendRow(const QVector<QVariant>& row) {
  makeOwnRows();
  QVector<QVariant> r = row;
  r.resize(m_fields.size());
  m_rows.append(r);
}
