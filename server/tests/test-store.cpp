// The settings store data.db: creation and completion at start, the start counter, the work-set
// check, the never-raising statement helpers and the text log.
#include "qvServerData.h"
#include "qvServerTestKit.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    qputenv("QUORVEL_HOME", home.path().toUtf8());
  }

  // Runs one statement on a separate connection to the file and answers the first column of each row.
  QStringList Column(const QString& sql) {
    QStringList out;
    {
      // The connection and the query live in this inner block because QSqlDatabase::removeDatabase
      // expects that nothing uses the connection any more. Without the block, the second call with
      // the name "peek" would meet a connection still in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
      db.setDatabaseName(home.filePath(QStringLiteral("data.db")));
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
      while (q.next()) out << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return out;
  }
  // Also prepares a store before the module has ever run: SQLite creates data.db on opening when
  // the file does not exist yet.
  void Exec(const QString& sql) { Column(sql); }

  QString LogFile() const {
    return home.filePath(QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
  }
  QStringList LogLines() const {
    QFile f(LogFile());
    // A log that does not exist reads as no lines, so callers must check the count before they
    // index into the list.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QTemporaryDir home;
};

}  // namespace

TEST_F(StoreTest, FirstStartCreatesTheCompleteStore) {
  int workSetRuns = 0;
  TqvLocalStoreInfo info;
  {
    // The module is gone at the end of this block, so the checks below look at what it left on
    // disk and not at its open state.
    TServerDataModule dm;
    // The callback stands for the creation of the work set. Its answer ends up in t_Error: true
    // leaves ErrorType 0, while false, as in the next test, leaves 1.
    info = dm.InitLocalStore(QStringLiteral("host-a"), [&] { ++workSetRuns; return true; });
  }
  EXPECT_TRUE(info.FirstStart);
  EXPECT_EQ(workSetRuns, 1);
  EXPECT_EQ(info.IsActiveRemoteAddr, 0);
  EXPECT_TRUE(info.RemoteAddr.isEmpty());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(home.filePath(QStringLiteral("data.db"))).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Column(QStringLiteral("select name from sqlite_master where type='table' order by name")),
            QStringList({"t_Error", "t_Port", "t_RemoteAddr", "t_ServerList", "t_ServerLogin"}));
  EXPECT_EQ(Column(QStringLiteral("select iPort from t_Port")), QStringList({"1566"}));
  EXPECT_EQ(Column(QStringLiteral("select iNumber from t_ServerLogin")), QStringList({"0"}));
  EXPECT_EQ(Column(QStringLiteral("select ErrorType from t_Error")), QStringList({"0"}));
  // In SQLite, joining with || gives null as soon as one side is null, hence the ifnull. "0/null"
  // means a single row that is switched off and has no address.
  EXPECT_EQ(Column(QStringLiteral("select IsAcitve || '/' || ifnull(Address, 'null') from t_RemoteAddr")), QStringList({"0/null"}));
  EXPECT_TRUE(Column(QStringLiteral("select * from t_ServerList")).isEmpty());
  // Name, type and default of each column in table order, with "-" for no default. Only IsAutoBak
  // has one, 0, so a column that is added, moved or retyped fails here.
  EXPECT_EQ(Column(QStringLiteral("select name || ' ' || lower(type) || ' ' || ifnull(dflt_value, '-') from pragma_table_info('t_ServerList')")),
            QStringList({"DataCNName varchar(100) -", "DataName varchar(100) -", "ServerName varchar(100) -",
                         "UserName varchar(50) -", "Password varchar(50) -", "Port int -", "CreateTime datetime(8) -",
                         "BackTime datetime(8) -", "BackDir varchar(300) -", "IsAutoBak bit(1) 0", "AutoBackDay int -",
                         "AutoBackTime varchar(11) -", "AutobackDir varchar(300) -", "AutoBackDateTime datetime(8) -",
                         "IsActive bit(1) -", "IsSystem bit(1) -", "Note varchar(200) -"}));
  // No log folder at start: no log is written.
  EXPECT_FALSE(QDir(home.filePath(QStringLiteral("log"))).exists());
}

TEST_F(StoreTest, LaterStartsCountUpAndNeverCreateTheWorkSet) {
  int workSetRuns = 0;
  auto work = [&] { ++workSetRuns; return false; };
  {
    TServerDataModule dm;
    EXPECT_TRUE(dm.InitLocalStore(QStringLiteral("h"), work).FirstStart);
  }
  // The failed first-run creation is remembered for the repair.
  EXPECT_EQ(Column(QStringLiteral("select ErrorType from t_Error")), QStringList({"1"}));
  // The first start left iNumber at 0, so the two later ones must write 1 and 2. The value is read
  // over another connection while the module still lives, which shows that it is already
  // committed.
  for (int start = 1; start <= 2; ++start) {
    TServerDataModule dm;
    EXPECT_FALSE(dm.InitLocalStore(QStringLiteral("h"), work).FirstStart);
    EXPECT_EQ(Column(QStringLiteral("select iNumber from t_ServerLogin")), QStringList({QString::number(start)}));
  }
  EXPECT_EQ(workSetRuns, 1);
  // Still one row each after three starts: the default rows are inserted only once.
  EXPECT_EQ(Column(QStringLiteral("select count(*) from t_Port")), QStringList({"1"}));
  EXPECT_EQ(Column(QStringLiteral("select count(*) from t_RemoteAddr")), QStringList({"1"}));
}

TEST_F(StoreTest, OlderFileGetsOnlyTheMissingTables) {
  Exec(QStringLiteral("CREATE TABLE [t_Port]( [iPort] int(11) PRIMARY KEY)"));
  Exec(QStringLiteral("insert into t_Port(iPort) values(2001)"));
  Exec(QStringLiteral("CREATE TABLE [t_RemoteAddr](  [IsAcitve] int DEFAULT 0, [Address] varchar(100)) "));
  // The value 7 is deliberate: the start must report it as 1, so a stored number other than 0 and
  // 1 also counts as switched on.
  Exec(QStringLiteral("insert into t_RemoteAddr(IsAcitve,Address) values(7,'remote.example.com')"));
  Exec(QStringLiteral("CREATE TABLE t_ServerList (DataCNName varchar(100), DataName varchar(100), ServerName varchar(100), IsSystem bit(1))"));
  Exec(QStringLiteral("insert into t_ServerList values('工作帐套','qvWorkQuor','old-host',1)"));
  Exec(QStringLiteral("insert into t_ServerList values('分店','qv_202501020304','old-host',0)"));
  int workSetRuns = 0;
  TqvLocalStoreInfo info;
  {
    TServerDataModule dm;
    info = dm.InitLocalStore(QStringLiteral("new-host"), [&] { ++workSetRuns; return true; });
  }
  // FirstStart depends on t_ServerLogin alone, not on whether data.db or the other tables were
  // there. The callback is a separate decision: a registered work set keeps it from running even
  // on a first start.
  EXPECT_TRUE(info.FirstStart);  // t_ServerLogin was missing
  EXPECT_TRUE(info.WorkSetRegistered);
  EXPECT_EQ(workSetRuns, 0);     // the work set is registered
  EXPECT_EQ(info.IsActiveRemoteAddr, 1);
  EXPECT_EQ(info.RemoteAddr, QStringLiteral("remote.example.com"));
  EXPECT_EQ(Column(QStringLiteral("select iPort from t_Port")), QStringList({"2001"}));
  EXPECT_EQ(Column(QStringLiteral("select count(*) from t_RemoteAddr")), QStringList({"1"}));
  EXPECT_EQ(Column(QStringLiteral("select ErrorType from t_Error")), QStringList({"0"}));
  // Only the work set follows this machine's name.
  EXPECT_EQ(Column(QStringLiteral("select ServerName from t_ServerList order by DataName")),
            QStringList({"new-host", "old-host"}));  // qvWorkQuor sorts first
}

TEST_F(StoreTest, HelpersNeverRaiseAndLogWithoutValues) {
  // Example: a line written at 12:00:05.700 is stamped 12:00:05 and would seem older than a start
  // at 12:00:05.600. With 999 ms taken off, the start becomes 12:00:04.601 and the comparison
  // below holds.
  const QDateTime start = QDateTime::currentDateTime().addMSecs(-999);  // the stamps keep whole seconds
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("log")));
  TServerDataModule dm;
  // Set before InitLocalStore, so that the lines about the tables being created reach the log too.
  // It follows from whether the folder exists, which is why the folder is made first.
  dm.IsWriteLog = QDir(home.filePath(QStringLiteral("log"))).exists();
  dm.InitLocalStore(QStringLiteral("h"));
  QSqlQuery q(dm.Connection());
  // OpenSQLData answers 1 here for the one row of t_Port, 0 for a table without rows, and -1 for a
  // blank or failing statement. The query stands before its first row, so next() must come before
  // value().
  ASSERT_EQ(dm.OpenSQLData(q, QStringLiteral("select * from t_Port")), 1);
  EXPECT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1566);
  EXPECT_EQ(dm.OpenSQLData(q, QStringLiteral("  \t ")), -1);
  // The blank statement left the query as it was.
  EXPECT_EQ(q.value(0).toInt(), 1566);
  EXPECT_EQ(dm.OpenSQLData(q, QStringLiteral("select * from t_Missing")), -1);
  EXPECT_EQ(dm.OpenSQLData(q, QStringLiteral("select * from t_ServerList")), 0);
  // The table does not exist, so this fails and is logged. The secret is passed as a bound value,
  // which lets the check at the end tell the statement text from its values.
  EXPECT_FALSE(dm.ExecSQLData(q, QStringLiteral("update t_Nowhere set Password = :pw"),
                              {{QStringLiteral(":pw"), QStringLiteral("Very-Secret-42")}}));
  EXPECT_TRUE(dm.ExecSQLData(q, QStringLiteral("update t_Port set iPort = :p"), {{QStringLiteral(":p"), 1600}}));
  // A value with quotes goes in as a value.
  EXPECT_TRUE(dm.ExecSQLData(q, QStringLiteral("update t_RemoteAddr set Address = :a"),
                             {{QStringLiteral(":a"), QStringLiteral("x'); drop table t_Port; --")}}));
  EXPECT_TRUE(dm.TableExists(QStringLiteral("t_Port")));

  // Each line: the moment it was written, to the second ("yyyy-MM-dd HH:mm:ss"), " : ", the text.
  QStringList lines;
  // The first 19 characters are the stamp, the next 3 the separator, and the text starts at
  // position 22.
  for (const QString& line : LogLines()) {
    const QDateTime stamp = QDateTime::fromString(line.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(stamp.isValid() && stamp >= start && stamp <= QDateTime::currentDateTime()) << line.toStdString();
    EXPECT_EQ(line.mid(19, 3), QStringLiteral(" : ")) << line.toStdString();
    lines << line.mid(22);
  }
  // Five lines from creating the store and two from the failed statements, in that order. The
  // blank statement adds none, or t_Missing would not be at index 5. ASSERT stops the test before
  // at(6) could run past the end.
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(lines.mid(0, 5), QStringList({"Read Port", "Create Login", "create Error", "create RemoteAddr", "create Server"}));
  EXPECT_TRUE(lines.at(5).startsWith("select * from t_Missing ||")) << lines.at(5).toStdString();
  EXPECT_TRUE(lines.at(6).startsWith("update t_Nowhere set Password = :pw ||")) << lines.at(6).toStdString();
  EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("Very-Secret-42")));
}

TEST_F(StoreTest, UnusableFileStopsTheStart) {
  WriteNotADatabase(home.filePath(QStringLiteral("data.db")));
  TServerDataModule dm;
  EXPECT_THROW(dm.InitLocalStore(QStringLiteral("h")), EServerStoreError);
}

TEST_F(StoreTest, SeedingThatFailsMidwayLeavesNothingHalfDone) {
  // A view in the way of the last table makes the seeding fail after four tables were made.
  Exec(QStringLiteral("create view t_ServerList as select 1 as DataName"));
  int workSetRuns = 0;
  {
    TServerDataModule dm;
    // The callback must not run when seeding fails, or a work set would be created that no store
    // knows about.
    EXPECT_THROW(dm.InitLocalStore(QStringLiteral("h"), [&] { ++workSetRuns; return true; }), EServerStoreError);
  }
  EXPECT_EQ(workSetRuns, 0);
  // There is no filter on the type, so a table or an index left over from the failed attempt would
  // show up beside the view.
  EXPECT_EQ(Column(QStringLiteral("select name from sqlite_master order by name")), QStringList({"t_ServerList"}));
  // Once the obstacle is gone the next start is a complete first start.
  Exec(QStringLiteral("drop view t_ServerList"));
  TServerDataModule dm;
  EXPECT_TRUE(dm.InitLocalStore(QStringLiteral("h"), [&] { ++workSetRuns; return true; }).FirstStart);
  EXPECT_EQ(workSetRuns, 1);
  // The counter starts at 0 again: the failed attempt was not counted as a start.
  EXPECT_EQ(Column(QStringLiteral("select iNumber from t_ServerLogin")), QStringList({"0"}));
}

