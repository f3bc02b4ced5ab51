// The first start of the server against the test MariaDB: the work set qvWorkQuor created from
// the template and registered, registered at once when complete, left alone when incomplete.
// qvWorkQuor is shared by every test program: this one runs alone (resource lock) and leaves no
// qvWorkQuor behind.
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvAutoBackService.h"
#include "qvDialogScript.h"
#include "qvFBaseFormDataBase.h"
#include "qvServerApp.h"
#include "qvServerData.h"
#include "qvServerDataStore.h"
#include "qvServerMain.h"
#include "qvServerTestKit.h"
#include "qvWindowDriver.h"
#include "qvWorkSetSetup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FirstRun : public ::testing::Test {
protected:
  void SetUp() override {
    admin = qvLoadAdminSettings();
    ASSERT_TRUE(admin.loaded) << admin.error.toStdString();
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The settings of the test database, with the backup root in the program folder.
    const QString settings = home.filePath(QStringLiteral("quorvel.conf"));
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QStringLiteral("[MySQL]\nHost=%1\nPort=%2\nAdminUser=%3\nAdminPassword=%4\n\n[Protocol]\nKey=Kq7Zp2Lm9Xw4Tb\n\n"
                           "[Backup]\nRoot=%5\n")
                .arg(admin.host)
                .arg(admin.port)
                .arg(admin.adminUser, admin.adminPassword, home.path())
                .toUtf8());
    f.close();
    previousSettings = qgetenv("QUORVEL_SETTINGS");
    qputenv("QUORVEL_SETTINGS", settings.toUtf8());
    // The small template as the program's qvdata.bak.
    ASSERT_TRUE(QFile::copy(qvAdminTestData(QStringLiteral("template.sql")), home.filePath(QStringLiteral("qvdata.bak"))));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("log")));
    qvDropTestSet(kqvWorkDataName);
  }
  void TearDown() override {
    window.reset();
    app.reset();
    qvDropTestSet(kqvWorkDataName);
    qputenv("QUORVEL_SETTINGS", previousSettings);
  }

  // One start of the server in the program folder.
  void Start() {
    window.reset();
    app.reset();
    app = std::make_unique<TqvServerApp>();
    window = std::make_unique<TFServerMain>(*app);
    window->Terminate = [] {};
    ASSERT_TRUE(window->FormShow());
  }
  QVector<TqvServerListRow> Rows() { return app->Store()->allServers(); }
  int ErrorType() { return app->Store()->errorType(); }
  bool WorkDatabaseExists() {
    TqvMySqlAdmin mysql;
    EXPECT_TRUE(mysql.open(admin));
    return mysql.databaseExists(kqvWorkDataName);
  }
  // The work set's state in the status file.
  QString WorkSetStatus() { return ReadServerStatus(home.path()).value(QStringLiteral("workset")); }
  QString Log() {
    QString text;
    for (const QString& name : QDir(home.filePath(QStringLiteral("log"))).entryList(QDir::Files)) {
      QFile f(home.filePath(QStringLiteral("log/") + name));
      if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
    }
    return text;
  }

  TqvAdminSettings admin;
  QTemporaryDir home, config;
  QByteArray previousSettings;
  std::unique_ptr<TqvServerApp> app;
  std::unique_ptr<TFServerMain> window;
};

}  // namespace

TEST_F(FirstRun, WithoutTheWorkDatabaseCreatesAndRegistersIt) {
  Start();
  // The template loads while the server already serves; the panel says so.
  ASSERT_TRUE(app->WorkSetSetup()->isLoading());
  EXPECT_TRUE(window->pnl_Createdata->isVisible());
  EXPECT_EQ(WorkSetStatus(), QStringLiteral("loading"));
  EXPECT_TRUE(WaitUntil([&] { return !app->WorkSetSetup()->isLoading(); }, 60000));
  EXPECT_FALSE(window->pnl_Createdata->isVisible());
  EXPECT_EQ(WorkSetStatus(), QStringLiteral("ready"));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.at(0).DataCNName, QStringLiteral("工作帐套"));
  EXPECT_EQ(rows.at(0).DataName, kqvWorkDataName);
  EXPECT_TRUE(rows.at(0).IsSystem);
  EXPECT_EQ(rows.at(0).Note, QStringLiteral("系统自动创建的工作帐套"));
  EXPECT_EQ(rows.at(0).ServerName, app->HostName());
  EXPECT_EQ(ErrorType(), 0);
  EXPECT_TRUE(app->Admin()->isReady(kqvWorkDataName));
  EXPECT_TRUE(app->Admin()->checkConnection(rows.at(0)).connected);
  EXPECT_FALSE(Log().contains(admin.adminPassword));

  // The administration window lists it and refuses to delete it.
  TqvDialogScript dialogs;
  WhenShown<TFBaseForm_DataBase>([&](TFBaseForm_DataBase* w) {
    EXPECT_EQ(w->RowCount(), 1);
    EXPECT_FALSE(w->act_NoDataRestore->isVisible());
    w->act_Del->trigger();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("系统默认的帐套,不允许删除!"));
  });
  window->act_DataBaseAdmin->trigger();
  EXPECT_TRUE(WorkDatabaseExists());

  // A second start does nothing more.
  Start();
  EXPECT_FALSE(app->WorkSetSetup()->isLoading());
  EXPECT_EQ(Rows().size(), 1);
  EXPECT_EQ(WorkSetStatus(), QStringLiteral("ready"));
}

TEST_F(FirstRun, CompleteWorkDatabaseIsRegisteredAtOnceWithItsSchedule) {
  {
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(admin));
    ASSERT_TRUE(mysql.exec(QStringLiteral("create database qvWorkQuor")));
  }
  TqvAdminContext ctx = qvAdminTestContext(home.path());
  {
    TServerDataModule scratch;
    TqvServerDataStore store(scratch, nullptr);
    TqvAccountSetAdmin setup(ctx, store);
    ASSERT_TRUE(setup.loadFile(kqvWorkDataName, ctx.templateFile(), ctx.settings.adminAccount(), 60000));
  }
  Start();
  EXPECT_FALSE(app->WorkSetSetup()->isLoading());
  EXPECT_FALSE(window->pnl_Createdata->isVisible());
  EXPECT_EQ(WorkSetStatus(), QStringLiteral("ready"));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.at(0).Note, QStringLiteral("系统创建的帐套"));
  EXPECT_TRUE(rows.at(0).IsAutoBak);
  EXPECT_EQ(rows.at(0).AutoBackTime.toString(), QStringLiteral("2:00:00"));
  EXPECT_EQ(ErrorType(), 0);
  // Never backed up automatically: due at once, looked at every 120 seconds.
  TqvAutoBackService* service = app->AutoBackService();
  ASSERT_EQ(service->schedule().entries().size(), 1);
  EXPECT_TRUE(service->isActive());
  EXPECT_EQ(service->interval(), 120000);
  EXPECT_LE(service->schedule().entries().at(0).due, QDateTime::currentDateTime());
}

TEST_F(FirstRun, IncompleteWorkDatabaseIsLeftAloneAndTheRepairOffered) {
  {
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(admin));
    ASSERT_TRUE(mysql.exec(QStringLiteral("create database qvWorkQuor")));
    ASSERT_TRUE(mysql.exec(QStringLiteral("create table qvWorkQuor.t_Keep (a int)")));
    ASSERT_TRUE(mysql.exec(QStringLiteral("insert into qvWorkQuor.t_Keep values (7)")));
  }
  Start();
  EXPECT_FALSE(app->WorkSetSetup()->isLoading());
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(ErrorType(), 1);
  EXPECT_TRUE(qvDatabaseContent(kqvWorkDataName).contains(QStringLiteral("[t_keep]\n7")));
  EXPECT_TRUE(Log().contains(QStringLiteral("qvworkquor missing or without table zzzz")));
  EXPECT_EQ(WorkSetStatus(), QStringLiteral("failed"));
  EXPECT_TRUE(ReadServerStatus(home.path())
                  .value(QStringLiteral("workset_error"))
                  .contains(QStringLiteral("qvworkquor missing or without table zzzz")));
  WhenShown<TFBaseForm_DataBase>([&](TFBaseForm_DataBase* w) {
    EXPECT_EQ(w->RowCount(), 0);
    EXPECT_TRUE(w->act_NoDataRestore->isVisible());
  });
  window->act_DataBaseAdmin->trigger();
}
