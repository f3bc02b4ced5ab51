// Names of account sets and backups, and the checks on dump files.
#include "qvAccountSetNames.h"
#include "qvDumpScan.h"
#include "qvSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>

// Compares names and verdicts with tables of expected values: how set, backup and restore names
// are built or accepted, and which SQL dump text is refused. The name tests feed strings to plain
// functions and, where a path results, check where it lands. The scan tests write small or
// multi-megabyte files through writeFileIn into a QTemporaryDir, which removes them when the test
// ends. Dump text can be scanned in memory or from a file, and the border loop holds both forms to
// the same verdict. Table rows use EXPECT and print their input, so one failing row does not hide
// the others.
TEST(AccountSetNames, PadZero2AndNewDataName) {
  EXPECT_EQ(PadZero2(QStringLiteral("5")), QStringLiteral("05"));
  EXPECT_EQ(PadZero2(QString()), QStringLiteral("00"));
  // Blanks are trimmed before the padding, so " 7 " gives "07" and not a string already three
  // characters long. Two is a minimum width: "123" passes uncut.
  EXPECT_EQ(PadZero2(QStringLiteral(" 7 ")), QStringLiteral("07"));
  EXPECT_EQ(PadZero2(QStringLiteral("123")), QStringLiteral("123"));
  // Seconds are cut, not rounded: 09:05:59 gives 0905, not 0906. Two moments within the same
  // minute therefore yield the same name.
  EXPECT_EQ(qvNewDataName(QDateTime(QDate(2025, 3, 2), QTime(9, 5, 59))), QStringLiteral("qv_202503020905"));
  EXPECT_EQ(qvNewDataName(QDateTime(QDate(2026, 12, 31), QTime(23, 59))), QStringLiteral("qv_202612312359"));
}

// Accepts "qv_" with exactly twelve ASCII digits, or qvWorkQuor in that exact case. The rows
// ending in a newline matter because "$" in a regular expression also matches before a final
// newline. The full-width digits are digits to Unicode-aware checks, yet must be refused too.
TEST(AccountSetNames, OnlyGeneratedDatabaseNamesAreAccepted) {
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {
      {"qv_202503020905", true},  {"qvWorkQuor", true},          {"qvworkquor", false},
      {"qv_20250302090", false},  {"qv_2025030209051", false},  {"QV_202503020905", false},
      {"qv_20250302090a", false}, {"qv_202503020905`; drop", false}, {"", false},
      {"mysql", false},           {"qv_202503020905\n", false}, {"qvWorkQuor\n", false},
      {"qv_２０２５０３０２０９０５", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvIsAccountSetDataName(QString::fromUtf8(c.name)), c.accepted) << c.name;
}

TEST(AccountSetNames, BackupFileNameFollowsThePattern) {
  const QDateTime moment(QDate(2025, 3, 2), QTime(9, 5));
  // The parts are "B", the set name, "_", the minute stamp and ".qdb". In the next case each "/"
  // becomes "_" while the dots stay, so "../../etc/" turns into ".._.._etc_" and names no folder.
  EXPECT_EQ(qvBackupFileName(QStringLiteral("工作帐套"), moment), QStringLiteral("B工作帐套_202503020905.qdb"));
  // A set name cannot carry the file into another folder.
  EXPECT_EQ(qvBackupFileName(QStringLiteral("../../etc/公司"), moment), QStringLiteral("B.._.._etc_公司_202503020905.qdb"));
}

// The base name is trimmed, both kinds of slash become "_", and then ".qdb" is added. Thus ".."
// ends as the plain file name "...qdb", no longer a step to the parent folder.
TEST(AccountSetNames, BackupTargetStaysInItsFolder) {
  QTemporaryDir dir;
  const QString folder = dir.path();  // no trailing separator
  struct Case {
    QString fileBase;
    QString expectedName;
  } cases[] = {
      {QStringLiteral("B工作帐套_202503020905"), QStringLiteral("B工作帐套_202503020905.qdb")},
      {QStringLiteral("  备份  "), QStringLiteral("备份.qdb")},
      {QStringLiteral("../outside"), QStringLiteral(".._outside.qdb")},
      {QStringLiteral(".."), QStringLiteral("...qdb")},
      {QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd.qdb")},
      {QStringLiteral("a\\b"), QStringLiteral("a_b.qdb")},
  };
  for (const Case& c : cases) {
    const QString target = qvBackupTargetPath(folder, c.fileBase);
    // The parent is compared apart from the file name: a separator left in the name would move the
    // file into another folder and show up here.
    EXPECT_EQ(QFileInfo(target).absolutePath(), QFileInfo(folder).absoluteFilePath()) << c.fileBase.toStdString();
    EXPECT_EQ(QFileInfo(target).fileName(), c.expectedName) << c.fileBase.toStdString();
  }
  // With or without the trailing separator, the file lands in the folder itself.
  EXPECT_EQ(qvBackupTargetPath(folder + QStringLiteral("/"), QStringLiteral("x")),
            qvBackupTargetPath(folder, QStringLiteral("x")));
}

// The folder and a final ".qdb" in either case are dropped first. Then the text between a "B" and
// the next "_" is taken: "xB公司_A_1" gives "公司", so a set name that itself holds "_" comes back
// shortened. Without an underscore the whole base name stays, as with "B公司"; with nothing between
// the two, as in "B_2025", the proposal is empty.
TEST(AccountSetNames, ProposedRestoreName) {
  struct Case {
    QString path;
    QString proposed;
  } cases[] = {
      {QStringLiteral("/backups/B工作帐套_202503020905.qdb"), QStringLiteral("工作帐套")},
      {QStringLiteral("/backups/公司帐.qdb"), QStringLiteral("公司帐")},
      {QStringLiteral("/backups/公司帐.QDB"), QStringLiteral("公司帐")},
      {QStringLiteral("/backups/公司帐.qdb.old"), QStringLiteral("公司帐.qdb.old")},
      {QStringLiteral("/B/dir/xB公司_A_1.qdb"), QStringLiteral("公司")},
      {QStringLiteral("/backups/B公司.qdb"), QStringLiteral("B公司")},
      {QStringLiteral("/backups/B_2025.qdb"), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(qvProposedRestoreName(c.path), c.proposed) << c.path.toStdString();
}

TEST(AccountSetNames, DefaultBackupFolderIsCreatedUnderItsRoot) {
  QTemporaryDir root;
  const QString folder = qvDefaultBackupFolder(root.path());
  EXPECT_EQ(folder, QDir(root.path()).filePath(QStringLiteral("Quorvel软件帐套备份")));
  // The folder has to exist once the call returns; callers need not create it.
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // A root that cannot hold the folder gives the one under the program folder.
  const QString fallback = qvDefaultBackupFolder(QStringLiteral("/proc/no-such-root"));
  EXPECT_TRUE(fallback.startsWith(qvProgramFolder())) << fallback.toStdString();
}

namespace {
// Opening with WriteOnly truncates, so a name can be reused, as the border loop does with
// border.qdb. The QFile closes on return, which flushes the bytes before the caller scans the
// path.
QString writeFileIn(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}
}  // namespace

TEST(DumpScan, RefusesStatementsOnOtherDatabases) {
  struct Case {
    const char* text;
    bool safe;
  } cases[] = {
      {"CREATE TABLE t (a int);\nINSERT INTO t VALUES (1);\n", true},
      {"INSERT INTO t VALUES ('USE mysql; DROP DATABASE x');\n", true},
      {"INSERT INTO t VALUES ('it''s \\' ; CREATE DATABASE y');\n", true},
      {"-- USE mysql\n/* DROP DATABASE x; */ SELECT 1;\n", true},
      {"CREATE TABLE `use` (a int);\nCREATE TABLE users (a int);\n", true},
      {"DELIMITER ;;\nCREATE PROCEDURE p() BEGIN SELECT 1; END;;\nDELIMITER ;\n", true},
      {"USE mysql;\n", false},
      {"  use `other`\n", false},
      {"SELECT 1; USE other;\n", false},
      {"CREATE DATABASE other;\n", false},
      {"create schema other;\n", false},
      {"CREATE OR REPLACE DATABASE other;\n", false},
      {"/*!40000 DROP DATABASE IF EXISTS `qv_1`*/;\n", false},
      {"CREATE DATABASE /*!32312 IF NOT EXISTS*/ `qv_1`;\n", false},
      {"drop database qv_1;", false},
      {"SELECT 1;\n\\u mysql\n", false},
      {"SELECT 1 \\r mysql 127.0.0.1\n", false},
      {"connect other\n", false},
      {"SELECT 1; -- comment\nUSE x;\n", false},
      // MariaDB runs the body of "/*M!" comments like that of "/*!" ones.
      {"/*M!100000 DROP DATABASE qv_1 */;\n", false},
      {"/*M! CREATE DATABASE other*/;\n", false},
      {"/*M!999999\\- enable the sandbox mode */\nCREATE TABLE t (a int);\n", true},
      // A routine that creates or drops a database does so when it is called.
      {"DELIMITER ;;\nCREATE PROCEDURE p() BEGIN DROP DATABASE x; END;;\nDELIMITER ;\nCALL p();\n", false},
      // A delimiter of the client's own ends statements as ";" does.
      {"DELIMITER $$\nSELECT 1$$ USE mysql$$\n", false},
      {"DELIMITER //\nSELECT 1// connect other//\n", false},
      {"CREATE TABLE t (dropped int, `database` int, database_name int);\n", true},
      {"INSERT INTO t VALUES (1) /* drop database x */;\n", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvScanDumpText(QByteArray(c.text)).safe, c.safe) << c.text;
  // The reported text is the refused statement alone with its terminator, without the SELECT
  // before it.
  EXPECT_EQ(qvScanDumpText("SELECT 1;\nUSE mysql;\n").offending, QStringLiteral("USE mysql;"));
}

TEST(DumpScan, LargeFilesAreScannedPieceByPieceInLinearTime) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const QByteArray& text) { return writeFileIn(dir, name, text); };
  // Megabytes of blank lines and comments, then the statement that matters, across piece borders.
  const QByteArray blanks(6 << 20, '\n');
  // Two bytes repeated 1048576 times make 2 MiB of comment lines.
  const QByteArray comments = QByteArray("#\n").repeated(1 << 20);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(qvScanDumpFile(write("blank.qdb", blanks + "CREATE TABLE t (a int);\n")).safe);
  EXPECT_FALSE(qvScanDumpFile(write("blank-use.qdb", blanks + "USE mysql;\n")).safe);
  EXPECT_FALSE(qvScanDumpFile(write("comment-drop.qdb", comments + "  DROP DATABASE qv_1;\n")).safe);
  for (int offset = (1 << 20) - 8; offset < (1 << 20) + 8; ++offset) {
    // "DROP DATABASE" cut by the border between two pieces is still seen.
    const QByteArray text = QByteArray(offset, ' ') + "SELECT 1; DROP DATABASE qv_1;\n";
    // The scan in memory serves as the reference for the file scan. The next check pins that
    // reference to a refusal, since two equal but wrong verdicts would pass here.
    EXPECT_EQ(qvScanDumpFile(write("border.qdb", text)).safe, qvScanDumpText(text).safe) << offset;
    EXPECT_FALSE(qvScanDumpText(text).safe) << offset;
  }
  // The bound is wide enough for slow machines but not for quadratic work: rescanning from the
  // front at each of the 6291456 blank lines would take about 2·10^13 steps.
  EXPECT_LT(clock.elapsed(), 20000);
}

// The position of the completion line decides, not its presence: cut.qdb contains one, but a
// statement follows it. An empty or missing file counts as incomplete instead of raising an error.
TEST(DumpScan, CompletionLineDecidesWhetherADumpIsWhole) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const QByteArray& text) { return writeFileIn(dir, name, text); };
  EXPECT_TRUE(qvDumpIsComplete(write("whole.qdb", QByteArray(5000, 'x') + "\n-- Dump completed on 2026-12-16 21:52:06\n")));
  EXPECT_FALSE(qvDumpIsComplete(write("cut.qdb", "-- Dump completed on 2026-12-16\nINSERT INTO t VALUES (1);\n")));
  EXPECT_FALSE(qvDumpIsComplete(write("empty.qdb", "")));
  EXPECT_FALSE(qvDumpIsComplete(dir.filePath(QStringLiteral("missing.qdb"))));
}
