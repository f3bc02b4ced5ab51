#pragma once
// Runs the statements of one report build on the shared connection and fails closed: the first
// statement that fails ends the build with TqvReportFailure (its text is in the daily log), so a
// report never shows partial figures.
//
// A build reads the books in one unlocked read (TqvReadSnapshot, TqvReadKind::Unlocked), begun when
// the runner is made and ended when it goes (a runner made while another lives on the connection
// joins its read). Its first statement takes the posted books' lock shared (qvOpenMonth.h):
// posting, closing, reopening, the transfer and the openings, which take it exclusive, wait for the
// build's end, so a posting is in none of its figures or in all of them, and a voucher save waits
// for nothing. A build started while one of those holds or waits for the lock waits in a window
// that says so, and ends with TqvReportCancelled when the user cancels that wait. The unposted
// vouchers are not held still: a build that reads them in more than one statement reads its copy
// of them (qvCopyUnpostedLines). An update or delete never names a table of the books, in a join
// or a subquery: it would lock what it reads until the build ends.
// Its work tables are temporary tables, since any other DDL would end the read. With the report
// log switch on (GTemporary empty) the runner that began the read leaves them behind as plain
// tables for inspection once the read has ended, named with the connection's id so that other
// workstations keep their own.
#include "qvSqlFragment.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class TqvQuery;
class TqvReadSnapshot;

// " temporary " normally, "" while the report log switch FReportLog is on.
extern QString GTemporary;

class TqvReportFailure : public std::runtime_error {
public:
  explicit TqvReportFailure(const QString& statement) : std::runtime_error(statement.toStdString()) {}
};

// The user cancelled the build's wait for another workstation's posting or closing.
class TqvReportCancelled : public TqvReportFailure {
public:
  using TqvReportFailure::TqvReportFailure;
};

// Where a work table lives: small tables (accounts, groups) in memory; tables that grow with the
// books (voucher lines, vouchers, customers and other items) on disk, since a memory table is
// bounded by the session's max_heap_table_size. Disk tables are Aria tables: a build's own work
// table needs no transaction, and Aria writes and sorts large ones about twice as fast as InnoDB.
enum class TqvWorkEngine { Memory, Disk };

class TqvReportRunner {
public:
  // Statements run on the query (qvDMBase->qryTool when null). Throws TqvReportFailure when the
  // read cannot begin.
  explicit TqvReportRunner(TqvQuery* query = nullptr);
  ~TqvReportRunner();
  TqvReportRunner(const TqvReportRunner&) = delete;
  TqvReportRunner& operator=(const TqvReportRunner&) = delete;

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
  // Whether the work table was made in this read and is there now: a table made from the books in
  // an earlier read shows another state.
  bool MadeInRead(const QString& name);

  TqvQuery* Query() const { return m_query; }

  // Sees every statement a build runs, before it runs (a benchmark replays them bare); empty: none.
  using TqvStatementRecorder = std::function<void(const TqvSqlFragment&)>;
  static void SetRecorder(TqvStatementRecorder recorder);

private:
  // The work tables of the read, in the order they were made; made plain when it ends (log switch).
  struct TqvWorkTables {
    QStringList live;     // temporary tables there now
    QStringList dropped;  // dropped and not made again: a plain one of an earlier build goes too
  };
  void keepPlain();

  TqvQuery* m_query;
  QString m_suffix;  // "_c<connection id>" for plain tables, read once
  std::unique_ptr<TqvReadSnapshot> m_read;
  TqvWorkTables m_ownTables;
  TqvWorkTables* m_tables;  // those of the runner that began the read
};

// Whether work tables are plain tables now (the report log switch).
bool qvReportLogMode();
