// The server application without a window: the order of its start-up and what a failing step
// leaves running.
#include "qvAutoBackService.h"
#include "qvServerDataStore.h"
#include "qvServerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTcpServer>

#include <sys/stat.h>

namespace {

class ServerApp : public ServerHomeFixture {
protected:
  // A data.db of an older server that holds only its port: the next start is a first start.
  void StorePort(int port) { StoreListenPort(home.filePath(QStringLiteral("data.db")), port); }
};

}  // namespace

TEST_F(ServerApp, TheFirstRunStepComesAfterTheStoreAndBeforeRegistryAndListener) {
  StorePort(0);
  TqvServerApp app;
  struct Seen {
    bool ran = false, keyHanded = false, storeComplete = false, administration = false, registry = true, listening = true;
  } seen;
  app.CreateWorkDatabase = [&] {
    seen.ran = true;
    seen.keyHanded = app.Context().DesKey == Key;
    seen.storeComplete = app.DataModule().TableExists(QStringLiteral("t_ServerList"));
    seen.administration = app.Admin() != nullptr;
    seen.registry = app.MyUser() != nullptr;
    seen.listening = app.TCPServer()->isListening();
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
  // port the stored 0 gave it, and without a window or a grid.
  EXPECT_EQ(app.Store()->errorType(), 1);
  EXPECT_TRUE(app.Listening());
  const int port = app.Port();
  EXPECT_NE(port, 0);
  EXPECT_EQ(port, app.TCPServer()->serverPort());
  EXPECT_EQ(OffMainThread<std::optional<QString>>([&] {
              return TqvLineClient(Key, QStringLiteral("127.0.0.1"), port).Ask(QStringLiteral("61:"));
            }).value_or("none"),
            QStringLiteral("161:1"));
  ASSERT_NE(app.AutoBackService(), nullptr);
  EXPECT_FALSE(app.AutoBackService()->isActive());

  app.Shutdown();
  EXPECT_FALSE(app.TCPServer()->isListening());
  EXPECT_EQ(app.MyUser(), nullptr);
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
  EXPECT_TRUE(app.StartError().contains(QStringLiteral("无法打开数据文件"))) << app.StartError().toStdString();
  EXPECT_EQ(workSetRuns, 0);
  EXPECT_EQ(app.MyUser(), nullptr);
  EXPECT_FALSE(app.Listening());
  EXPECT_FALSE(app.TCPServer()->isListening());
  EXPECT_TRUE(app.AutoBackService()->schedule().isEmpty());
  EXPECT_FALSE(app.AutoBackService()->isActive());
}

// The status file the start scripts wait for: the port it listens on and what became of the work
// set, replaced whole at each start.
TEST_F(ServerApp, TheStatusFileSaysWhereItListensAndWhatBecameOfTheWorkSet) {
  // Port 0: each start listens where the system says, and the file names that port.
  StorePort(0);
  const QString path = home.filePath(QStringLiteral("quorvelServer.status"));
  const QString pid = QString::number(QCoreApplication::applicationPid());
  ino_t firstFile = 0;
  {
    // The first start could not make the work set.
    TqvServerApp app;
    app.CreateWorkDatabase = [] { return false; };
    ASSERT_TRUE(app.Start());
    ASSERT_NE(app.Port(), 0);
    const auto status = ReadServerStatus(home.path());
    EXPECT_EQ(status.value(QStringLiteral("pid")), pid);
    EXPECT_EQ(status.value(QStringLiteral("port")), QString::number(app.Port()));
    EXPECT_FALSE(status.contains(QStringLiteral("listen_error")));
    EXPECT_EQ(status.value(QStringLiteral("workset")), QStringLiteral("failed"));
    EXPECT_FALSE(status.contains(QStringLiteral("error")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    firstFile = st.st_ino;
  }
  {
    // Ended: the file says it serves no more (a new file too).
    const auto status = ReadServerStatus(home.path());
    EXPECT_EQ(status.value(QStringLiteral("port")), QStringLiteral("0"));
    EXPECT_FALSE(status.value(QStringLiteral("stopped")).isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    firstFile = st.st_ino;
  }
  {
    // A later start leaves the set to the repair; the file is a new one put in the old one's place
    // (a reader never meets it half written), and no temporary file stays beside it.
    TqvServerApp app;
    int workSetRuns = 0;
    app.CreateWorkDatabase = [&] {
      ++workSetRuns;
      return true;
    };
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(workSetRuns, 0);
    ASSERT_NE(app.Port(), 0);
    const auto status = ReadServerStatus(home.path());
    EXPECT_EQ(status.value(QStringLiteral("port")), QString::number(app.Port()));
    EXPECT_EQ(status.value(QStringLiteral("workset")), QStringLiteral("missing"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_NE(st.st_ino, firstFile);
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("quorvelServer.status*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("quorvelServer.status")});
  }
  // The file outlives the server: its pid says whose state it was.
  EXPECT_EQ(ReadServerStatus(home.path()).value(QStringLiteral("pid")), pid);
}

TEST_F(ServerApp, TheStatusFileSaysWhyTheServerDoesNotListenOrDidNotStart) {
  struct Case {
    const char* name;
    std::function<void(QTcpServer&)> prepare;
    bool starts;
    QString listenError;  // a part of it; empty: no listen_error
    QString error;        // a part of it; empty: no error
  };
  const QList<Case> cases = {
      {"port taken",
       [this](QTcpServer& other) {
         ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
         StorePort(other.serverPort());
       },
       // The socket layer's reason, in Qt's Chinese like every text of Qt's the operator reads.
       true, QCoreApplication::translate("QNativeSocketEngine", "The bound address is already in use"), {}},
      {"settings refused",
       [](QTcpServer&) {
         QFile::setPermissions(qEnvironmentVariable("QUORVEL_SETTINGS"),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
       },
       true, QStringLiteral("0600"), {}},
      {"store not a database",
       [this](QTcpServer&) { WriteNotADatabase(home.filePath(QStringLiteral("data.db"))); },
       false, {}, QStringLiteral("无法打开数据文件")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(home.filePath(QStringLiteral("data.db")));
    QFile::remove(home.filePath(QStringLiteral("quorvelServer.status")));
    WriteSettingsFile(qEnvironmentVariable("QUORVEL_SETTINGS"), Key);
    QTcpServer other;
    c.prepare(other);
    TqvServerApp app;
    app.CreateWorkDatabase = [] { return false; };
    EXPECT_EQ(app.Start(), c.starts);
    const auto status = ReadServerStatus(home.path());
    EXPECT_EQ(status.value(QStringLiteral("port")), QStringLiteral("0"));
    const QString listenError = status.value(QStringLiteral("listen_error"));
    if (c.listenError.isEmpty()) {
      EXPECT_TRUE(listenError.isEmpty()) << listenError.toStdString();
    } else {
      EXPECT_TRUE(listenError.contains(c.listenError, Qt::CaseInsensitive)) << listenError.toStdString();
    }
    const QString error = status.value(QStringLiteral("error"));
    if (c.error.isEmpty()) {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    } else {
      EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
      EXPECT_EQ(error, app.StartError());
    }
  }
}

TEST_F(ServerApp, TheFirstStartMakesTheLogFolderALaterStartFollowsIt) {
  // No key: nothing listens, the start goes on.
  WriteSettingsFile(qEnvironmentVariable("QUORVEL_SETTINGS"), QString());
  const QString logFolder = home.filePath(QStringLiteral("log"));
  {
    TqvServerApp app;
    app.CreateWorkDatabase = [] { return false; };
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(app.DataModule().IsWriteLog);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(logFolder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QFile log(logFolder + QStringLiteral("/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" : Create Login"));
  }
  // The folder removed by hand: a later start writes no text log and makes no folder.
  ASSERT_TRUE(QDir(logFolder).removeRecursively());
  TqvServerApp app;
  ASSERT_TRUE(app.Start());
  EXPECT_FALSE(app.DataModule().IsWriteLog);
  EXPECT_FALSE(QDir(logFolder).exists());
}

TEST(ServerStatus, EveryValueStaysOnItsOwnLine) {
  TqvServerStatus status;
  status.port = 1566;
  status.workSet = TqvWorkSetState::Failed;
  status.workSetError = QStringLiteral("载入失败\nERROR 1064 (42000) at line 2\r\n");
  EXPECT_EQ(status.Text(42), QByteArray("pid=42\nport=1566\nworkset=failed\nworkset_error=") +
                                 QStringLiteral("载入失败 ERROR 1064 (42000) at line 2  \n").toUtf8());
}
