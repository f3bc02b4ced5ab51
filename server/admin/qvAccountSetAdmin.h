#pragma once
// Account sets on the local MySQL server: create one from the template dump, give it its own MySQL
// account, register it in the settings store, delete it, check that it can be reached.
//
// A registered set may live on another MySQL server (its ServerName and Port, changed in the
// property dialog or registered so). Deleting and backing it up act on that server, with this
// server's administrator account; where that account does not log in there, they refuse before
// anything is done, saying so.
//
// Operations run to their end (the tools run in processes of their own while the calling thread's
// events go on being processed) and answer a TqvAdminResult: its message is the text the window
// shows, and `field` names the editor that takes the focus after a refusal.
#include "qvAdminSettings.h"
#include "qvMySqlTool.h"
#include "qvServerStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TqvMySqlAdmin;
class TqvMySqlTool;
struct TqvXaBefore;
struct TqvXaCleanup;

struct TqvAdminContext {
  TqvAdminSettings settings;          // administrator account, MySQL host and port (qvLoadSettings)
  QString hostName;              // this machine's name: ServerName of new registrations
  QString toolFolder;            // where "qvmysql"/"qvmysqldump" are looked for; empty: the running program's folder
  QString clientProgram;         // overrides the client tool when set
  QString dumpProgram;           // overrides the dump tool when set
  QString templatePath;          // the template dump; empty: "qvdata.bak" in the program folder
  QString backupRoot;            // root of the default backup folder; empty: qvDefaultBackupFolder's rule
  int createTimeoutMs = 180000;  // template load of a new set
  int restoreTimeoutMs = 3600000; // load of a backup file: as long as a backup may take
  int dumpTimeoutMs = 3600000;   // a backup
  // How long a drop of a database waits for the locks on its tables before it gives up.
  int dropLockWaitSeconds = 10;
  // How long the ended connections of a load are waited for to be gone before its prepared XA
  // branches are looked at.
  int xaWaitMs = 10000;
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

  QString clientTool() const;
  QString dumpTool() const;
  QString templateFile() const;
};

enum class TqvAdminField { None, DataName, DataCNName, Folder, FileName, BackupFile };

struct TqvAdminResult {
  bool ok = false;
  QString message;                       // shown to the operator
  TqvAdminField field = TqvAdminField::None;
  QString detail;                        // why, for the log (never a password)
  QString reason;                        // shown after the message (a failure without one shows detail)
  QStringList xaInDoubt;                 // a refused delete: the prepared XA branches that may be the set's
  static TqvAdminResult success(const QString& message) { return {true, message, TqvAdminField::None, {}, {}}; }
  static TqvAdminResult failure(const QString& message, TqvAdminField field = TqvAdminField::None,
                                const QString& detail = {}) {
    return {false, message, field, detail, {}};
  }
};

// The result of a connection check.
struct TqvConnectionCheck {
  bool connected = false;
  int serviceState = 0;  // see qvQueryServiceState, only when not connected
  QString error;
};

// Stand-in for the state of the MySQL service: 21 when something answers on host:port,
// 10 when nothing does.
int qvQueryServiceState(const QString& host, int port, int timeoutMs = 2000);

class TqvAccountSetAdmin {
public:
  TqvAccountSetAdmin(const TqvAdminContext& context, TqvServerStore& store);

  // New account set: blank number / blank name, connection, existing database, existing name,
  // missing template; then the build (qvAccountSetBuild) from the template.
  TqvAdminResult createAccountSet(const QString& dataName, const QString& dataCNName, const QString& note);
  // Deletes the set's database and account on the set's own server and then its row. Refuses the
  // work set and a set whose server this server's administrator cannot reach; succeeds only when
  // the database is really gone (one that was already gone: its row goes, and the message says
  // that only the registration was deleted). The prepared XA branches that hold the set's tables
  // are rolled back first (they hold locks no one else ends; see qvPreparedXa.h); a table still
  // locked by a connection, or branches that cannot be told from other sets', make it give up
  // (after the short lock wait) with SetInUse. When which branches are the set's cannot be told,
  // none is rolled back and the refusal (XaInDoubt) names them in xaInDoubt.
  TqvAdminResult deleteAccountSet(const QString& dataName);
  // Rolls back the branches of `xids` that are still prepared, on the server of the set `dataName`
  // (the administrator's choice among a refusal's xaInDoubt), each logged; the others are left.
  TqvAdminResult rollBackXa(const QString& dataName, const QStringList& xids);
  // The property dialog: number and name must not be blank, and the name must not belong to
  // another set; then name, server name and note (trimmed) are written.
  TqvAdminResult updateProperties(const QString& dataName, const QString& dataCNName, const QString& serverName,
                                  const QString& note);
  // Connects with the row's own server, account, password, database and port (5 s time limit).
  TqvConnectionCheck checkConnection(const TqvServerListRow& row);

  // Whether `serverName`:`port` is this server's own MySQL server: the port of the settings and a
  // name that is this machine's (its name, the settings' host, or an address of this machine).
  bool isOwnServer(const QString& serverName, int port) const;
  // The administrator account on the set's own server: this server's own for a set on it, else the
  // same account on the set's ServerName and Port once a login there worked. Nothing when it does
  // not: `refusal` then holds the operator's message (for the action named by `action`, "删除",
  // "备份"), `detail` the login's error.
  std::optional<TqvMySqlAccount> serverAdminOf(const TqvServerListRow& row, const QString& action, QString* refusal,
                                               QString* detail = nullptr) const;

  // Creates (or replaces) the MySQL account of a set, limited to its database and to
  // kqvSetAccountConnections connections; answers the generated password, empty on failure
  // (`error` says why).
  QString createSetAccount(const QString& dataName, QString* error = nullptr);
  // Gives the accounts of the sets registered on this server their connection limit (those made
  // before it) and keeps the administration's connections beside them (qvSetConnectionLimit.h);
  // at the start. What fails is logged.
  void limitRegisteredSets();
  // Drops the set's account when it exists (on the server of `admin`, by default this one's).
  bool dropSetAccount(const QString& dataName, QString* error = nullptr);
  bool dropSetAccount(const TqvMySqlAccount& admin, const QString& dataName, QString* error = nullptr);
  // Gives the set's account a fresh generated password and logs in with it once; answers the
  // password, empty on failure. After a load whose file may have changed the password itself.
  QString renewSetPassword(const QString& dataName, QString* error = nullptr);
  // What there is of prepared XA branches before a load (qvReadXaBefore); false when it cannot be read.
  bool readXaBefore(TqvXaBefore* before, QString* error = nullptr);
  // After a load: ends every connection of the set's account, waits for them to be gone, and rolls
  // back the branches that hold the set's tables and were not there before (off the calling thread).
  TqvXaCleanup endLoadSessions(const QString& dataName, const TqvXaBefore& before);

  // A new row with the usual registration values: ServerName, own account, port, now, active, not
  // system, automatic backup daily at "2:00:00" into the default backup folder.
  TqvServerListRow registrationRow(const QString& dataName, const QString& dataCNName, const QString& note,
                                   const QString& password) const;
  // "create database <name> ..." for a generated name.
  bool createDatabase(const QString& dataName, QString* error = nullptr);
  // "drop database" when it exists, off the calling thread, waiting at most dropLockWaitSeconds
  // for locks on its tables (`locked` then true); true when it is gone afterwards.
  bool dropDatabase(const QString& dataName, QString* error = nullptr, bool* locked = nullptr);
  // The same on the server of `admin`; `existed` tells whether there was a database to drop.
  bool dropDatabase(const TqvMySqlAccount& admin, const QString& dataName, QString* error, bool* locked,
                    bool* existed = nullptr);
  // Whether the set's database exists and holds the marker table zzzz.
  bool isReady(const QString& dataName, QString* error = nullptr);
  // The client tool that loads `sqlFile` into the database as `account`: option file first, then
  // "--sandbox --batch --local-infile=0" (no client command and no LOAD DATA LOCAL reaches this
  // machine's files or shell; the first error ends the load), the file fed through the DEFINER
  // filter.
  std::unique_ptr<TqvMySqlTool> loader(const QString& dataName, const QString& sqlFile,
                                       const TqvMySqlAccount& account) const;
  // Runs the loader and waits; true when the tool exited with 0.
  bool loadFile(const QString& dataName, const QString& sqlFile, const TqvMySqlAccount& account, int timeoutMs,
                QString* error = nullptr, bool* timedOut = nullptr);

  const TqvAdminContext& context() const { return m_context; }
  TqvServerStore& store() { return m_store; }

  // Who follows the tools that backups and loads start from now on (a dialog's diagnostic
  // window); an empty watch: nobody.
  void setToolWatch(const TqvToolWatch& watch) { m_toolWatch = watch; }
  const TqvToolWatch& toolWatch() const { return m_toolWatch; }

private:
  // qvLimitSetConnections over `mysql`, logging a failure and a raise of max_connections.
  void keepAdminConnections(TqvMySqlAdmin& mysql, const QStringList& dataNames);
  void noteConnectionLimit(const QString& why, int raised);

  TqvAdminContext m_context;
  TqvServerStore& m_store;
  TqvToolWatch m_toolWatch;
};

// Messages of the administration.
namespace qvAdminText {
inline const QString NoDataName = QStringLiteral("请输入帐套号!");
inline const QString NoDataCNName = QStringLiteral("请输入帐套名称!");
inline const QString BadDataName = QStringLiteral("帐套号不正确,只能由系统生成");
inline const QString NoConnection = QStringLiteral("未能连接到数据库,请检查是否安装了数据库");
inline const QString DataNameExists = QStringLiteral("您输入的帐套号已经存在,请重新建立新帐套号");
inline const QString DataCNNameExists = QStringLiteral("您输入的帐套名称已经存在,请重新输入新的帐套名称");
inline const QString NoTemplate = QStringLiteral("默认的帐套文件不存在,无法新建帐套");
inline const QString CreateError = QStringLiteral("创建帐套出错,请检查");
inline const QString CreateSucceeded = QStringLiteral("新建帐套成功!");
inline const QString CreateFailed = QStringLiteral("新建帐套失败!");
inline const QString SystemSet = QStringLiteral("系统默认的帐套,不允许删除!");
inline const QString DeleteSucceeded = QStringLiteral("删除帐套成功!");
inline const QString DatabaseAlreadyGone = QStringLiteral("帐套的数据库已不存在,只删除了帐套的登记!");
inline const QString DeleteFailed = QStringLiteral("删除帐套失败!");
inline const QString SetInUse = QStringLiteral("帐套的数据正被其他连接锁定,删除帐套失败,请稍后再试!");
inline const QString XaInDoubt =
    QStringLiteral("帐套的数据被未完成的XA事务分支锁定,无法确定其中哪些属于本帐套,删除帐套失败!");
inline const QString XaRollBackFailed = QStringLiteral("回滚XA事务分支失败!");
inline const QString ConnectionOk = QStringLiteral("连接检测状态正常");
inline const QString SaveFailed = QStringLiteral("保存数据失败!");
// A set on another server that this server's administrator account does not reach.
QString ServerOutOfReach(const QString& dataCNName, const QString& host, int port, const QString& action);
}  // namespace qvAdminText
