#pragma once
// Runs the statements of one report build on the shared connection and fails closed: the first
// statement that fails ends the build with TqvReportFailure (its text is in the daily log), so a
// report never shows partial figures. It also makes the build's work tables: temporary tables
// normally; with the report log switch on (GTemporary empty) plain tables that stay behind for
// inspection, named with the connection's id so that other workstations keep their own.
#include "qvSqlFragment.h"

#include <QString>

#include <functional>
#include <stdexcept>

class TqvQuery;

// " temporary " normally, "" while the report log switch FReportLog is on.
extern QString GTemporary;

class TqvReportFailure : public std::runtime_error {
public:
  explicit TqvReportFailure(const QString& statement) : std::runtime_error(statement.toStdString()) {}
};

// Where a work table lives: small tables (accounts, groups) in memory; tables that grow with the
// books (voucher lines, vouchers, customers and other items) on disk, since a memory table is
// bounded by the session's max_heap_table_size. Disk tables are Aria tables: a build's own work
// table needs no transaction, and Aria writes and sorts large ones about twice as fast as InnoDB.
enum class TqvWorkEngine { Memory, Disk };

class TqvReportRunner {
public:
  // Statements run on the query (qvDMBase->qryTool when null).
  explicit TqvReportRunner(TqvQuery* query = nullptr);

  void Exec(const TqvSqlFragment& statement);
  // Opens the query with the statement and answers its record count.
  int Open(TqvQuery* query, const TqvSqlFragment& statement);
  // The first column of the first row (null when none).
  QVariant Value(const TqvSqlFragment& statement);

  // Tells the recorder and the statement log about a statement run elsewhere (a forward-only read).
  void Note(const TqvSqlFragment& statement);

  // The name a work table has on this connection.
  QString Table(const QString& name);
  // Drops the work table and creates it with the column definitions.
  void CreateTable(const QString& name, const QString& columns, TqvWorkEngine engine = TqvWorkEngine::Memory);
  void DropTable(const QString& name);

  TqvQuery* Query() const { return m_query; }

  // Sees every statement a build runs, before it runs (a benchmark replays them bare); empty: none.
  using TqvStatementRecorder = std::function<void(const TqvSqlFragment&)>;
  static void SetRecorder(TqvStatementRecorder recorder);

private:
  TqvQuery* m_query;
  QString m_suffix;  // "_c<connection id>" for plain tables, read once
};

// Whether work tables are plain tables now (the report log switch).
bool qvReportLogMode();
