// The work account set on the first start, against the test MariaDB. These tests are the only
// ones that touch the database qvWorkQuor; they run one after the other.
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvTestServerStore.h"
#include "qvWorkSetSetup.h"
#include "qvLineProtocol.h"
#include "qvServerContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

// Drives the first-start setup of the work set through its outcomes: created from the template,
// registered as found, refused, timed out or abandoned. TqvWorkSetSetup works through a
// TqvAccountSetAdmin, which ties a context to a store; start() either settles the matter at once
// or leaves a load running that waitForDone() finishes. The tests then read the result from the
// store's rows, log and error flag and from the server itself. They share one fixed database name,
// so it is dropped before and after each test and they must not run in parallel.
class WorkSet : public TqvAdminFixture {
protected:
  void SetUp() override {
    TqvAdminFixture::SetUp();
    // The name is the same in every run, so a database left behind by an interrupted run would
    // otherwise steer start() onto another path.
    qvDropTestSet(kqvWorkDataName);
  }
  void TearDown() override {
    qvDropTestSet(kqvWorkDataName);
    // This makes every test of the fixture also a check that the administrator's password did not
    // get into the log of its shared store.
    for (const QString& line : store.log()) EXPECT_FALSE(line.contains(ctx.settings.adminPassword)) << line.toStdString();
    TqvAdminFixture::TearDown();
  }
  // Compares only the beginning of a line, so details that vary after it, such as error texts, do
  // not matter.
  bool logHas(const QString& start) {
    for (const QString& line : store.log())
      if (line.startsWith(start)) return true;
    return false;
  }
};

TEST_F(WorkSet, FirstStartCreatesAndRegistersIt) {
  TqvAccountSetAdmin admin(ctx, store);
  // The setup is needed when it is a first start and the set is not registered; each condition is
  // switched off in turn, here and at the end of the test.
  EXPECT_TRUE(TqvWorkSetSetup::isNeeded(store, true));
  EXPECT_FALSE(TqvWorkSetSetup::isNeeded(store, false));
  TqvWorkSetSetup setup(admin);
  ASSERT_TRUE(setup.start());
  // A true result from start() means that the load has begun, not that the set exists. The row is
  // read only after waitForDone().
  EXPECT_TRUE(setup.isLoading());
  EXPECT_TRUE(setup.waitForDone());
  EXPECT_TRUE(admin.isReady(kqvWorkDataName));

  const auto rows = store.allServers();
  ASSERT_EQ(rows.size(), 1);
  const TqvServerListRow& row = rows.first();
  EXPECT_EQ(row.DataCNName, QStringLiteral("工作帐套"));
  EXPECT_EQ(row.DataName, kqvWorkDataName);
  EXPECT_TRUE(row.IsSystem);
  EXPECT_TRUE(row.IsActive);
  EXPECT_EQ(row.Note, QStringLiteral("系统自动创建的工作帐套"));
  // A set created here gets no automatic backup and null backup settings, whereas one found
  // complete is registered with a daily backup.
  EXPECT_FALSE(row.IsAutoBak);
  EXPECT_TRUE(row.AutoBackDay.isNull());
  EXPECT_TRUE(row.AutobackDir.isNull());
  EXPECT_EQ(row.UserName, kqvWorkDataName);
  // The set must have credentials of its own; checkConnection below proves that they work.
  EXPECT_NE(row.Password, ctx.settings.adminPassword);
  EXPECT_TRUE(admin.checkConnection(row).connected);
  EXPECT_EQ(store.errorType(), 0);
  EXPECT_TRUE(logHas(QStringLiteral("login sql:")));
  EXPECT_TRUE(logHas(QStringLiteral("no qvworkquor ")));
  EXPECT_TRUE(logHas(QStringLiteral("login create qvworkquor ")));

  // A second start, or a first start with the set registered, does nothing.
  EXPECT_FALSE(TqvWorkSetSetup::isNeeded(store, false));
  EXPECT_FALSE(TqvWorkSetSetup::isNeeded(store, true));
}

TEST_F(WorkSet, CompleteDatabaseIsRegisteredAtOnce) {
  TqvAccountSetAdmin admin(ctx, store);
  ASSERT_TRUE(admin.createDatabase(kqvWorkDataName));
  // Loads the template before the setup exists, with a limit of 60 seconds, so that start() finds
  // a complete database. It then registers the set within the call and has nothing left to load.
  ASSERT_TRUE(admin.loadFile(kqvWorkDataName, ctx.templateFile(), ctx.settings.adminAccount(), 60000));
  TqvWorkSetSetup setup(admin);
  ASSERT_TRUE(setup.start());
  EXPECT_FALSE(setup.isLoading());
  EXPECT_TRUE(setup.isRegistered());
  const auto row = store.serverByDataName(kqvWorkDataName);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->DataCNName, QStringLiteral("工作帐套"));
  EXPECT_EQ(row->Note, QStringLiteral("系统创建的帐套"));
  EXPECT_TRUE(row->IsSystem);
  EXPECT_TRUE(row->IsAutoBak);
  // The defaults for a database found complete are every 1 day at 2:00:00, into the default backup
  // folder under the test root.
  EXPECT_EQ(row->AutoBackDay.toInt(), 1);
  EXPECT_EQ(row->AutoBackTime.toString(), QStringLiteral("2:00:00"));
  EXPECT_EQ(row->AutobackDir.toString(), QDir(root.path()).filePath(QStringLiteral("Quorvel软件帐套备份")));
  EXPECT_TRUE(admin.checkConnection(*row).connected);
  EXPECT_TRUE(logHas(QStringLiteral("insert qvworkquor log:")));
  EXPECT_EQ(store.errorType(), 0);
}

// A database under the right name but without table zzzz may hold someone's data. The setup must
// neither drop, fill nor register it, but raise the error flag; the row with 42 shows that the
// content survived.
TEST_F(WorkSet, IncompleteDatabaseIsLeftAlone) {
  TqvAccountSetAdmin admin(ctx, store);
  ASSERT_TRUE(admin.createDatabase(kqvWorkDataName));
  {
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(ctx.settings, kqvWorkDataName));
    ASSERT_TRUE(mysql.exec(QStringLiteral("create table t_Keep (a int)")));
    ASSERT_TRUE(mysql.exec(QStringLiteral("insert into t_Keep values (42)")));
  }
  TqvWorkSetSetup setup(admin);
  EXPECT_FALSE(setup.start());
  EXPECT_EQ(store.errorType(), 1);
  EXPECT_TRUE(store.allServers().isEmpty());
  EXPECT_TRUE(databaseExists(kqvWorkDataName));
  EXPECT_TRUE(qvDatabaseContent(kqvWorkDataName).contains(QStringLiteral("[t_keep]\n42")));
  EXPECT_TRUE(logHas(QStringLiteral("qvworkquor missing or without table zzzz")));
}

TEST_F(WorkSet, FailuresSetTheErrorFlag) {
  TqvAdminContext unreachable = ctx;
  // Normally nothing listens on port 1, so the connection is refused at once instead of running
  // into a timeout.
  unreachable.settings.port = 1;
  TqvAdminContext noTemplate = ctx;
  noTemplate.templatePath = root.filePath(QStringLiteral("qvdata.bak"));
  struct Case {
    const char* what;
    TqvAdminContext context;
    const char* logStart;
  } cases[] = {{"MySQL not reachable", unreachable, "login False sql:"}, {"template missing", noTemplate, "template missing"}};
  for (const Case& c : cases) {
    // A new store for each case keeps the flag and log lines of the first failure from satisfying
    // the checks of the second. logHas() reads the fixture's store, hence the separate loop below.
    TqvTestServerStore fresh;
    TqvAccountSetAdmin admin(c.context, fresh);
    TqvWorkSetSetup setup(admin);
    EXPECT_FALSE(setup.start()) << c.what;
    EXPECT_EQ(fresh.errorType(), 1) << c.what;
    EXPECT_TRUE(fresh.allServers().isEmpty()) << c.what;
    EXPECT_FALSE(databaseExists(kqvWorkDataName)) << c.what;
    bool logged = false;
    for (const QString& line : fresh.log()) logged = logged || line.startsWith(QString::fromLatin1(c.logStart));
    EXPECT_TRUE(logged) << c.what;
  }
}

TEST_F(WorkSet, LoadThatTimesOutIsDropped) {
  TqvAdminContext slow = ctx;
  slow.templatePath = qvAdminTestData(QStringLiteral("template-slow.sql"));
  TqvAccountSetAdmin admin(slow, store);
  TqvWorkSetSetup setup(admin);
  setup.setLoadTimeoutMs(1500);
  ASSERT_TRUE(setup.start());
  EXPECT_FALSE(setup.waitForDone());
  EXPECT_FALSE(databaseExists(kqvWorkDataName));
  EXPECT_TRUE(store.allServers().isEmpty());
  // The flag stays 0 although the load failed, unlike the failures inside start(), which set it to
  // 1. The missing database and the false from waitForDone() are what show the timeout.
  EXPECT_EQ(store.errorType(), 0);
}

TEST_F(WorkSet, ExitDuringTheLoadLeavesNoHalfMadeDatabase) {
  TqvAdminContext slow = ctx;
  slow.templatePath = qvAdminTestData(QStringLiteral("template-slow.sql"));
  // Declared outside the block so that it outlives the setup, which still needs it while being
  // destroyed.
  TqvAccountSetAdmin admin(slow, store);
  {
    // The server ends (its window goes) while the template is still loading.
    TqvWorkSetSetup setup(admin);
    ASSERT_TRUE(setup.start());
    // Together with the next check this proves that the load was really under way; without it the
    // test would pass even if nothing had been started.
    ASSERT_TRUE(setup.isLoading());
    ASSERT_TRUE(databaseExists(kqvWorkDataName));
  }
  // There is no wait before this check: the destructor itself has to stop the load and drop the
  // database before it returns.
  EXPECT_FALSE(databaseExists(kqvWorkDataName));
  EXPECT_TRUE(store.allServers().isEmpty());
  EXPECT_TRUE(logHas(QStringLiteral("create qvWorkQuor failed: ")));
}

TEST_F(WorkSet, PlugsIntoTheServerStartUp) {
  // A program folder of its own, as on a freshly installed server.
  QTemporaryDir home;
  const QByteArray previousHome = qgetenv("QUORVEL_HOME");
  // The empty folder is what makes this a first start. The variable belongs to the whole process,
  // so the old value is put back at the end for the tests that follow.
  qputenv("QUORVEL_HOME", home.path().toUtf8());
  {
    TServerDataModule dm;
    TqvServerDataStore data(dm, nullptr);
    TqvAccountSetAdmin admin(ctx, data);
    TqvWorkSetSetup setup(admin);
    // The setup is handed in as a callback that InitLocalStore runs on a first start. It returns
    // with the load still going, so waitForDone() must come before the row or the reply is read.
    const TqvLocalStoreInfo first = dm.InitLocalStore(QStringLiteral("testhost"), [&] { return setup.start(); });
    EXPECT_TRUE(first.FirstStart);
    EXPECT_TRUE(setup.waitForDone());
    EXPECT_EQ(data.errorType(), 0);

    // Reply 122 hands out the work set's own account, never the administrator's.
    TqvServerContext context;
    context.DataModule = &dm;
    TqvRequestHandler handler(context);
    const QString reply = handler.HandleText(QStringLiteral("22:")).ReplyText;
    const auto row = data.serverByDataName(kqvWorkDataName);
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(reply.startsWith(QStringLiteral("122:工作帐套@***@qvWorkQuor@***@"))) << reply.toStdString();
    // The password sits between two separators, so the match covers the whole field and not just
    // part of a longer one.
    EXPECT_TRUE(reply.contains(QStringLiteral("@***@qvWorkQuor@***@") + row->Password + QStringLiteral("@***@")));
    EXPECT_FALSE(reply.contains(ctx.settings.adminPassword));
    EXPECT_TRUE(admin.checkConnection(*row).connected);
    dm.CloseThreadConnection();
  }
  {
    // Later starts never run the first-run step, even with the work set gone from the list.
    TServerDataModule dm;
    TqvServerDataStore data(dm, nullptr);
    ASSERT_TRUE(dm.InitLocalStore(QStringLiteral("testhost")).WorkSetRegistered);
    // Removing the row leaves the set unregistered, as on a new server. Only the fact that this is
    // not the first start can now hold the callback back.
    ASSERT_TRUE(data.deleteServer(kqvWorkDataName));
    bool called = false;
    // The assignment records the call and also yields the true that the callback has to return.
    const TqvLocalStoreInfo later = dm.InitLocalStore(QStringLiteral("testhost"), [&] { return called = true; });
    EXPECT_FALSE(later.FirstStart);
    EXPECT_FALSE(later.WorkSetRegistered);
    EXPECT_FALSE(called);
    dm.CloseThreadConnection();
  }
  qputenv("QUORVEL_HOME", previousHome);
}
