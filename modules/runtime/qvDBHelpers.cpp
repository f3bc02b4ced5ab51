/*
 * Runs SQL on TqvQuery datasets and turns exceptions into return values. OpenQuery and ExecQuery
 * share the private prepare step, and the other routines build their statements and go through one
 * of the two. The key routines read the table's current maximum with OpenQuery and pass the number
 * above it, as a lower bound, to DrawCountedKey. Names that go into a statement's text are first
 * tested with qvIsPlainIdentifier, because they cannot be bound as parameters.
 */
#include "qvDBHelpers.h"

#include "qvDMBase.h"
#include "qvKeyCounter.h"
#include "qvReadSnapshot.h"
#include "qvTextLog.h"


namespace {
// The statement log must never disturb the statement.
void logQuietly(const QString& text, const QString& fileName) {
  try {
    WriteLogFile(text, fileName);
  } catch (...) {
  }
}

// Closes the earlier result before the text changes, and binds the values last because they belong
// to the new text's parameters. Callers run it inside their try block, so an error raised here
// becomes their failure answer.
void prepare(TqvQuery* query, const QString& sql, const TqvParams& params) {
  query->Close();
  query->SetSQL(sql);
  for (const auto& p : params) query->SetParam(p.first, p.second);
}
}  // namespace

TqvQuery* ToolQuery() {
  if (!qvDMBase || !qvDMBase->qryTool) return nullptr;
  try {
    qvDMBase->qryTool->SetFiltered(false);
  } catch (...) {
  }
  return qvDMBase->qryTool;
}

int OpenQuery(TqvQuery* query, const QString& sql, const TqvParams& params) {
  if (sql.trimmed().isEmpty() || !query) return -1;
  try {
    if (GSqlLog) logQuietly(sql, GSqlLogName);
    prepare(query, sql, params);
    query->Open();
    return query->IsEmpty() ? 0 : query->RecordCount();
  } catch (...) {
    return -1;
  }
}

int HasColumn(const QString& table, const QString& column, TqvQuery* query) {
  if (!query) query = ToolQuery();
  if (!query || !query->Connection() || !qvIsPlainIdentifier(table) || !qvIsPlainIdentifier(column)) return -1;
  TqvConnection& connection = *query->Connection();
  if (connection.ColumnKnown(table, column)) return 1;
  // MySQL answers desc with one row for a known column, no row for an unknown one and an error for
  // a missing table, which gives 1, 0 and -1. The read replaces whatever result the query had
  // open.
  const int found = OpenQuery(query, QStringLiteral("desc `%1` `%2`").arg(table, column));
  if (found > 0) connection.NoteColumn(table, column);
  return found < 0 ? -1 : (found > 0 ? 1 : 0);
}

bool ExecQuery(TqvQuery* query, const QString& sql, const TqvParams& params) {
  if (GSqlLog) logQuietly(sql, GSqlLogName);
  try {
    // Thrown inside the try block so that a null dataset takes the same path as a failed
    // statement: the text is logged and the answer is false.
    if (!query) throw EDatabaseError(QStringLiteral("no dataset"));
    prepare(query, sql, params);
    query->ExecSQL();
    query->Close();
    return true;
  } catch (...) {
    if (query) query->Close();
    logQuietly(sql, QString());
    return false;
  }
}

int QueryCount(TqvConnection& connection, const QString& sql, const TqvParams& params) {
  TqvQuery q(&connection);
  // A count of zero still comes as one row holding 0 and is returned as 0; a result without rows
  // gives -1 like a failure.
  if (OpenQuery(&q, sql, params) <= 0) return -1;
  return q.FieldValue(0, 0).toInt();
}

int GetNextID(const QString& table, const QString& keyColumn, TqvQuery* query) {
  return GetNextIDs(table, keyColumn, 1, query);
}

int GetNextIDs(const QString& table, const QString& keyColumn, int count, TqvQuery* query) {
  if (!query) query = ToolQuery();
  if (count < 1 || !query || !query->Connection() || !qvIsPlainIdentifier(table) || !qvIsPlainIdentifier(keyColumn))
    return 0;
  TqvConnection& connection = *query->Connection();
  // Keys are 32-bit: past the top there is no key to give, never a wrapped one.
  constexpr qint64 kLargestKey = 2147483647;
  const auto fail = [&](const QString& reason) {
    connection.MarkFailed(reason);
    return 0;
  };

  // What this connection sees: its own transaction's rows, and its temporary work tables. A
  // plain read: it locks nothing.
  const int n = OpenQuery(query, QStringLiteral("select Max(`%1`) as FID from `%2`").arg(keyColumn, table));
  if (n < 0) return 0;
  qint64 floor = 1;
  // Max over an empty table yields one row holding NULL, so the floor stays 1.
  if (n > 0) {
    const TqvField f = query->FieldByName(QStringLiteral("FID"));
    if (!f.IsNull() && !f.AsString().trimmed().isEmpty()) floor = f.AsLargeInt() + 1;
  }

  // The last key of the block is tested, not the first: with floor 2147483647 a count of 1 still
  // fits, while a count of 2 would end at 2147483648 and is refused.
  if (floor + count - 1 > kLargestKey) return fail(QStringLiteral("keys of %1.%2 are used up").arg(table, keyColumn));
  qint64 key = floor;
  try {
    switch (DrawCountedKey(connection.AutocommitConnection(), table, keyColumn, floor, key, count)) {
      case TqvKeyDraw::Drawn:
        break;
      case TqvKeyDraw::TableNotShared:  // this session's own work table: nobody else draws from it
        key = floor;
        break;
      case TqvKeyDraw::Failed:
        return fail(QStringLiteral("no key for %1.%2").arg(table, keyColumn));
    }
  } catch (const EDatabaseError& e) {
    return fail(e.text());
  }
  // The drawn key can lie above the floor when the counter is ahead of the table, so the range is
  // tested again before the result is narrowed to int.
  if (key + count - 1 > kLargestKey) return fail(QStringLiteral("keys of %1.%2 are used up").arg(table, keyColumn));
  return int(key);
}

bool DropTempTable(const QString& table) {
  if (!qvDMBase || !qvIsPlainIdentifier(table)) return false;
  // A consistent read is a transaction too: a plain DROP would end it.
  const TqvConnection* connection = qvDMBase->UniConnection1;
  const bool inTransaction = connection && (connection->InTransaction() || qvInReadSnapshot(*connection));
  // With IF EXISTS a table that is not there counts as success.
  const QString sql = inTransaction ? QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `%1`").arg(table)
                                    : QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(table);
  return ExecQuery(ToolQuery(), sql);
}
