#pragma once
// The rows a report is bound to: field names and a snapshot of the values, taken from an open
// dataset or filled by code. The report keeps a current record for look-ups by field name.
#include <QStringList>
#include <QVariant>
#include <QVector>

class TqvQuery;

class TqvReportData {
public:
  TqvReportData() = default;
  TqvReportData(const QStringList& fields, const QVector<QVector<QVariant>>& rows)
      : m_fields(fields), m_rows(rows) {}
  // Every row of an open dataset.
  static TqvReportData FromQuery(const TqvQuery& query);

  const QStringList& Fields() const { return m_fields; }
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  int RowCount() const { return int(m_rows.size()); }
  QVariant Value(int row, int field) const;
  QVariant Value(int row, const QString& field) const;
  // The row as field name -> value.
  QVariantMap RowValues(int row) const;

  void AddField(const QString& name);
  void AppendRow(const QVector<QVariant>& row);
  void Clear() { m_fields.clear(); m_rows.clear(); }

private:
  QStringList m_fields;
  QVector<QVector<QVariant>> m_rows;
};
