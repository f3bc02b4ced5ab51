/*
 * Runs statements through a query object that lives just for the call, on the given connection or
 * on the one qvDMBase holds at that moment. The text is set first, then the parameters are bound,
 * then the statement is executed or opened. SqlText and SqlCount convert what SqlValue reads, so a
 * missing row and a null value look alike there.
 */
#include "qvTestSql.h"

#include "qvDMBase.h"
#include "qvQuery.h"

#include <gtest/gtest.h>

namespace {
// Runs or opens the statement; a failure is reported with the statement and thrown on.
void run(TqvQuery& q, const QString& sql, const TqvParams& params, bool open) {
  q.SetSQL(sql);
  for (const auto& p : params) q.SetParam(p.first, p.second);
  try {
    if (open) q.Open();
    else q.ExecSQL();
  } catch (const EDatabaseError& e) {
    ADD_FAILURE() << e.what() << "\n  in: " << sql.toStdString();
    throw;
  }
}

TqvConnection* orShared(TqvConnection* connection) { return connection ? connection : qvDMBase->UniConnection1; }
}  // namespace

void SqlExec(const QString& sql, const TqvParams& params, TqvConnection* connection) {
  TqvQuery q(orShared(connection));
  run(q, sql, params, false);
}

QVariant SqlValue(const QString& sql, const TqvParams& params, TqvConnection* connection) {
  TqvQuery q(orShared(connection));
  run(q, sql, params, true);
  // The row check comes first, since an empty result has no cell (0, 0) to read; an invalid
  // variant stands for "no row".
  return q.IsEmpty() ? QVariant() : q.FieldValue(0, 0);
}

QString SqlText(const QString& sql, const TqvParams& params, TqvConnection* connection) {
  return SqlValue(sql, params, connection).toString();
}

int SqlCount(const QString& sql, const TqvParams& params, TqvConnection* connection) {
  return SqlValue(sql, params, connection).toInt();
}

QStringList SqlRows(const QString& sql, const TqvParams& params, TqvConnection* connection, QChar separator) {
  TqvQuery q(orShared(connection));
  run(q, sql, params, true);
  QStringList rows;
  for (int r = 0; r < q.RecordCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < q.FieldCount(); ++c) cells << q.FieldValue(r, c).toString();
    rows << cells.join(separator);
  }
  return rows;
}
