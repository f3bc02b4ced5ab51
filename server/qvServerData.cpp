/*
 * Gives each thread its own SQLite connection to one data file, found again by a name made from
 * the module's id and the thread, and runs statements that report failure by return value and log
 * line. A failed statement is also noted with the transaction guard, so the seeding can ignore
 * single results and still fail as a whole. InitLocalStore comes first: it creates the file with
 * its access mode before a connection opens it.
 */
#include "qvServerData.h"

#include "qvAccountSetNames.h"
#include "qvConnection.h"
#include "qvPrivateFolder.h"
#include "qvSettings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

// Qt keeps connection names for the whole process, so twelve digits of a fresh UUID keep two
// modules used on one thread from sharing a connection.
TServerDataModule::TServerDataModule(QObject* parent)
    : QObject(parent), m_id(QUuid::createUuid().toString(QUuid::Id128).left(12)) {}

TServerDataModule::~TServerDataModule() { CloseThreadConnection(); }

QString TServerDataModule::DataFile() { return qvProgramPath(QStringLiteral("data.db")); }

QString TServerDataModule::connectionName() const {
  return QStringLiteral("qvServerStore-%1-%2").arg(m_id).arg(quintptr(QThread::currentThreadId()));
}

QSqlDatabase TServerDataModule::Connection() {
  const QString name = connectionName();
  if (QSqlDatabase::contains(name)) {
    // The false keeps database() from opening by itself. A failed open is not reported here: the
    // caller sees it in isOpen() or in its first statement.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen()) db.open();
    return db;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(DataFile());
  // Options count only when set before open(). A statement that meets another connection's lock
  // waits up to 5000 ms before it fails as busy.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  db.open();
  return db;
}

void TServerDataModule::CloseThreadConnection() {
  const QString name = connectionName();
  if (!QSqlDatabase::contains(name)) return;
  {
    // The inner block ends this handle before removeDatabase, which wants no copy of the
    // connection left in use.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

bool TServerDataModule::logFailure(const QSqlQuery& query, const QString& sql, const QSqlError& error) {
  // A failure inside a transaction guard fails the guard.
  TqvConnection::NoteStatementFailure(query.driver(), error);
  WriteLog(sql + QStringLiteral(" ||") + error.text());
  return false;
}

int TServerDataModule::OpenSQLData(QSqlQuery& query, const QString& sql, const QVariantMap& params) {
  if (sql.trimmed().isEmpty()) return -1;
  try {
    query.finish();
    if (!query.prepare(sql)) {
      logFailure(query, sql, query.lastError());
      return -1;
    }
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) query.bindValue(it.key(), it.value());
    if (!query.exec()) {
      logFailure(query, sql, query.lastError());
      return -1;
    }
    // The SQLite driver reports no result size, so the records are counted by stepping through
    // them: three records give 3, and after the seek the caller's first next() stands on the first
    // one.
    int count = 0;
    while (query.next()) ++count;
    // next() answers false at the end and on an error alike; lastError tells them apart.
    if (query.lastError().isValid()) {
      logFailure(query, sql, query.lastError());
      return -1;
    }
    // Back before the first record for the caller's read-out (the SQLite result is cached).
    query.seek(QSql::BeforeFirstRow);
    return count;
  } catch (const std::exception& e) {
    logFailure(query, sql, QSqlError(QString::fromUtf8(e.what())));
    return -1;
  }
}

bool TServerDataModule::ExecSQLData(QSqlQuery& query, const QString& sql, const QVariantMap& params) {
  try {
    query.finish();
    if (!query.prepare(sql)) return logFailure(query, sql, query.lastError());
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) query.bindValue(it.key(), it.value());
    const bool ok = query.exec();
    // Copied before finish(), which clears the query's last error; finish() in turn lets go of the
    // statement before the log is written.
    const QSqlError error = query.lastError();
    query.finish();
    if (!ok) return logFailure(query, sql, error);
    return true;
  } catch (const std::exception& e) {
    return logFailure(query, sql, QSqlError(QString::fromUtf8(e.what())));
  }
}

void TServerDataModule::WriteLog(const QString& text) {
  if (IsWriteLog) WriteLogAlways(text);
}

void TServerDataModule::WriteLogAlways(const QString& text) {
  // Held from the clock reading to the write, so that lines of several threads stay whole and in
  // the order they were stamped.
  QMutexLocker lock(&m_logLock);
  // One reading of the clock names the day's file and stamps the line with its time of day.
  const QDateTime now = QDateTime::currentDateTime();
  qvMakePrivateFolder(qvProgramPath(QStringLiteral("log")));
  QFile file(qvProgramPath(QStringLiteral("log/") + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write((now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" : ") + text + QLatin1Char('\n')).toUtf8());
}

// A failed read answers -1 and so counts as a missing table. The comparison respects case: t_port
// does not find t_Port.
bool TServerDataModule::TableExists(const QString& table) {
  QSqlQuery query(Connection());
  return OpenSQLData(query, QStringLiteral("select * from sqlite_master where type ='table' and name =:name"),
                     {{QStringLiteral(":name"), table}}) > 0;
}

TqvLocalStoreInfo TServerDataModule::InitLocalStore(const QString& hostName, const std::function<bool()>& createWorkDatabase) {
  TqvLocalStoreInfo info;
  CloseThreadConnection();
  const QString file = DataFile();
  if (!QFile::exists(file)) {
    // Created by us with owner-only access before SQLite fills it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  QSqlDatabase db = Connection();
  if (!db.isOpen()) throw EServerStoreError(QStringLiteral("无法打开数据文件 %1: %2").arg(file, db.lastError().text()));
  {
    // An unusable file (not a database) shows here.
    QSqlQuery probe(db);
    // SQLite does not read the file's content at open(), so open() can succeed on a file that is
    // no database; reading the schema is the first real test.
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
      throw EServerStoreError(QStringLiteral("无法打开数据文件 %1: %2").arg(file, probe.lastError().text()));
  }

  // The seeding and the reads that go with it complete whole or leave the file as it was; the
  // work set is made afterwards (its own undo covers it).
  try {
    const auto store = TqvConnection::Adopt(db);
    TqvTransaction seeding(*store);
    seedLocalStore(hostName, info);
    seeding.commit();
  } catch (const EDatabaseError& e) {
    throw EServerStoreError(QStringLiteral("无法初始化数据文件 %1: %2").arg(file, e.text()));
  }
  // Tested left to right, so the callback runs only when one was given and on a first start with
  // no registered set; a later start does not call it even if the set is missing.
  if (info.FirstStart && !info.WorkSetRegistered && createWorkDatabase && !createWorkDatabase()) {
    QSqlQuery qry(db);
    ExecSQLData(qry, QStringLiteral("update t_Error set ErrorType = 1"));
  }
  return info;
}

// Checks table by table, so a file that lacks one table gets just that one, and a stored port is
// not reset.
void TServerDataModule::seedLocalStore(const QString& hostName, TqvLocalStoreInfo& info) {
  QSqlQuery qry(Connection());
  if (!TableExists(QStringLiteral("t_Port"))) {
    WriteLog(QStringLiteral("Read Port"));
    ExecSQLData(qry, QStringLiteral("CREATE TABLE [t_Port]( [iPort] int(11) PRIMARY KEY)"));
    ExecSQLData(qry, QStringLiteral("insert into t_Port(iPort) values(1566)"));
  }
  if (TableExists(QStringLiteral("t_ServerLogin"))) {
    WriteLog(QStringLiteral("Read Login"));
    // Counts on from the 0 inserted below: the second start stores 1, the third 2.
    ExecSQLData(qry, QStringLiteral("update t_ServerLogin set iNumber = iNumber + 1"));
  } else {
    WriteLog(QStringLiteral("Create Login"));
    ExecSQLData(qry, QStringLiteral("CREATE TABLE [t_ServerLogin]( [iNumber] int(11) PRIMARY KEY)"));
    ExecSQLData(qry, QStringLiteral("insert into t_ServerLogin(iNumber) values(0)"));
    // Hangs on the table, not on the file: after a seeding that was rolled back the table is gone
    // again, and the next start still counts as the first.
    info.FirstStart = true;
  }
  if (!TableExists(QStringLiteral("t_Error"))) {
    WriteLog(QStringLiteral("create Error"));
    ExecSQLData(qry, QStringLiteral("CREATE TABLE [t_Error]( [ErrorType] int(11) PRIMARY KEY)"));
    ExecSQLData(qry, QStringLiteral("insert into t_Error(ErrorType) values(0)"));
  }
  info.IsActiveRemoteAddr = 0;
  info.RemoteAddr.clear();
  if (TableExists(QStringLiteral("t_RemoteAddr"))) {
    WriteLog(QStringLiteral("read RemoteAddr"));
    if (OpenSQLData(qry, QStringLiteral("select * from t_RemoteAddr ")) > 0 && qry.next()) {
      // A stored number other than 0 becomes 1, and null reads as 0; without a record the defaults
      // set above stay.
      info.IsActiveRemoteAddr = qry.value(QStringLiteral("IsAcitve")).toInt() != 0 ? 1 : 0;
      info.RemoteAddr = qry.value(QStringLiteral("Address")).toString();
    }
    qry.finish();
  } else {
    WriteLog(QStringLiteral("create RemoteAddr"));
    ExecSQLData(qry, QStringLiteral("CREATE TABLE [t_RemoteAddr](  [IsAcitve] int DEFAULT 0, [Address] varchar(100)) "));
    ExecSQLData(qry, QStringLiteral("insert into t_RemoteAddr(IsAcitve,Address) values(0,null)"));
  }
  if (!TableExists(QStringLiteral("t_ServerList"))) {
    WriteLog(QStringLiteral("create Server"));
    ExecSQLData(qry, QStringLiteral(
        "CREATE TABLE \"t_ServerList\" ("
        "DataCNName varchar(100), DataName varchar(100), ServerName varchar(100), UserName varchar(50), "
        "Password varchar(50), Port int, CreateTime datetime(8), BackTime datetime(8), BackDir varchar(300), "
        "IsAutoBak bit(1) DEFAULT 0, AutoBackDay int, AutoBackTime varchar(11), AutobackDir varchar(300), "
        "AutoBackDateTime datetime(8), IsActive bit(1), IsSystem bit(1), Note varchar(200))"));
  }

  // The work set keeps this machine's name.
  if (OpenSQLData(qry, QStringLiteral("select * from t_ServerList where  IsSystem = 1 and DataName = :name"),
                  {{QStringLiteral(":name"), kqvWorkDataName}}) > 0 && qry.next()) {
    info.WorkSetRegistered = true;
    const QString stored = qry.value(QStringLiteral("ServerName")).toString();
    // The name was copied first because finish() drops the record; the same query then serves the
    // update, which runs only when the name differs.
    qry.finish();
    if (stored != hostName)
      ExecSQLData(qry, QStringLiteral("update t_ServerList set ServerName = :host where IsSystem = 1"),
                  {{QStringLiteral(":host"), hostName}});
  }
  qry.finish();
}
