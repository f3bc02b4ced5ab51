// A set whose database lives on another MariaDB server (its ServerName and Port): backup and delete
// act on that server with this server's administrator account, or refuse before doing anything
// where that account does not log in; a namesake database on this server is never touched.
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvBackup.h"
#include "qvMySqlAdmin.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace qvAdminText;

namespace {

// The second MariaDB is shared by the whole suite, while the helpers open a connection of their
// own on each call with the account they are given. The same check can thus be aimed at either
// server by passing "there" or "here".
class RemoteSets : public TqvAdminFixture {
protected:
  static void SetUpTestSuite() { s_second = new TqvSecondMariaDb; }
  static void TearDownTestSuite() {
    delete s_second;
    s_second = nullptr;
  }

  // ASSERT_TRUE returns from this helper only, which is why it must be void. A failing statement
  // skips the ones after it and marks the test as failed, but the calling test goes on.
  static void run(const TqvMySqlAccount& admin, const QStringList& statements) {
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(admin)) << mysql.lastError().toStdString();
    for (const QString& sql : statements) ASSERT_TRUE(mysql.exec(sql)) << sql.toStdString() << mysql.lastError().toStdString();
  }
  // The value in the set's marker table on a server; -1 when the database or the table is missing.
  static int marker(const TqvMySqlAccount& admin, const QString& dataName) {
    // A login that fails gives -2, apart from the -1 for missing data. A test expecting -1 after a
    // delete can therefore not pass merely because the server was out of reach.
    TqvMySqlAdmin mysql;
    if (!mysql.open(admin)) return -2;
    QSqlQuery q(mysql.database());
    return q.exec(QStringLiteral("select a from `%1`.zzzz").arg(dataName)) && q.next() ? q.value(0).toInt() : -1;
  }
  // The account carries the name of its database, and it is counted for all hosts together. False
  // also results from a failed login, so pair this with marker(), which tells the two apart.
  static bool hasAccount(const TqvMySqlAccount& admin, const QString& dataName) {
    TqvMySqlAdmin mysql;
    if (!mysql.open(admin)) return false;
    QSqlQuery q(mysql.database());
    q.prepare(QStringLiteral("select count(*) from mysql.user where User = ?"));
    q.addBindValue(dataName);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
  }

  static TqvSecondMariaDb* s_second;
};

TqvSecondMariaDb* RemoteSets::s_second = nullptr;

}  // namespace

TEST_F(RemoteSets, BackupAndDeleteActOnTheSetsOwnServerOrRefuse) {
  ASSERT_TRUE(s_second->started()) << s_second->error().toStdString();
  startAdmin();
  const QString folder = QDir(root.path()).filePath(QStringLiteral("备份"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString name = newName();
  // Not const, because the password changes halfway through the test.
  TqvMySqlAccount there = s_second->settings().adminAccount();
  const TqvMySqlAccount here = ctx.settings.adminAccount();
  // The set there with its own account, and a namesake here with other content.
  run(there, {QStringLiteral("create database `%1`").arg(name), QStringLiteral("create table `%1`.zzzz (a int)").arg(name),
              QStringLiteral("insert into `%1`.zzzz values (42)").arg(name),
              QStringLiteral("create user '%1'@'%' identified by 'Remote-pw-1'").arg(name),
              QStringLiteral("grant all privileges on `%1`.* to '%1'@'%'").arg(name)});
  // Same database name, other content: 42 there and 7 here show which server an action reached.
  run(here, {QStringLiteral("create database `%1`").arg(name), QStringLiteral("create table `%1`.zzzz (a int)").arg(name),
             QStringLiteral("insert into `%1`.zzzz values (7)").arg(name)});
  TqvServerListRow row = admin->registrationRow(name, QStringLiteral("远程公司"), QString(), QStringLiteral("Remote-pw-1"));
  row.ServerName = QStringLiteral("127.0.0.1");
  row.Port = there.port;
  ASSERT_TRUE(store.insertServer(row));
  EXPECT_FALSE(admin->isOwnServer(row.ServerName, row.Port));
  EXPECT_TRUE(admin->isOwnServer(QStringLiteral("localhost"), ctx.settings.port));

  {
    SCOPED_TRACE("this server's administrator does not log in there");
    const TqvAdminResult backedUp = backup->backupAccountSet(name, folder, QStringLiteral("B远程公司"));
    EXPECT_FALSE(backedUp.ok);
    EXPECT_EQ(backedUp.message, ServerOutOfReach(QStringLiteral("远程公司"), QStringLiteral("127.0.0.1"), there.port, QStringLiteral("备份")));
    // Hidden files are listed too, so a partial dump under a dotted name would be noticed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(store.serverByDataName(name)->BackTime.isValid());
    EXPECT_FALSE(backup->runAutoBack(name, QDateTime(QDate(2026, 3, 2), QTime(2, 0))).done);
    // The automatic run must record the same message as the manual one. value_or turns a missing
    // result into a failed comparison instead of access to an empty optional.
    EXPECT_EQ(store.autoBackResult(name).value_or(TqvAutoBackResult{}).Message, backedUp.message);

    const TqvAdminResult deleted = admin->deleteAccountSet(name);
    EXPECT_FALSE(deleted.ok);
    EXPECT_EQ(deleted.message, ServerOutOfReach(QStringLiteral("远程公司"), QStringLiteral("127.0.0.1"), there.port, QStringLiteral("删除")));
    EXPECT_TRUE(store.serverByDataName(name).has_value());
    EXPECT_EQ(marker(there, name), 42);
    EXPECT_EQ(marker(here, name), 7);
  }

  // Given this server's administrator password there, both act on that server.
  run(there, {QStringLiteral("ALTER USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(there.user, here.password)});
  // The local copy has to follow the ALTER USER; with the old password marker() would return -2
  // below, where -1 is expected.
  there.password = here.password;
  {
    SCOPED_TRACE("reached");
    QString target;
    const TqvAdminResult backedUp = backup->backupAccountSet(name, folder, QStringLiteral("B远程公司"), &target);
    ASSERT_TRUE(backedUp.ok) << backedUp.detail.toStdString();
    QFile dump(target);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    // Dumped rows appear as bracketed values, so "(42)" present and "(7)" absent prove that the
    // dump came from the other server.
    EXPECT_TRUE(text.contains("(42)"));
    EXPECT_FALSE(text.contains("(7)"));

    const TqvAdminResult deleted = admin->deleteAccountSet(name);
    EXPECT_TRUE(deleted.ok) << deleted.detail.toStdString();
    EXPECT_EQ(deleted.message, DeleteSucceeded);
    EXPECT_EQ(marker(there, name), -1);
    EXPECT_FALSE(hasAccount(there, name));
    EXPECT_FALSE(store.serverByDataName(name).has_value());
    EXPECT_EQ(marker(here, name), 7);  // the namesake here stays
  }
  {
    SCOPED_TRACE("registered again, its database already gone there");
    // The delete above removed the registration as well as the database, so the row is inserted
    // again to leave a registration without a database. Deleting it still succeeds, with a message
    // of its own, so such an entry can be cleared from the list.
    ASSERT_TRUE(store.insertServer(row));
    const TqvAdminResult deleted = admin->deleteAccountSet(name);
    EXPECT_TRUE(deleted.ok) << deleted.detail.toStdString();
    EXPECT_EQ(deleted.message, DatabaseAlreadyGone);
    EXPECT_FALSE(store.serverByDataName(name).has_value());
    EXPECT_EQ(marker(here, name), 7);
  }
}
