#pragma once
// The rows a report is bound to: field names and a snapshot of the values, taken from an open
// dataset, from rows kept on the server (qvPagedRows.h) or filled by code. The report keeps a
// current record for look-ups by field name.
#include "qvDecimal.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class TqvPagedRows;
class TqvQuery;

class TqvReportData {
public:
  TqvReportData() = default;
  TqvReportData(const QStringList& fields, const QVector<QVector<QVariant>>& rows)
      : m_fields(fields), m_rows(rows) {}
  // The visible rows of an open dataset, as they are now; a value is read from the dataset's copy
  // when it is needed (a report of a million rows shows a screenful).
  static TqvReportData FromQuery(const TqvQuery& query);
  // The rows of rows kept on the server, read when they are needed.
  static TqvReportData FromPagedRows(std::shared_ptr<const TqvPagedRows> rows);

  const QStringList& Fields() const { return m_fields; }
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  int RowCount() const;
  QVariant Value(int row, int field) const;
  QVariant Value(int row, const QString& field) const;
  // The row as field name -> value.
  QVariantMap RowValues(int row) const;
  // The exact sum of a field over every row, remembered until rows change.
  TqvDecimal Sum(int field) const;
  // Whether the field holds numbers: some row has a value, and every value is a number (neither a
  // date nor a yes/no); for rows kept on the server, the column's type is a number.
  bool IsNumberField(int field) const;
  // Every row can be read now: rows kept on the server are not when their table went with the
  // connection (they then read as null).
  bool RowsReadable() const;

  void AppendRow(const QVector<QVariant>& row);

private:
  void makeOwnRows();  // before rows are changed

  QStringList m_fields;
  QVector<QVector<QVariant>> m_rows;
  std::shared_ptr<const TqvQuery> m_query;  // the rows, while taken from a dataset
  std::shared_ptr<const TqvPagedRows> m_paged;  // the rows, while kept on the server
  mutable QHash<int, TqvDecimal> m_sums;
};
