/*
 * Keeps the server's own settings and its list of data sets in tables reached through the data
 * module's connection, and turns rows into plain structs and back. Writes go through exec, list
 * reads through select, and settings read as a single row through firstRow; these helpers and
 * autoBackResults take the optional server lock themselves. That lock is a plain QMutex, which a
 * thread cannot take twice, so no caller may hold it when calling a method that reaches the
 * database. Values travel as named parameters, and moments are stored as text in one fixed format.
 */
#include "qvServerDataStore.h"

#include "qvServerData.h"

#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Whole seconds on a 24-hour clock, with neither milliseconds nor time zone: 07:08:09.250 is
// written as 07:08:09, so a moment read back can be slightly earlier than the one stored.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Locks the server lock when there is one.
class OptionalLock {
public:
  // With a null mutex both constructor and destructor do nothing, so callers need no branch of
  // their own.
  explicit OptionalLock(QMutex* m) : m_mutex(m) {
    if (m_mutex) m_mutex->lock();
  }
  ~OptionalLock() {
    if (m_mutex) m_mutex->unlock();
  }

private:
  // Not owned: the mutex has to outlive this object, which unlocks it at the end of the scope.
  QMutex* m_mutex;
};

// An invalid moment would format as an empty string; a null of string type is passed instead, so
// that "never happened" stays distinct from text.
QVariant orNull(const QDateTime& moment) {
  return moment.isValid() ? QVariant(TqvServerDataStore::formatDateTime(moment)) : QVariant(QMetaType(QMetaType::QString));
}

// The type matters only for a null, which then still tells the parameter what it stands in for; a
// value that is present passes through unchanged, whatever type it has.
QVariant orNull(const QVariant& value, QMetaType::Type type) {
  return value.isNull() ? QVariant(QMetaType(type)) : value;
}

}  // namespace

TqvServerDataStore::TqvServerDataStore(TServerDataModule& dataModule, QMutex* serverLock)
    : m_dm(dataModule), m_lock(serverLock) {}

QString TqvServerDataStore::formatDateTime(const QDateTime& moment) { return moment.toString(kDateTimeFormat); }

// Null, blank and unreadable text all give an invalid QDateTime, so a caller cannot tell them
// apart. The store's own format is tried first; "2024-03-05T07:08:09" fails there because of its T
// and is then read as ISO.
QDateTime TqvServerDataStore::parseDateTime(const QVariant& value) {
  if (value.isNull()) return {};
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return {};
  QDateTime moment = QDateTime::fromString(text, kDateTimeFormat);
  if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
  return moment;
}

bool TqvServerDataStore::exec(const QString& sql, const QVariantMap& params) {
  // Declared before the query, so the query is destroyed first and the lock is still held while it
  // is released.
  OptionalLock lock(m_lock);
  QSqlQuery query(m_dm.Connection());
  return m_dm.ExecSQLData(query, sql, params);
}

// The `where` text is joined to the statement as it stands, so it has to be fixed SQL, either
// empty or starting with its keyword; values belong in `params`. An empty list means no match or a
// failed query, and only `ok` tells which.
QVector<TqvServerListRow> TqvServerDataStore::select(const QString& where, const QVariantMap& params, bool* ok) {
  QVector<TqvServerListRow> rows;
  OptionalLock lock(m_lock);
  QSqlQuery query(m_dm.Connection());
  // A negative count is taken as failure and zero as a successful read without rows; the loop is
  // skipped for both.
  const int count = m_dm.OpenSQLData(query, QStringLiteral("select * from t_ServerList ") + where, params);
  if (ok) *ok = count >= 0;
  while (count > 0 && query.next()) {
    const QSqlRecord rec = query.record();
    // Columns are looked up by name, so their order in the table does not matter under "select *".
    // A name the record lacks yields an invalid value, which ends up as an empty string, 0 or null
    // instead of an error.
    auto val = [&](const char* name) { return rec.value(QLatin1String(name)); };
    TqvServerListRow r;
    r.DataCNName = val("DataCNName").toString();
    r.DataName = val("DataName").toString();
    r.ServerName = val("ServerName").toString();
    r.UserName = val("UserName").toString();
    r.Password = val("Password").toString();
    r.Port = val("Port").toInt();
    r.CreateTime = parseDateTime(val("CreateTime"));
    r.BackTime = parseDateTime(val("BackTime"));
    r.BackDir = val("BackDir").toString();
    r.IsAutoBak = val("IsAutoBak").toInt() != 0;
    // Day, time and folder of the automatic backup stay QVariants so that a null survives reading:
    // a day that was never set does not turn into day 0.
    r.AutoBackDay = val("AutoBackDay");
    r.AutoBackTime = val("AutoBackTime");
    r.AutobackDir = val("AutobackDir");
    r.AutoBackDateTime = parseDateTime(val("AutoBackDateTime"));
    r.IsActive = val("IsActive").toInt() != 0;
    r.IsSystem = val("IsSystem").toInt() != 0;
    r.Note = val("Note").toString();
    rows.push_back(r);
  }
  query.finish();
  return rows;
}

// Flags are written as exactly 1 or 0, which autoBackupServers relies on when it compares
// IsAutoBak with 1. Moments, the backup folder and the automatic backup's settings become null
// when they are not set.
bool TqvServerDataStore::insertServer(const TqvServerListRow& r) {
  return exec(QStringLiteral(
                  "insert into t_ServerList(DataCNName, DataName, ServerName, UserName, Password, Port, CreateTime, "
                  "BackTime, BackDir, IsAutoBak, AutoBackDay, AutoBackTime, AutobackDir, AutoBackDateTime, IsActive, "
                  "IsSystem, Note) values(:cn, :name, :server, :user, :password, :port, :created, :backTime, "
                  ":backDir, :isAuto, :autoDay, :autoTime, :autoDir, :autoAt, :active, :system, :note)"),
              {{QStringLiteral(":cn"), r.DataCNName},
               {QStringLiteral(":name"), r.DataName},
               {QStringLiteral(":server"), r.ServerName},
               {QStringLiteral(":user"), r.UserName},
               {QStringLiteral(":password"), r.Password},
               {QStringLiteral(":port"), r.Port},
               {QStringLiteral(":created"), orNull(r.CreateTime)},
               {QStringLiteral(":backTime"), orNull(r.BackTime)},
               {QStringLiteral(":backDir"), r.BackDir.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.BackDir)},
               {QStringLiteral(":isAuto"), r.IsAutoBak ? 1 : 0},
               {QStringLiteral(":autoDay"), orNull(r.AutoBackDay, QMetaType::Int)},
               {QStringLiteral(":autoTime"), orNull(r.AutoBackTime, QMetaType::QString)},
               {QStringLiteral(":autoDir"), orNull(r.AutobackDir, QMetaType::QString)},
               {QStringLiteral(":autoAt"), orNull(r.AutoBackDateTime)},
               {QStringLiteral(":active"), r.IsActive ? 1 : 0},
               {QStringLiteral(":system"), r.IsSystem ? 1 : 0},
               {QStringLiteral(":note"), r.Note}});
}

// No value comes back both when the set is unknown and when the query failed; pass `ok` where the
// difference matters. Should several rows match, the first one delivered is used, and the query
// asks for no order.
std::optional<TqvServerListRow> TqvServerDataStore::serverByDataName(const QString& dataName, bool* ok) {
  const auto rows = select(QStringLiteral("where DataName = :name"), {{QStringLiteral(":name"), dataName}}, ok);
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

// A failed query also answers false, so a caller about to use the name as a new one has to check
// `ok` before taking false as "free".
bool TqvServerDataStore::dataCNNameExists(const QString& dataCNName, bool* ok) {
  return !select(QStringLiteral("where DataCNName = :cn"), {{QStringLiteral(":cn"), dataCNName}}, ok).isEmpty();
}

QVector<TqvServerListRow> TqvServerDataStore::autoBackupServers(bool* ok) {
  return select(QStringLiteral("where IsAutoBak = 1"), {}, ok);
}

QVector<TqvServerListRow> TqvServerDataStore::allServers(bool* ok) { return select(QString(), {}, ok); }

// DataName identifies the row and is not changed here; the other three columns are overwritten
// together, so unchanged values have to be passed in again.
bool TqvServerDataStore::updateServerProperties(const QString& dataName, const QString& dataCNName,
                                                const QString& serverName, const QString& note) {
  return exec(QStringLiteral("update t_ServerList set DataCNName = :cn, ServerName = :server, Note = :note "
                             "where DataName = :name"),
              {{QStringLiteral(":cn"), dataCNName},
               {QStringLiteral(":server"), serverName},
               {QStringLiteral(":note"), note},
               {QStringLiteral(":name"), dataName}});
}

bool TqvServerDataStore::setAutoBackup(const QString& dataName, bool on, const QVariant& days,
                                       const QVariant& timeOfDay, const QVariant& folder) {
  // Switched off, the set's last result goes with it: a new start begins with none.
  if (!on && ensureResultTable())
    exec(QStringLiteral("delete from t_AutoBackResult where DataName = :name"), {{QStringLiteral(":name"), dataName}});
  // The answer tells of this update alone, not of the removal above. Null days, time or folder
  // clear the stored ones, whether the backup is switched on or off.
  return exec(QStringLiteral("update t_ServerList set IsAutoBak = :on, AutoBackDay = :days, AutoBackTime = :time, "
                             "AutobackDir = :dir where DataName = :name"),
              {{QStringLiteral(":on"), on ? 1 : 0},
               {QStringLiteral(":days"), orNull(days, QMetaType::Int)},
               {QStringLiteral(":time"), orNull(timeOfDay, QMetaType::QString)},
               {QStringLiteral(":dir"), orNull(folder, QMetaType::QString)},
               {QStringLiteral(":name"), dataName}});
}

bool TqvServerDataStore::deleteServer(const QString& dataName) {
  return exec(QStringLiteral("delete from t_ServerList where DataName = :name"), {{QStringLiteral(":name"), dataName}});
}

bool TqvServerDataStore::setBackTime(const QString& dataName, const QDateTime& moment, const QString& folder) {
  return exec(QStringLiteral("update t_ServerList set BackTime = :at, BackDir = :dir where DataName = :name"),
              {{QStringLiteral(":at"), orNull(moment)},
               {QStringLiteral(":dir"), folder},
               {QStringLiteral(":name"), dataName}});
}

bool TqvServerDataStore::setAutoBackDateTime(const QString& dataName, const QDateTime& moment) {
  return exec(QStringLiteral("update t_ServerList set AutoBackDateTime = :at where DataName = :name"),
              {{QStringLiteral(":at"), orNull(moment)}, {QStringLiteral(":name"), dataName}});
}

// There is no where clause: the value goes into every row of t_Error, and an empty table stays
// empty because nothing is inserted.
bool TqvServerDataStore::setErrorType(int errorType) {
  return exec(QStringLiteral("update t_Error set ErrorType = :type"), {{QStringLiteral(":type"), errorType}});
}

// Can be repeated at will, since an existing table is left alone. The methods here that use
// t_AutoBackResult call it first, so none depends on another having run before.
bool TqvServerDataStore::ensureResultTable() {
  return exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [t_AutoBackResult]( [DataName] varchar(100) PRIMARY KEY, "
                             "[RunTime] datetime(8), [Succeeded] int DEFAULT 0, [Message] varchar(2000), "
                             "[Failures] int DEFAULT 0)"),
              {});
}

bool TqvServerDataStore::setAutoBackResult(const TqvAutoBackResult& r) {
  // DataName is the primary key, so "insert or replace" keeps one row per set: a new result
  // replaces the whole former row, including Failures, which therefore has to arrive already
  // counted up.
  return ensureResultTable() &&
         exec(QStringLiteral("insert or replace into t_AutoBackResult(DataName, RunTime, Succeeded, Message, Failures) "
                             "values(:name, :at, :ok, :message, :failures)"),
              {{QStringLiteral(":name"), r.DataName},
               {QStringLiteral(":at"), orNull(r.RunTime)},
               {QStringLiteral(":ok"), r.Succeeded ? 1 : 0},
               {QStringLiteral(":message"), r.Message.left(2000)},
               {QStringLiteral(":failures"), r.Failures}});
}

QVector<TqvAutoBackResult> TqvServerDataStore::autoBackResults(bool* ok) {
  QVector<TqvAutoBackResult> out;
  // Has to come before the lock below: ensureResultTable locks through exec, and calling it with
  // the lock held would block this thread on itself.
  const bool made = ensureResultTable();
  OptionalLock lock(m_lock);
  QSqlQuery query(m_dm.Connection());
  // When the table could not be made, the query is not run and -1 takes the same path as a failed
  // read, giving `ok` false and an empty list.
  const int count = made ? m_dm.OpenSQLData(query, QStringLiteral("select * from t_AutoBackResult order by DataName")) : -1;
  if (ok) *ok = count >= 0;
  while (count > 0 && query.next()) {
    TqvAutoBackResult r;
    r.DataName = query.value(QStringLiteral("DataName")).toString();
    r.RunTime = parseDateTime(query.value(QStringLiteral("RunTime")));
    r.Succeeded = query.value(QStringLiteral("Succeeded")).toInt() != 0;
    r.Message = query.value(QStringLiteral("Message")).toString();
    r.Failures = query.value(QStringLiteral("Failures")).toInt();
    out << r;
  }
  query.finish();
  return out;
}

void TqvServerDataStore::writeLog(const QString& text) { m_dm.WriteLog(text); }

void TqvServerDataStore::writeLogAlways(const QString& text) { m_dm.WriteLogAlways(text); }

// A failed query and an empty table both give no value. The record is a copy of the row, so it
// stays usable after the query is finished and the lock released.
std::optional<QSqlRecord> TqvServerDataStore::firstRow(const QString& sql) {
  OptionalLock lock(m_lock);
  QSqlQuery query(m_dm.Connection());
  std::optional<QSqlRecord> row;
  if (m_dm.OpenSQLData(query, sql) > 0 && query.next()) row = query.record();
  query.finish();
  return row;
}

int TqvServerDataStore::errorType() {
  const auto row = firstRow(QStringLiteral("select ErrorType from t_Error"));
  // -1 stands for both a failed read and a table without a row.
  return row ? row->value(0).toInt() : -1;
}

std::optional<int> TqvServerDataStore::listenPort() {
  const auto row = firstRow(QStringLiteral("select * from t_Port "));
  if (!row) return std::nullopt;
  return row->value(QStringLiteral("iPort")).toInt();
}

bool TqvServerDataStore::setListenPort(int port) {
  return exec(QStringLiteral("update t_Port set iPort = :port"), {{QStringLiteral(":port"), port}});
}

std::optional<TqvRemoteAddress> TqvServerDataStore::remoteAddress() {
  const auto row = firstRow(QStringLiteral("select * from t_RemoteAddr "));
  if (!row) return std::nullopt;
  // The column name has to match the one setRemoteAddress writes, letter for letter: an unknown
  // name gives an invalid value here, which would quietly read as 0.
  return TqvRemoteAddress{row->value(QStringLiteral("IsAcitve")).toInt(), row->value(QStringLiteral("Address")).toString()};
}

bool TqvServerDataStore::setRemoteAddress(const TqvRemoteAddress& address) {
  return exec(QStringLiteral("update t_RemoteAddr set IsAcitve = :active, Address = :address"),
              {{QStringLiteral(":active"), address.IsActive}, {QStringLiteral(":address"), address.Address}});
}
