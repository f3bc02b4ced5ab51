#include "qvReportRunner.h"

#include "qvDBHelpers.h"
#include "qvQuery.h"
#include "qvTextLog.h"

QString GTemporary = QStringLiteral(" temporary ");

namespace {
TqvReportRunner::TqvStatementRecorder& recorder() {
  static TqvReportRunner::TqvStatementRecorder r;
  return r;
}
}  // namespace

void TqvReportRunner::SetRecorder(TqvStatementRecorder r) { recorder() = std::move(r); }

bool qvReportLogMode() { return GTemporary.trimmed().isEmpty(); }

TqvReportRunner::TqvReportRunner(TqvQuery* query) : m_query(query ? query : ToolQuery()) {}

void TqvReportRunner::Exec(const TqvSqlFragment& statement) {
  if (recorder()) recorder()(statement);
  if (!m_query || !ExecQuery(m_query, statement.text, statement.binds)) throw TqvReportFailure(statement.text);
}

int TqvReportRunner::Open(TqvQuery* query, const TqvSqlFragment& statement) {
  if (recorder()) recorder()(statement);
  const int count = query ? OpenQuery(query, statement.text, statement.binds) : -1;
  if (count < 0) throw TqvReportFailure(statement.text);
  return count;
}

QVariant TqvReportRunner::Value(const TqvSqlFragment& statement) {
  Open(m_query, statement);
  return m_query->IsEmpty() ? QVariant() : m_query->FieldValue(0, 0);
}

void TqvReportRunner::Note(const TqvSqlFragment& statement) {
  if (recorder()) recorder()(statement);
  if (GSqlLog) {
    try {
      WriteLogFile(statement.text, GSqlLogName);
    } catch (...) {
      // The build goes on without its log line.
    }
  }
}

QString TqvReportRunner::Table(const QString& name) {
  if (!qvReportLogMode()) return name;
  if (m_suffix.isEmpty()) m_suffix = QStringLiteral("_c") + QString::number(Value("select connection_id()").toLongLong());
  return name + m_suffix;
}

void TqvReportRunner::DropTable(const QString& name) {
  const QString table = Table(name);
  if (!qvIsPlainIdentifier(table)) throw TqvReportFailure(table);
  // A temporary drop never reaches another connection's plain table of the same name.
  Exec(QStringLiteral("DROP %1 TABLE IF EXISTS %2").arg(qvReportLogMode() ? QString() : QStringLiteral("TEMPORARY"), table));
}

void TqvReportRunner::CreateTable(const QString& name, const QString& columns, TqvWorkEngine engine) {
  DropTable(name);
  Exec(QStringLiteral("CREATE %1 TABLE %2 (%3) ENGINE=%4")
           .arg(GTemporary, Table(name), columns, engine == TqvWorkEngine::Memory ? QStringLiteral("MEMORY") : QStringLiteral("Aria")));
}
