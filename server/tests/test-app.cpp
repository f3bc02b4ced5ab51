// The server application without a window: the order of its start-up and what a failing step
// leaves running.
#include "qvAutoBackService.h"
#include "qvServerDataStore.h"
#include "qvServerFixture.h"

#include <QSqlDatabase>

namespace {

class ServerApp : public ServerHomeFixture {
protected:
  // A data.db of an older server that holds only its port: the next start is a first start.
  void StorePort(int port) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
      db.setDatabaseName(home.filePath(QStringLiteral("data.db")));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE [t_Port]( [iPort] int(11) PRIMARY KEY)")));
      ASSERT_TRUE(q.exec(QStringLiteral("insert into t_Port(iPort) values(%1)").arg(port)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
  }
};

}  // namespace

TEST_F(ServerApp, TheFirstRunStepComesAfterTheStoreAndBeforeRegistryAndListener) {
  const int port = FreeTcpPort();
  StorePort(port);
  TqvServerApp app;
  struct Seen {
    bool ran = false, keyHanded = false, storeComplete = false, administration = false, registry = true, listening = true;
  } seen;
  app.CreateWorkDatabase = [&] {
    seen.ran = true;
    seen.keyHanded = app.Context().DesKey == Key;
    seen.storeComplete = app.DataModule().TableExists(QStringLiteral("t_ServerList"));
    seen.administration = app.Admin() != nullptr;
    seen.registry = app.MyUser != nullptr;
    seen.listening = app.TCPServer->isListening();
    return false;  // the work set could not be made
  };
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(seen.ran);
  EXPECT_TRUE(seen.keyHanded);
  EXPECT_TRUE(seen.storeComplete);
  EXPECT_TRUE(seen.administration);
  EXPECT_FALSE(seen.registry);
  EXPECT_FALSE(seen.listening);

  // The failed first-run step is remembered for the repair; the server serves all the same, on the
  // stored port, and without a window or a grid.
  EXPECT_EQ(app.Store()->errorType(), 1);
  EXPECT_TRUE(app.Listening());
  EXPECT_EQ(app.FPort, port);
  EXPECT_EQ(OffMainThread<std::optional<QString>>([&] {
              return TqvLineClient(Key, QStringLiteral("127.0.0.1"), port).Ask(QStringLiteral("61:"));
            }).value_or("none"),
            QStringLiteral("161:1"));
  ASSERT_NE(app.AutoBackService(), nullptr);
  EXPECT_FALSE(app.AutoBackService()->isActive());

  app.Shutdown();
  EXPECT_FALSE(app.TCPServer->isListening());
  EXPECT_EQ(app.MyUser, nullptr);
}

TEST_F(ServerApp, AStoreThatCannotBeOpenedStopsTheStartBeforeAnythingServes) {
  WriteNotADatabase(home.filePath(QStringLiteral("data.db")));
  TqvServerApp app;
  int workSetRuns = 0;
  app.CreateWorkDatabase = [&] {
    ++workSetRuns;
    return true;
  };
  EXPECT_FALSE(app.Start());
  EXPECT_TRUE(app.StartError.contains(QStringLiteral("无法打开数据文件"))) << app.StartError.toStdString();
  EXPECT_EQ(workSetRuns, 0);
  EXPECT_EQ(app.MyUser, nullptr);
  EXPECT_FALSE(app.Listening());
  EXPECT_FALSE(app.TCPServer->isListening());
  EXPECT_TRUE(app.AutoBackService()->schedule().isEmpty());
  EXPECT_FALSE(app.AutoBackService()->isActive());
}
