#include "qvTestServerStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {
int s_counter = 0;
const char* kDateTimeFormat = "yyyy-MM-dd hh:mm:ss";

QVariant dateTimeValue(const QDateTime& moment) {
  return moment.isValid() ? QVariant(moment.toString(QLatin1String(kDateTimeFormat))) : QVariant();
}
QDateTime dateTimeOf(const QVariant& value) {
  if (value.isNull() || value.toString().isEmpty()) return {};
  return QDateTime::fromString(value.toString(), QLatin1String(kDateTimeFormat));
}
}  // namespace

TqvTestServerStore::TqvTestServerStore() : m_name(QStringLiteral("qvTestServerStore_%1").arg(++s_counter)) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
  db.setDatabaseName(m_dir.filePath(QStringLiteral("data.db")));
  if (!db.open()) throw std::runtime_error("cannot open the test data.db");
  const bool ok =
      exec(QStringLiteral(
               "CREATE TABLE \"t_ServerList\"( [DataCNName] varchar(100), [DataName] varchar(100), [ServerName] "
               "varchar(100), [UserName] varchar(50), [Password] varchar(50), [Port] int, [CreateTime] datetime(8), "
               "[BackTime] datetime(8), [BackDir] varchar(300), [IsAutoBak] bit(1) DEFAULT 0, [AutoBackDay] int, "
               "[AutoBackTime] varchar(11), [AutobackDir] varchar(300), [AutoBackDateTime] datetime(8), [IsActive] "
               "bit(1), [IsSystem] bit(1), [Note] varchar(200))"),
           {}) &&
      exec(QStringLiteral("CREATE TABLE [t_Error]( [ErrorType] int(11) PRIMARY KEY)"), {}) &&
      exec(QStringLiteral("insert into t_Error(ErrorType) values(0)"), {});
  if (!ok) throw std::runtime_error("cannot create the test data.db tables");
}

TqvTestServerStore::~TqvTestServerStore() {
  {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TqvTestServerStore::db() const { return QSqlDatabase::database(m_name, false); }

bool TqvTestServerStore::exec(const QString& sql, const QVariantList& params) {
  QSqlQuery query(db());
  if (!query.prepare(sql)) {
    m_log << sql + QStringLiteral(" ||") + query.lastError().text();
    return false;
  }
  for (const QVariant& v : params) query.addBindValue(v);
  if (!query.exec()) {
    m_log << sql + QStringLiteral(" ||") + query.lastError().text();
    return false;
  }
  return true;
}

bool TqvTestServerStore::insertServer(const TqvServerListRow& r) {
  return exec(QStringLiteral("insert into t_ServerList(DataCNName, DataName, ServerName, UserName, Password, Port, "
                             "CreateTime, BackTime, BackDir, IsAutoBak, AutoBackDay, AutoBackTime, AutobackDir, "
                             "AutoBackDateTime, IsActive, IsSystem, Note) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {r.DataCNName, r.DataName, r.ServerName, r.UserName, r.Password, r.Port, dateTimeValue(r.CreateTime),
               dateTimeValue(r.BackTime), r.BackDir.isNull() ? QVariant() : QVariant(r.BackDir), r.IsAutoBak ? 1 : 0,
               r.AutoBackDay, r.AutoBackTime, r.AutobackDir, dateTimeValue(r.AutoBackDateTime), r.IsActive ? 1 : 0,
               r.IsSystem ? 1 : 0, r.Note});
}

QVector<TqvServerListRow> TqvTestServerStore::select(const QString& where, const QVariantList& params, bool* ok) {
  QVector<TqvServerListRow> rows;
  QSqlQuery query(db());
  bool good = query.prepare(QStringLiteral("select * from t_ServerList ") + where);
  if (good) {
    for (const QVariant& v : params) query.addBindValue(v);
    good = query.exec();
  }
  if (good) {
    while (query.next()) {
      const QSqlRecord rec = query.record();
      auto val = [&](const char* name) { return rec.value(QLatin1String(name)); };
      TqvServerListRow r;
      r.DataCNName = val("DataCNName").toString();
      r.DataName = val("DataName").toString();
      r.ServerName = val("ServerName").toString();
      r.UserName = val("UserName").toString();
      r.Password = val("Password").toString();
      r.Port = val("Port").toInt();
      r.CreateTime = dateTimeOf(val("CreateTime"));
      r.BackTime = dateTimeOf(val("BackTime"));
      r.BackDir = val("BackDir").toString();
      r.IsAutoBak = val("IsAutoBak").toInt() != 0;
      r.AutoBackDay = val("AutoBackDay");
      r.AutoBackTime = val("AutoBackTime");
      r.AutobackDir = val("AutobackDir");
      r.AutoBackDateTime = dateTimeOf(val("AutoBackDateTime"));
      r.IsActive = val("IsActive").toInt() != 0;
      r.IsSystem = val("IsSystem").toInt() != 0;
      r.Note = val("Note").toString();
      rows.push_back(r);
    }
  } else {
    m_log << QStringLiteral("select * from t_ServerList ") + where + QStringLiteral(" ||") + query.lastError().text();
  }
  if (ok) *ok = good;
  return rows;
}

std::optional<TqvServerListRow> TqvTestServerStore::serverByDataName(const QString& dataName, bool* ok) {
  const auto rows = select(QStringLiteral("where DataName = ?"), {dataName}, ok);
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

bool TqvTestServerStore::dataCNNameExists(const QString& dataCNName, bool* ok) {
  return !select(QStringLiteral("where DataCNName = ?"), {dataCNName}, ok).isEmpty();
}

QVector<TqvServerListRow> TqvTestServerStore::autoBackupServers(bool* ok) {
  return select(QStringLiteral("where IsAutoBak = 1"), {}, ok);
}

QVector<TqvServerListRow> TqvTestServerStore::allServers(bool* ok) { return select(QString(), {}, ok); }

bool TqvTestServerStore::updateServerProperties(const QString& dataName, const QString& dataCNName,
                                                const QString& serverName, const QString& note) {
  return exec(QStringLiteral("update t_ServerList set DataCNName = ?, ServerName = ?, Note = ? where DataName = ?"),
              {dataCNName, serverName, note, dataName});
}

bool TqvTestServerStore::setAutoBackup(const QString& dataName, bool on, const QVariant& days,
                                       const QVariant& timeOfDay, const QVariant& folder) {
  return exec(QStringLiteral("update t_ServerList set IsAutoBak = ?, AutoBackDay = ?, AutoBackTime = ?, "
                             "AutobackDir = ? where DataName = ?"),
              {on ? 1 : 0, days, timeOfDay, folder, dataName});
}

bool TqvTestServerStore::deleteServer(const QString& dataName) {
  return exec(QStringLiteral("delete from t_ServerList where DataName = ?"), {dataName});
}

bool TqvTestServerStore::setBackTime(const QString& dataName, const QDateTime& moment, const QString& folder) {
  return exec(QStringLiteral("update t_ServerList set BackTime = ?, BackDir = ? where DataName = ?"),
              {dateTimeValue(moment), folder, dataName});
}

bool TqvTestServerStore::setAutoBackDateTime(const QString& dataName, const QDateTime& moment) {
  return exec(QStringLiteral("update t_ServerList set AutoBackDateTime = ? where DataName = ?"),
              {dateTimeValue(moment), dataName});
}

bool TqvTestServerStore::setErrorType(int errorType) {
  return exec(QStringLiteral("update t_Error set ErrorType = ?"), {errorType});
}

int TqvTestServerStore::errorType() {
  QSqlQuery query(db());
  if (!query.exec(QStringLiteral("select ErrorType from t_Error")) || !query.next()) return -1;
  return query.value(0).toInt();
}
