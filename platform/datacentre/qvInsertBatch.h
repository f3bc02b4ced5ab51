#pragma once
// New rows of one table gathered and written together: one INSERT of many rows (every value a
// bound parameter, a null written as NULL) for each run of rows that set the same columns, at
// most RowsPerStatement rows a statement. Outside a transaction the statements run in one guard of
// their own, so a failure undoes the rows written before it; inside the caller's guard a failed
// statement fails that guard, which then undoes them with the rest of the save, as a failed
// single-row INSERT does. A batch
// dropped with rows it never wrote fails the open guard, so rows left out by a missing Flush can
// never be committed as a whole save.
#include "qvConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TqvInsertBatch {
public:
  static constexpr int RowsPerStatement = 250;

  // The table is the program's own name; throws EDatabaseError when it is no plain identifier.
  TqvInsertBatch(TqvConnection* connection, const QString& table);
  ~TqvInsertBatch();
  TqvInsertBatch(const TqvInsertBatch&) = delete;
  TqvInsertBatch& operator=(const TqvInsertBatch&) = delete;

  QString Table() const { return m_table; }
  // A row: its columns (plain identifiers, checked) and their values in the same order.
  void Add(const QStringList& columns, const QVariantList& values);
  int Pending() const { return int(m_rows.size()); }
  // Writes the gathered rows in the order they came and forgets them. Throws EDatabaseError (the
  // open guard failed) when a statement fails or writes fewer rows than it was given.
  void Flush();

private:
  struct Row {
    QStringList columns;
    QVariantList values;
  };
  void write(int first, int count);

  TqvConnection* m_connection;
  QString m_table;
  QList<Row> m_rows;
};
