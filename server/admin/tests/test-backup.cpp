// Backup into ".qdb" files and restore into new account sets, against the test MariaDB.
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvAutoBackService.h"
#include "qvBackup.h"
#include "qvDumpScan.h"
#include "qvTestServerStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

using namespace qvAdminText;

class Backups : public TqvAdminFixture {
protected:
  void SetUp() override {
    TqvAdminFixture::SetUp();
    ctx.clock = [this] { return now; };
    startAdmin();
    folder = root.filePath(QStringLiteral("备份"));
    QDir().mkpath(folder);
  }
  QString createSet(const QString& cnName) {
    const QString name = newName();
    const TqvAdminResult r = admin->createAccountSet(name, cnName, QString());
    EXPECT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
    return name;
  }
  static QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QDateTime now = QDateTime(QDate(2025, 3, 2), QTime(9, 5, 30));
  QString folder;
};

TEST_F(Backups, BackupDeleteAndRestoreGiveTheSameData) {
  const QString name = createSet(QStringLiteral("工作帐套二"));
  {
    TqvMySqlAdmin mysql;
    ASSERT_TRUE(mysql.open(ctx.settings, name));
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
  EXPECT_EQ(target, QDir(folder).filePath(QStringLiteral("B工作帐套二_202503020905.qdb")));
  EXPECT_TRUE(qvDumpIsComplete(target));
  EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
  EXPECT_TRUE(qvScanDumpFile(target).safe);
  const auto stamped = store.serverByDataName(name);
  ASSERT_TRUE(stamped.has_value());
  EXPECT_EQ(stamped->BackTime, now);
  EXPECT_EQ(stamped->BackDir, folder);

  // Delete after the backup; then restore the file under the name the file proposes.
  ASSERT_TRUE(admin->deleteAccountSet(name).ok);
  EXPECT_FALSE(databaseExists(name));
  const QString proposed = qvProposedRestoreName(target);
  EXPECT_EQ(proposed, QStringLiteral("工作帐套二"));
  const QString restored = newName();
  const TqvAdminResult back = backup->restoreAccountSet(target, restored, proposed, QStringLiteral("恢复"));
  ASSERT_TRUE(back.ok) << back.message.toStdString() << back.detail.toStdString();
  EXPECT_EQ(back.message, RestoreSucceeded);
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
  ASSERT_TRUE(q.exec(QStringLiteral("select cast(@t as char)")) && q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("100001228.193456"));
}

TEST_F(Backups, RestoreRefusalsComeBeforeAnyDatabase) {
  const QString existing = createSet(QStringLiteral("已有公司"));
  QString target;
  ASSERT_TRUE(backup->backupAccountSet(existing, folder, qvBackupFileBase(QStringLiteral("已有公司"), now), &target).ok);
  const QString foreign = root.filePath(QStringLiteral("B外来_202501010000.qdb"));
  writeFile(foreign, QByteArrayLiteral("CREATE TABLE zzzz (a int);\nSELECT 1; USE mysql;\nDROP TABLE user;\n"));
  const QString dropper = root.filePath(QStringLiteral("dropper.qdb"));
  writeFile(dropper, QByteArrayLiteral("/*!40000 DROP DATABASE IF EXISTS `qv_202501010000`*/;\nCREATE TABLE zzzz (a int);\n"));
  const QString fresh = newName();

  struct Case {
    const char* what;
    QString file, dataName, dataCNName, message;
    TqvAdminField field;
  } cases[] = {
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
    EXPECT_FALSE(databaseExists(fresh)) << c.what;
  }
  EXPECT_EQ(store.allServers().size(), 1);
}

TEST_F(Backups, FailedRestoreLeavesNothing) {
  const QString slow = root.filePath(QStringLiteral("slow.qdb"));
  writeFile(slow, QByteArrayLiteral("CREATE TABLE t (a int);\nSELECT SLEEP(30);\nCREATE TABLE zzzz (a int);\n"));
  const QString broken = root.filePath(QStringLiteral("broken.qdb"));
  writeFile(broken, QByteArrayLiteral("CREATE TABLE t (a int);\nINSERT INTO missing VALUES (1);\nCREATE TABLE zzzz (a int);\n"));
  const QString unmarked = root.filePath(QStringLiteral("unmarked.qdb"));
  writeFile(unmarked, QByteArrayLiteral("CREATE TABLE t (a int);\n"));
  const QString shell = root.filePath(QStringLiteral("shell.qdb"));
  writeFile(shell, QByteArrayLiteral("CREATE TABLE zzzz (a int);\n\\! touch /tmp/qv-sandbox-escape\n"));
  struct Case {
    QString file;
    QString message;
  } cases[] = {{slow, RestoreTimedOut}, {broken, RestoreFailed}, {unmarked, RestoreFailed}, {shell, RestoreFailed}};
  TqvAdminContext quick = ctx;
  quick.restoreTimeoutMs = 1500;
  TqvAccountSetAdmin quickAdmin(quick, store);
  TqvBackup quickBackup(quickAdmin);
  for (const Case& c : cases) {
    const QString name = newName();
    const TqvAdminResult r = quickBackup.restoreAccountSet(c.file, name, QStringLiteral("公司"), QString());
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
  const QString fake = tools.filePath(QStringLiteral("qvmysqldump"));
  writeFile(fake, QByteArrayLiteral("#!/bin/sh\necho 'CREATE TABLE t (a int);'\nexit 0\n"));
  QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  TqvAdminContext wrongPassword = ctx;
  wrongPassword.settings.adminPassword = QStringLiteral("wrong");
  TqvAdminContext missingTool = ctx;
  missingTool.dumpProgram = tools.filePath(QStringLiteral("no-such-dump"));
  TqvAdminContext truncated = ctx;  // exits 0 but never writes the completion line
  truncated.toolFolder = tools.path();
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
    EXPECT_FALSE(r.detail.isEmpty()) << c.what;
    EXPECT_EQ(readFile(target), QByteArrayLiteral("older backup")) << c.what;
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part"))) << c.what;
    const auto row = store.serverByDataName(name);
    EXPECT_FALSE(row->BackTime.isValid()) << c.what;
    EXPECT_TRUE(row->BackDir.isEmpty()) << c.what;
    const TqvAutoBackRun automatic = b.runAutoBack(name, now);
    EXPECT_FALSE(automatic.done) << c.what;
    EXPECT_FALSE(store.serverByDataName(name)->AutoBackDateTime.isValid()) << c.what;
  }
  for (const QString& line : store.log()) EXPECT_FALSE(line.contains(ctx.settings.adminPassword));
}

TEST_F(Backups, BackupInputChecks) {
  const QString name = newName();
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
    const TqvAdminResult r = backup->backupAccountSet(c.dataName, c.folder, c.file);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
  }
}

TEST_F(Backups, AutomaticBackupWritesThePatternAndItsTime) {
  const QString name = createSet(QStringLiteral("自动公司"));
  const QString autoFolder = store.serverByDataName(name)->AutobackDir.toString();
  ASSERT_TRUE(QFileInfo(autoFolder).isDir());
  const QDateTime late(QDate(2025, 3, 2), QTime(2, 10));
  const TqvAutoBackRun run = backup->runAutoBack(name, late);
  ASSERT_TRUE(run.done);
  EXPECT_EQ(run.nextDue, QDateTime(QDate(2025, 3, 3), QTime(2, 0)));
  const QString file = QDir(autoFolder).filePath(QStringLiteral("B自动公司_202503020210.qdb"));
  EXPECT_TRUE(qvDumpIsComplete(file));
  EXPECT_EQ(store.serverByDataName(name)->AutoBackDateTime, late);
  EXPECT_FALSE(store.serverByDataName(name)->BackTime.isValid());

  // The folder is gone: nothing is written, the run is not done.
  ASSERT_TRUE(QDir(autoFolder).removeRecursively());
  const QDateTime later(QDate(2025, 3, 3), QTime(2, 2));
  EXPECT_FALSE(backup->runAutoBack(name, later).done);
  EXPECT_EQ(store.serverByDataName(name)->AutoBackDateTime, late);
  // A deleted set is not done either.
  EXPECT_FALSE(backup->runAutoBack(QStringLiteral("qv_000000000000"), later).done);
}

TEST_F(Backups, AutomaticBackupSettings) {
  const QString name = newName();
  ASSERT_TRUE(store.insertServer(admin->registrationRow(name, QStringLiteral("公司"), QString(), QStringLiteral("x"))));
  EXPECT_EQ(backup->saveAutoBackup(name, QStringLiteral(" "), 3, QTime(4, 30)).message, NoFolder);
  EXPECT_EQ(backup->saveAutoBackup(name, root.filePath(QStringLiteral("gone")), 3, QTime(4, 30)).message, FolderMissing);
  ASSERT_TRUE(backup->saveAutoBackup(name, QStringLiteral(" ") + folder + QStringLiteral(" "), 3, QTime(4, 30)).ok);
  auto row = store.serverByDataName(name);
  EXPECT_TRUE(row->IsAutoBak);
  EXPECT_EQ(row->AutoBackDay.toInt(), 3);
  EXPECT_EQ(row->AutoBackTime.toString(), QStringLiteral("4:30:00"));
  EXPECT_EQ(row->AutobackDir.toString(), folder);
  ASSERT_TRUE(backup->stopAutoBackup(name).ok);
  row = store.serverByDataName(name);
  EXPECT_FALSE(row->IsAutoBak);
  EXPECT_TRUE(row->AutoBackDay.isNull());
  EXPECT_TRUE(row->AutoBackTime.isNull());
  EXPECT_TRUE(row->AutobackDir.isNull());
  bool ok = false;
  EXPECT_TRUE(store.autoBackupServers(&ok).isEmpty());
  EXPECT_TRUE(ok);
}

TEST_F(Backups, ServiceRunsDueSetsAtItsTicks) {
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
  EXPECT_EQ(service.schedule().entries().first().due, QDateTime(now.date().addDays(1), QTime(2, 0)));

  // Switched off: the schedule empties and the timer stays stopped.
  ASSERT_TRUE(backup->stopAutoBackup(name).ok);
  service.reload();
  EXPECT_FALSE(service.isActive());
}

TEST_F(Backups, ScheduleChangesDuringAnAutomaticRunWaitForTheTickToEnd) {
  // A dump tool that takes a moment, so that the settings can change while it runs.
  QTemporaryDir tools;
  const QString fake = tools.filePath(QStringLiteral("qvmysqldump"));
  writeFile(fake, QByteArrayLiteral("#!/bin/sh\nsleep 1\necho 'CREATE TABLE t (a int);'\n"
                                    "echo '-- Dump completed on 2025-03-02  9:07:30'\n"));
  QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  TqvAdminContext slowCtx = ctx;
  slowCtx.toolFolder = tools.path();
  TqvAccountSetAdmin slowAdmin(slowCtx, store);
  TqvBackup slowBackup(slowAdmin);

  const QString a = newName(), b = newName(), c = newName();
  for (const auto& [name, cn] : {std::pair{a, QStringLiteral("甲")}, {b, QStringLiteral("乙")}, {c, QStringLiteral("丙")}}) {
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
      service.reload();
      if (k.stopMeanwhile) service.stop();
    });
    service.tick();
    // Both sets that were due when the tick began are backed up at this tick.
    EXPECT_EQ(store.serverByDataName(a)->AutoBackDateTime, now) << k.what;
    EXPECT_EQ(store.serverByDataName(b)->AutoBackDateTime, now) << k.what;
    EXPECT_TRUE(qvDumpIsComplete(QDir(folder).filePath(qvBackupFileName(QStringLiteral("乙"), now)))) << k.what;
    if (k.stopMeanwhile) {
      EXPECT_FALSE(service.isActive()) << k.what;
    } else {
      // Then the schedule follows the new settings: 乙 tomorrow at 02:00, 丙 at once.
      EXPECT_TRUE(service.isActive()) << k.what;
      ASSERT_EQ(service.schedule().entries().size(), 2) << k.what;
      EXPECT_EQ(service.schedule().entries().at(0).dataName, b) << k.what;
      EXPECT_EQ(service.schedule().entries().at(0).due, QDateTime(now.date().addDays(1), QTime(2, 0))) << k.what;
      EXPECT_EQ(service.schedule().entries().at(1).dataName, c) << k.what;
      EXPECT_LE(service.schedule().entries().at(1).due, now) << k.what;
    }
    // The same starting point for the next case.
    ASSERT_TRUE(slowBackup.saveAutoBackup(a, folder, 1, QTime(2, 0)).ok);
    ASSERT_TRUE(slowBackup.stopAutoBackup(c).ok);
    for (const QString& name : {a, b}) ASSERT_TRUE(store.setAutoBackDateTime(name, QDateTime()));
    service.reload();
    now = now.addSecs(120);
  }
}
