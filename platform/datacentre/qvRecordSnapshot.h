#pragma once
// The values the columns of one record held when a window read it, kept to be compared with the
// record as its save finds it. A save locks the row (SELECT … FOR UPDATE) inside its transaction
// and refuses when another workstation changed meanwhile a column the window derives from (a code
// its descendants follow, a parent) or a column the save would write back: the window's value of
// it is then stale, even where writing the row back would raise no error.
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
  // The same for the named columns only (each must have been kept).
  QStringList ChangedIn(const TqvQuery& query, const QStringList& columns) const;
  // The kept columns that the save would write over another workstation's change: `locked` holds
  // the row as the save locked it (taken before it was edited), `edited` is that row with the
  // save's values set. A column counts when its locked value differs from the kept one and the
  // edited value differs from the locked one; a column the save leaves as it found it, or sets
  // to what the other workstation stored, does not. Compared as ChangedIn compares.
  QStringList OverwrittenIn(const TqvRecordSnapshot& locked, const TqvQuery& edited) const;

private:
  QStringList m_columns;
  QVector<QVariant> m_values;
};
