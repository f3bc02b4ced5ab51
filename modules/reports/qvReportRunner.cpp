#include "qvReportRunner.h"

#include "qvDBHelpers.h"
#include "qvOpenMonth.h"
#include "qvQuery.h"
#include "qvReadSnapshot.h"
#include "qvTextLog.h"

#include <QHash>

QString GTemporary = QStringLiteral(" temporary ");

namespace {
TqvReportRunner::TqvStatementRecorder& recorder() {
  static TqvReportRunner::TqvStatementRecorder r;
  return r;
}

// Per connection, the runner whose read is open (runners are used on the thread of the connection).
QHash<const TqvConnection*, TqvReportRunner*>& readers() {
  static QHash<const TqvConnection*, TqvReportRunner*> r;
  return r;
}
}  // namespace

void TqvReportRunner::SetRecorder(TqvStatementRecorder r) { recorder() = std::move(r); }

bool qvReportLogMode() { return GTemporary.trimmed().isEmpty(); }

TqvReportRunner::TqvReportRunner(TqvQuery* query) : m_query(query ? query : ToolQuery()), m_tables(&m_ownTables) {
  TqvConnection* connection = m_query ? m_query->Connection() : nullptr;
  if (!connection) return;
  if (TqvReportRunner* reader = readers().value(connection)) {
    m_tables = reader->m_tables;
    return;
  }
  try {
    m_read = std::make_unique<TqvReadSnapshot>(*connection, TqvReadKind::Unlocked);
  } catch (const EDatabaseError& e) {
    throw TqvReportFailure(QStringLiteral("START TRANSACTION: ") + e.text());
  }
  if (!m_read->Owns()) return;
  // The posted books stay as they are until the read ends: what writes them (posting, closing,
  // reopening, the transfer, the openings) takes their lock exclusive. It is the read's first
  // statement: a posting committed after any other would be in the statements after it and not in
  // those before. While one of those holds or waits for the lock, the build waits in a window that
  // says so. When it throws, the read (a member) ends with the runner's construction.
  const QString books = PostedBooksLockSql(TqvMonthLock::Shared);
  Note(books);
  switch (LockPostedBooksForRead(*connection)) {
    case TqvLockWait::Locked: break;
    case TqvLockWait::Cancelled: throw TqvReportCancelled(books);
    default: throw TqvReportFailure(books);
  }
  readers().insert(connection, this);
}

TqvReportRunner::~TqvReportRunner() {
  if (!m_read || !m_read->Owns()) return;
  readers().remove(m_query->Connection());
  m_read.reset();
  if (!qvReportLogMode()) return;
  try {
    keepPlain();
  } catch (...) {
    // The report is built; only the copies for inspection are missing (the statement is in the log).
  }
}

void TqvReportRunner::keepPlain() {
  for (const QString& table : m_ownTables.dropped) Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
  // The temporary table hides a plain one of the same name: it steps aside while that is replaced.
  for (const QString& table : m_ownTables.live) {
    const QString kept = table + QStringLiteral("_kept");
    Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, kept));
    Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    Exec(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(table, kept));
    Exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(table, kept));
    Exec(QStringLiteral("DROP TEMPORARY TABLE %1").arg(kept));
  }
}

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
  Exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(table));
  m_tables->live.removeAll(table);
  if (!m_tables->dropped.contains(table)) m_tables->dropped << table;
}

bool TqvReportRunner::MadeInRead(const QString& name) { return m_tables->live.contains(Table(name)); }

void TqvReportRunner::CreateTable(const QString& name, const QString& columns, TqvWorkEngine engine) {
  DropTable(name);
  const QString table = Table(name);
  Exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2) ENGINE=%3")
           .arg(table, columns, engine == TqvWorkEngine::Memory ? QStringLiteral("MEMORY") : QStringLiteral("Aria")));
  m_tables->dropped.removeAll(table);
  m_tables->live << table;
}
