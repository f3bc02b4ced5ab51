// Account sets on the test MariaDB: create from the template, own account, delete, refusals.
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvTestServerStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace qvAdminText;

// In all but one of these tests a local administration named `admin` hides the fixture's pointer
// of that name, which stays empty there because startAdmin() is not called.
class AccountSets : public TqvAdminFixture {};

TEST_F(AccountSets, NewSetHasItsDatabaseRowAndOwnAccount) {
  TqvAccountSetAdmin admin(ctx, store);
  const QString name = newName();
  // The blanks around both texts are part of the test: the row read back below must hold them
  // trimmed.
  const TqvAdminResult result = admin.createAccountSet(name, QStringLiteral("  华东公司 "), QStringLiteral(" 说明 "));
  ASSERT_TRUE(result.ok) << result.message.toStdString() << " " << result.detail.toStdString();
  EXPECT_EQ(result.message, CreateSucceeded);
  EXPECT_TRUE(admin.isReady(name));

  const auto rows = store.allServers();
  // ASSERT rather than EXPECT, because first() on an empty list is undefined.
  ASSERT_EQ(rows.size(), 1);
  const TqvServerListRow& row = rows.first();
  EXPECT_EQ(row.DataCNName, QStringLiteral("华东公司"));
  EXPECT_EQ(row.DataName, name);
  EXPECT_EQ(row.Note, QStringLiteral("说明"));
  EXPECT_EQ(row.ServerName, ctx.hostName);
  EXPECT_EQ(row.Port, ctx.settings.port);
  EXPECT_TRUE(row.IsActive);
  EXPECT_FALSE(row.IsSystem);
  EXPECT_TRUE(row.IsAutoBak);
  // A new set starts with a daily backup at 02:00 into a folder under the backup root. Day, time
  // and folder are compared through toInt() and toString(), and the hour is stored without a
  // leading zero.
  EXPECT_EQ(row.AutoBackDay.toInt(), 1);
  EXPECT_EQ(row.AutoBackTime.toString(), QStringLiteral("2:00:00"));
  EXPECT_EQ(row.AutobackDir.toString(), QDir(root.path()).filePath(QStringLiteral("Quorvel软件帐套备份")));
  EXPECT_TRUE(row.CreateTime.isValid());
  // The row names the set's own account, never the administrator.
  EXPECT_EQ(row.UserName, name);
  EXPECT_NE(row.UserName, ctx.settings.adminUser);
  EXPECT_GE(row.Password.size(), 16);
  EXPECT_NE(row.Password, ctx.settings.adminPassword);

  // That account reaches its own database and nothing else.
  EXPECT_TRUE(admin.checkConnection(row).connected);
  TqvMySqlAdmin own;
  ASSERT_TRUE(own.open(ctx.settings.host, row.Port, row.UserName, row.Password, row.DataName, 5)) << own.lastError().toStdString();
  QSqlQuery q(own.database());
  ASSERT_TRUE(q.exec(QStringLiteral("select FName from t_Demo where FID = 1")) && q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("现金"));
  // The account may do as it likes inside its own database. That this statement works shows that
  // the two refusals after it come from missing rights and not from a dead connection.
  EXPECT_TRUE(own.exec(QStringLiteral("create table t_Extra (a int)")));
  EXPECT_FALSE(own.exec(QStringLiteral("create database qv_299999999999")));
  EXPECT_FALSE(own.exec(QStringLiteral("select count(*) from mysql.user")));
  TqvMySqlAdmin other;
  EXPECT_FALSE(other.open(ctx.settings.host, row.Port, row.UserName, row.Password, QStringLiteral("mysql"), 5));
  // "_" in the name is no wildcard: a look-alike database stays out of reach.
  QString lookAlike = name;
  // Index 2 is the underscore, so qv_29… becomes qvx29…. In the database name of a GRANT an
  // unescaped "_" matches any one character, and the account would then reach this database as
  // well.
  lookAlike[2] = QLatin1Char('x');
  // Made directly by the administrator and without a row in the store, so the clean-up knows of it
  // only through this list.
  made << lookAlike;
  TqvMySqlAdmin root;
  ASSERT_TRUE(root.open(ctx.settings));
  ASSERT_TRUE(root.exec(QStringLiteral("create database `%1`").arg(lookAlike)));
  EXPECT_FALSE(other.open(ctx.settings.host, row.Port, row.UserName, row.Password, lookAlike, 5));

  // Delete: database, account and row are gone.
  const TqvAdminResult deleted = admin.deleteAccountSet(name);
  EXPECT_TRUE(deleted.ok) << deleted.detail.toStdString();
  EXPECT_EQ(deleted.message, DeleteSucceeded);
  EXPECT_FALSE(databaseExists(name));
  EXPECT_FALSE(accountExists(name));
  EXPECT_TRUE(store.allServers().isEmpty());
  // `row` is a copy from before the delete and still holds the former name and password, which
  // must no longer log in.
  EXPECT_FALSE(admin.checkConnection(row).connected);
}

TEST_F(AccountSets, BadInputIsRefusedWithItsMessage) {
  TqvAccountSetAdmin admin(ctx, store);
  const QString taken = newName();
  // A number can be taken in two ways, and the test prepares one of each: `taken` is a database
  // without a row, `registered` a row without a database.
  ASSERT_TRUE(admin.createDatabase(taken));
  const QString registered = newName();
  TqvServerListRow row = admin.registrationRow(registered, QStringLiteral("已有公司"), QString(), QStringLiteral("x"));
  ASSERT_TRUE(store.insertServer(row));
  const QString fresh = newName();

  struct Case {
    const char* what;
    QString dataName, dataCNName;
    QString message;
    TqvAdminField field;
  } cases[] = {
      {"blank number", QStringLiteral("  "), QStringLiteral("公司"), NoDataName, TqvAdminField::DataName},
      {"blank name", fresh, QStringLiteral("   "), NoDataCNName, TqvAdminField::DataCNName},
      {"number not generated", QStringLiteral("qv_1`; drop database mysql; --"), QStringLiteral("公司"), BadDataName,
       TqvAdminField::DataName},
      {"work set's number", QStringLiteral("qvWorkQuor"), QStringLiteral("公司"), BadDataName, TqvAdminField::DataName},
      {"database exists", taken, QStringLiteral("公司"), DataNameExists, TqvAdminField::DataName},
      {"number registered", registered, QStringLiteral("公司"), DataNameExists, TqvAdminField::DataName},
      {"name exists", fresh, QStringLiteral(" 已有公司 "), DataCNNameExists, TqvAdminField::DataCNName},
  };
  // `fresh` serves as the free number in the cases about names. As nothing may be created for it,
  // it stays free from one case to the next and for the checks after the loop.
  for (const Case& c : cases) {
    const TqvAdminResult r = admin.createAccountSet(c.dataName, c.dataCNName, QString());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
  }
  EXPECT_FALSE(databaseExists(fresh));
  // The one row is the one inserted above; a refusal that had registered something would show
  // here.
  EXPECT_EQ(store.allServers().size(), 1);

  // The input checks come before MySQL is touched: with a wrong administrator password they still
  // answer with their own message; only then the connection fails.
  TqvAdminContext offline = ctx;
  offline.settings.adminPassword = QStringLiteral("wrong");
  TqvAccountSetAdmin cut(offline, store);
  EXPECT_EQ(cut.createAccountSet(QString(), QStringLiteral("公司"), QString()).message, NoDataName);
  EXPECT_EQ(cut.createAccountSet(fresh, QString(), QString()).message, NoDataCNName);
  // "qv_12" has the prefix but two digits instead of twelve, so it is refused for its form without
  // a look at the server.
  EXPECT_EQ(cut.createAccountSet(QStringLiteral("qv_12"), QStringLiteral("公司"), QString()).message, BadDataName);
  EXPECT_EQ(cut.createAccountSet(fresh, QStringLiteral("公司"), QString()).message, NoConnection);

  // A missing template is found before any database is made.
  TqvAdminContext noTemplate = ctx;
  // The path lies in the test's own empty folder, so the file is certain to be missing.
  noTemplate.templatePath = root.filePath(QStringLiteral("qvdata.bak"));
  TqvAccountSetAdmin bare(noTemplate, store);
  EXPECT_EQ(bare.createAccountSet(fresh, QStringLiteral("公司"), QString()).message, NoTemplate);
  EXPECT_FALSE(databaseExists(fresh));
}

// A load that fails comes after the database was made, so createAccountSet() has to take back what
// it did: neither database nor account nor row may stay, whether the client was killed, ended well
// without the marker table, or stopped at an error.
TEST_F(AccountSets, FailedLoadLeavesNothingBehind) {
  struct Case {
    const char* templateFile;
    int timeoutMs;
  } cases[] = {
      {"template-slow.sql", 1500},     // killed at its time limit, then dropped
      {"template-nomarker.sql", 60000}, // exit 0 but no zzzz
      {"template-broken.sql", 60000},   // the client stops at an error
  };
  for (const Case& c : cases) {
    TqvAdminContext slow = ctx;
    slow.templatePath = qvAdminTestData(QString::fromLatin1(c.templateFile));
    // Only the slow template gets a limit it can run into, 1.5 seconds; the other two have a
    // minute, so that they fail for their own reason and not for time.
    slow.createTimeoutMs = c.timeoutMs;
    TqvAccountSetAdmin admin(slow, store);
    const QString name = newName();
    const TqvAdminResult r = admin.createAccountSet(name, QStringLiteral("公司"), QString());
    EXPECT_FALSE(r.ok) << c.templateFile;
    EXPECT_EQ(r.message, CreateFailed) << c.templateFile;
    EXPECT_FALSE(databaseExists(name)) << c.templateFile;
    EXPECT_FALSE(accountExists(name)) << c.templateFile;
    EXPECT_TRUE(store.allServers().isEmpty()) << c.templateFile;
  }
}

TEST_F(AccountSets, DeleteRules) {
  TqvAccountSetAdmin admin(ctx, store);
  // The work set is never deleted, registered or not.
  TqvServerListRow work = admin.registrationRow(kqvWorkDataName, kqvWorkDataCNName, QString(), QStringLiteral("x"));
  work.IsSystem = true;
  ASSERT_TRUE(store.insertServer(work));
  // The second spelling differs only in case. The rule has to hold for both, or the work set could
  // be removed by typing its name differently.
  for (const QString& name : {kqvWorkDataName, QStringLiteral("QVWORKQUOR")}) {
    const TqvAdminResult r = admin.deleteAccountSet(name);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, SystemSet);
  }
  EXPECT_EQ(store.allServers().size(), 1);

  // A set whose database was dropped outside: its row still goes, and that counts as success, but
  // never as a deleted set.
  const QString gone = newName();
  // A row whose database was never made looks to the delete like one whose database was dropped
  // outside.
  ASSERT_TRUE(store.insertServer(admin.registrationRow(gone, QStringLiteral("外部删除"), QString(), QStringLiteral("x"))));
  const TqvAdminResult r = admin.deleteAccountSet(gone);
  EXPECT_TRUE(r.ok) << r.detail.toStdString();
  EXPECT_EQ(r.message, DatabaseAlreadyGone);
  EXPECT_FALSE(store.serverByDataName(gone).has_value());

  // Without a connection nothing counts as deleted: the row stays.
  const QString kept = newName();
  // Here the database is real and registered, so the wrong password further down is the one thing
  // that can make the delete fail.
  ASSERT_TRUE(admin.createDatabase(kept));
  ASSERT_TRUE(store.insertServer(admin.registrationRow(kept, QStringLiteral("保留"), QString(), QStringLiteral("x"))));
  TqvAdminContext offline = ctx;
  offline.settings.adminPassword = QStringLiteral("wrong");
  TqvAccountSetAdmin cut(offline, store);
  // Without a login it cannot be known whether the database is gone. Were this taken for "already
  // gone", as in the case above, the row would vanish while the database stayed behind.
  const TqvAdminResult failed = cut.deleteAccountSet(kept);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, DeleteFailed);
  EXPECT_TRUE(store.serverByDataName(kept).has_value());
  EXPECT_TRUE(databaseExists(kept));
}

TEST_F(AccountSets, ConnectionCheckAndServiceState) {
  TqvAccountSetAdmin admin(ctx, store);
  // 21 is the answer while the server listens. The refused login below keeps it, as a wrong
  // password says nothing against the service; a port where nothing answers gives 10.
  EXPECT_EQ(qvQueryServiceState(ctx.settings.host, ctx.settings.port), 21);
  // A port nobody listens on: the port of a socket that was just closed.
  TqvServerListRow row;
  row.ServerName = ctx.settings.host;
  row.Port = ctx.settings.port;
  row.UserName = ctx.settings.adminUser;
  row.Password = QStringLiteral("wrong");
  row.DataName = QStringLiteral("mysql");
  const TqvConnectionCheck denied = admin.checkConnection(row);
  EXPECT_FALSE(denied.connected);
  EXPECT_EQ(denied.serviceState, 21);
  EXPECT_FALSE(denied.error.isEmpty());

  TqvAdminContext stopped = ctx;
  stopped.settings.port = 1;  // nothing answers there
  EXPECT_EQ(qvQueryServiceState(stopped.settings.host, 1), 10);
  TqvAccountSetAdmin down(stopped, store);
  // checkConnection() is handed the row, so the row has to name the dead port as well as the
  // context.
  row.Port = 1;
  const TqvConnectionCheck none = down.checkConnection(row);
  EXPECT_FALSE(none.connected);
  EXPECT_EQ(none.serviceState, 10);
}

TEST_F(AccountSets, TheShippedTemplateMakesACompleteSet) {
  TqvAdminContext shipped = ctx;
  // Uses the template of the source tree in place of the small one from the tests' data folder, so
  // a damaged or incomplete template shows up here.
  shipped.templatePath = QStringLiteral(QUORVEL_SOURCE_DIR "/db/qvdata.bak");
  TqvAccountSetAdmin admin(shipped, store);
  const QString name = newName();
  const TqvAdminResult r = admin.createAccountSet(name, QStringLiteral("模板公司"), QString());
  ASSERT_TRUE(r.ok) << r.message.toStdString() << " " << r.detail.toStdString();
  EXPECT_TRUE(admin.isReady(name));
  const auto row = store.serverByDataName(name);
  ASSERT_TRUE(row.has_value());
  TqvMySqlAdmin own;
  ASSERT_TRUE(own.open(ctx.settings.host, row->Port, row->UserName, row->Password, name, 5));
  QSqlQuery q(own.database());
  ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from information_schema.tables where table_schema = database()")) && q.next());
  // A lower bound and no exact count, so tables can be added to the template without a change
  // here.
  EXPECT_GT(q.value(0).toInt(), 50);
  // Deleted through the administration instead of being left to the clean-up, so that removing a
  // set with this many tables is covered too.
  EXPECT_TRUE(admin.deleteAccountSet(name).ok);
  EXPECT_FALSE(databaseExists(name));
}

TEST_F(AccountSets, PropertiesKeepNamesApart) {
  TqvAccountSetAdmin admin(ctx, store);
  const QString first = newName();
  const QString second = newName();
  // Both sets exist as rows without databases, which is enough because the changes tested here
  // concern what is registered.
  ASSERT_TRUE(store.insertServer(admin.registrationRow(first, QStringLiteral("甲公司"), QString(), QStringLiteral("x"))));
  ASSERT_TRUE(store.insertServer(admin.registrationRow(second, QStringLiteral("乙公司"), QString(), QStringLiteral("x"))));
  struct Case {
    const char* what;
    QString dataName, dataCNName, message;
    TqvAdminField field;
  } refusals[] = {
      {"blank number", QString(), QStringLiteral("丙公司"), NoDataName, TqvAdminField::DataName},
      {"blank name", second, QStringLiteral("  "), NoDataCNName, TqvAdminField::DataCNName},
      {"another set's name", second, QStringLiteral(" 甲公司 "), DataCNNameExists, TqvAdminField::DataCNName},
  };
  for (const Case& c : refusals) {
    const TqvAdminResult r = admin.updateProperties(c.dataName, c.dataCNName, QStringLiteral("srv"), QString());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
  }
  // The last refusal tried to give this set the name 甲公司; its own name must have stayed.
  EXPECT_EQ(store.serverByDataName(second)->DataCNName, QStringLiteral("乙公司"));
  // Keeping its own name, or taking a free one, is fine; values are trimmed.
  EXPECT_TRUE(admin.updateProperties(second, QStringLiteral("乙公司"), QStringLiteral(" 服务器 "), QStringLiteral(" 备注 ")).ok);
  // 丙公司 is still free, although the first refused case offered it: that case failed for its blank
  // number and stored nothing.
  EXPECT_TRUE(admin.updateProperties(first, QStringLiteral(" 丙公司 "), QStringLiteral("srv"), QString()).ok);
  const auto row = store.serverByDataName(second);
  EXPECT_EQ(row->ServerName, QStringLiteral("服务器"));
  EXPECT_EQ(row->Note, QStringLiteral("备注"));
  EXPECT_EQ(store.serverByDataName(first)->DataCNName, QStringLiteral("丙公司"));
}

TEST_F(AccountSets, ReachedUnderTheAddressDebianGivesTheMachinesName) {
  // Sets are registered under the machine's name, which a stock Debian resolves to 127.0.1.1: the
  // database answers the set's own account there as well as on 127.0.0.1.
  startAdmin();
  const QString name = newName();
  ASSERT_TRUE(admin->createAccountSet(name, QStringLiteral("本机公司"), QString()).ok);
  // value() throws when the row is missing. `row` is a copy, so changing its server name in the
  // loop leaves the registration as it is.
  TqvServerListRow row = store.serverByDataName(name).value();
  for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.1.1")}) {
    row.ServerName = host;
    const TqvConnectionCheck check = admin->checkConnection(row);
    EXPECT_TRUE(check.connected) << host.toStdString() << ": " << check.error.toStdString();
  }
}

TEST_F(AccountSets, TableFilesStayInTheServersDataFolder) {
  // A folder the database server's account could write to: a set's account (every workstation has
  // its password) names it for its table files, which need no FILE right.
  QTemporaryDir outside(QDir::temp().filePath(QStringLiteral("qv-outside-XXXXXX")));
  ASSERT_TRUE(outside.isValid());
  // QTemporaryDir makes its folder for the owner alone. Opened to everybody, it cannot be the
  // folder's own permissions that keep the table files out.
  QFile::setPermissions(outside.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
  TqvAccountSetAdmin admin(ctx, store);
  const QString name = newName();
  ASSERT_TRUE(admin.createAccountSet(name, QStringLiteral("文件公司"), QString()).ok);
  const auto row = store.serverByDataName(name);
  ASSERT_TRUE(row.has_value());
  TqvMySqlAdmin own;
  ASSERT_TRUE(own.open(ctx.settings.host, row->Port, row->UserName, row->Password, name, 5)) << own.lastError().toStdString();
  const QString where = outside.path();
  // One statement for each of three storage engines, as each handles the clause itself: InnoDB
  // with a data folder, MyISAM and Aria with an index folder as well.
  const QStringList statements = {
      QStringLiteral("CREATE TABLE t_d1 (a int) ENGINE=InnoDB DATA DIRECTORY='%1'").arg(where),
      QStringLiteral("CREATE TABLE t_d2 (a int) ENGINE=MyISAM DATA DIRECTORY='%1' INDEX DIRECTORY='%1'").arg(where),
      QStringLiteral("CREATE TABLE t_d3 (a int) ENGINE=Aria DATA DIRECTORY='%1' INDEX DIRECTORY='%1'").arg(where),
  };
  for (const QString& sql : statements) {
    SCOPED_TRACE(sql.toStdString());
    // The clause is ignored with a warning; the table is made where the server keeps its tables.
    ASSERT_TRUE(own.exec(sql)) << own.lastError().toStdString();
    QSqlQuery warnings(own.database());
    ASSERT_TRUE(warnings.exec(QStringLiteral("SHOW WARNINGS")));
    QStringList codes;
    while (warnings.next()) codes << warnings.value(1).toString();
    // Column 1 of SHOW WARNINGS is the code. Aria is left out of this check; for its table the
    // empty folder below is the proof.
    if (!sql.contains(QStringLiteral("Aria"))) { EXPECT_TRUE(codes.contains(QStringLiteral("1618"))) << codes.join(' ').toStdString(); }
  }
  // The inserts show that the tables can be used, and make the engines write to their files before
  // the folder is looked at.
  EXPECT_TRUE(own.exec(QStringLiteral("INSERT INTO t_d1 VALUES (1)")));
  EXPECT_TRUE(own.exec(QStringLiteral("INSERT INTO t_d2 VALUES (1)")));
  // Hidden and System are in the filter so that dot files, sockets and dangling links would be
  // found as well.
  EXPECT_TRUE(QDir(where).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
  QSqlQuery symlinks(own.database());
  ASSERT_TRUE(symlinks.exec(QStringLiteral("SELECT @@have_symlink")) && symlinks.next());
  // Reads the server's setting behind this, so a server started with links allowed fails here with
  // a clear cause.
  EXPECT_EQ(symlinks.value(0).toString(), QStringLiteral("DISABLED"));
}
