// The MySQL tools run with the administrator password in an option file only.
#include "qvAdminTestKit.h"
#include "qvMySqlTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {
QStringList commandLineOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList args;
  for (const QByteArray& part : f.readAll().split('\0'))
    if (!part.isEmpty()) args << QString::fromUtf8(part);
  return args;
}
}  // namespace

TEST(MySqlTool, PasswordStaysOffTheCommandLine) {
  const TqvAdminSettings settings = qvLoadAdminSettings();
  ASSERT_TRUE(settings.loaded) << settings.error.toStdString();
  ASSERT_FALSE(settings.adminPassword.isEmpty());
  QTemporaryDir dir;
  const QString output = dir.filePath(QStringLiteral("out.txt"));
  TqvMySqlTool tool(TqvMySqlToolKind::Client, settings.adminAccount());
  tool.setProgram(TqvMySqlTool::programFor(TqvMySqlToolKind::Client, dir.path()));
  tool.setArguments({QStringLiteral("--batch"), QStringLiteral("-e"), QStringLiteral("SELECT SLEEP(2), '连接成功'")});
  tool.setOutputFile(output);
  ASSERT_TRUE(tool.start(60000)) << tool.result().errorText.toStdString();

  // While it runs: the password is on no command line, the option file comes first and only
  // its owner may read it.
  QStringList args;
  for (int i = 0; i < 100 && args.size() < 2; ++i) {
    args = commandLineOf(tool.processId());
    if (args.size() < 2) QThread::msleep(10);
  }
  ASSERT_GE(args.size(), 2);
  EXPECT_TRUE(args[0].endsWith(QStringLiteral("mariadb"))) << args[0].toStdString();
  EXPECT_TRUE(args[1].startsWith(QStringLiteral("--defaults-extra-file="))) << args[1].toStdString();
  for (const QString& a : args) EXPECT_FALSE(a.contains(settings.adminPassword)) << a.toStdString();
  const QString optionFile = tool.optionFilePath();
  ASSERT_TRUE(QFileInfo::exists(optionFile));
  EXPECT_EQ(QFile::permissions(optionFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  const TqvToolResult result = tool.waitForFinished();
  EXPECT_TRUE(result.ok()) << result.errorText.toStdString();
  EXPECT_FALSE(QFileInfo::exists(optionFile)) << "the option file outlived the run";
  QFile out(output);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(out.readAll()).contains(QStringLiteral("连接成功")));
}

TEST(MySqlTool, ProgramFolderToolsComeFirst) {
  QTemporaryDir dir;
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Dump, dir.path()), QStringLiteral("mysqldump"));
  const QString own = dir.filePath(QStringLiteral("qvmysqldump"));
  QFile f(own);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\nexit 0\n");
  f.close();
  // Not executable yet: still the system's tool.
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Dump, dir.path()), QStringLiteral("mysqldump"));
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Dump, dir.path()), own);
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Client, dir.path()), QStringLiteral("mariadb"));
}

TEST(MySqlTool, ToolsPlantedInTheDataFolderNeverRun) {
  // QUORVEL_HOME is writable data: a "qvmysql" or "qvmysqldump" put there is never started.
  ASSERT_NE(QDir(qvProgramFolder()).canonicalPath(), QDir(qvExecutableFolder()).canonicalPath());
  const QString marker = QDir(qvProgramFolder()).filePath(QStringLiteral("planted-tool-ran"));
  for (const char* name : {"qvmysql", "qvmysqldump"}) {
    QFile f(qvProgramPath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\nexit 0\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  TqvAdminContext ctx;
  EXPECT_EQ(ctx.clientTool(), QStringLiteral("mariadb"));
  EXPECT_EQ(ctx.dumpTool(), QStringLiteral("mysqldump"));
  TqvMySqlTool tool(TqvMySqlToolKind::Client, qvLoadAdminSettings().adminAccount());
  tool.setArguments({QStringLiteral("-e"), QStringLiteral("SELECT 1")});
  ASSERT_TRUE(tool.start(30000));
  EXPECT_TRUE(tool.waitForFinished().ok());
  EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(MySqlTool, TimeLimitKillsTheTool) {
  const TqvAdminSettings settings = qvLoadAdminSettings();
  TqvMySqlTool tool(TqvMySqlToolKind::Client, settings.adminAccount());
  tool.setProgram(QStringLiteral("mariadb"));
  tool.setArguments({QStringLiteral("-e"), QStringLiteral("SELECT SLEEP(30)")});
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(tool.start(800));
  const qint64 pid = tool.processId();
  const QString optionFile = tool.optionFilePath();
  const TqvToolResult result = tool.waitForFinished();
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1/cmdline").arg(pid))) << "the tool still runs";
  EXPECT_FALSE(QFileInfo::exists(optionFile));
}

TEST(MySqlTool, FailuresAreReported) {
  TqvAdminSettings wrong = qvLoadAdminSettings();
  wrong.adminPassword = QStringLiteral("not-the-password \" \\ #;");
  const TqvToolResult denied = TqvMySqlTool::run(TqvMySqlToolKind::Client, wrong.adminAccount(), QStringLiteral("mariadb"),
                                                 {QStringLiteral("-e"), QStringLiteral("SELECT 1")}, {}, {}, 30000);
  EXPECT_TRUE(denied.started);
  EXPECT_FALSE(denied.ok());
  EXPECT_TRUE(denied.errorText.contains(QStringLiteral("Access denied"))) << denied.errorText.toStdString();
  EXPECT_FALSE(denied.errorText.contains(wrong.adminPassword));

  const TqvToolResult missing = TqvMySqlTool::run(TqvMySqlToolKind::Dump, qvLoadAdminSettings().adminAccount(),
                                                  QStringLiteral("/nonexistent/qvmysqldump"), {}, {}, {}, 30000);
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.ok());
}
