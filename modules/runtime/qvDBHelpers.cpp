#include "qvDBHelpers.h"

#include "qvDMBase.h"
#include "qvTextLog.h"

#include <QRegularExpression>

namespace {
// The statement log must never disturb the statement.
void logQuietly(const QString& text, const QString& fileName) {
  try {
    WriteLogFile(text, fileName);
  } catch (...) {
  }
}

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

bool IsPlainIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(name).hasMatch();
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

bool ExecQuery(TqvQuery* query, const QString& sql, const TqvParams& params) {
  if (GSqlLog) logQuietly(sql, GSqlLogName);
  try {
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

int GetNextID(const QString& table, const QString& keyColumn) {
  if (!qvDMBase || !IsPlainIdentifier(table) || !IsPlainIdentifier(keyColumn)) return 0;
  TqvQuery* q = ToolQuery();
  // FOR UPDATE keeps the largest key locked inside a transaction; outside one it is released at once.
  const QString sql = QStringLiteral("select Max(`%1`) as FID from `%2` for update").arg(keyColumn, table);
  const int n = OpenQuery(q, sql);
  if (n < 0) return 0;
  if (n == 0) return 1;
  const TqvField f = q->FieldByName(QStringLiteral("FID"));
  if (f.IsNull() || f.AsString().trimmed().isEmpty()) return 1;
  return int(f.AsLargeInt() + 1);
}

bool DropTempTable(const QString& table) {
  if (!qvDMBase || !IsPlainIdentifier(table)) return false;
  const bool inTransaction = qvDMBase->UniConnection1 && qvDMBase->UniConnection1->InTransaction();
  const QString sql = inTransaction ? QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `%1`").arg(table)
                                    : QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(table);
  return ExecQuery(ToolQuery(), sql);
}
