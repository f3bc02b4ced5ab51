#pragma once
// What a statement reads on a connection, one "a|b|c" text per row, for comparing stored rows.
#include "qvQuery.h"

#include <QStringList>

inline QStringList StoredRows(TqvConnection* connection, const QString& sql) {
  TqvQuery q(connection);
  q.SetSQL(sql);
  q.Open();
  QStringList out;
  for (; !q.Eof(); q.Next()) {
    QStringList cells;
    for (int i = 0; i < q.FieldCount(); ++i) cells << q.FieldValue(q.RecNo() - 1, i).toString();
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}
