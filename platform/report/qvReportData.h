#pragma once
// The rows a report is bound to: field names and a snapshot of the values, taken from an open
// dataset or filled by code. The report keeps a current record for look-ups by field name.
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class TqvQuery;

class TqvReportData {
public:
  TqvReportData() = default;
  TqvReportData(const QStringList& fields, const QVector<QVector<QVariant>>& rows)
      : m_fields(fields), m_rows(rows) {}
  // The visible rows of an open dataset, as they are now; a value is read from the dataset's copy
  // when it is needed (a report of a million rows shows a screenful).
  static TqvReportData FromQuery(const TqvQuery& query);

  const QStringList& Fields() const { return m_fields; }
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  int RowCount() const;
  QVariant Value(int row, int field) const;
  QVariant Value(int row, const QString& field) const;
  // The row as field name -> value.
  QVariantMap RowValues(int row) const;

  void AppendRow(const QVector<QVariant>& row);

private:
  void makeOwnRows();  // before rows are changed

  QStringList m_fields;
  QVector<QVector<QVariant>> m_rows;
  std::shared_ptr<const TqvQuery> m_query;  // the rows, while taken from a dataset
};
