#include "qvAccountSetAdmin.h"

#include "qvAccountSetBuild.h"
#include "qvAccountSetNames.h"
#include "qvMySqlAdmin.h"
#include "qvMySqlTool.h"
#include "qvOffThread.h"
#include "qvPreparedXa.h"
#include "qvSetConnectionLimit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Tools run only from the running program's own folder: QUORVEL_HOME is writable data.
QString toolIn(TqvMySqlToolKind kind, const QString& folder) {
  return TqvMySqlTool::programFor(kind, folder.isEmpty() ? qvExecutableFolder() : folder);
}
}  // namespace

QString TqvAdminContext::clientTool() const {
  return clientProgram.isEmpty() ? toolIn(TqvMySqlToolKind::Client, toolFolder) : clientProgram;
}

QString TqvAdminContext::dumpTool() const {
  return dumpProgram.isEmpty() ? toolIn(TqvMySqlToolKind::Dump, toolFolder) : dumpProgram;
}

QString TqvAdminContext::templateFile() const {
  return templatePath.isEmpty() ? qvProgramPath(QStringLiteral("qvdata.bak")) : templatePath;
}

int qvQueryServiceState(const QString& host, int port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0) return 10;
  int state = 10;
  for (addrinfo* a = found; a && state != 21; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int rc = connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, timeoutMs) == 1) {
        int error = 0;
        socklen_t len = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        rc = error == 0 ? 0 : -1;
      } else {
        rc = -1;
      }
    }
    if (rc == 0) state = 21;
    ::close(fd);
  }
  freeaddrinfo(found);
  return state;
}

namespace {

QString generatedPassword() {
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  QString out;
  for (int i = 0; i < 24; ++i) out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  return out;
}

// In GRANT, "_" in a database name is a wildcard; the set's account gets its own database only.
QString grantDatabase(const QString& dataName) {
  QString escaped = dataName;
  escaped.replace(QLatin1String("_"), QLatin1String("\\_"));
  return QStringLiteral("`") + escaped + QStringLiteral("`");
}

// The addresses a host name or address text stands for; none when it cannot be resolved.
QList<QHostAddress> addressesOf(const QString& host) {
  QList<QHostAddress> out;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0) return out;
  for (addrinfo* a = found; a; a = a->ai_next) out << QHostAddress(a->ai_addr);
  freeaddrinfo(found);
  return out;
}

bool isNewSetName(const QString& name) { return name != kqvWorkDataName && qvIsAccountSetDataName(name); }

// Checks that `dataName` is a set's name and connects as the administrator `admin`; false (and
// `error`) when either fails.
bool openFor(const QString& dataName, const TqvMySqlAccount& admin, TqvMySqlAdmin& mysql, QString* error) {
  if (!qvIsAccountSetDataName(dataName)) {
    if (error) *error = QStringLiteral("not an account-set name");
    return false;
  }
  if (mysql.open(admin)) return true;
  if (error) *error = mysql.lastError();
  return false;
}

// " IDENTIFIED BY '<password>'": CREATE and ALTER USER take no parameters; the password is a
// generated one (letters and digits only), and no error text that could quote it leaves here.
QString identifiedBy(const QString& password) { return QStringLiteral(" IDENTIFIED BY '") + password + QStringLiteral("'"); }

}  // namespace

QString qvAdminText::ServerOutOfReach(const QString& dataCNName, const QString& host, int port, const QString& action) {
  return QStringLiteral("帐套[%1]的数据库在另一台数据库服务器(%2:%3)上,本服务器的数据库管理员帐号无法登录该服务器,"
                        "不能%4帐套。请在那台服务器上%4,或在帐套属性中改正服务器名称。")
      .arg(dataCNName, host, QString::number(port), action);
}

TqvAccountSetAdmin::TqvAccountSetAdmin(const TqvAdminContext& context, TqvServerStore& store)
    : m_context(context), m_store(store) {}

bool TqvAccountSetAdmin::isOwnServer(const QString& serverName, int port) const {
  if (port > 0 && port != m_context.settings.port) return false;
  const QString name = serverName.trimmed();
  if (name.isEmpty() || name.compare(m_context.hostName, Qt::CaseInsensitive) == 0 ||
      name.compare(m_context.settings.host, Qt::CaseInsensitive) == 0)
    return true;
  const QList<QHostAddress> own = QNetworkInterface::allAddresses();
  for (const QHostAddress& address : addressesOf(name))
    if (address.isLoopback() || own.contains(address)) return true;
  return false;
}

std::optional<TqvMySqlAccount> TqvAccountSetAdmin::serverAdminOf(const TqvServerListRow& row, const QString& action,
                                                                 QString* refusal, QString* detail) const {
  struct Reach {
    TqvMySqlAccount admin;
    bool reached = true;
    QString error;
  };
  // A name lookup and a login elsewhere may take seconds: the window's thread goes on meanwhile.
  const Reach reach = qvRunOffThread<Reach>([this, row] {
    Reach r;
    r.admin = m_context.settings.adminAccount();
    if (isOwnServer(row.ServerName, row.Port)) return r;
    r.admin.host = row.ServerName.trimmed();
    if (row.Port > 0) r.admin.port = row.Port;
    TqvMySqlAdmin mysql;
    r.reached = mysql.open(r.admin, QString(), 5);
    if (!r.reached) r.error = QStringLiteral("%1:%2: ").arg(r.admin.host).arg(r.admin.port) + mysql.lastError();
    return r;
  });
  if (reach.reached) return reach.admin;
  if (refusal) *refusal = qvAdminText::ServerOutOfReach(row.DataCNName, reach.admin.host, reach.admin.port, action);
  if (detail) *detail = reach.error;
  return std::nullopt;
}

QString TqvAccountSetAdmin::createSetAccount(const QString& dataName, QString* error) {
  TqvMySqlAdmin mysql;
  if (!openFor(dataName, m_context.settings.adminAccount(), mysql, error)) return QString();
  const QString account = QStringLiteral("'%1'@'%'").arg(dataName);
  const QString password = generatedPassword();
  if (!mysql.exec(QStringLiteral("DROP USER IF EXISTS ") + account) ||
      !mysql.exec(QStringLiteral("CREATE USER ") + account + identifiedBy(password) + qvSetAccountLimit()) ||
      !mysql.exec(QStringLiteral("GRANT ALL PRIVILEGES ON ") + grantDatabase(dataName) + QStringLiteral(".* TO ") +
                  account)) {
    if (error) *error = QString(mysql.lastError()).replace(password, QStringLiteral("***"));
    mysql.exec(QStringLiteral("DROP USER IF EXISTS ") + account);
    return QString();
  }
  keepAdminConnections(mysql, {});
  return password;
}

bool TqvAccountSetAdmin::dropSetAccount(const QString& dataName, QString* error) {
  return dropSetAccount(m_context.settings.adminAccount(), dataName, error);
}

bool TqvAccountSetAdmin::dropSetAccount(const TqvMySqlAccount& admin, const QString& dataName, QString* error) {
  TqvMySqlAdmin mysql;
  if (!openFor(dataName, admin, mysql, error)) return false;
  if (mysql.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(dataName))) return true;
  if (error) *error = mysql.lastError();
  return false;
}

QString TqvAccountSetAdmin::renewSetPassword(const QString& dataName, QString* error) {
  TqvMySqlAdmin mysql;
  if (!openFor(dataName, m_context.settings.adminAccount(), mysql, error)) return QString();
  const QString password = generatedPassword();
  // The registration of a set made before the limit gives it the limit too.
  if (!mysql.exec(QStringLiteral("ALTER USER '%1'@'%'").arg(dataName) + identifiedBy(password) + qvSetAccountLimit())) {
    if (error) *error = QString(mysql.lastError()).replace(password, QStringLiteral("***"));
    return QString();
  }
  TqvMySqlAdmin own;
  if (!own.open(m_context.settings.host, m_context.settings.port, dataName, password, dataName, 10)) {
    if (error) *error = QStringLiteral("the new password does not log in: ") + own.lastError();
    return QString();
  }
  return password;
}

void TqvAccountSetAdmin::keepAdminConnections(TqvMySqlAdmin& mysql, const QStringList& dataNames) {
  QString why;
  int raised = 0;
  qvLimitSetConnections(mysql, dataNames, &why, &raised);
  noteConnectionLimit(why, raised);
}

void TqvAccountSetAdmin::noteConnectionLimit(const QString& why, int raised) {
  if (!why.isEmpty())
    m_store.writeLog(QStringLiteral("set accounts' connection limit not kept: ") + why);
  else if (raised > 0)
    m_store.writeLog(QStringLiteral("max_connections raised to %1: the set accounts' limits and %2 for the administration")
                         .arg(raised)
                         .arg(kqvAdminConnections));
}

void TqvAccountSetAdmin::limitRegisteredSets() {
  bool ok = false;
  QStringList names;
  for (const TqvServerListRow& row : m_store.allServers(&ok))
    if (isOwnServer(row.ServerName, row.Port)) names << row.DataName;
  if (!ok) return;
  struct Outcome {
    QString why;
    int raised = 0;
  };
  const TqvMySqlAccount admin = m_context.settings.adminAccount();
  const Outcome o = qvRunOffThread<Outcome>([admin, names] {
    Outcome out;
    TqvMySqlAdmin mysql;
    if (!mysql.open(admin, QString(), 5)) out.why = QStringLiteral("no connection: ") + mysql.lastError();
    else qvLimitSetConnections(mysql, names, &out.why, &out.raised);
    return out;
  });
  noteConnectionLimit(o.why, o.raised);
}

bool TqvAccountSetAdmin::readXaBefore(TqvXaBefore* before, QString* error) {
  QString why;
  const bool ok = qvReadXaBefore(m_context.settings.adminAccount(), before, &why);
  if (!ok && error) *error = why;
  return ok;
}

TqvXaCleanup TqvAccountSetAdmin::endLoadSessions(const QString& dataName, const TqvXaBefore& before) {
  const TqvMySqlAccount admin = m_context.settings.adminAccount();
  const int waitMs = m_context.xaWaitMs;
  return qvRunOffThread<TqvXaCleanup>([=] {
    // A killed load may still run its last statement on the server; its branches stay attached
    // to it until it ends, and its locks look like a live connection's.
    TqvMySqlAdmin mysql;
    if (!mysql.open(admin)) {
      TqvXaCleanup failed;
      failed.error = mysql.lastError();
      return failed;
    }
    const QDeadlineTimer deadline(waitMs);
    for (bool killed = false;; killed = true) {
      QSqlQuery q(mysql.database());
      QList<qint64> ids;
      if (q.prepare(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = ?"))) {
        q.addBindValue(dataName);
        if (q.exec())
          while (q.next()) ids << q.value(0).toLongLong();
      }
      if (ids.isEmpty() || deadline.hasExpired()) break;
      if (!killed)
        for (const qint64 id : std::as_const(ids)) mysql.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
      QThread::msleep(50);
    }
    return qvRollBackSetXa(admin, dataName, before);
  });
}

TqvServerListRow TqvAccountSetAdmin::registrationRow(const QString& dataName, const QString& dataCNName,
                                                     const QString& note, const QString& password) const {
  TqvServerListRow row;
  row.DataCNName = dataCNName;
  row.DataName = dataName;
  row.ServerName = m_context.hostName;
  row.UserName = dataName;
  row.Password = password;
  row.Port = m_context.settings.port;
  row.CreateTime = m_context.clock();
  row.IsActive = true;
  row.IsSystem = false;
  row.Note = note;
  row.IsAutoBak = true;
  row.AutoBackDay = 1;
  row.AutoBackTime = QStringLiteral("2:00:00");
  row.AutobackDir = qvDefaultBackupFolder(m_context.backupRoot);
  return row;
}

bool TqvAccountSetAdmin::createDatabase(const QString& dataName, QString* error) {
  if (!qvIsAccountSetDataName(dataName)) {
    if (error) *error = QStringLiteral("not an account-set name");
    return false;
  }
  TqvMySqlAdmin mysql;
  if (!mysql.open(m_context.settings) ||
      !mysql.exec(QStringLiteral("create database `%1` DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                      .arg(dataName))) {
    if (error) *error = mysql.lastError();
    return false;
  }
  return true;
}

bool TqvAccountSetAdmin::dropDatabase(const QString& dataName, QString* error, bool* locked) {
  return dropDatabase(m_context.settings.adminAccount(), dataName, error, locked);
}

bool TqvAccountSetAdmin::dropDatabase(const TqvMySqlAccount& admin, const QString& dataName, QString* error,
                                      bool* locked, bool* existed) {
  if (locked) *locked = false;
  if (existed) *existed = false;
  if (!qvIsAccountSetDataName(dataName)) {
    if (error) *error = QStringLiteral("not an account-set name");
    return false;
  }
  struct Drop {
    bool gone = false;
    bool locked = false;
    bool existed = false;
    QString error;
  };
  const int waitSeconds = qMax(1, m_context.dropLockWaitSeconds);
  const Drop drop = qvRunOffThread<Drop>([=] {
    Drop d;
    TqvMySqlAdmin mysql;
    bool listed = false;
    if (mysql.open(admin)) d.existed = mysql.databaseExists(dataName, &listed);
    if (!listed) {
      d.error = mysql.lastError();
      return d;
    }
    // Both waits: for the tables' metadata locks and for InnoDB's own.
    mysql.exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(waitSeconds));
    mysql.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(waitSeconds));
    if (!mysql.exec(QStringLiteral("drop database if exists `%1`").arg(dataName))) {
      d.error = mysql.lastError();
      d.locked = mysql.lastErrorCode() == QLatin1String("1205");
    }
    bool ok = false;
    const bool exists = mysql.databaseExists(dataName, &ok);
    d.gone = ok && !exists;
    if (!d.gone && d.error.isEmpty()) d.error = ok ? QStringLiteral("the database is still there") : mysql.lastError();
    return d;
  });
  if (locked) *locked = drop.locked;
  if (existed) *existed = drop.existed;
  if (!drop.gone && error) *error = drop.error;
  return drop.gone;
}

bool TqvAccountSetAdmin::isReady(const QString& dataName, QString* error) {
  TqvMySqlAdmin mysql;
  bool ok = false;
  if (!mysql.open(m_context.settings, QStringLiteral("information_schema"))) {
    if (error) *error = mysql.lastError();
    return false;
  }
  const bool ready = mysql.tableExists(dataName, QStringLiteral("zzzz"), &ok);
  if (!ok && error) *error = mysql.lastError();
  return ok && ready;
}

std::unique_ptr<TqvMySqlTool> TqvAccountSetAdmin::loader(const QString& dataName, const QString& sqlFile,
                                                         const TqvMySqlAccount& account) const {
  auto tool = std::make_unique<TqvMySqlTool>(TqvMySqlToolKind::Client, account);
  tool->setProgram(m_context.clientTool());
  tool->setArguments({QStringLiteral("--sandbox"), QStringLiteral("--batch"), QStringLiteral("--local-infile=0"), dataName});
  tool->setInputFile(sqlFile, true);
  tool->setWatch(m_toolWatch);
  return tool;
}

bool TqvAccountSetAdmin::loadFile(const QString& dataName, const QString& sqlFile, const TqvMySqlAccount& account,
                                  int timeoutMs, QString* error, bool* timedOut) {
  if (timedOut) *timedOut = false;
  if (!qvIsAccountSetDataName(dataName)) {
    if (error) *error = QStringLiteral("not an account-set name");
    return false;
  }
  const std::unique_ptr<TqvMySqlTool> tool = loader(dataName, sqlFile, account);
  const TqvToolResult result = tool->start(timeoutMs) ? tool->waitForFinished() : tool->result();
  if (timedOut) *timedOut = result.timedOut;
  if (!result.ok() && error) *error = result.errorText;
  return result.ok();
}

TqvAdminResult TqvAccountSetAdmin::createAccountSet(const QString& dataNameText, const QString& dataCNNameText,
                                                    const QString& noteText) {
  using namespace qvAdminText;
  const QString dataName = dataNameText.trimmed();
  const QString dataCNName = dataCNNameText.trimmed();
  const QString note = noteText.trimmed();
  if (dataName.isEmpty()) return TqvAdminResult::failure(NoDataName, TqvAdminField::DataName);
  if (dataCNName.isEmpty()) return TqvAdminResult::failure(NoDataCNName, TqvAdminField::DataCNName);
  if (!isNewSetName(dataName)) return TqvAdminResult::failure(BadDataName, TqvAdminField::DataName);

  TqvMySqlAdmin mysql;
  if (!mysql.open(m_context.settings))
    return TqvAdminResult::failure(NoConnection, TqvAdminField::None, mysql.lastError());
  bool ok = false;
  const bool exists = mysql.databaseExists(dataName, &ok);
  if (!ok) return TqvAdminResult::failure(NoConnection, TqvAdminField::None, mysql.lastError());
  if (exists || m_store.serverByDataName(dataName).has_value())
    return TqvAdminResult::failure(DataNameExists, TqvAdminField::DataName);
  const bool nameTaken = m_store.dataCNNameExists(dataCNName, &ok);
  if (!ok) return TqvAdminResult::failure(SaveFailed);
  if (nameTaken) return TqvAdminResult::failure(DataCNNameExists, TqvAdminField::DataCNName);
  const QString templateFile = m_context.templateFile();
  if (!QFileInfo(templateFile).isFile()) return TqvAdminResult::failure(NoTemplate);
  mysql.close();

  TqvAccountSetBuild build(*this, dataName, QStringLiteral("create"));
  TqvBuildTexts texts{CreateError, CreateFailed, CreateFailed, CreateFailed, CreateSucceeded};
  return build.run(templateFile, m_context.createTimeoutMs, registrationRow(dataName, dataCNName, note, QString()),
                   texts);
}

TqvAdminResult TqvAccountSetAdmin::deleteAccountSet(const QString& dataNameText) {
  using namespace qvAdminText;
  const QString dataName = dataNameText.trimmed();
  // Each failure is logged here, once, with its reason.
  auto failed = [&](const QString& message, const QString& why) {
    m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(" failed: ") + why);
    return TqvAdminResult::failure(message, TqvAdminField::None, why);
  };
  bool ok = false;
  const auto row = m_store.serverByDataName(dataName, &ok);
  if (!ok) return failed(DeleteFailed, QStringLiteral("t_ServerList unreadable"));
  if (dataName.compare(kqvWorkDataName, Qt::CaseInsensitive) == 0 || (row && row->IsSystem))
    return TqvAdminResult::failure(SystemSet);
  if (!qvIsAccountSetDataName(dataName)) return failed(DeleteFailed, QStringLiteral("not an account-set name"));
  // The set's database lives on the set's own server; one this server cannot reach is left alone.
  TqvMySqlAccount server = m_context.settings.adminAccount();
  if (row) {
    QString refusal, why;
    const std::optional<TqvMySqlAccount> there = serverAdminOf(*row, QStringLiteral("删除"), &refusal, &why);
    if (!there) return failed(refusal, why);
    server = *there;
  }
  // A prepared XA branch whose connection is gone holds InnoDB locks without metadata locks: the
  // drop would remove the tables before it and then stop at its table. The set's own branches go
  // first (qvRollBackSetXa), on the set's own server, and while one is left nothing is dropped.
  const TqvXaCleanup xa =
      qvRunOffThread<TqvXaCleanup>([server, dataName] { return qvRollBackSetXa(server, dataName); });
  for (const QString& xid : xa.rolledBack)
    m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(": prepared XA rolled back: ") + xid);
  QString why = xa.error;
  if (!xa.doubtful.isEmpty()) {
    TqvAdminResult refused = failed(XaInDoubt, why);
    refused.xaInDoubt = xa.doubtful;
    return refused;
  }
  if (!why.isEmpty()) return failed(xa.left.isEmpty() ? DeleteFailed : SetInUse, why);
  bool locked = false, existed = false;
  if (!dropDatabase(server, dataName, &why, &locked, &existed)) return failed(locked ? SetInUse : DeleteFailed, why);
  if (!dropSetAccount(server, dataName, &why))
    m_store.writeLog(QStringLiteral("drop account ") + dataName + QStringLiteral(" failed: ") + why);
  if (!row && !existed) return failed(DeleteFailed, QStringLiteral("neither a database nor a registration"));
  if (row && !m_store.deleteServer(dataName)) return failed(DeleteFailed, QStringLiteral("t_ServerList row not deleted"));
  if (existed) return TqvAdminResult::success(DeleteSucceeded);
  // Only the registration went: say so rather than that a set was deleted.
  m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(": no database on ") + server.host +
                   QLatin1Char(':') + QString::number(server.port) + QStringLiteral(", registration deleted"));
  return TqvAdminResult::success(DatabaseAlreadyGone);
}

TqvAdminResult TqvAccountSetAdmin::rollBackXa(const QString& dataName, const QStringList& xids) {
  bool ok = false;
  const auto row = m_store.serverByDataName(dataName, &ok);
  TqvMySqlAccount server = m_context.settings.adminAccount();
  QString refusal, why;
  if (row) {
    const std::optional<TqvMySqlAccount> there = serverAdminOf(*row, QStringLiteral("删除"), &refusal, &why);
    if (!there) return TqvAdminResult::failure(refusal, TqvAdminField::None, why);
    server = *there;
  }
  const TqvXaCleanup xa = qvRunOffThread<TqvXaCleanup>([server, xids] { return qvRollBackNamedXa(server, xids); });
  for (const QString& xid : xa.rolledBack)
    m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(": prepared XA rolled back as the administrator chose: ") + xid);
  if (xa.error.isEmpty()) return TqvAdminResult::success(QString());
  m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(": ") + xa.error);
  return TqvAdminResult::failure(qvAdminText::XaRollBackFailed, TqvAdminField::None, xa.error);
}

TqvAdminResult TqvAccountSetAdmin::updateProperties(const QString& dataNameText, const QString& dataCNNameText,
                                                    const QString& serverName, const QString& note) {
  using namespace qvAdminText;
  const QString dataName = dataNameText.trimmed();
  const QString dataCNName = dataCNNameText.trimmed();
  if (dataName.isEmpty()) return TqvAdminResult::failure(NoDataName, TqvAdminField::DataName);
  if (dataCNName.isEmpty()) return TqvAdminResult::failure(NoDataCNName, TqvAdminField::DataCNName);
  bool ok = false;
  const QVector<TqvServerListRow> rows = m_store.allServers(&ok);
  if (!ok) return TqvAdminResult::failure(SaveFailed);
  // Two sets never share a name, so that their backup files cannot meet.
  for (const TqvServerListRow& row : rows)
    if (row.DataCNName.trimmed() == dataCNName && row.DataName != dataName)
      return TqvAdminResult::failure(DataCNNameExists, TqvAdminField::DataCNName);
  if (!m_store.updateServerProperties(dataName, dataCNName, serverName.trimmed(), note.trimmed()))
    return TqvAdminResult::failure(SaveFailed);
  return TqvAdminResult::success(QString());
}

TqvConnectionCheck TqvAccountSetAdmin::checkConnection(const TqvServerListRow& row) {
  TqvConnectionCheck check;
  TqvMySqlAdmin mysql;
  check.connected = mysql.open(row.ServerName, row.Port, row.UserName, row.Password, row.DataName, 5);
  if (!check.connected) {
    check.error = mysql.lastError();
    check.serviceState = qvQueryServiceState(m_context.settings.host, m_context.settings.port);
  }
  return check;
}
