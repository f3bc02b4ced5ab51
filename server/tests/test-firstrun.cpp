// The first start of the server against the test MariaDB: the work set qvWorkQuor created from
// the template and registered, registered at once when complete, left alone when incomplete; and
// the workstations of a set the running server deletes.
// qvWorkQuor is shared by every test program: this one runs alone (resource lock) and leaves no
// qvWorkQuor behind.
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvAutoBackService.h"
#include "qvDialogScript.h"
#include "qvLineFraming.h"
#include "qvProtocolRequests.h"
#include "qvFBaseFormDataBase.h"
#include "qvServerApp.h"
#include "qvServerData.h"
#include "qvServerDataStore.h"
#include "qvServerListener.h"
#include "qvServerMain.h"
#include "qvServerTestKit.h"
#include "qvUserGrid.h"
#include "qvWindowDriver.h"
#include "qvWorkSetSetup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QScopeGuard>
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
    // Still a first start, on a port the system hands the listener, not the default one that a
    // running server of this machine may hold.
    StoreListenPort(home.filePath(QStringLiteral("data.db")), 0);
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
  // qvWorkQuor loaded whole from the template, outside the server.
  void MakeCompleteWorkDatabase() {
    {
      TqvMySqlAdmin mysql;
      ASSERT_TRUE(mysql.open(admin));
      ASSERT_TRUE(mysql.exec(QStringLiteral("create database qvWorkQuor")));
    }
    const TqvAdminContext ctx = qvAdminTestContext(home.path());
    TServerDataModule scratch;
    TqvServerDataStore store(scratch, nullptr);
    TqvAccountSetAdmin setup(ctx, store);
    ASSERT_TRUE(setup.loadFile(kqvWorkDataName, ctx.templateFile(), ctx.settings.adminAccount(), 60000));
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
  ASSERT_NO_FATAL_FAILURE(MakeCompleteWorkDatabase());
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

namespace {
// A workstation through the real listener: takes a number, registers with the set's place in the
// list of request 22, and describes itself for the grid, as the client shell does.
struct Workstation {
  QString key;
  int port = 0;
  TqvUserKey who;

  bool SignIn(const QString& dataName) {
    return OffMainThread<bool>([&] {
      TqvLineClient c(key, QStringLiteral("127.0.0.1"), port);
      const std::optional<QString> sets = c.Ask(qvRequestText(qvRequest::AccountSetData));
      if (!sets) return false;
      const QList<TqvAccountSetData> list = qvParseAccountSetData(qvSplitLineText(*sets).Payload);
      int place = 0;
      for (int i = 0; i < list.size(); ++i)
        if (list.at(i).DataName == dataName) place = i + 1;
      const std::optional<QString> seq = c.Ask(qvRequestText(qvRequest::NewSequence));
      if (place == 0 || !seq) return false;
      who.SeqID = qvSplitLineText(*seq).Payload.toInt();
      TqvUserRegistration reg;
      reg.Key = who;
      reg.UserID = 1;
      reg.ServerID = place;
      if (c.Ask(qvRegistrationRequest(reg)) != QStringLiteral("174:1")) return false;
      TqvUserRowFields row;
      row.SeqID = who.SeqID;
      row.ServerID = QString::number(place);
      row.UserID = QStringLiteral("1");
      row.IP = who.HostIP;
      row.Machine = who.HostName;
      row.Software = QStringLiteral("Quorvel客户端");
      row.UserName = QStringLiteral("管理员");
      return c.Send(qvUserRowRequest(row)) && c.Ask(qvRequestText(qvRequest::Probe)) == QStringLiteral("163:1");
    });
  }
  QString Heartbeat() {
    return OffMainThread<QString>([&] {
      TqvLineClient c(key, QStringLiteral("127.0.0.1"), port);
      return c.Ask(qvUserKeyRequest(qvRequest::Heartbeat, who)).value_or(QStringLiteral("none"));
    });
  }
};
}  // namespace

TEST_F(FirstRun, WorkstationsOfADeletedSetLeaveTheGridAndTheExitCount) {
  ASSERT_NO_FATAL_FAILURE(MakeCompleteWorkDatabase());
  Start();
  const QString doomed = qvNewDataName(QDateTime(QDate(2690, 1 + QRandomGenerator::global()->bounded(12), 3),
                                                 QTime(QRandomGenerator::global()->bounded(24), QRandomGenerator::global()->bounded(60))));
  auto dropDoomed = qScopeGuard([&] { qvDropTestSet(doomed); });
  ASSERT_TRUE(app->Admin()->createAccountSet(doomed, QStringLiteral("将删公司"), QStringLiteral("测试")).ok);

  const int port = app->TCPServer()->serverPort();
  Workstation a{QStringLiteral("Kq7Zp2Lm9Xw4Tb"), port, {0, QStringLiteral("10.0.0.1"), QStringLiteral("pc-a")}};
  Workstation b{QStringLiteral("Kq7Zp2Lm9Xw4Tb"), port, {0, QStringLiteral("10.0.0.2"), QStringLiteral("pc-b")}};
  Workstation stays{QStringLiteral("Kq7Zp2Lm9Xw4Tb"), port, {0, QStringLiteral("10.0.0.3"), QStringLiteral("pc-work")}};
  ASSERT_TRUE(a.SignIn(doomed));
  ASSERT_TRUE(b.SignIn(doomed));
  ASSERT_TRUE(stays.SignIn(kqvWorkDataName));
  TqvUserGrid& grid = *window->RzStringGrid2;
  ASSERT_TRUE(WaitUntil([&] { return grid.rowCount() == 5; }));  // header, three rows, spare row
  EXPECT_EQ(app->SignedInTo(doomed), 2);

  // The set is deleted through 帐套管理, after the question that names its two workstations.
  TqvDialogScript dialogs;
  dialogs.Answer(mrYes).Answer(mrYes).Answer(mrNo);
  WhenShown<TFBaseForm_DataBase>([&](TFBaseForm_DataBase* w) {
    ASSERT_TRUE(w->SelectDataName(doomed));
    w->act_Del->trigger();
  });
  window->act_DataBaseAdmin->trigger();
  ASSERT_EQ(dialogs.Count(), 4);
  EXPECT_TRUE(dialogs.Texts().at(0).contains(QStringLiteral("现有2个工作站登录在用"))) << dialogs.Texts().at(0).toStdString();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("删除帐套成功!"));

  // Its workstations are gone from the registry and the grid; the other one stays.
  ASSERT_TRUE(WaitUntil([&] { return grid.rowCount() == 3; }));
  EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("pc-work"));
  EXPECT_EQ(app->SignedInTo(doomed), 0);
  EXPECT_EQ(a.Heartbeat(), QStringLiteral("163:3"));
  EXPECT_EQ(stays.Heartbeat(), QStringLiteral("163:0"));
  // A heartbeat of a workstation the registry no longer holds brings no row back.
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.rowCount(), 3);

  // 退出 counts the one workstation still signed in.
  dialogs.Clear();
  dialogs.Answer(mrNo);
  EXPECT_FALSE(window->act_CloseExecute());
  EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("当前有1个工作站已登录。"))) << dialogs.LastText().toStdString();
}
