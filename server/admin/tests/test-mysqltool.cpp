// The MySQL tools run with the administrator password in an option file only.
#include "qvAdminTestKit.h"
#include "qvMySqlTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {
// Runs the MySQL client and dump tools as real child processes, against the configured server or
// as small shell scripts written on the spot, and checks what shows from outside: command line,
// option file, error text, watch callbacks and process lifetime. Typically the settings give an
// account, a TqvMySqlTool takes program and arguments, start() launches it and waitForFinished()
// yields the result. What exists only during the run, such as the option file, has to be looked at
// between these two calls. The helpers here read /proc, so the process checks need Linux.
QStringList commandLineOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList args;
  // The kernel ends each argument with a NUL, so "mariadb\0--batch\0" splits into three parts, the
  // last one empty. Skipping empty parts drops that one, and would also drop an argument that
  // really is empty.
  for (const QByteArray& part : f.readAll().split('\0'))
    if (!part.isEmpty()) args << QString::fromUtf8(part);
  return args;
}
// A process that runs (a zombie waiting for its parent to reap it runs no more).
bool running(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  // No stat file means the process has ended and been reaped.
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray stat = f.readAll();
  // The line reads "pid (name) state ...", and the name itself may hold blanks and parentheses, so
  // only the last ')' is sure to close it. In "42 (a) b) S 1" that is index 8, and the state
  // letter stands at 10.
  const qsizetype afterName = stat.lastIndexOf(')');
  return afterName > 0 && afterName + 2 < stat.size() && stat[afterName + 2] != 'Z';
}
}  // namespace

TEST(MySqlTool, PasswordStaysOffTheCommandLine) {
  const TqvAdminSettings settings = qvLoadAdminSettings();
  ASSERT_TRUE(settings.loaded) << settings.error.toStdString();
  // contains() is true for an empty needle, so with no password the search through the arguments
  // below would fail on each of them.
  ASSERT_FALSE(settings.adminPassword.isEmpty());
  QTemporaryDir dir;
  const QString output = dir.filePath(QStringLiteral("out.txt"));
  TqvMySqlTool tool(TqvMySqlToolKind::Client, settings.adminAccount());
  // The temporary folder holds no tool, so this picks the system's client, which the check of
  // args[0] relies on.
  tool.setProgram(TqvMySqlTool::programFor(TqvMySqlToolKind::Client, dir.path()));
  // The sleep keeps the process alive long enough to inspect it; the Chinese literal shows that
  // UTF-8 survives the way from the argument to the output file.
  tool.setArguments({QStringLiteral("--batch"), QStringLiteral("-e"), QStringLiteral("SELECT SLEEP(2), '连接成功'")});
  tool.setOutputFile(output);
  ASSERT_TRUE(tool.start(60000)) << tool.result().errorText.toStdString();

  // While it runs: the password is on no command line, the option file comes first and only
  // its owner may read it.
  QStringList args;
  // The command line may not be readable at once after the start. Up to 100 tries with 10 ms
  // pauses give it about a second, still within the two seconds the query sleeps.
  for (int i = 0; i < 100 && args.size() < 2; ++i) {
    args = commandLineOf(tool.processId());
    if (args.size() < 2) QThread::msleep(10);
  }
  ASSERT_GE(args.size(), 2);
  EXPECT_TRUE(args[0].endsWith(QStringLiteral("mariadb"))) << args[0].toStdString();
  // The MariaDB programs accept this option only as their first argument, so its position matters
  // as much as its presence.
  EXPECT_TRUE(args[1].startsWith(QStringLiteral("--defaults-extra-file="))) << args[1].toStdString();
  for (const QString& a : args) EXPECT_FALSE(a.contains(settings.adminPassword)) << a.toStdString();
  const QString optionFile = tool.optionFilePath();
  ASSERT_TRUE(QFileInfo::exists(optionFile));
  // Qt reports the current user's rights in the User bits besides the owner's; they are masked out
  // so that the comparison is exact. A group, other or execute bit would remain and fail it.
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
  // With nothing in the folder the answer is a bare name, not a path.
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Dump, dir.path()), QStringLiteral("mysqldump"));
  const QString own = dir.filePath(QStringLiteral("qvmysqldump"));
  QFile f(own);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\nexit 0\n");
  f.close();
  // Not executable yet: still the system's tool.
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Dump, dir.path()), QStringLiteral("mysqldump"));
  // The execute bit is the only thing that changes between the two checks, so it alone decides
  // that the folder's own tool is taken.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Dump, dir.path()), own);
  // The choice is made per kind: an own dump tool does not change which client is used.
  EXPECT_EQ(TqvMySqlTool::programFor(TqvMySqlToolKind::Client, dir.path()), QStringLiteral("mariadb"));
}

TEST(MySqlTool, ToolsPlantedInTheDataFolderNeverRun) {
  // QUORVEL_HOME is writable data: a "qvmysql" or "qvmysqldump" put there is never started.
  ASSERT_NE(QDir(qvProgramFolder()).canonicalPath(), QDir(qvExecutableFolder()).canonicalPath());
  const QString marker = QDir(qvProgramFolder()).filePath(QStringLiteral("planted-tool-ran"));
  for (const char* name : {"qvmysql", "qvmysqldump"}) {
    QFile f(qvProgramPath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script leaves a trace when it runs. Its exit code is 0, so a planted tool would look
    // like a successful run, and only the marker can tell the difference.
    f.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\nexit 0\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  TqvAdminContext ctx;
  EXPECT_EQ(ctx.clientTool(), QStringLiteral("mariadb"));
  EXPECT_EQ(ctx.dumpTool(), QStringLiteral("mysqldump"));
  // No setProgram() here: the run goes through the program the tool picks by itself.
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
  // 800 ms against a query of 30 seconds. The 10 second bound below leaves time for the kill, yet
  // is too short for the query to have ended by itself.
  ASSERT_TRUE(tool.start(800));
  const qint64 pid = tool.processId();
  const QString optionFile = tool.optionFilePath();
  const TqvToolResult result = tool.waitForFinished();
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.ok());
  // Stricter than running(): a zombie still has its /proc entry, so the tool must have been reaped
  // as well as killed.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1/cmdline").arg(pid))) << "the tool still runs";
  EXPECT_FALSE(QFileInfo::exists(optionFile));
}

TEST(MySqlTool, FailuresAreReported) {
  TqvAdminSettings wrong = qvLoadAdminSettings();
  // Quotes, backslashes and # have a meaning in option files. "Access denied" comes from the
  // server, so it also shows that the client got through the file and connected.
  wrong.adminPassword = QStringLiteral("not-the-password \" \\ #;");
  const TqvToolResult denied = TqvMySqlTool::run(TqvMySqlToolKind::Client, wrong.adminAccount(), QStringLiteral("mariadb"),
                                                 {QStringLiteral("-e"), QStringLiteral("SELECT 1")}, {}, {}, 30000);
  EXPECT_TRUE(denied.started);
  EXPECT_FALSE(denied.ok());
  EXPECT_TRUE(denied.errorText.contains(QStringLiteral("Access denied"))) << denied.errorText.toStdString();
  EXPECT_FALSE(denied.errorText.contains(wrong.adminPassword));

  // A program that never ran is told apart from one that ran and failed: `started` is false here
  // and true above, while ok() is false for both.
  const TqvToolResult missing = TqvMySqlTool::run(TqvMySqlToolKind::Dump, qvLoadAdminSettings().adminAccount(),
                                                  QStringLiteral("/nonexistent/qvmysqldump"), {}, {}, {}, 30000);
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.ok());
}

TEST(MySqlTool, ErrorSummaryKeepsTheErrorAndTheStatementsStartOnly) {
  const QByteArray echoed = "--------------\nINSERT INTO `t_comRight` (`FID`) VALUES\n(1),\n(2)\n--------------\n\n"
                            "ERROR 1146 (42S02) at line 12: Table 'qv_1.t_comRight' doesn't exist\n";
  const QByteArray error = "ERROR 1146 (42S02) at line 12: Table 'qv_1.t_comRight' doesn't exist";
  // A statement of megabytes: only its first bytes and the last ones come in.
  const QByteArray longLine = "INSERT INTO `t_big` VALUES " + QByteArray(300, 'x');
  // Over 100000 bytes, so the 4096 byte head and the 16384 byte tail taken from it below do not
  // meet: the statement's start is only in the head, the error only in the tail.
  const QByteArray longEcho = "--------------\n" + longLine + "\n" + QByteArray(100000, 'y') + "\n--------------\n\n" + error + "\n";
  // `whole` is false when bytes between head and tail are lost. `reason` keeps line breaks;
  // `summary` is a single line.
  struct Case {
    const char* what;
    QByteArray head, tail;
    bool whole;
    QString reason, summary;
  } cases[] = {
      {"echoed statement", echoed, {}, true, QString::fromUtf8(error),
       QString::fromUtf8(error) + QStringLiteral(" | statement: INSERT INTO `t_comRight` (`FID`) VALUES")},
      {"no echo", "mysqldump: Got error: 1045: Access denied\n", {}, true, QStringLiteral("mysqldump: Got error: 1045: Access denied"),
       QStringLiteral("mysqldump: Got error: 1045: Access denied")},
      {"cut in the middle", longEcho.left(4096), longEcho.right(16384), false, QString::fromUtf8(error),
       QString::fromUtf8(error) + QStringLiteral(" | statement: ") + QString::fromUtf8(longLine.left(120)) + QStringLiteral("…")},
      {"the last five lines", "1\n2\n3\n4\n5\n6\n7\n", {}, true, QStringLiteral("3\n4\n5\n6\n7"), QStringLiteral("3 | 4 | 5 | 6 | 7")},
  };
  for (const Case& c : cases) {
    QString reason;
    // The quoted statement is its first line, cut at 120 characters with an ellipsis: in the cut
    // case the 27 characters up to "VALUES " and 93 of the 300 x. Without an ERROR line or an echo
    // the last five lines count, so 1 to 7 gives 3 to 7.
    EXPECT_EQ(qvToolErrorSummary(c.head, c.tail, c.whole, &reason), c.summary) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST(MySqlTool, OptionFilesLiveInTheServersOwnFolder) {
  const TqvAdminSettings settings = qvLoadAdminSettings();
  TqvMySqlTool tool(TqvMySqlToolKind::Client, settings.adminAccount());
  tool.setProgram(QStringLiteral("mariadb"));
  // The sleep keeps the option file in place while its folder is looked at.
  tool.setArguments({QStringLiteral("-e"), QStringLiteral("SELECT SLEEP(1)")});
  ASSERT_TRUE(tool.start(30000));
  const QString optionFile = tool.optionFilePath();
  EXPECT_EQ(QFileInfo(optionFile).absolutePath(), QDir(qvProgramPath(QStringLiteral("tmp"))).absolutePath());
  EXPECT_EQ(qvFileMode(QFileInfo(optionFile).absolutePath()), 0700);
  // The run must be over before qvClearToolFiles() is called below, so that the clearing meets no
  // option file in use.
  EXPECT_TRUE(tool.waitForFinished().ok());

  // What a killed run left there goes when the server starts; nothing else of the folder does.
  const QString left = QDir(qvToolFileFolder()).filePath(QStringLiteral("qvtool-AbC123.cnf"));
  const QString other = QDir(qvToolFileFolder()).filePath(QStringLiteral("other.txt"));
  for (const QString& path : {left, other}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  qvClearToolFiles();
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_TRUE(QFileInfo::exists(other));
  // This folder is no temporary one of the test, and the clearing has just left the file there, so
  // the test removes it itself.
  QFile::remove(other);
}

// The child half of ToolsEndWithTheirProcess: runs only when that test starts this program again.
TEST(MySqlToolChild, StartsAToolAndWaits) {
  // The variable serves only as a switch here; the script has the path of the pid file written
  // into it and fills it itself.
  const QString pidFile = qEnvironmentVariable("QV_TOOL_CHILD_PIDFILE");
  if (pidFile.isEmpty()) GTEST_SKIP() << "run by ToolsEndWithTheirProcess";
  TqvMySqlTool tool(TqvMySqlToolKind::Dump, qvLoadAdminSettings().adminAccount());
  tool.setProgram(qEnvironmentVariable("QV_TOOL_CHILD_PROGRAM"));
  ASSERT_TRUE(tool.start(0));
  tool.waitForFinished();  // until the parent kills this process
}

TEST(MySqlTool, ToolsEndWithTheirProcess) {
  // A server killed during a backup: its dump tool must not run on.
  QTemporaryDir dir;
  const QString pidFile = dir.filePath(QStringLiteral("tool.pid"));
  const QString program = dir.filePath(QStringLiteral("slow-dump"));
  {
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The pid is written under another name and then moved, so the parent never reads a
    // half-written number. `exec` lets sleep take over the shell's process, so the recorded pid
    // stays that of the process that must end.
    f.write("#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + ".tmp'\nmv '" + pidFile.toUtf8() + ".tmp' '" + pidFile.toUtf8() +
            "'\nexec sleep 60\n");
    // Closed before anyone starts it: Linux refuses to execute a file that is open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QV_TOOL_CHILD_PIDFILE"), pidFile);
  env.insert(QStringLiteral("QV_TOOL_CHILD_PROGRAM"), program);
  child.setProcessEnvironment(env);
  // The filter limits the second run to the child test; without it this test would start itself
  // again and again.
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MySqlToolChild.*")});
  ASSERT_TRUE(child.waitForStarted(10000));
  QElapsedTimer clock;
  clock.start();
  while (!QFileInfo::exists(pidFile) && clock.elapsed() < 30000) QThread::msleep(20);
  QFile f(pidFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the child never started its tool";
  const qint64 toolPid = f.readAll().trimmed().toLongLong();
  // toLongLong() gives 0 for text that is no number, and a pid of 0 would make the final check
  // pass without proof.
  ASSERT_GT(toolPid, 0);
  EXPECT_TRUE(running(toolPid));

  child.kill();  // as a killed server: no handler of its own runs
  ASSERT_TRUE(child.waitForFinished(10000));
  clock.restart();
  while (running(toolPid) && clock.elapsed() < 10000) QThread::msleep(20);
  // The orphaned tool may stay a zombie until its new parent reaps it, which running() counts as
  // ended. The 10 second wait is far shorter than the script's 60 second sleep, so a tool that
  // merely finished cannot pass for one that was ended.
  EXPECT_FALSE(running(toolPid)) << "the tool outlived its process";
}

TEST(MySqlTool, WatchSeesTheCommandTheOutputAndTheEnd) {
  const TqvAdminSettings settings = qvLoadAdminSettings();
  ASSERT_TRUE(settings.loaded) << settings.error.toStdString();
  QTemporaryDir dir;
  struct Seen {
    QStringList commands;
    QByteArray output;
    QList<TqvToolResult> ends;
    bool outputAfterEnd = false;
  };
  // The callbacks hold a reference to `seen`, so it must outlive the tool. Both blocks below
  // declare it before the tool, which is therefore destroyed first.
  auto watchInto = [](Seen& seen) {
    TqvToolWatch watch;
    watch.started = [&seen](const QString& command) { seen.commands << command; };
    watch.output = [&seen](const QByteArray& chunk) {
      // Once set, the flag stays set: a single chunk after the end is enough to fail the check.
      seen.outputAfterEnd |= !seen.ends.isEmpty();
      seen.output += chunk;
    };
    watch.finished = [&seen](const TqvToolResult& result) { seen.ends << result; };
    return watch;
  };
  {
    // Its standard output and its errors both reach the watch; the end comes once, last.
    Seen seen;
    TqvMySqlTool tool(TqvMySqlToolKind::Client, settings.adminAccount());
    tool.setProgram(TqvMySqlTool::programFor(TqvMySqlToolKind::Client, dir.path()));
    // The first query succeeds and writes to standard output, the second fails and writes to
    // standard error, so one run feeds both streams.
    tool.setArguments({QStringLiteral("--batch"), QStringLiteral("-e"),
                       QStringLiteral("SELECT '看得见的输出' AS probe; SELECT * FROM qv_no_such_db.t")});
    tool.setWatch(watchInto(seen));
    ASSERT_TRUE(tool.start(60000)) << tool.result().errorText.toStdString();
    const TqvToolResult result = tool.waitForFinished();
    EXPECT_FALSE(result.ok());
    ASSERT_EQ(seen.commands.size(), 1);
    const QString command = seen.commands.at(0);
    EXPECT_TRUE(command.contains(QStringLiteral("--defaults-extra-file="))) << command.toStdString();
    // The command is quoted for a shell: each single quote inside an argument becomes '\'', which
    // closes the quoting, adds a literal quote and opens it again.
    EXPECT_TRUE(command.contains(QStringLiteral("'SELECT '\\''看得见的输出'\\'' AS probe;"))) << command.toStdString();
    EXPECT_FALSE(command.contains(settings.adminPassword));
    const QString output = QString::fromUtf8(seen.output);
    EXPECT_TRUE(output.contains(QStringLiteral("看得见的输出"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("ERROR"))) << output.toStdString();
    ASSERT_EQ(seen.ends.size(), 1);
    EXPECT_EQ(seen.ends.at(0).exitCode, 1);
    EXPECT_FALSE(seen.outputAfterEnd);
  }
  {
    // A program that cannot start: no command ran, the end is still told once.
    Seen seen;
    TqvMySqlTool tool(TqvMySqlToolKind::Client, settings.adminAccount());
    tool.setProgram(dir.filePath(QStringLiteral("no-such-tool")));
    tool.setWatch(watchInto(seen));
    EXPECT_FALSE(tool.start(60000));
    // waitForFinished() is not called in this block, so start() itself must have reported the end
    // before it returned false.
    ASSERT_EQ(seen.ends.size(), 1);
    EXPECT_FALSE(seen.ends.at(0).started);
    EXPECT_FALSE(seen.ends.at(0).errorText.isEmpty());
  }
}
