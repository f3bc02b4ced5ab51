#pragma once
// The statements one connection sends while a benchmark's recording run works, read back from the
// server's general log (as a table), so the bare run can repeat exactly what the code sent.
// Construct and read outside a transaction (the log table is emptied); Start and Stop may run
// inside one. The log is on from construction to destruction: the server writes the values into
// a prepared statement's logged executions only when the log was on as it was prepared, and the
// code keeps statements prepared before Start for reuse.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <stdexcept>

class TqvStatementLog {
public:
  explicit TqvStatementLog(QSqlDatabase db) : m_db(std::move(db)) {
    exec("SET GLOBAL log_output = 'TABLE'");
    exec("TRUNCATE TABLE mysql.general_log");
    exec("SET GLOBAL general_log = 1");
  }
  ~TqvStatementLog() {
    QSqlQuery q(m_db);
    q.exec("SET GLOBAL general_log = 0");
  }
  TqvStatementLog(const TqvStatementLog&) = delete;
  TqvStatementLog& operator=(const TqvStatementLog&) = delete;
  void Start() { exec("SELECT 'qv-bench-start'"); }
  void Stop() { exec("SELECT 'qv-bench-end'"); }
  // What came between the markers, in order; empties the log.
  QStringList Statements() {
    QSqlQuery q(m_db);
    if (!q.exec("SELECT command_type, CONVERT(argument USING utf8mb4) FROM mysql.general_log "
                "WHERE thread_id = CONNECTION_ID() ORDER BY event_time"))
      throw std::runtime_error(q.lastError().text().toStdString());
    QStringList statements;
    bool inside = false;
    while (q.next()) {
      const QString kind = q.value(0).toString(), text = q.value(1).toString();
      if (text.contains("qv-bench-start")) inside = true;
      else if (text.contains("qv-bench-end")) inside = false;
      else if (inside && (kind == "Query" || kind == "Execute")) statements << text;
    }
    exec("TRUNCATE TABLE mysql.general_log");
    return statements;
  }

private:
  void exec(const QString& sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + " in " + sql).toStdString());
  }
  QSqlDatabase m_db;
};
