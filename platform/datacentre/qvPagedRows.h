#pragma once
// The rows of a report kept on the server and read a page at a time.
//
// A general ledger of a large book has millions of rows, of which the window shows forty: holding
// them all in the client takes gigabytes. Open runs the select once into a temporary table of the
// connection, numbered in the select's order, and reads rows from it a page at a time when they
// are asked for; a few pages are kept, so the client's memory grows with the rows looked at, not
// with all rows. The table is the rows as they were when the report was built: a later build
// (which replaces its own work tables) does not change them. The table is dropped with the last
// holder of the rows.
//
// Reading a page can fail later (the connection was lost and opened again, or a statement of a lock
// wait is at the server): the values then read as null and the page is read again the next time.
#include "qvConnection.h"
#include "qvDecimal.h"
#include "qvQuery.h"
#include "qvSqlText.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

class TqvPagedRows {
public:
  // Runs the select (one SELECT, its ORDER BY giving the rows' order; parameters bound by name)
  // into the table; throws EDatabaseError when it fails.
  static std::shared_ptr<const TqvPagedRows> Open(TqvConnection* connection, const QString& select, const TqvParams& binds);
  ~TqvPagedRows();
  TqvPagedRows(const TqvPagedRows&) = delete;
  TqvPagedRows& operator=(const TqvPagedRows&) = delete;

  int RowCount() const { return m_rowCount; }
  // The temporary table the rows are kept in.
  const QString& Table() const { return m_table; }
  const QStringList& FieldNames() const { return m_fields; }
  // The value of a row (0-based) and field; null outside the rows.
  QVariant Value(int row, int field) const;
  // The column's type is a number (integer or decimal); its values read as the driver gives them.
  bool IsNumberField(int field) const { return m_numberField.value(field); }
  // Some row has a value in the field.
  bool HasValue(int field) const;
  // The exact sum of a field over every row (summed by the server), remembered.
  TqvDecimal Sum(int field) const;
  // Every row can be read now: false once the table went with its connection (lost, or opened
  // again), when the rows read as null.
  bool Readable() const;

  // Rows read per page, and pages kept.
  static constexpr int PageRows = 500;
  static constexpr int KeptPages = 8;

private:
  TqvPagedRows() = default;
  struct Page {
    int first = 0;  // the page's first row
    TqvQuery rows;
  };
  const Page* page(int row) const;  // null when the page cannot be read
  // The first value of the statement's answer; false when it fails.
  bool scalar(const QString& sql, QVariant& value) const;

  TqvConnection* m_connection = nullptr;
  QString m_table;  // the temporary table, a plain identifier
  QStringList m_fields;
  QList<bool> m_numberField;
  QString m_pageSelect;
  int m_rowCount = 0;
  mutable QList<Page> m_pages;  // the last page read first
  mutable QHash<int, TqvDecimal> m_sums;
  mutable QHash<int, bool> m_hasValue;
};
