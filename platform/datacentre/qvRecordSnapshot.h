#pragma once
// The values some columns of one record held when a window read it, kept to be compared with the
// record as its save finds it. A save locks the row (SELECT … FOR UPDATE) inside its transaction
// and refuses when another workstation changed one of the kept columns since the window read
// them: what the window shows and derives (a code its descendants follow, a parent) is then stale,
// even where writing the row back would raise no error.
#include <QStringList>
#include <QVariant>
#include <QVector>

class TqvQuery;

class TqvRecordSnapshot {
public:
  // Keeps the columns' values of the query's current row (names found in any case). Throws
  // EDatabaseError when the query lacks one of them: the column list is the program's own.
  void Take(const TqvQuery& query, const QStringList& columns);
  void Clear();
  bool IsEmpty() const { return m_columns.isEmpty(); }
  QStringList Columns() const { return m_columns; }
  // The kept value of the column (found in any case); invalid when it was not kept.
  QVariant Value(const QString& column) const;

  // The kept columns whose value in the query's current row differs from the kept one, in the
  // order they were kept; empty when the row still holds every kept value. NULL equals only NULL
  // (so '' over NULL is a change), values of one type compare exactly (texts with their case and
  // spaces), values of two types by their texts. Throws EDatabaseError like Take.
  QStringList ChangedIn(const TqvQuery& query) const;

private:
  QStringList m_columns;
  QVector<QVariant> m_values;
};
