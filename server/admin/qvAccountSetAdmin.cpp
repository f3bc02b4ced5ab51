#include "qvAccountSetAdmin.h"

#include "qvAccountSetBuild.h"
#include "qvAccountSetNames.h"
#include "qvMySqlAdmin.h"
#include "qvMySqlTool.h"
#include "qvOffThread.h"
#include "qvPreparedXa.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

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

bool isNewSetName(const QString& name) { return name != kqvWorkDataName && qvIsAccountSetDataName(name); }

// Checks that `dataName` is a set's name and connects as the administrator; false (and `error`)
// when either fails.
bool openFor(const QString& dataName, const TqvAdminSettings& settings, TqvMySqlAdmin& mysql, QString* error) {
  if (!qvIsAccountSetDataName(dataName)) {
    if (error) *error = QStringLiteral("not an account-set name");
    return false;
  }
  if (mysql.open(settings)) return true;
  if (error) *error = mysql.lastError();
  return false;
}

// " IDENTIFIED BY '<password>'": CREATE and ALTER USER take no parameters; the password is a
// generated one (letters and digits only), and no error text that could quote it leaves here.
QString identifiedBy(const QString& password) { return QStringLiteral(" IDENTIFIED BY '") + password + QStringLiteral("'"); }

}  // namespace

TqvAccountSetAdmin::TqvAccountSetAdmin(const TqvAdminContext& context, TqvServerStore& store)
    : m_context(context), m_store(store) {}

QString TqvAccountSetAdmin::createSetAccount(const QString& dataName, QString* error) {
  TqvMySqlAdmin mysql;
  if (!openFor(dataName, m_context.settings, mysql, error)) return QString();
  const QString account = QStringLiteral("'%1'@'%'").arg(dataName);
  const QString password = generatedPassword();
  if (!mysql.exec(QStringLiteral("DROP USER IF EXISTS ") + account) ||
      !mysql.exec(QStringLiteral("CREATE USER ") + account + identifiedBy(password)) ||
      !mysql.exec(QStringLiteral("GRANT ALL PRIVILEGES ON ") + grantDatabase(dataName) + QStringLiteral(".* TO ") +
                  account)) {
    if (error) *error = QString(mysql.lastError()).replace(password, QStringLiteral("***"));
    mysql.exec(QStringLiteral("DROP USER IF EXISTS ") + account);
    return QString();
  }
  return password;
}

bool TqvAccountSetAdmin::dropSetAccount(const QString& dataName, QString* error) {
  TqvMySqlAdmin mysql;
  if (!openFor(dataName, m_context.settings, mysql, error)) return false;
  if (mysql.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(dataName))) return true;
  if (error) *error = mysql.lastError();
  return false;
}

QString TqvAccountSetAdmin::renewSetPassword(const QString& dataName, QString* error) {
  TqvMySqlAdmin mysql;
  if (!openFor(dataName, m_context.settings, mysql, error)) return QString();
  const QString password = generatedPassword();
  if (!mysql.exec(QStringLiteral("ALTER USER '%1'@'%'").arg(dataName) + identifiedBy(password))) {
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

QStringList TqvAccountSetAdmin::preparedXa(bool* ok, QString* error) {
  TqvMySqlAdmin mysql;
  if (!mysql.open(m_context.settings)) {
    if (ok) *ok = false;
    if (error) *error = mysql.lastError();
    return {};
  }
  return qvPreparedXa(mysql, ok, error);
}

TqvXaCleanup TqvAccountSetAdmin::endLoadSessions(const QString& dataName, const QStringList& keep) {
  const TqvMySqlAccount admin = m_context.settings.adminAccount();
  const int waitMs = m_context.xaWaitMs;
  return qvRunOffThread<TqvXaCleanup>([=] {
    {
      // A killed load may still run its last statement on the server; its branches stay attached
      // to it until it ends.
      TqvMySqlAdmin mysql;
      if (mysql.open(admin)) {
        QSqlQuery q(mysql.database());
        QList<qint64> ids;
        if (q.prepare(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = ?"))) {
          q.addBindValue(dataName);
          if (q.exec())
            while (q.next()) ids << q.value(0).toLongLong();
        }
        for (const qint64 id : std::as_const(ids)) mysql.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
      }
    }
    return qvRollBackPreparedXa(admin, keep, waitMs);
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
  if (locked) *locked = false;
  if (!qvIsAccountSetDataName(dataName)) {
    if (error) *error = QStringLiteral("not an account-set name");
    return false;
  }
  struct Drop {
    bool gone = false;
    bool locked = false;
    QString error;
  };
  const TqvAdminSettings settings = m_context.settings;
  const int waitSeconds = qMax(1, m_context.dropLockWaitSeconds);
  const Drop drop = qvRunOffThread<Drop>([=] {
    Drop d;
    TqvMySqlAdmin mysql;
    if (!mysql.open(settings)) {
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
  bool ok = false;
  const auto row = m_store.serverByDataName(dataName, &ok);
  if (!ok) return TqvAdminResult::failure(DeleteFailed, TqvAdminField::None, QStringLiteral("t_ServerList unreadable"));
  if (dataName.compare(kqvWorkDataName, Qt::CaseInsensitive) == 0 || (row && row->IsSystem))
    return TqvAdminResult::failure(SystemSet);
  if (!qvIsAccountSetDataName(dataName))
    return TqvAdminResult::failure(DeleteFailed, TqvAdminField::None, QStringLiteral("not an account-set name"));
  // A prepared XA branch whose connection is gone holds InnoDB locks without metadata locks: the
  // drop would remove the tables before it and then stop at its table. The set's own branches go
  // first (qvRollBackDatabaseXa), and while one is left nothing is dropped.
  const TqvXaCleanup xa = qvRunOffThread<TqvXaCleanup>(
      [admin = m_context.settings.adminAccount(), dataName] { return qvRollBackDatabaseXa(admin, dataName); });
  for (const QString& xid : xa.rolledBack)
    m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(": prepared XA rolled back: ") + xid);
  QString why = xa.error;
  if (!why.isEmpty()) {
    m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(" failed: ") + why);
    return TqvAdminResult::failure(xa.left.isEmpty() ? DeleteFailed : SetInUse, TqvAdminField::None, why);
  }
  bool locked = false;
  if (!dropDatabase(dataName, &why, &locked)) {
    m_store.writeLog(QStringLiteral("delete ") + dataName + QStringLiteral(" failed: ") + why);
    return TqvAdminResult::failure(locked ? SetInUse : DeleteFailed, TqvAdminField::None, why);
  }
  if (!dropSetAccount(dataName, &why))
    m_store.writeLog(QStringLiteral("drop account ") + dataName + QStringLiteral(" failed: ") + why);
  if (row && !m_store.deleteServer(dataName))
    return TqvAdminResult::failure(DeleteFailed, TqvAdminField::None, QStringLiteral("t_ServerList row not deleted"));
  return TqvAdminResult::success(DeleteSucceeded);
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
