// The program QuorvelServer as the operator starts it: first start, a second start while it runs,
// a later start, on a platform without a tray.
#include "qvServerTestKit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProgramTest : public ::testing::Test {
protected:
  const QString Key = QStringLiteral("鼎盛钥匙密码强度ab12CD34");

  void SetUp() override {
    ASSERT_TRUE(home.isValid() && config.isValid());
    settings = home.filePath(QStringLiteral("quorvel.conf"));
    WriteSettingsFile(settings, Key);
  }

  void TearDown() override {
    for (QProcess* p : processes) {
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
        p->waitForFinished(5000);
      }
      delete p;
    }
  }

  QProcess* Start() {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_HOME"), home.path());
    env.insert(QStringLiteral("QUORVEL_SETTINGS"), settings);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(QUORVEL_SERVER_EXE), {});
    EXPECT_TRUE(p->waitForStarted(10000));
    processes << p;
    return p;
  }

  QString Value(const QString& sql) {
    QString out;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
      db.setDatabaseName(home.filePath(QStringLiteral("data.db")));
      if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next()) out = q.value(0).toString();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return out;
  }

  // Waits until the program answers on its port.
  bool Serves(int port, const QString& request, const QString& expected) {
    return WaitUntil(
        [&] {
          TqvLineClient c(Key, QStringLiteral("127.0.0.1"), port, 1000);
          return c.Connected() && c.Ask(request, 1000) == expected;
        },
        15000);
  }

  QTemporaryDir home;
  QTemporaryDir config;
  QString settings;
  QList<QProcess*> processes;
};

}  // namespace

TEST_F(ProgramTest, StartsOnceServesWithoutTrayAndCountsStarts) {
  // First start: data.db comes into being complete, on port 1566 unless told otherwise.
  QProcess* first = Start();
  ASSERT_TRUE(WaitUntil([&] { return Value(QStringLiteral("select count(*) from sqlite_master where type='table' and name in "
                                                           "('t_Port','t_ServerLogin','t_Error','t_RemoteAddr','t_ServerList')")) == "5"; }, 15000));
  first->terminate();
  ASSERT_TRUE(first->waitForFinished(10000));
  EXPECT_EQ(Value(QStringLiteral("select iPort from t_Port")), QStringLiteral("1566"));
  EXPECT_EQ(Value(QStringLiteral("select iNumber from t_ServerLogin")), QStringLiteral("0"));
  EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("autostart/quorvelServer.desktop"))));

  // A start after it counts up and serves on the stored port (0: one the system hands it, which
  // its status file names), with no tray on this platform.
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("set"));
    db.setDatabaseName(home.filePath(QStringLiteral("data.db")));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("update t_Port set iPort = 0")));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("set"));
  QProcess* running = Start();
  int port = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto status = ReadServerStatus(home.path());
        port = status.value(QStringLiteral("port")).toInt();
        return status.value(QStringLiteral("pid")) == QString::number(running->processId()) && port != 0;
      },
      15000));
  ASSERT_TRUE(Serves(port, QStringLiteral("61:"), QStringLiteral("161:1")));
  EXPECT_EQ(Value(QStringLiteral("select iNumber from t_ServerLogin")), QStringLiteral("1"));

  // A second start while it runs asks it to show itself and ends without touching data.db.
  QProcess* second = Start();
  EXPECT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(Value(QStringLiteral("select iNumber from t_ServerLogin")), QStringLiteral("1"));
  EXPECT_EQ(running->state(), QProcess::Running);
  ASSERT_TRUE(Serves(port, QStringLiteral("61:"), QStringLiteral("161:2")));

  // SIGTERM (scripts/stop) ends it as its exit does: it stops serving and its status file says so,
  // naming no port any more.
  const qint64 pid = running->processId();
  running->terminate();
  ASSERT_TRUE(running->waitForFinished(10000));
  EXPECT_EQ(running->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(running->exitCode(), 0);
  const auto ended = ReadServerStatus(home.path());
  EXPECT_EQ(ended.value(QStringLiteral("pid")), QString::number(pid));
  EXPECT_EQ(ended.value(QStringLiteral("port")), QStringLiteral("0"));
  EXPECT_FALSE(ended.value(QStringLiteral("stopped")).isEmpty());
  EXPECT_FALSE(TqvLineClient(Key, QStringLiteral("127.0.0.1"), port, 1000).Connected());

  // Neither the key nor the administrator password is in data.db or a log line.
  QFile db(home.filePath(QStringLiteral("data.db")));
  ASSERT_TRUE(db.open(QIODevice::ReadOnly));
  const QByteArray bytes = db.readAll();
  EXPECT_FALSE(bytes.contains(Key.toUtf8()));
  EXPECT_FALSE(bytes.contains("s3cret-pw"));
}

TEST_F(ProgramTest, LogFolderGetsTheStartLines) {
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("log")));
  QProcess* p = Start();
  ASSERT_TRUE(WaitUntil([&] { return !QDir(home.filePath(QStringLiteral("log"))).entryList(QDir::Files).isEmpty(); }, 15000));
  ASSERT_TRUE(WaitUntil([&] { return Value(QStringLiteral("select count(*) from t_ServerList")) == "0"; }, 15000));
  p->terminate();
  p->waitForFinished(10000);
  const QStringList files = QDir(home.filePath(QStringLiteral("log"))).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  QFile f(home.filePath(QStringLiteral("log/") + files.at(0)));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral(" : Create Login"))) << text.toStdString();
  EXPECT_FALSE(text.contains(Key));
  EXPECT_FALSE(text.contains(QStringLiteral("s3cret-pw")));
}
