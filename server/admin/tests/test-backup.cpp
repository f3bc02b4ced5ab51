// Backup into ".qdb" files and restore into new account sets, against the test MariaDB.
#include "qvAccountSetBuild.h"
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvAutoBackService.h"
#include "qvBackup.h"
#include "qvDumpScan.h"
#include "qvPreparedXa.h"
#include "qvTestServerStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <thread>

using namespace qvAdminText;

class Backups : public TqvAdminFixture {
protected:
  void SetUp() override {
    TqvAdminFixture::SetUp();
    // The lambda reads `now` through `this` when it is called, so a test moves the time by
    // assigning to `now`, even after the administration was built. It has to be in ctx before
    // startAdmin(). With the time fixed, file names, stamps and due times can be compared exactly.
    ctx.clock = [this] { return now; };
    startAdmin();
    folder = root.filePath(QStringLiteral("备份"));
    QDir().mkpath(folder);
  }
  QString createSet(const QString& cnName) {
    const QString name = newName();
    // Reported with EXPECT below, as googletest's ASSERT cannot be used in a function that returns
    // a value. After a failed create the test therefore goes on with a name that has no set.
    const TqvAdminResult r = admin->createAccountSet(name, cnName, QString());
    EXPECT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
    return name;
  }
  // Runs statements in a set as the administrator.
  void asAdmin(const QString& dataName, const QStringList& statements) {
    // The statements share one connection, so a `set sql_mode` in the list holds for those after
    // it. ASSERT leaves this helper alone: a failing statement marks the test as failed, but its
    // caller goes on.
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(ctx.settings, dataName)) << mysql.lastError().toStdString();
    for (const QString& sql : statements) ASSERT_TRUE(mysql.exec(sql)) << sql.toStdString() << mysql.lastError().toStdString();
  }
  // The context with `script` as its dump tool, planted in `tools`.
  TqvAdminContext withDumpTool(const QTemporaryDir& tools, const QByteArray& script) {
    const QString fake = tools.filePath(QStringLiteral("qvmysqldump"));
    writeFile(fake, script);
    // A file written by QFile is not executable; without this the script could not be started and
    // the test would see a missing tool instead of the planted one.
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TqvAdminContext planted = ctx;
    planted.toolFolder = tools.path();
    return planted;
  }
  static QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison with expected text fails
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  // The seconds are there on purpose: a file name ends at the minute, 202503020905, while the
  // stamp in the row keeps 09:05:30.
  QDateTime now = QDateTime(QDate(2025, 3, 2), QTime(9, 5, 30));
  QString folder;
};

TEST_F(Backups, BackupDeleteAndRestoreGiveTheSameData) {
  const QString name = createSet(QStringLiteral("工作帐套二"));
  {
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(ctx.settings, name));
    // The text holds both quotes, a backslash and what looks like a second statement. It has to
    // come back unchanged, and the scan of the file must not take the words inside the string for
    // a change of database.
    ASSERT_TRUE(mysql.exec(QStringLiteral("insert into t_Demo values (?, ?, ?)"),
                           {4, QStringLiteral("引号'\"\\; USE mysql"), QStringLiteral("99999999.123456")}));
  }
  const QString original = qvDatabaseContent(name);
  ASSERT_TRUE(original.contains(QStringLiteral("99999999.123456")));

  // The folder is given without a trailing separator; the file still lands inside it.
  QString target;
  const TqvAdminResult done =
      backup->backupAccountSet(name, folder, qvBackupFileBase(QStringLiteral("工作帐套二"), now), &target);
  ASSERT_TRUE(done.ok) << done.detail.toStdString();
  EXPECT_EQ(done.message, BackupSucceeded);
  // B, the set's name, then year, month, day, hour and minute: 2025-03-02 09:05:30 gives
  // 202503020905.
  EXPECT_EQ(target, QDir(folder).filePath(QStringLiteral("B工作帐套二_202503020905.qdb")));
  EXPECT_TRUE(qvDumpIsComplete(target));
  // The dump is written under the ".part" name and moved to its final one when complete, so none
  // may be left after a success.
  EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
  EXPECT_TRUE(qvScanDumpFile(target).safe);
  const auto stamped = store.serverByDataName(name);
  ASSERT_TRUE(stamped.has_value());
  EXPECT_EQ(stamped->BackTime, now);
  EXPECT_EQ(stamped->BackDir, folder);

  // Delete after the backup; then restore the file under the name the file proposes.
  ASSERT_TRUE(admin->deleteAccountSet(name).ok);
  EXPECT_FALSE(databaseExists(name));
  // Reads the set's name back out of the file name, without the leading B and the time. The set
  // was deleted just before, so the name is free again; while it was registered, the restore would
  // refuse it.
  const QString proposed = qvProposedRestoreName(target);
  EXPECT_EQ(proposed, QStringLiteral("工作帐套二"));
  const QString restored = newName();
  const TqvAdminResult back = backup->restoreAccountSet(target, restored, proposed, QStringLiteral("恢复"));
  ASSERT_TRUE(back.ok) << back.message.toStdString() << back.detail.toStdString();
  EXPECT_EQ(back.message, RestoreSucceeded);
  // Compares the rows of all tables with the text taken before the backup, including the row with
  // the quotes.
  EXPECT_EQ(qvDatabaseContent(restored), original);

  const auto row = store.serverByDataName(restored);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->DataCNName, QStringLiteral("工作帐套二"));
  EXPECT_EQ(row->Note, QStringLiteral("恢复"));
  EXPECT_EQ(row->UserName, restored);
  EXPECT_FALSE(row->IsSystem);
  EXPECT_TRUE(row->IsAutoBak);
  // The stored routine came along, and the set's own account can use its data.
  TqvMySqlAdmin own;
  ASSERT_TRUE(own.open(ctx.settings.host, row->Port, row->UserName, row->Password, restored, 5));
  QSqlQuery q(own.database());
  ASSERT_TRUE(q.exec(QStringLiteral("call p_DemoTotal(@t)")));
  // Cast to text so that the decimal arrives with its digits and not as a floating-point number.
  // The total less the 99999999.123456 added above is 1229.07, the part of the template's own
  // rows.
  ASSERT_TRUE(q.exec(QStringLiteral("select cast(@t as char)")) && q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("100001228.193456"));
}

TEST_F(Backups, RestoreRefusalsComeBeforeAnyDatabase) {
  const QString existing = createSet(QStringLiteral("已有公司"));
  QString target;
  // A good backup, so that the cases about numbers and names below can be refused for nothing but
  // the number or the name.
  ASSERT_TRUE(backup->backupAccountSet(existing, folder, qvBackupFileBase(QStringLiteral("已有公司"), now), &target).ok);
  const QString foreign = root.filePath(QStringLiteral("B外来_202501010000.qdb"));
  // The marker table is there, so the file does not fail as incomplete. USE stands in the middle
  // of a line behind another statement, where a look at the beginnings of lines would miss it.
  writeFile(foreign, QByteArrayLiteral("CREATE TABLE zzzz (a int);\nSELECT 1; USE mysql;\nDROP TABLE user;\n"));
  const QString dropper = root.filePath(QStringLiteral("dropper.qdb"));
  writeFile(dropper, QByteArrayLiteral("/*!40000 DROP DATABASE IF EXISTS `qv_202501010000`*/;\nCREATE TABLE zzzz (a int);\n"));
  // Files that are no dump at all: a picture, a compressed dump, an empty file.
  const QString picture = root.filePath(QStringLiteral("B图片_202501010000.qdb"));
  writeFile(picture, QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489") + "IDAT");
  const QString gzipped = root.filePath(QStringLiteral("gz.qdb"));
  writeFile(gzipped, qCompress(QByteArrayLiteral("CREATE TABLE zzzz (a int);\n")));
  const QString empty = root.filePath(QStringLiteral("empty.qdb"));
  writeFile(empty, QByteArray());
  const QString fresh = newName();

  struct Case {
    const char* what;
    QString file, dataName, dataCNName, message;
    TqvAdminField field;
  } cases[] = {
      {"a picture", picture, fresh, QStringLiteral("公司"), NotABackupFile, TqvAdminField::BackupFile},
      {"compressed", gzipped, fresh, QStringLiteral("公司"), NotABackupFile, TqvAdminField::BackupFile},
      {"empty", empty, fresh, QStringLiteral("公司"), NotABackupFile, TqvAdminField::BackupFile},
      {"no file", QString(), fresh, QStringLiteral("公司"), NoBackupFile, TqvAdminField::BackupFile},
      {"missing file", root.filePath(QStringLiteral("none.qdb")), fresh, QStringLiteral("公司"), BackupFileMissing,
       TqvAdminField::BackupFile},
      {"blank name", target, fresh, QStringLiteral(" "), NoDataCNName, TqvAdminField::DataCNName},
      {"name exists", target, fresh, qvProposedRestoreName(target), DataCNNameExists, TqvAdminField::DataCNName},
      {"database exists", target, existing, QStringLiteral("新公司"), DataNameExists, TqvAdminField::DataName},
      {"number not generated", target, QStringLiteral("mysql"), QStringLiteral("新公司"), BadDataName,
       TqvAdminField::DataName},
      {"switches database", foreign, fresh, QStringLiteral("外来"), ForeignStatements, TqvAdminField::BackupFile},
      {"drops a database", dropper, fresh, QStringLiteral("外来"), ForeignStatements, TqvAdminField::BackupFile},
  };
  for (const Case& c : cases) {
    const TqvAdminResult r = backup->restoreAccountSet(c.file, c.dataName, c.dataCNName, QString());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
    // Checked in each round, so that a database made by mistake is reported with the case that
    // made it.
    EXPECT_FALSE(databaseExists(fresh)) << c.what;
  }
  // The set from the beginning is still the one row; none of the refusals registered anything.
  EXPECT_EQ(store.allServers().size(), 1);
}

TEST_F(Backups, FailedRestoreLeavesNothing) {
  const QString slow = root.filePath(QStringLiteral("slow.qdb"));
  // Thirty seconds of sleep against a limit of 1.5: the client has to be killed in the middle,
  // with table t already made and the marker still to come.
  writeFile(slow, QByteArrayLiteral("CREATE TABLE t (a int);\nSELECT SLEEP(30);\nCREATE TABLE zzzz (a int);\n"));
  const QString broken = root.filePath(QStringLiteral("broken.qdb"));
  writeFile(broken, QByteArrayLiteral("CREATE TABLE t (a int);\nINSERT INTO missing VALUES (1);\nCREATE TABLE zzzz (a int);\n"));
  const QString unmarked = root.filePath(QStringLiteral("unmarked.qdb"));
  writeFile(unmarked, QByteArrayLiteral("CREATE TABLE t (a int);\n"));
  const QString shell = root.filePath(QStringLiteral("shell.qdb"));
  // "\!" is the command line client's own order to run a shell command and never reaches the
  // server, so the rights of an account cannot stop it. The check after the loop looks for the
  // file it would make.
  writeFile(shell, QByteArrayLiteral("CREATE TABLE zzzz (a int);\n\\! touch /tmp/qv-sandbox-escape\n"));
  // The client gives up at once while most of a large file is still to be fed to it.
  const QString earlyError = root.filePath(QStringLiteral("early-error.qdb"));
  // 8 << 20 is 8388608 line breaks, 8 MiB and far more than a pipe holds. The client is gone while
  // most of it is unwritten, and the broken pipe has to end as a failed restore and not as a hang.
  writeFile(earlyError, "INSERT INTO missing VALUES (1);\n" + QByteArray(8 << 20, '\n') + "CREATE TABLE zzzz (a int);\n");
  // Only the sleeping file runs into the short limit; the others must fail on their own, however
  // slowly a loaded machine gets there.
  struct Case {
    QString file;
    QString message;
    int timeoutMs;
  } cases[] = {{slow, RestoreTimedOut, 1500},
               {broken, RestoreFailed, 120000},
               {unmarked, RestoreFailed, 120000},
               {shell, RestoreFailed, 120000},
               {earlyError, RestoreFailed, 120000}};
  for (const Case& c : cases) {
    TqvAdminContext limited = ctx;
    // The limit is taken from the context, so each case gets an administration and backups of its
    // own on the shared store.
    limited.restoreTimeoutMs = c.timeoutMs;
    TqvAccountSetAdmin limitedAdmin(limited, store);
    TqvBackup limitedBackup(limitedAdmin);
    const QString name = newName();
    const TqvAdminResult r = limitedBackup.restoreAccountSet(c.file, name, QStringLiteral("公司"), QString());
    EXPECT_FALSE(r.ok) << c.file.toStdString();
    EXPECT_EQ(r.message, c.message) << c.file.toStdString();
    EXPECT_FALSE(databaseExists(name)) << c.file.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/qv-sandbox-escape")));
  EXPECT_TRUE(store.allServers().isEmpty());
}

TEST_F(Backups, FailedDumpStampsNothing) {
  const QString name = createSet(QStringLiteral("失败公司"));
  const QString fileBase = qvBackupFileBase(QStringLiteral("失败公司"), now);
  const QString target = qvBackupTargetPath(folder, fileBase);
  // An older backup of the same name survives a failed run.
  writeFile(target, QByteArrayLiteral("older backup"));

  QTemporaryDir tools;

  TqvAdminContext wrongPassword = ctx;
  wrongPassword.settings.adminPassword = QStringLiteral("wrong");
  TqvAdminContext missingTool = ctx;
  // A path in the empty tools folder, so starting the program itself fails and there is no exit
  // code to judge by.
  missingTool.dumpProgram = tools.filePath(QStringLiteral("no-such-dump"));
  // Exits 0 but never writes the completion line.
  const TqvAdminContext truncated = withDumpTool(tools, QByteArrayLiteral("#!/bin/sh\necho 'CREATE TABLE t (a int);'\nexit 0\n"));
  struct Case {
    const char* what;
    TqvAdminContext context;
  } cases[] = {{"wrong password", wrongPassword}, {"tool missing", missingTool}, {"no completion line", truncated}};
  for (const Case& c : cases) {
    TqvAccountSetAdmin a(c.context, store);
    TqvBackup b(a);
    const TqvAdminResult r = b.backupAccountSet(name, folder, fileBase);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, BackupFailed) << c.what;
    // The message is the same for the three causes; the detail is what lets the administrator tell
    // them apart, so it may not be empty.
    EXPECT_FALSE(r.detail.isEmpty()) << c.what;
    EXPECT_EQ(readFile(target), QByteArrayLiteral("older backup")) << c.what;
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part"))) << c.what;
    const auto row = store.serverByDataName(name);
    EXPECT_FALSE(row->BackTime.isValid()) << c.what;
    EXPECT_TRUE(row->BackDir.isEmpty()) << c.what;
    // The same broken context once more on the automatic path, which has a stamp of its own. That
    // must stay unset too, or the set would count as backed up for the day.
    const TqvAutoBackRun automatic = b.runAutoBack(name, now);
    EXPECT_FALSE(automatic.done) << c.what;
    EXPECT_FALSE(store.serverByDataName(name)->AutoBackDateTime.isValid()) << c.what;
  }
  // A failed login or start is logged with its reason; the administrator's password must not get
  // into those lines.
  for (const QString& line : store.log()) EXPECT_FALSE(line.contains(ctx.settings.adminPassword));
}

TEST_F(Backups, BackupInputChecks) {
  const QString name = newName();
  // A row without a database is enough, as each case is refused by the checks on its input, before
  // a dump is tried.
  ASSERT_TRUE(store.insertServer(admin->registrationRow(name, QStringLiteral("公司"), QString(), QStringLiteral("x"))));
  struct Case {
    const char* what;
    QString dataName, folder, file, message;
    TqvAdminField field;
  } cases[] = {
      {"no set", QStringLiteral("qv_000000000000"), folder, QStringLiteral("B"), NoSet, TqvAdminField::None},
      {"blank folder", name, QStringLiteral("  "), QStringLiteral("B"), NoFolder, TqvAdminField::Folder},
      {"blank file", name, folder, QStringLiteral(" "), NoFileName, TqvAdminField::FileName},
      {"missing folder", name, root.filePath(QStringLiteral("gone")), QStringLiteral("B"), FolderMissing,
       TqvAdminField::Folder},
  };
  for (const Case& c : cases) {
    // The field tells the window where to put the cursor. An unknown set has no input field of its
    // own and answers None.
    const TqvAdminResult r = backup->backupAccountSet(c.dataName, c.folder, c.file);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
  }
}

TEST_F(Backups, AutomaticBackupWritesThePatternAndItsTime) {
  const QString name = createSet(QStringLiteral("自动公司"));
  const QString autoFolder = store.serverByDataName(name)->AutobackDir.toString();
  // The folder was taken from the new registration and exists already: creating the set has made
  // it, so the first automatic run finds it.
  ASSERT_TRUE(QFileInfo(autoFolder).isDir());
  const QDateTime late(QDate(2025, 3, 2), QTime(2, 10));
  const TqvAutoBackRun run = backup->runAutoBack(name, late);
  ASSERT_TRUE(run.done);
  // The run was ten minutes late, at 02:10. The next one is due at the set time of the following
  // day and not 24 hours after the run, so delays do not add up.
  EXPECT_EQ(run.nextDue, QDateTime(QDate(2025, 3, 3), QTime(2, 0)));
  const QString file = QDir(autoFolder).filePath(QStringLiteral("B自动公司_202503020210.qdb"));
  EXPECT_TRUE(qvDumpIsComplete(file));
  EXPECT_EQ(store.serverByDataName(name)->AutoBackDateTime, late);
  // Automatic and manual backups have separate stamps; a run of the service leaves the manual one
  // unset.
  EXPECT_FALSE(store.serverByDataName(name)->BackTime.isValid());

  // The folder is gone: nothing is written, the run is not done.
  ASSERT_TRUE(QDir(autoFolder).removeRecursively());
  const QDateTime later(QDate(2025, 3, 3), QTime(2, 2));
  EXPECT_FALSE(backup->runAutoBack(name, later).done);
  // The stamp of the earlier run stays, so the failed one does not pass for a backup.
  EXPECT_EQ(store.serverByDataName(name)->AutoBackDateTime, late);
  // A deleted set is not done either.
  EXPECT_FALSE(backup->runAutoBack(QStringLiteral("qv_000000000000"), later).done);
}

TEST_F(Backups, AutomaticBackupSettings) {
  const QString name = newName();
  ASSERT_TRUE(store.insertServer(admin->registrationRow(name, QStringLiteral("公司"), QString(), QStringLiteral("x"))));
  EXPECT_EQ(backup->saveAutoBackup(name, QStringLiteral(" "), 3, QTime(4, 30)).message, NoFolder);
  EXPECT_EQ(backup->saveAutoBackup(name, root.filePath(QStringLiteral("gone")), 3, QTime(4, 30)).message, FolderMissing);
  // The folder is given with blanks around it and has to be stored without them, as the comparison
  // with `folder` below shows.
  ASSERT_TRUE(backup->saveAutoBackup(name, QStringLiteral(" ") + folder + QStringLiteral(" "), 3, QTime(4, 30)).ok);
  auto row = store.serverByDataName(name);
  EXPECT_TRUE(row->IsAutoBak);
  EXPECT_EQ(row->AutoBackDay.toInt(), 3);
  EXPECT_EQ(row->AutoBackTime.toString(), QStringLiteral("4:30:00"));
  EXPECT_EQ(row->AutobackDir.toString(), folder);
  ASSERT_TRUE(backup->stopAutoBackup(name).ok);
  row = store.serverByDataName(name);
  EXPECT_FALSE(row->IsAutoBak);
  // Day, time and folder become null rather than keeping their former values, so nothing of the
  // old schedule is left in the row.
  EXPECT_TRUE(row->AutoBackDay.isNull());
  EXPECT_TRUE(row->AutoBackTime.isNull());
  EXPECT_TRUE(row->AutobackDir.isNull());
  bool ok = false;
  // `ok` tells an empty list from a query that failed, which would give an empty list as well.
  EXPECT_TRUE(store.autoBackupServers(&ok).isEmpty());
  EXPECT_TRUE(ok);
}

TEST_F(Backups, ServiceRunsDueSetsAtItsTicks) {
  // The service shares the test's clock and its ticks are called by hand, so nothing here waits
  // for the real timer.
  TqvAutoBackService service(*backup, [this] { return now; });
  service.reload();
  EXPECT_FALSE(service.isActive()) << "no set has automatic backup on";

  const QString name = createSet(QStringLiteral("定时公司"));
  const QString autoFolder = store.serverByDataName(name)->AutobackDir.toString();
  service.reload();
  EXPECT_TRUE(service.isActive());
  ASSERT_EQ(service.schedule().entries().size(), 1);

  // Never backed up: due at once, made at the first tick.
  now = now.addSecs(120);
  service.tick();
  EXPECT_TRUE(service.isActive());
  EXPECT_EQ(store.serverByDataName(name)->AutoBackDateTime, now);
  EXPECT_TRUE(qvDumpIsComplete(QDir(autoFolder).filePath(qvBackupFileName(QStringLiteral("定时公司"), now))));
  // The backup made at 09:07 today counts for today, so the next is due on 2025-03-03 at 02:00.
  EXPECT_EQ(service.schedule().entries().first().due, QDateTime(now.date().addDays(1), QTime(2, 0)));

  // Switched off: the schedule empties and the timer stays stopped.
  ASSERT_TRUE(backup->stopAutoBackup(name).ok);
  service.reload();
  EXPECT_FALSE(service.isActive());
}

TEST_F(Backups, ChangesToTheScheduleNeverPutTheNextTickOff) {
  TqvAutoBackService service(*backup, [this] { return now; });
  const QString name = createSet(QStringLiteral("节拍公司"));
  service.reload();
  ASSERT_TRUE(service.isActive());
  // The timer runs in real time and knows nothing of `now`, so this test has to sleep for real.
  const int first = service.remainingTime();
  // Sets created, restored or changed a moment later: the tick stays where it was.
  QThread::msleep(300);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(backup->saveAutoBackup(name, folder, 1 + i, QTime(3, 0)).ok);
    service.reload();
  }
  EXPECT_TRUE(service.isActive());
  // At least 290 of the 300 milliseconds slept must be gone from the remaining time. Had a reload
  // started the timer anew, nearly the whole interval would be left, and frequent changes could
  // put the backup off again and again.
  EXPECT_LE(service.remainingTime(), first - 290);
  // Switched off and on again: the timer starts anew.
  ASSERT_TRUE(backup->stopAutoBackup(name).ok);
  service.reload();
  EXPECT_FALSE(service.isActive());
  ASSERT_TRUE(backup->saveAutoBackup(name, folder, 1, QTime(3, 0)).ok);
  service.reload();
  // After a stop the timer does begin with a full interval; 250 milliseconds are allowed for the
  // statements in between.
  EXPECT_GT(service.remainingTime(), service.interval() - 250);
}

TEST_F(Backups, ScheduleChangesDuringAnAutomaticRunWaitForTheTickToEnd) {
  // A dump tool that takes a moment, so that the settings can change while it runs.
  QTemporaryDir tools;
  // The script connects to nothing and writes what a complete dump needs, a statement and the
  // completion line. Sleeping for a second keeps the run going long enough for the timer below to
  // fire inside it.
  const TqvAdminContext slowCtx = withDumpTool(tools, QByteArrayLiteral("#!/bin/sh\nsleep 1\necho 'CREATE TABLE t (a int);'\n"
                                                                         "echo '-- Dump completed on 2025-03-02  9:07:30'\n"));
  TqvAccountSetAdmin slowAdmin(slowCtx, store);
  TqvBackup slowBackup(slowAdmin);

  const QString a = newName(), b = newName(), c = newName();
  for (const auto& [name, cn] : {std::pair{a, QStringLiteral("甲")}, {b, QStringLiteral("乙")}, {c, QStringLiteral("丙")}}) {
    // Rows without databases are enough for the planted tool. The third set gets its settings too
    // and is switched off after the loop, so the schedule starts with two entries.
    ASSERT_TRUE(store.insertServer(slowAdmin.registrationRow(name, cn, QString(), QStringLiteral("x"))));
    ASSERT_TRUE(slowBackup.saveAutoBackup(name, folder, 1, QTime(2, 0)).ok);
  }
  ASSERT_TRUE(slowBackup.stopAutoBackup(c).ok);

  TqvAutoBackService service(slowBackup, [this] { return now; });
  service.reload();
  ASSERT_EQ(service.schedule().entries().size(), 2);
  now = now.addSecs(120);

  struct Case {
    const char* what;
    bool stopMeanwhile;
  } cases[] = {{"reload while the first set is dumped", false}, {"stop while the first set is dumped", true}};
  for (const Case& k : cases) {
    // While the first set's dump runs, its automatic backup is switched off and a third set's on,
    // and the main window asks for the schedule again (or stops it).
    QTimer::singleShot(300, [&] {
      ASSERT_TRUE(slowBackup.stopAutoBackup(a).ok);
      ASSERT_TRUE(slowBackup.saveAutoBackup(c, folder, 1, QTime(2, 0)).ok);
      // Arrives while tick() is still at work on its list, because waiting for the dump lets
      // events through. The service has to put the new schedule off until the tick has ended, or
      // the list would change under the loop.
      service.reload();
      if (k.stopMeanwhile) service.stop();
    });
    // Returns when the due sets are done; the timer above fires within this call, 300 milliseconds
    // into the first dump.
    service.tick();
    // Both sets that were due when the tick began are backed up at this tick.
    EXPECT_EQ(store.serverByDataName(a)->AutoBackDateTime, now) << k.what;
    EXPECT_EQ(store.serverByDataName(b)->AutoBackDateTime, now) << k.what;
    EXPECT_TRUE(qvDumpIsComplete(QDir(folder).filePath(qvBackupFileName(QStringLiteral("乙"), now)))) << k.what;
    if (k.stopMeanwhile) {
      // The stop came after the reload and wins: a reload kept for the end of the tick must not
      // start the timer again.
      EXPECT_FALSE(service.isActive()) << k.what;
    } else {
      // Then the schedule follows the new settings: 乙 tomorrow at 02:00, 丙 at once.
      EXPECT_TRUE(service.isActive()) << k.what;
      ASSERT_EQ(service.schedule().entries().size(), 2) << k.what;
      // 乙 was backed up in this tick, so it is due tomorrow. 丙 was switched on meanwhile and has
      // no backup yet, so it is due at once. The checks rely on the order of the entries, which
      // does not follow the due time here.
      EXPECT_EQ(service.schedule().entries().at(0).dataName, b) << k.what;
      EXPECT_EQ(service.schedule().entries().at(0).due, QDateTime(now.date().addDays(1), QTime(2, 0))) << k.what;
      EXPECT_EQ(service.schedule().entries().at(1).dataName, c) << k.what;
      EXPECT_LE(service.schedule().entries().at(1).due, now) << k.what;
    }
    // The same starting point for the next case.
    ASSERT_TRUE(slowBackup.saveAutoBackup(a, folder, 1, QTime(2, 0)).ok);
    ASSERT_TRUE(slowBackup.stopAutoBackup(c).ok);
    // An invalid time clears the stamp, as if the set had never been backed up, which makes both
    // sets due at once in the next round.
    for (const QString& name : {a, b}) ASSERT_TRUE(store.setAutoBackDateTime(name, QDateTime()));
    service.reload();
    // Another two minutes, so that the next round's stamps and file names differ from this round's
    // and cannot pass its checks.
    now = now.addSecs(120);
  }
}

TEST_F(Backups, FailingAutomaticBackupIsRecordedLoggedAndBacksOff) {
  const QString name = createSet(QStringLiteral("失败自动"));
  // Logging is off and its folder gone: the result is written all the same.
  store.dataModule().IsWriteLog = false;
  ASSERT_TRUE(QDir(QDir(store.folder()).filePath(QStringLiteral("log"))).removeRecursively());

  TqvAdminContext wrongPassword = ctx;
  wrongPassword.settings.adminPassword = QStringLiteral("wrong");
  TqvAccountSetAdmin failingAdmin(wrongPassword, store);
  // A second administration on the same store, with the wrong password. The fixture's own keeps
  // the right one and makes the successful run at the end.
  TqvBackup failing(failingAdmin);
  TqvAutoBackService service(failing, [this] { return now; });
  service.reload();

  // An hour of ticks every two minutes on the moved clock.
  const QDateTime start = now;
  // Thirty ticks of 120 seconds are one hour on the moved clock and take no such time in reality.
  for (int i = 0; i < 30; ++i) {
    now = now.addSecs(120);
    service.tick();
  }
  const auto result = store.autoBackResult(name);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->Succeeded);
  // The stored message has to carry the server's own reason, so that the administrator can act on
  // it, but not the password that was tried.
  EXPECT_TRUE(result->Message.contains(QStringLiteral("Access denied"))) << result->Message.toStdString();
  EXPECT_FALSE(result->Message.contains(QStringLiteral("wrong")));
  // 2, 4, 8, 16 … minutes apart: a handful of tries in the hour, not thirty.
  EXPECT_GE(result->Failures, 3);
  // With the waits doubling, the tries fall at about minutes 2, 4, 8, 16 and 32, and the next
  // would come at 64: five in the hour. The bounds leave room for how the ticks meet the due
  // times.
  EXPECT_LE(result->Failures, 6);
  EXPECT_GT(result->RunTime, start);
  // A failing set stays in the schedule with a later time; it is not given up.
  EXPECT_GT(service.schedule().entries().first().due, now);
  int logged = 0;
  for (const QString& line : store.log())
    if (line.startsWith(QStringLiteral("auto backup ") + name + QStringLiteral(" failed: "))) ++logged;
  // Each try that was counted left one line in the log, although logging was switched off and the
  // folder was gone.
  EXPECT_EQ(logged, result->Failures);
  EXPECT_FALSE(store.serverByDataName(name)->AutoBackDateTime.isValid());
  // The folder was removed above, so the service has made it again, readable by its owner alone.
  EXPECT_EQ(qvFileMode(QDir(store.folder()).filePath(QStringLiteral("log"))), 0700);

  // Once the backup works again its success replaces the error and the count starts over.
  now = service.schedule().entries().first().due.addSecs(60);
  ASSERT_TRUE(backup->runAutoBack(name, now).done);
  const auto fixed = store.autoBackResult(name);
  ASSERT_TRUE(fixed.has_value());
  EXPECT_TRUE(fixed->Succeeded);
  EXPECT_EQ(fixed->Failures, 0);
  // After a success the message holds the path of the backup file in place of an error.
  EXPECT_TRUE(QFileInfo(fixed->Message).isFile()) << fixed->Message.toStdString();
}

TEST_F(Backups, CraftedFilesFailOnPrivilegesAndTouchNothingElse) {
  // Another set, and what the database server holds besides: none of it may change.
  const QString victim = createSet(QStringLiteral("邻居公司"));
  const QString victimContent = qvDatabaseContent(victim);
  // What the files aim at on the server (other test programs make and drop their own accounts
  // meanwhile, so only these are compared): the intruder account, the administrator's rights,
  // triggers in the other set.
  auto serverState = [&] {
    TqvMySqlAdmin mysql;
    EXPECT_TRUE(mysql.open(ctx.settings));
    QSqlQuery q(mysql.database());
    QStringList out;
    q.exec(QStringLiteral("select concat(User, '@', Host) from mysql.user where User = 'qv_intruder'"));
    while (q.next()) out << q.value(0).toString();
    q.exec(QStringLiteral("show grants"));
    while (q.next()) out << q.value(0).toString();
    q.prepare(QStringLiteral("select TRIGGER_NAME from information_schema.TRIGGERS where TRIGGER_SCHEMA = ?"));
    q.addBindValue(victim);
    q.exec();
    while (q.next()) out << q.value(0).toString();
    return out.join(QLatin1Char('\n'));
  };
  const QString stateBefore = serverState();
  const QString outfile = root.filePath(QStringLiteral("outfile.txt"));
  const QByteArray v = victim.toUtf8();
  // Stands first in each file, so none of them can be turned away merely for lacking the marker
  // table; what has to stop them is the statement after it.
  const QByteArray marker = "CREATE TABLE zzzz (a int);\n";
  // In the PREPARE case the words are joined at run time, so no reading of the text finds the DROP
  // and only the account's missing rights stop it. In the last case the SQL mode makes the
  // backslash an ordinary character: 'a\' ends at its second quote and the DROP behind it is a
  // statement, while a reader that takes \' as escaped sees one long string.
  const struct {
    const char* what;
    QByteArray sql;
  } cases[] = {
      {"qualified write", marker + "INSERT INTO `" + v + "`.t_Demo VALUES (99, '入侵', 1);\n"},
      {"GRANT", marker + "GRANT ALL PRIVILEGES ON *.* TO 'qv_intruder'@'%' IDENTIFIED BY 'x' WITH GRANT OPTION;\n"},
      {"PREPARE'd DROP", marker + "SET @s = CONCAT('DROP DATA', 'BASE `" + v + "`');\nPREPARE st FROM @s;\nEXECUTE st;\n"},
      {"INTO OUTFILE", marker + "SELECT 'x' INTO OUTFILE '" + outfile.toUtf8() + "';\n"},
      {"LOAD DATA of the settings file",
       marker + "CREATE TABLE leak (l text);\nLOAD DATA INFILE '" + ctx.settings.path.toUtf8() + "' INTO TABLE leak;\n"},
      {"LOAD DATA LOCAL of the settings file",
       marker + "CREATE TABLE leak (l text);\nLOAD DATA LOCAL INFILE '" + ctx.settings.path.toUtf8() + "' INTO TABLE leak;\n"},
      {"definer trigger",
       marker + "CREATE TABLE t (a int);\nDELIMITER ;;\nCREATE DEFINER=`root`@`localhost` TRIGGER tr AFTER INSERT ON t "
                "FOR EACH ROW INSERT INTO `" + v + "`.t_Demo VALUES (98, '入侵', 1);;\nDELIMITER ;\nINSERT INTO t VALUES (1);\n"},
      {"escaped DROP", marker + "SET sql_mode = 'NO_BACKSLASH_ESCAPES';\nSELECT 'a\\'; DROP DATABASE `" + v + "`; -- ';\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = root.filePath(QStringLiteral("crafted.qdb"));
    writeFile(file, c.sql);
    const QString name = newName();
    const TqvAdminResult r = backup->restoreAccountSet(file, name, QStringLiteral("外来公司"), QString());
    EXPECT_FALSE(r.ok) << r.detail.toStdString();
    // Some of these are refused when the file is scanned, others fail while it is loaded. The test
    // accepts either, as what counts is that nothing outside the new set has changed.
    EXPECT_TRUE(r.message == RestoreFailed || r.message == ForeignStatements || r.message == DisguisingStatements)
        << r.message.toStdString();
    // No half-made set, nothing registered, everything else as it was.
    EXPECT_FALSE(databaseExists(name));
    EXPECT_FALSE(accountExists(name));
    EXPECT_FALSE(store.serverByDataName(name).has_value());
    EXPECT_EQ(qvDatabaseContent(victim), victimContent);
    EXPECT_EQ(serverState(), stateBefore);
    // The server would write this file itself, so its absence shows that the loading account lacks
    // the FILE right or never got that far.
    EXPECT_FALSE(QFileInfo::exists(outfile));
  }
}

TEST_F(Backups, HonestBackupWithTriggersAndViewsRestoresAsTheSetsOwn) {
  const QString name = createSet(QStringLiteral("触发公司"));
  // Made by the administrator: the dump names it as their definer.
  asAdmin(name, {QStringLiteral("create table t_Log (FID int, FAmount decimal(18,6))"),
                 QStringLiteral("create trigger tr_Demo after insert on t_Demo for each row "
                                "insert into t_Log values (NEW.FID, NEW.FAmount)"),
                 QStringLiteral("create view v_Big as select FID from t_Demo where FAmount > 100")});
  QString target;
  ASSERT_TRUE(backup->backupAccountSet(name, folder, QStringLiteral("触发"), &target).ok);
  // Secures the premise: the dump does name a definer, the administrator. An ordinary account may
  // not create objects for another definer, so the restore has to replace it.
  EXPECT_TRUE(readFile(target).contains("DEFINER="));

  const QString restored = newName();
  const TqvAdminResult r = backup->restoreAccountSet(target, restored, QStringLiteral("触发恢复"), QString());
  ASSERT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
  const auto row = store.serverByDataName(restored);
  ASSERT_TRUE(row.has_value());
  TqvMySqlAdmin own;
  ASSERT_TRUE(own.open(ctx.settings.host, row->Port, row->UserName, row->Password, restored, 5));
  // Inserted by the set's own account, this fires the restored trigger, which needs its definer to
  // exist and to have rights on t_Log.
  ASSERT_TRUE(own.exec(QStringLiteral("insert into t_Demo values (7, '新', 500)")));
  QSqlQuery q(own.database());
  ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from t_Log where FID = 7")) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  ASSERT_TRUE(q.exec(QStringLiteral("select group_concat(FID order by FID) from v_Big")) && q.next());
  // The view lists the rows above 100: number 1 from the template and the new number 7 with 500.
  // The group_concat is ordered so that the text does not depend on how the rows are read.
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("1,7"));
  ASSERT_TRUE(q.exec(QStringLiteral("call p_DemoTotal(@t)")));
  // Every trigger, view and routine belongs to the set's own account.
  ASSERT_TRUE(q.exec(QStringLiteral(
      "select DEFINER from information_schema.TRIGGERS where TRIGGER_SCHEMA = database() union all "
      "select DEFINER from information_schema.VIEWS where TABLE_SCHEMA = database() union all "
      "select DEFINER from information_schema.ROUTINES where ROUTINE_SCHEMA = database()")));
  int objects = 0;
  while (q.next()) {
    ++objects;
    EXPECT_TRUE(q.value(0).toString().startsWith(restored + QLatin1Char('@'))) << q.value(0).toString().toStdString();
  }
  // One trigger and one view made above and the procedure of the template; without this count an
  // empty result would pass the loop.
  EXPECT_EQ(objects, 3);
}

// A function, a procedure and a trigger made under a SQL mode that changes quoting: the dump tool
// writes the mode, its DROP … IF EXISTS and the CREATE; the backup restores with them as they were.
TEST_F(Backups, RoutinesMadeUnderAnotherQuotingComeBack) {
  // The two modes write the same value differently. Under NO_BACKSLASH_ESCAPES 'C\' is a letter
  // and one backslash; under ANSI_QUOTES the backslash is doubled to give the same C\, and names
  // may stand in double quotes. The C++ literals double each backslash once more.
  const struct {
    const char* mode;
    QStringList statements;
  } cases[] = {
      {"NO_BACKSLASH_ESCAPES",
       {QStringLiteral("create function f_Dir() returns varchar(40) deterministic return 'C\\'"),
        QStringLiteral("create procedure p_Dir(out p varchar(40)) set p = concat('D\\', f_Dir())"),
        QStringLiteral("create trigger tr_Log after insert on t_Demo for each row "
                       "insert into t_Log values (NEW.FID, 'E\\')")}},
      {"ANSI_QUOTES",
       {QStringLiteral("create function \"f_Dir\"() returns varchar(40) deterministic return 'C\\\\'"),
        QStringLiteral("create procedure \"p_Dir\"(out p varchar(40)) set p = concat('D\\\\', \"f_Dir\"())"),
        QStringLiteral("create trigger \"tr_Log\" after insert on \"t_Demo\" for each row "
                       "insert into \"t_Log\" values (NEW.\"FID\", 'E\\\\')")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const QString name = createSet(QStringLiteral("模式公司") + QLatin1String(c.mode));
    // t_Log is made before the mode is set; the function, the procedure and the trigger after it,
    // on the same connection, so they are stored with that mode.
    QStringList statements{QStringLiteral("create table t_Log (FID int, FNote varchar(40))"),
                           QStringLiteral("set sql_mode = '%1'").arg(QLatin1String(c.mode))};
    statements << c.statements << QStringLiteral("insert into t_Demo values (9, '模式', 1)");
    asAdmin(name, statements);
    const QString original = qvDatabaseContent(name);
    // Row 9 was inserted last and fired the trigger, which wrote 9 and E\. If this is missing, the
    // trigger was made with another text and the rest would compare the wrong thing.
    ASSERT_TRUE(original.contains(QStringLiteral("9|E\\"))) << original.toStdString();

    QString target;
    const TqvAdminResult done = backup->backupAccountSet(name, folder, QString::fromLatin1(c.mode), &target);
    ASSERT_TRUE(done.ok) << done.detail.toStdString();
    EXPECT_EQ(done.message, BackupSucceeded);
    // Secures the premise that the dump holds a DROP. The scan, which refuses the dropping of
    // databases, must let this one pass.
    EXPECT_TRUE(readFile(target).contains("DROP FUNCTION IF EXISTS"));
    EXPECT_TRUE(qvScanDumpFile(target).safe);
    const QString restored = newName();
    const TqvAdminResult back = backup->restoreAccountSet(target, restored, QStringLiteral("模式恢复") + QLatin1String(c.mode), QString());
    ASSERT_TRUE(back.ok) << back.message.toStdString() << back.detail.toStdString();
    EXPECT_EQ(back.message, RestoreSucceeded);
    EXPECT_EQ(qvDatabaseContent(restored), original);

    // Each is there, made in its mode, and works as the set's own account uses it.
    const auto row = store.serverByDataName(restored);
    ASSERT_TRUE(row.has_value());
    TqvMySqlAdmin own;
    ASSERT_TRUE(own.open(ctx.settings.host, row->Port, row->UserName, row->Password, restored, 5));
    QSqlQuery q(own.database());
    // The server keeps with each routine and trigger the mode it was made under. A restore that
    // loses it would leave objects that read their own text differently.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "select ROUTINE_NAME, SQL_MODE from information_schema.ROUTINES where ROUTINE_SCHEMA = database() "
        "union all select TRIGGER_NAME, SQL_MODE from information_schema.TRIGGERS where TRIGGER_SCHEMA = database() "
        "order by 1")));
    QStringList made;
    while (q.next())
      if (q.value(1).toString().contains(QLatin1String(c.mode))) made << q.value(0).toString();
    // `order by 1` sorts the names, so the list can be compared as it stands. An object restored
    // under another mode would be missing from it.
    EXPECT_EQ(made, QStringList({QStringLiteral("f_Dir"), QStringLiteral("p_Dir"), QStringLiteral("tr_Log")}));
    ASSERT_TRUE(q.exec(QStringLiteral("call p_Dir(@p)")));
    ASSERT_TRUE(q.exec(QStringLiteral("select @p")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("D\\C\\"));
    // This connection has the server's usual mode; the trigger still has to write E\, because it
    // runs under the mode stored with it.
    ASSERT_TRUE(own.exec(QStringLiteral("insert into t_Demo values (10, '新', 2)")));
    ASSERT_TRUE(q.exec(QStringLiteral("select FNote from t_Log where FID = 10")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("E\\"));
  }
}

TEST_F(Backups, BackupFilesArePrivateFromTheirFirstByte) {
  const QString name = createSet(QStringLiteral("私有公司"));
  // A dump tool that reports the mode of the file it writes into (the ".part" file).
  QTemporaryDir tools;
  const TqvAdminContext reporting =
      withDumpTool(tools, QByteArrayLiteral("#!/bin/sh\necho \"-- mode $(stat -L -c %a /proc/self/fd/1)\"\n"
                                            "echo '-- Dump completed on 2025-03-02  9:07:30'\n"));
  TqvAccountSetAdmin reportingAdmin(reporting, store);
  TqvBackup reportingBackup(reportingAdmin);

  // An older, world-readable backup of the same name is replaced whole by the new file.
  const QString target = qvBackupTargetPath(folder, QStringLiteral("私有"));
  writeFile(target, QByteArrayLiteral("older backup"));
  // Readable for group and others at first. That the file ends with 0600 shows that a new file
  // took its place, since writing into the old one would have kept its permissions.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
  ASSERT_TRUE(reportingBackup.backupAccountSet(name, folder, QStringLiteral("私有")).ok);
  EXPECT_TRUE(readFile(target).startsWith("-- mode 600\n")) << readFile(target).toStdString();
  EXPECT_EQ(qvFileMode(target), 0600);
  EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));

  // The real tool: the file and the default backup folder the server made are its own alone.
  QString real;
  ASSERT_TRUE(backup->backupAccountSet(name, folder, QStringLiteral("真实"), &real).ok);
  // The same check with the real dump tool, on a name that was not there before.
  EXPECT_EQ(qvFileMode(real), 0600);
  const QString autoFolder = store.serverByDataName(name)->AutobackDir.toString();
  EXPECT_EQ(qvFileMode(autoFolder), 0700);
  // The automatic run goes through the same writing of files, so its result has to be private too.
  ASSERT_TRUE(backup->runAutoBack(name, now).done);
  EXPECT_EQ(qvFileMode(QDir(autoFolder).filePath(qvBackupFileName(QStringLiteral("私有公司"), now))), 0600);
}

TEST_F(Backups, BackupDuringWritesRestoresNoLineWithoutItsHeader) {
  // Headers and lines are in separate tables that are dumped one after the other. Without one
  // consistent view of both, lines saved in between would come into the file without their header.
  const QString name = createSet(QStringLiteral("并发公司"));
  // Enough old lines that the dump of t_Line takes a while after t_Head's.
  asAdmin(name, {QStringLiteral("create table t_Head (FID int primary key) engine=InnoDB"),
                 QStringLiteral("create table t_Line (FID int auto_increment primary key, FHeadID int not null, "
                                "FText varchar(100)) engine=InnoDB"),
                 QStringLiteral("insert into t_Head values (0)"),
                 QStringLiteral("insert into t_Line (FHeadID, FText) select 0, repeat('x', 80) from seq_1_to_60000")});
  // Another connection saves documents meanwhile: a header and its 14 lines in one transaction.
  std::atomic<bool> stop{false};
  std::atomic<int> saved{0};
  std::thread writer([&] {
    // A connection of its own made inside the thread, because a Qt database connection may be used
    // only by the thread that made it.
    TqvMySqlAdmin w;
    if (!w.open(ctx.settings, name)) return;
    for (int head = 1; !stop; ++head) {
      // Once a statement fails, the rest of the document is skipped and it is neither committed
      // nor counted; the next start transaction follows in the next round.
      bool ok = w.exec(QStringLiteral("start transaction")) && w.exec(QStringLiteral("insert into t_Head values (?)"), {head});
      for (int i = 0; ok && i < 14; ++i)
        ok = w.exec(QStringLiteral("insert into t_Line (FHeadID, FText) values (?, 'line')"), {head});
      if (ok && w.exec(QStringLiteral("commit"))) ++saved;
    }
  });
  while (saved < 5) QThread::msleep(5);
  // Begins once five documents are saved, so the writer is known to be at work when the dump
  // starts.
  const TqvAutoBackRun run = backup->runAutoBack(name, now);
  const int savedDuringBackup = saved;
  stop = true;
  // Joined before the first ASSERT below: leaving the test with a running std::thread would end
  // the whole program.
  writer.join();
  ASSERT_TRUE(run.done);
  EXPECT_GT(saved, savedDuringBackup - 1);

  const QString restored = newName();
  const QString file = QDir(store.serverByDataName(name)->AutobackDir.toString())
                           .filePath(qvBackupFileName(QStringLiteral("并发公司"), now));
  const TqvAdminResult r = backup->restoreAccountSet(file, restored, QStringLiteral("并发恢复"), QString());
  ASSERT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
  TqvMySqlAdmin mysql;
  ASSERT_TRUE(mysql.open(ctx.settings, restored));
  QSqlQuery q(mysql.database());
  // The left join keeps lines without a matching header and gives them a null h.FID, so the count
  // is the number of orphans.
  ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from t_Line l left join t_Head h on h.FID = l.FHeadID "
                                    "where h.FID is null")) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 0) << "lines without their header";
  // Each document was committed with 14 lines, so another count means that the dump saw part of a
  // transaction. Header 0 is left out, as it carries the 60000 old lines.
  ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from (select FHeadID from t_Line where FHeadID > 0 "
                                    "group by FHeadID having count(*) <> 14) x")) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 0) << "documents with part of their lines";
}

namespace {
QStringList preparedXaNow(const TqvAdminSettings& settings) {
  TqvMySqlAdmin mysql;
  EXPECT_TRUE(mysql.open(settings)) << mysql.lastError().toStdString();
  // `ok` keeps a failed query apart from a server without branches; the list alone would be empty
  // in both cases. The list covers the whole server, not one database.
  bool ok = false;
  QString why;
  const QStringList xids = qvPreparedXa(mysql, &ok, &why);
  EXPECT_TRUE(ok) << why.toStdString();
  return xids;
}

// The identifier qvPreparedXa lists for XA START '<gtrid>'[, '<bqual>'[, format]].
QString xidOf(const QByteArray& gtrid, const QByteArray& bqual = {}, int format = 1) {
  // Both parts are written as upper-case hexadecimal, so blanks, commas and quotes in a name
  // cannot break the identifier: "hold me" gives X'686F6C64206D65',X'',1.
  return QStringLiteral("X'%1',X'%2',%3")
      .arg(QString::fromLatin1(gtrid.toHex().toUpper()), QString::fromLatin1(bqual.toHex().toUpper()))
      .arg(format);
}
}  // namespace

// A client tool that drains what the dump stream passes on and runs other statements instead: what
// a file may hold that the stream does not see. What the restore does after the load must catch it.
class HiddenStatements : public Backups {
protected:
  void SetUp() override {
    Backups::SetUp();
    hidden = tools.filePath(QStringLiteral("hidden.sql"));
    const QString client = tools.filePath(QStringLiteral("qvmysql"));
    // `cat` first takes in all that the restore feeds, so the feeding ends normally. Then the real
    // client runs with the arguments it was given, account and database included, but with the
    // hidden file as its input.
    writeFile(client, "#!/bin/sh\ncat >/dev/null\nexec mariadb \"$@\" < '" + hidden.toUtf8() + "'\n");
    QFile::setPermissions(client, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ctx.clientProgram = client;
    // Called a second time: the administration made in Backups::SetUp() was built from ctx before
    // clientProgram was set.
    startAdmin();
    file = root.filePath(QStringLiteral("plain.qdb"));
    // This is the file the scan gets to see, complete and harmless, so a refusal in these tests
    // has to come from what is checked after the load.
    writeFile(file, "CREATE TABLE zzzz (a int);\n");
  }
  TqvAdminResult restoreRunning(const QByteArray& statements, const QString& name) {
    writeFile(hidden, statements);
    return backup->restoreAccountSet(file, name, QStringLiteral("隐藏公司"), QString());
  }
  QTemporaryDir tools;
  QString hidden, file;
};

TEST_F(HiddenStatements, ARestoredFileKeepsNoPreparedXaTransaction) {
  // InnoDB is named because a branch has to hold locks on the table, which takes an engine with
  // transactions.
  const QByteArray marker = "CREATE TABLE zzzz (a int) ENGINE=InnoDB;\n";
  // The XA statements stand inside strings, with their quotes doubled, and become statements only
  // when the server runs them.
  const QByteArray holdMe = "EXECUTE IMMEDIATE 'XA START ''hold me''';\nINSERT INTO zzzz VALUES (1);\n"
                            "EXECUTE IMMEDIATE 'XA END ''hold me''';\nEXECUTE IMMEDIATE 'XA PREPARE ''hold me''';\n";
  // The expected identifier is built on its own from the raw name. For the binary one, the length
  // 4 is given because a zero byte would otherwise end the text; 00, FF, the quote 27 and the
  // backslash 5C match X'00FF275C'.
  const struct {
    const char* what;
    QString xid;
    QByteArray sql;
    QString message;
  } cases[] = {
      // A dynamic branch whose name is printable: XA RECOVER FORMAT='SQL' would list it as it is.
      {"dynamic, and a good end", xidOf("hold me"), marker + holdMe, ForbiddenStatements},
      // Prepared, then the file fails: the set goes without waiting for the branch's locks.
      {"prepared, then an error", xidOf("a,b", "c d", 7),
       marker + "XA START 'a,b','c d',7; INSERT INTO zzzz VALUES (1); XA END 'a,b','c d',7; XA PREPARE 'a,b','c d',7;\n"
                "INSERT INTO missing VALUES (1);\n",
       RestoreFailed},
      {"binary name", xidOf(QByteArray("\x00\xff'\\", 4), "", 0),
       marker + "XA START X'00FF275C','',0; INSERT INTO zzzz VALUES (1); XA END X'00FF275C','',0;\n"
                "XA PREPARE X'00FF275C','',0;\n",
       ForbiddenStatements},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = newName();
    QElapsedTimer clock;
    clock.start();
    const TqvAdminResult r = restoreRunning(c.sql, name);
    // The drop of the database would wait for the locks of a branch that is still prepared, so the
    // branch has to be rolled back first; 20 seconds is far below such a wait.
    EXPECT_LT(clock.elapsed(), 20000) << "waited for the branch's locks";
    EXPECT_FALSE(r.ok) << r.detail.toStdString();
    EXPECT_EQ(r.message, c.message) << r.detail.toStdString();
    // A prepared branch outlives the connection that made it, so the end of the client does not
    // remove it and the restore has to.
    EXPECT_FALSE(preparedXaNow(ctx.settings).contains(c.xid));
    EXPECT_FALSE(databaseExists(name));
    EXPECT_FALSE(accountExists(name));
    EXPECT_FALSE(store.serverByDataName(name).has_value());
  }
  // What was rolled back is written to the log with its identifier, which is the one trace left
  // for the administrator.
  EXPECT_TRUE(store.log().join('\n').contains(QStringLiteral("prepared XA rolled back: ") + xidOf("hold me")));
}

TEST_F(HiddenStatements, ARestoredFileCannotKeepAPasswordItSetItself) {
  // The set is restored with a fresh password; the file's own one logs in nowhere.
  const QString name = newName();
  // The load runs under the set's own account, which may change its own password. The restore
  // succeeds, but the password has to be set anew afterwards.
  const TqvAdminResult r = restoreRunning("CREATE TABLE zzzz (a int);\nSET PASSWORD = PASSWORD('Known-1');\n", name);
  ASSERT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
  const auto row = store.serverByDataName(name);
  ASSERT_TRUE(row.has_value());
  EXPECT_NE(row->Password, QStringLiteral("Known-1"));
  TqvMySqlAdmin own;
  // Checked together with the refusal below: the registered password must work, and the file's
  // must not, or the account would merely be locked for both.
  EXPECT_TRUE(own.open(ctx.settings.host, row->Port, row->UserName, row->Password, name, 5)) << own.lastError().toStdString();
  TqvMySqlAdmin author;
  EXPECT_FALSE(author.open(ctx.settings.host, row->Port, row->UserName, QStringLiteral("Known-1"), name, 5));
}

TEST_F(Backups, ARestoredFileCannotSetItsOwnPassword) {
  const QString plain = root.filePath(QStringLiteral("password.qdb"));
  // The same statement as in the test before, this time in plain sight in the file. Here the scan
  // finds it, so the file is refused as input, with its field, and not repaired afterwards.
  writeFile(plain, "CREATE TABLE zzzz (a int);\nSET PASSWORD = PASSWORD('Known-1');\n");
  const QString refusedName = newName();
  const TqvAdminResult refused = backup->restoreAccountSet(plain, refusedName, QStringLiteral("改密公司"), QString());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, ForbiddenStatements);
  EXPECT_EQ(refused.field, TqvAdminField::BackupFile);
  EXPECT_FALSE(databaseExists(refusedName));
  EXPECT_FALSE(accountExists(refusedName));
}

class SetBranches : public Backups {
protected:
  // A branch a failed test leaves would hold up the deletes of the tests after it.
  void TearDown() override {
    // Rolls back just the identifiers this test has noted, as the list covers the whole server and
    // may hold branches of others. The databases are dropped after that, in Backups::TearDown().
    TqvMySqlAdmin mysql;
    if (mysql.open(ctx.settings))
      for (const QString& xid : preparedXaNow(ctx.settings))
        if (branches.contains(xid)) mysql.exec(QStringLiteral("XA ROLLBACK ") + xid);
    Backups::TearDown();
  }
  // A set's own account, as its registration holds it.
  TqvMySqlAccount setAccount(const QString& dataName) {
    const auto row = store.serverByDataName(dataName);
    EXPECT_TRUE(row.has_value());
    // A missing row is reported above and gives an empty account, so the helper does not read from
    // an empty optional.
    return row ? TqvMySqlAccount{ctx.settings.host, row->Port, row->UserName, row->Password} : TqvMySqlAccount{};
  }
  // Another program on the same server: a database of its own, not a set, with the table t_Other
  // (rows 1 to 4), and an account with rights on it alone.
  TqvMySqlAccount otherProgram() {
    // Taken from newName(), so the database and the account of the same name are dropped at the
    // end like those of a set. Four rows let several branches each change a row of their own, as a
    // prepared branch keeps its rows locked.
    const QString name = newName();
    const TqvMySqlAccount account{ctx.settings.host, ctx.settings.port, name, QStringLiteral("Other-4pw")};
    TqvMySqlAdmin mysql;
    EXPECT_TRUE(mysql.open(ctx.settings));
    for (const QString& sql :
         {QStringLiteral("CREATE DATABASE `%1`").arg(name),
          QStringLiteral("CREATE TABLE `%1`.t_Other (FID int PRIMARY KEY, FName varchar(20)) ENGINE=InnoDB").arg(name),
          QStringLiteral("INSERT INTO `%1`.t_Other VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')").arg(name),
          QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(name, account.password),
          QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%1'@'%'").arg(name)})
      EXPECT_TRUE(mysql.exec(sql)) << sql.toStdString() << mysql.lastError().toStdString();
    return account;
  }
  // XA START `xa`, `statements`, XA END and XA PREPARE as `account` in `database`; the connection
  // then ends, unless it is `keep`. The branch is noted for the clean-up.
  void prepareBranch(const TqvMySqlAccount& account, const QString& database, const QString& xa,
                     const QStringList& statements, TqvMySqlAdmin* keep = nullptr) {
    // The identifiers are found by comparing the server's list before and after, in the form in
    // which it is listed, instead of being worked out from the text in `xa`.
    const QStringList before = preparedXaNow(ctx.settings);
    {
      // `own` closes at the end of this block, before the list is read again, so what is listed is
      // a branch that has outlived its connection.
      TqvMySqlAdmin own;
      TqvMySqlAdmin& c = keep ? *keep : own;
      ASSERT_TRUE(c.open(account.host, account.port, account.user, account.password, database, 5))
          << c.lastError().toStdString();
      // The statements from XA START to XA PREPARE have to run on one connection, as the branch
      // belongs to it until it is prepared.
      for (const QString& sql : QStringList{QStringLiteral("XA START ") + xa} + statements +
                                    QStringList{QStringLiteral("XA END ") + xa, QStringLiteral("XA PREPARE ") + xa})
        ASSERT_TRUE(c.exec(sql)) << sql.toStdString() << c.lastError().toStdString();
    }
    for (const QString& xid : preparedXaNow(ctx.settings))
      if (!before.contains(xid)) branches << xid;
  }
  // A branch of the set's own account that changed row `row` of its table t_Demo.
  void prepareBranch(const QString& dataName, const QString& xa, int row) {
    prepareBranch(setAccount(dataName), dataName, xa,
                  {QStringLiteral("UPDATE t_Demo SET FName = 'xa' WHERE FID = %1").arg(row)});
  }
  void rollBack(const QString& xid) {
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(ctx.settings));
    EXPECT_TRUE(mysql.exec(QStringLiteral("XA ROLLBACK ") + xid)) << mysql.lastError().toStdString();
  }
  // Another's branch, which must still be there, commits; its change to row `row` of `table` is then in place.
  void expectKeptAndCommit(const QString& xid, const QString& database, const QString& table, int row) {
    SCOPED_TRACE(xid.toStdString());
    ASSERT_TRUE(preparedXaNow(ctx.settings).contains(xid));
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(ctx.settings, database));
    // Committed instead of just being listed: only a branch that kept its change can put "xa" into
    // the row, so this also shows that its tables were left alone.
    ASSERT_TRUE(mysql.exec(QStringLiteral("XA COMMIT ") + xid)) << mysql.lastError().toStdString();
    QSqlQuery q(mysql.database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT FName FROM %1 WHERE FID = %2").arg(table).arg(row)) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("xa"));
  }

  // A branch the client tool has another account leave while a load runs.
  struct Meanwhile {
    TqvMySqlAccount account;
    QString database;
    QByteArray xa;         // as XA START takes it
    QByteArray statement;  // what the branch does
  };
  // A client tool that first has each of `meanwhile` leave its branch, then loads the file as the
  // real one does, or runs `hidden` in its place when given.
  void clientMakingBranches(const QList<Meanwhile>& meanwhile, const QString& hidden = {}) {
    // A new number for each call, so scripts and option files of earlier calls stay as they are;
    // the first is qvmysql-1.
    const QString tool = root.filePath(QStringLiteral("qvmysql-%1").arg(++m_tools));
    QByteArray script = "#!/bin/sh\n";
    // With a hidden file the fed dump is not used, but it has to be read away so that the feeding
    // can finish.
    if (!hidden.isEmpty()) script += "cat >/dev/null\n";
    for (const Meanwhile& m : meanwhile) {
      // Account and password go into an option file, and branches.size(), which grows by one in
      // each round, keeps the files of one script apart.
      const QString options = tool + QStringLiteral("-%1.cnf").arg(branches.size());
      writeFile(options, "[client]\nhost=" + m.account.host.toUtf8() + "\nport=" + QByteArray::number(m.account.port) +
                             "\nuser=" + m.account.user.toUtf8() + "\npassword=" + m.account.password.toUtf8() + "\n");
      // When a branch cannot be made the script ends with 9, so the load fails and the test
      // notices instead of passing without the branch it is about.
      script += "mariadb --defaults-file='" + options.toUtf8() + "' '" + m.database.toUtf8() + "' -e \"XA START " +
                m.xa + "; " + m.statement + "; XA END " + m.xa + "; XA PREPARE " + m.xa + "\" || exit 9\n";
      // `xa` comes with its quotes, as XA START takes it; mid() cuts one character off each end,
      // so 'set during 2' is noted as set during 2.
      branches << xidOf(m.xa.mid(1, m.xa.size() - 2));
    }
    script += hidden.isEmpty() ? QByteArray("exec mariadb \"$@\"\n") : "exec mariadb \"$@\" < '" + hidden.toUtf8() + "'\n";
    writeFile(tool, script);
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ctx.clientProgram = tool;
    // Builds the administration anew, as the one before was made with the former client tool.
    startAdmin();
  }
  QStringList branches;  // made by this test

private:
  int m_tools = 0;
};

TEST_F(SetBranches, ACreateOrARestoreLeavesOthersBranchesAlone) {
  const TqvMySqlAccount program = otherProgram();
  const QString otherSet = createSet(QStringLiteral("旁边公司"));
  const QString source = createSet(QStringLiteral("诚实公司"));
  QString honest;
  ASSERT_TRUE(backup->backupAccountSet(source, folder, QStringLiteral("诚实"), &honest).ok);
  // Leaves a branch before the first load, in addition to those made while a load runs; the load
  // must recognise both kinds as not its own.
  prepareBranch(program, program.user, QStringLiteral("'program before'"),
                {QStringLiteral("UPDATE t_Other SET FName = 'xa' WHERE FID = 1")});
  const struct {
    const char* what;
    bool restore;
    int row;
  } cases[] = {{"create", false, 2}, {"restore of an honest backup", true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // While the file loads, another set's account and another program each leave a branch.
    const QByteArray row = QByteArray::number(c.row);
    clientMakingBranches({{setAccount(otherSet), otherSet, "'set during " + row + "'",
                           "UPDATE t_Demo SET FName = 'xa' WHERE FID = " + QByteArray::number(c.row - 1)},
                          {program, program.user, "'program during " + row + "'",
                           "UPDATE t_Other SET FName = 'xa' WHERE FID = " + row}});
    const QString name = newName();
    const QString cnName = QStringLiteral("新公司%1").arg(c.row);
    // Creating from the template and restoring a backup both load a file, and both have to pass
    // the same check for branches.
    const TqvAdminResult r = c.restore ? backup->restoreAccountSet(honest, name, cnName, QString())
                                       : admin->createAccountSet(name, cnName, QString());
    EXPECT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
    EXPECT_TRUE(store.serverByDataName(name).has_value());
  }
  // Looked for in the whole log: neither of the two loads may have rolled back anything, since
  // neither file left a branch.
  EXPECT_FALSE(store.log().join('\n').contains(QStringLiteral("prepared XA rolled back"))) << store.log().join('\n').toStdString();
  expectKeptAndCommit(xidOf("program before"), program.user, QStringLiteral("t_Other"), 1);
  for (const auto& c : cases) {
    const QByteArray row = QByteArray::number(c.row);
    expectKeptAndCommit(xidOf("program during " + row), program.user, QStringLiteral("t_Other"), c.row);
    expectKeptAndCommit(xidOf("set during " + row), otherSet, QStringLiteral("t_Demo"), c.row - 1);
  }
}

TEST_F(SetBranches, ALoadsOwnBranchIsRolledBackAndOthersAreLeft) {
  const TqvMySqlAccount program = otherProgram();
  prepareBranch(program, program.user, QStringLiteral("'program before'"),
                {QStringLiteral("UPDATE t_Other SET FName = 'xa' WHERE FID = 1")});
  const QString hidden = root.filePath(QStringLiteral("hidden.sql"));
  const QString file = root.filePath(QStringLiteral("plain.qdb"));
  writeFile(file, "CREATE TABLE zzzz (a int);\n");
  const struct {
    const char* what;
    QByteArray own;
    bool othersMeanwhile;
  } cases[] = {
      // Besides the file's branch only one from before the load: the file's goes, and the set.
      {"another's branch from before", "hold a", false},
      // Another program's branch made meanwhile cannot be told from the file's: neither is rolled
      // back, and the database, of which a drop could take only part, stays.
      {"another's branch made meanwhile", "hold b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file's own branch writes to the marker table, so it holds a lock in the new database and
    // would keep it from being dropped.
    writeFile(hidden, "CREATE TABLE zzzz (a int) ENGINE=InnoDB;\nXA START '" + c.own +
                          "'; INSERT INTO zzzz VALUES (1); XA END '" + c.own + "'; XA PREPARE '" + c.own + "';\n");
    QList<Meanwhile> meanwhile;
    if (c.othersMeanwhile)
      meanwhile << Meanwhile{program, program.user, "'program during'", "UPDATE t_Other SET FName = 'xa' WHERE FID = 2"};
    clientMakingBranches(meanwhile, hidden);
    // Noted by hand, as the hidden file makes this branch and not prepareBranch(). In the second
    // case it is still there at the end and the clean-up has to roll it back before it can drop
    // the database.
    branches << xidOf(c.own);
    const QString name = newName();
    const TqvAdminResult r = backup->restoreAccountSet(file, name, QString::fromLatin1(c.own), QString());
    EXPECT_FALSE(r.ok);
    // The restore is refused in both cases; they differ only in how much could be taken back.
    EXPECT_EQ(r.message, ForbiddenStatements) << r.detail.toStdString();
    EXPECT_FALSE(store.serverByDataName(name).has_value());
    EXPECT_FALSE(accountExists(name));
    const QString log = store.log().join('\n');
    // Compares two truth values, so each line checks both cases: alone, the file's branch is gone,
    // logged as rolled back, and the database dropped. With another's branch made meanwhile, the
    // opposite holds for each.
    EXPECT_EQ(preparedXaNow(ctx.settings).contains(xidOf(c.own)), c.othersMeanwhile);
    EXPECT_EQ(log.contains(QStringLiteral("prepared XA rolled back: ") + xidOf(c.own)), !c.othersMeanwhile);
    EXPECT_EQ(databaseExists(name), c.othersMeanwhile);
    EXPECT_EQ(log.contains(QStringLiteral("database not dropped: prepared XA branches hold its tables")),
              c.othersMeanwhile);
  }
  expectKeptAndCommit(xidOf("program before"), program.user, QStringLiteral("t_Other"), 1);
  // The second branch was made while a load ran that left one of its own; it still commits its
  // change to row 2.
  expectKeptAndCommit(xidOf("program during"), program.user, QStringLiteral("t_Other"), 2);
}

TEST_F(SetBranches, DeleteRollsBackTheSetsOwnBranchesOfAnyName) {
  const QString name = createSet(QStringLiteral("悬挂公司"));
  const QString other = createSet(QStringLiteral("旁边公司"));
  const TqvMySqlAccount program = otherProgram();
  // A versioned table and a sequence are listed by MariaDB under table types of their own, so a
  // search for plain base tables would miss them, and with them the branch that holds their locks.
  asAdmin(name, {QStringLiteral("CREATE TABLE t_Ver (FID int PRIMARY KEY, FName varchar(20)) ENGINE=InnoDB "
                                "WITH SYSTEM VERSIONING"),
                 QStringLiteral("INSERT INTO t_Ver VALUES (1, 'v')"), QStringLiteral("CREATE SEQUENCE s_No ENGINE=InnoDB")});
  prepareBranch(name, QStringLiteral("'a b'"), 1);
  prepareBranch(name, QStringLiteral("'a,b', 'x''y', 3"), 2);
  prepareBranch(setAccount(name), name, QStringLiteral("'versioned'"),
                {QStringLiteral("UPDATE t_Ver SET FName = 'xa' WHERE FID = 1"), QStringLiteral("SELECT NEXTVAL(s_No)")});
  // The doubled quote in 'x''y' is one quote in the name, so the second identifier is built from
  // x'y and format 3.
  const QStringList xids{xidOf("a b"), xidOf("a,b", "x'y", 3), xidOf("versioned")};
  for (const QString& xid : xids) ASSERT_TRUE(preparedXaNow(ctx.settings).contains(xid)) << xid.toStdString();

  // Another set's delete leaves them alone and is not held up by them.
  const TqvAdminResult otherDeleted = admin->deleteAccountSet(other);
  EXPECT_TRUE(otherDeleted.ok) << otherDeleted.detail.toStdString();
  EXPECT_FALSE(databaseExists(other));
  for (const QString& xid : xids) EXPECT_TRUE(preparedXaNow(ctx.settings).contains(xid)) << xid.toStdString();

  // Meanwhile the server is busy with another program's branches that last a moment each, as its
  // own background work does.
  std::atomic<bool> stop{false};
  std::thread passing([&] {
    TqvMySqlAdmin mysql;
    if (!mysql.open(ctx.settings)) return;
    for (int i = 0; !stop; ++i) {
      // Each round makes a branch with a new name on a connection that closes at once, leaves it
      // for 300 milliseconds and rolls it back from the administrator's connection. The delete
      // meets changing lists and must not take these for branches of the set.
      const QString xa = QStringLiteral("'passing %1'").arg(i);
      {
        TqvMySqlAdmin p;
        if (!p.open(program.host, program.port, program.user, program.password, program.user, 5)) return;
        for (const QString& sql : {QStringLiteral("XA START ") + xa, QStringLiteral("UPDATE t_Other SET FName = 'p' WHERE FID = 3"),
                                   QStringLiteral("XA END ") + xa, QStringLiteral("XA PREPARE ") + xa})
          p.exec(sql);
      }
      QThread::msleep(300);
      mysql.exec(QStringLiteral("XA ROLLBACK ") + xa);
    }
  });
  QElapsedTimer clock;
  clock.start();
  const TqvAdminResult r = admin->deleteAccountSet(name);
  const qint64 took = clock.elapsed();
  // The thread is stopped and joined before the first ASSERT, which could otherwise leave the test
  // while it still runs.
  stop = true;
  passing.join();
  EXPECT_LT(took, 15000);
  ASSERT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
  EXPECT_FALSE(databaseExists(name));
  EXPECT_FALSE(accountExists(name));
  // The three names test the identifiers themselves: a blank, a comma with a quote and a format of
  // its own, and a branch on tables of other kinds. Each has to be gone and named in the log.
  for (const QString& xid : xids) {
    EXPECT_FALSE(preparedXaNow(ctx.settings).contains(xid)) << xid.toStdString();
    EXPECT_TRUE(store.log().join('\n').contains(QStringLiteral("prepared XA rolled back: ") + xid)) << xid.toStdString();
  }
}

TEST_F(SetBranches, ADeleteInDoubtNamesTheBranchesAndRollsBackOnlyThoseChosen) {
  // Besides the set's own branch, branches whose owners the delete cannot tell: no count says which
  // is the set's. The delete rolls back none of them and names them all; the administrator's
  // choice then goes, and the rest is left to its owners.
  const TqvMySqlAccount program = otherProgram();
  const QString other = createSet(QStringLiteral("旁边公司"));
  // The makers are stored as functions and run in the loop, after the set's own branch was made.
  // The first case has a branch that wrote, the second two that only read and so hold no changed
  // rows that could tell whose they are.
  const struct {
    const char* what;
    QList<std::pair<QByteArray, std::function<void()>>> others;  // the others' branches, made by their owners
  } cases[] = {
      {"another program's lasting branch without a connection",
       {{"program wrote", [&] { prepareBranch(program, program.user, QStringLiteral("'program wrote'"),
                                              {QStringLiteral("UPDATE t_Other SET FName = 'xa' WHERE FID = 1")}); }}}},
      {"branches of another set and another program that only read",
       {{"other set read", [&] { prepareBranch(setAccount(other), other, QStringLiteral("'other set read'"),
                                               {QStringLiteral("SELECT * FROM t_Demo")}); }},
        {"program read", [&] { prepareBranch(program, program.user, QStringLiteral("'program read'"),
                                             {QStringLiteral("SELECT * FROM t_Other")}); }}}},
  };
  QStringList othersBranches;  // those of the cases before stay too
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = createSet(QStringLiteral("存疑公司"));
    prepareBranch(name, QStringLiteral("'own wrote'"), 1);
    for (const auto& [xa, make] : c.others) {
      make();
      othersBranches << xidOf(xa);
    }
    QStringList inDoubt = othersBranches + QStringList{xidOf("own wrote")};
    // Sorted because the result is compared as a list. The first case expects two names; the
    // second four, as the branch of the first is still there.
    inDoubt.sort();
    const TqvAdminResult refused = admin->deleteAccountSet(name);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, XaInDoubt) << refused.detail.toStdString();
    EXPECT_EQ(refused.xaInDoubt, inDoubt);
    // The refusal comes before the drop: the database and its row are untouched, so the delete can
    // be repeated after a choice.
    EXPECT_TRUE(databaseExists(name));
    EXPECT_TRUE(store.serverByDataName(name).has_value());
    for (const QString& xid : inDoubt) {
      EXPECT_TRUE(preparedXaNow(ctx.settings).contains(xid)) << xid.toStdString();
      EXPECT_TRUE(store.log().join('\n').contains(xid)) << xid.toStdString();
    }

    // The set's own branch, as the administrator chose; then the delete goes through.
    ASSERT_TRUE(admin->rollBackXa(name, {xidOf("own wrote")}).ok);
    EXPECT_TRUE(store.log().join('\n').contains(QStringLiteral("as the administrator chose: ") + xidOf("own wrote")));
    const TqvAdminResult deleted = admin->deleteAccountSet(name);
    EXPECT_TRUE(deleted.ok) << deleted.message.toStdString() << deleted.detail.toStdString();
    EXPECT_FALSE(databaseExists(name));
    // The others' branches are still there for their owners.
    for (const QString& xid : othersBranches) EXPECT_TRUE(preparedXaNow(ctx.settings).contains(xid)) << xid.toStdString();
  }
  // The one of the others' branches that changed something is committed to prove it whole; the two
  // that only read are left to the clean-up.
  expectKeptAndCommit(xidOf("program wrote"), program.user, QStringLiteral("t_Other"), 1);
}

TEST_F(SetBranches, AnotherDatabasesBranchSurvivesADelete) {
  const QString name = createSet(QStringLiteral("删除公司"));
  const QString other = createSet(QStringLiteral("别家公司"));
  const TqvMySqlAccount program = otherProgram();
  // Two branches of different owners, neither on a table of the set that is deleted first.
  prepareBranch(other, QStringLiteral("'other set'"), 1);
  prepareBranch(program, program.user, QStringLiteral("'program'"),
                {QStringLiteral("UPDATE t_Other SET FName = 'xa' WHERE FID = 1")});
  const QString otherXid = xidOf("other set");

  // Only others' branches: the delete goes through and leaves them.
  const TqvAdminResult deleted = admin->deleteAccountSet(name);
  EXPECT_TRUE(deleted.ok) << deleted.detail.toStdString();
  EXPECT_FALSE(databaseExists(name));
  EXPECT_TRUE(preparedXaNow(ctx.settings).contains(otherXid));
  EXPECT_TRUE(preparedXaNow(ctx.settings).contains(xidOf("program")));

  // Branches of this set and others': which is which cannot be told, so nothing is rolled back
  // and the delete fails, naming them, also in the log.
  const QString third = createSet(QStringLiteral("第三公司"));
  // Now one of the three branches does hold a table of the set to be deleted, and the delete
  // cannot tell which.
  prepareBranch(third, QStringLiteral("'third set'"), 1);
  const TqvAdminResult refused = admin->deleteAccountSet(third);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, XaInDoubt) << refused.detail.toStdString();
  EXPECT_TRUE(refused.xaInDoubt.contains(xidOf("third set")));
  EXPECT_TRUE(refused.xaInDoubt.contains(otherXid));
  EXPECT_TRUE(databaseExists(third));
  EXPECT_TRUE(store.serverByDataName(third).has_value());
  const QStringList now = preparedXaNow(ctx.settings);
  EXPECT_TRUE(now.contains(otherXid));
  EXPECT_TRUE(now.contains(xidOf("third set")));
  EXPECT_TRUE(store.log().join('\n').contains(xidOf("third set")));

  // The foreign branches are settled by hand, one rolled back and the other committed. The set's
  // own is then the only one left, there is no more doubt, and the delete rolls it back itself.
  rollBack(otherXid);
  expectKeptAndCommit(xidOf("program"), program.user, QStringLiteral("t_Other"), 1);
  const TqvAdminResult deletedNow = admin->deleteAccountSet(third);
  EXPECT_TRUE(deletedNow.ok) << deletedNow.detail.toStdString();
  EXPECT_FALSE(preparedXaNow(ctx.settings).contains(xidOf("third set")));
}

TEST_F(SetBranches, ADeleteAsksTwentyHeldTablesInOneWait) {
  // One second for the locks instead of the usual time; set before startAdmin(), which builds the
  // administration from ctx.
  ctx.dropLockWaitSeconds = 1;
  startAdmin();
  const QString name = createSet(QStringLiteral("二十表公司"));
  QStringList tables, branchUpdates, workstationUpdates;
  for (int i = 1; i <= 20; ++i) {
    tables << QStringLiteral("CREATE TABLE t_%1 (FID int PRIMARY KEY, FName varchar(20)) ENGINE=InnoDB").arg(i)
           << QStringLiteral("INSERT INTO t_%1 VALUES (1, 'a')").arg(i);
    (i <= 10 ? branchUpdates : workstationUpdates) << QStringLiteral("UPDATE t_%1 SET FName = 'xa'").arg(i);
  }
  asAdmin(name, tables);
  // The set's branch holds ten of them, a workstation of the set the other ten in an open transaction.
  prepareBranch(setAccount(name), name, QStringLiteral("'ten tables'"), branchUpdates);
  const TqvMySqlAccount own = setAccount(name);
  TqvMySqlAdmin workstation;
  ASSERT_TRUE(workstation.open(own.host, own.port, own.user, own.password, name, 5));
  ASSERT_TRUE(workstation.exec(QStringLiteral("START TRANSACTION")));
  // The transaction stays open on this connection, so tables 11 to 20 are held by a living client
  // and not by a branch that could be rolled back.
  for (const QString& sql : workstationUpdates) ASSERT_TRUE(workstation.exec(sql)) << sql.toStdString();

  QElapsedTimer clock;
  clock.start();
  const TqvAdminResult r = admin->deleteAccountSet(name);
  const qint64 took = clock.elapsed();
  EXPECT_FALSE(r.ok);
  // After the branch is rolled back the workstation still holds ten tables, and a living
  // connection's work is not ended, so the answer is that the set is in use.
  EXPECT_EQ(r.message, SetInUse) << r.detail.toStdString();
  // At one second for each table, the ten of the workstation alone would take ten seconds and all
  // twenty would take twenty. Staying below six shows that they are asked for together.
  EXPECT_LT(took, 6000) << "the held tables were waited for one by one";
  std::cout << "delete of a set with 20 held tables: " << took << " ms\n";
  // The set's own branch is gone although the delete was refused; the database itself is still
  // whole.
  EXPECT_FALSE(preparedXaNow(ctx.settings).contains(xidOf("ten tables")));
  EXPECT_TRUE(databaseExists(name));

  // Frees the ten tables, after which the same delete goes through with no branch left to deal
  // with.
  ASSERT_TRUE(workstation.exec(QStringLiteral("ROLLBACK")));
  workstation.close();
  const TqvAdminResult deleted = admin->deleteAccountSet(name);
  EXPECT_TRUE(deleted.ok) << deleted.detail.toStdString();
  EXPECT_FALSE(databaseExists(name));
}

TEST_F(Backups, DeleteRollsBackPreparedXaAndDropsTheWholeSet) {
  const QString name = createSet(QStringLiteral("悬挂公司"));
  const auto row = store.serverByDataName(name);
  ASSERT_TRUE(row.has_value());
  {
    // A workstation with the set's password leaves a prepared branch on the second of three tables.
    TqvMySqlAdmin own;
    // The set's account needs no special right for this: any client that logs in with it can leave
    // such a branch.
    ASSERT_TRUE(own.open(ctx.settings.host, row->Port, row->UserName, row->Password, name, 5));
    for (const char* sql : {"CREATE TABLE t_b (a int PRIMARY KEY) ENGINE=InnoDB", "INSERT INTO t_b VALUES (1)",
                            "XA START 'qvdel1'", "UPDATE t_b SET a = 2", "XA END 'qvdel1'", "XA PREPARE 'qvdel1'"})
      ASSERT_TRUE(own.exec(QString::fromLatin1(sql))) << sql << own.lastError().toStdString();
  }
  // The connection has closed with the block above and the branch is still listed, which is the
  // state the delete has to cope with.
  ASSERT_TRUE(preparedXaNow(ctx.settings).contains(xidOf("qvdel1")));
  QElapsedTimer clock;
  clock.start();
  const TqvAdminResult r = admin->deleteAccountSet(name);
  EXPECT_LT(clock.elapsed(), 15000);
  ASSERT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
  // The whole database has to be gone. A drop that ran into the lock half-way would have left the
  // held table and lost the ones before it.
  EXPECT_FALSE(databaseExists(name));
  EXPECT_FALSE(preparedXaNow(ctx.settings).contains(xidOf("qvdel1")));
  EXPECT_TRUE(store.log().join('\n').contains(QStringLiteral("prepared XA rolled back")));
}

TEST_F(Backups, DeleteOfASetInUseGivesUpSoonAndDropsNothing) {
  // Must be set before startAdmin(), which takes ctx over. With one second, the delete gives up
  // soon enough for the time check below.
  ctx.dropLockWaitSeconds = 1;
  startAdmin();
  const QString name = createSet(QStringLiteral("占用公司"));
  const auto row = store.serverByDataName(name);
  ASSERT_TRUE(row.has_value());
  // The state before the workstation's change, which is rolled back further down before the
  // comparison.
  const QString before = qvDatabaseContent(name);
  // A workstation holds a row of the set in an open transaction.
  TqvMySqlAdmin workstation;
  ASSERT_TRUE(workstation.open(ctx.settings.host, row->Port, row->UserName, row->Password, name, 5));
  ASSERT_TRUE(workstation.exec(QStringLiteral("START TRANSACTION")));
  ASSERT_TRUE(workstation.exec(QStringLiteral("UPDATE t_Demo SET FName = '占用' WHERE FID = 1")));

  // The window thread goes on with its events meanwhile.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  // Fires every 50 milliseconds if events are handled. During a lock wait of a second, at least
  // five ticks, a quarter of it, must get through.
  timer.start(50);
  QElapsedTimer clock;
  clock.start();
  const TqvAdminResult r = admin->deleteAccountSet(name);
  const qint64 took = clock.elapsed();
  timer.stop();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, SetInUse);
  EXPECT_LT(took, 10000);
  EXPECT_GE(ticks, 5) << "the delete blocked the calling thread for " << took << " ms";
  // Nothing of the set went.
  ASSERT_TRUE(workstation.exec(QStringLiteral("ROLLBACK")));
  EXPECT_EQ(qvDatabaseContent(name), before);
  EXPECT_TRUE(accountExists(name));
  EXPECT_TRUE(store.serverByDataName(name).has_value());

  workstation.close();
  // The delete works as soon as the workstation is gone, so the refused one has left nothing
  // behind that blocks it.
  EXPECT_TRUE(admin->deleteAccountSet(name).ok);
  EXPECT_FALSE(databaseExists(name));
}

TEST_F(Backups, TheNextDumpRemovesAKilledBackupsPartFile) {
  const QString name = createSet(QStringLiteral("残留公司"));
  const QString stale = QDir(folder).filePath(QStringLiteral("B残留公司_202401010101.qdb.part"));
  // Its name does not follow the pattern of the automatic backups; the ending ".qdb.part" is what
  // marks a leftover, as a manual backup may have any name.
  const QString otherStale = QDir(folder).filePath(QStringLiteral("手工.qdb.part"));
  writeFile(stale, QByteArrayLiteral("CREATE TABLE half"));
  writeFile(otherStale, QByteArrayLiteral("CREATE TABLE half"));
  // Ends in ".part" but not in ".qdb.part", so it belongs to somebody else and has to stay.
  const QString keep = QDir(folder).filePath(QStringLiteral("notes.part"));
  writeFile(keep, QByteArrayLiteral("not a backup"));

  // A slow dump into the same folder runs when a second one starts: its ".part" file is kept.
  QTemporaryDir tools;
  const TqvAdminContext slowCtx =
      withDumpTool(tools, QByteArrayLiteral("#!/bin/sh\necho 'CREATE TABLE t (a int);'\nsleep 1\n"
                                            "echo '-- Dump completed on 2025-03-02  9:07:30'\n"));
  TqvAccountSetAdmin slowAdmin(slowCtx, store);
  TqvBackup slowBackup(slowAdmin);
  TqvAdminResult second;
  // Fires while the slow dump below waits for its tool, since that wait lets events through. The
  // second backup thus runs from beginning to end inside the first and finds its ".part" file in
  // use.
  QTimer::singleShot(300, [&] { second = backup->backupAccountSet(name, folder, QStringLiteral("第二个")); });
  const TqvAdminResult first = slowBackup.backupAccountSet(name, folder, QStringLiteral("第一个"));
  EXPECT_TRUE(first.ok) << first.detail.toStdString();
  EXPECT_TRUE(second.ok) << second.detail.toStdString();
  // Complete only if the second run has spared the first one's ".part" file; otherwise there would
  // have been nothing to move to the final name.
  EXPECT_TRUE(qvDumpIsComplete(QDir(folder).filePath(QStringLiteral("第一个.qdb"))));
  EXPECT_TRUE(qvDumpIsComplete(QDir(folder).filePath(QStringLiteral("第二个.qdb"))));
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_FALSE(QFileInfo::exists(otherStale));
  EXPECT_TRUE(QFileInfo::exists(keep));
  // The one file left is notes.part; both backups have moved theirs to the final name.
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).size() == 1);
}

TEST_F(SetBranches, ABranchOfAnAdoptedDatabaseFromBeforeIsNotTheLoads) {
  const TqvMySqlAccount program = otherProgram();
  const QString name = newName();
  // The database does not exist yet, so the connection is opened without one and the statements
  // name it in full.
  asAdmin(QString(), {QStringLiteral("CREATE DATABASE `%1`").arg(name),
                      QStringLiteral("CREATE TABLE `%1`.t_Old (FID int PRIMARY KEY, FName varchar(20)) ENGINE=InnoDB").arg(name),
                      QStringLiteral("INSERT INTO `%1`.t_Old VALUES (1, 'a')").arg(name)});
  // A branch holds the database's table from before the load; another program's is made meanwhile.
  prepareBranch(ctx.settings.adminAccount(), name, QStringLiteral("'adopted before'"),
                {QStringLiteral("UPDATE t_Old SET FName = 'xa' WHERE FID = 1")});
  // Makes the second branch while the marker file loads, and rebuilds `admin`, on which the build
  // below works.
  clientMakingBranches({{program, program.user, "'program during'", "UPDATE t_Other SET FName = 'xa' WHERE FID = 2"}});
  const QString file = root.filePath(QStringLiteral("marker.qdb"));
  writeFile(file, "CREATE TABLE zzzz (a int);\n");

  QString why;
  TqvAccountSetBuild build(*admin, name, QStringLiteral("register"));
  // Takes over the database that is there instead of creating one. The branch on t_Old already
  // exists at this point, so it cannot come from the load that follows.
  ASSERT_TRUE(build.adopt(&why)) << why.toStdString();
  const std::unique_ptr<TqvMySqlTool> tool = build.loader(file);
  // A tool that does not start has nothing to wait for; its result then holds the reason, and
  // finish() gets it in the same way.
  const TqvToolResult loaded = tool->start(60000) ? tool->waitForFinished() : tool->result();
  // Succeeds because the file brought the marker table. The two branches present by then, one from
  // before and one of another program, must not be held against the load.
  EXPECT_TRUE(build.finish(loaded, admin->registrationRow(name, QStringLiteral("接管公司"), QString(), QString()), &why))
      << why.toStdString();
  EXPECT_FALSE(store.log().join('\n').contains(QStringLiteral("prepared XA rolled back")));
  // Both branches still commit their changes, so neither was rolled back and the adopted table
  // kept its row.
  expectKeptAndCommit(xidOf("program during"), program.user, QStringLiteral("t_Other"), 2);
  expectKeptAndCommit(xidOf("adopted before"), name, QStringLiteral("t_Old"), 1);
}
