// Query and statement helpers, the id-list condition, the daily text log, the operation log, keys
// and system parameters against a fresh account set.
#include "qvDBHelpers.h"
#include "qvSysLog.h"
#include "qvSysParam.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"
#include "qvTextLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

// Runs the query, log, key and parameter helpers against a real account set and checks both their
// answers and what they leave behind: rows, log files, counters and the state of an open
// transaction. Most cases go through Tool(), the one query the data module shares, so a text,
// filter or dataset left by one step is still there for the next. The globals GSqlLog and
// GSqlLogName steer the statement log; SetUp resets them and removes the log folder, so each case
// counts its log lines from zero. Cases drop their permanent work tables before creating them, so
// leftovers of a broken run do not matter.
class DBHelpersTest : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    GSqlLog = false;
    GSqlLogName.clear();
    QDir(qvProgramPath(QStringLiteral("log"))).removeRecursively();
  }
  void TearDown() override {
    GSqlLog = false;
    // Both removals are needed: one case leaves a plain file named "log", which removeRecursively
    // does not touch, while the others leave a folder, which QFile::remove cannot delete.
    QFile::remove(qvProgramPath(QStringLiteral("log")));
    QDir(qvProgramPath(QStringLiteral("log"))).removeRecursively();
  }
  static TqvQuery* Tool() { return DM()->qryTool; }
  // Reads a whole log back as UTF-8; an empty name means the daily log. A file that cannot be
  // opened gives an empty list, so a size of 0 also covers a log that was never written.
  static QStringList LogLines(const QString& name = QString()) {
    QFile f(LogFilePath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

TEST_F(DBHelpersTest, OpenQueryAnswersCountZeroOrMinusOne) {
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select FName from t_comParameters where FName like 'FAcc%' order by FName")),
            2);
  // The query is left open on its first row, so the caller can read fields straight after the
  // count.
  EXPECT_EQ(Tool()->FieldByName(QStringLiteral("FName")).AsString(), QStringLiteral("FAccCloseDate"));
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select FName from t_comParameters where 1=0")), 0);
  // The value is bound, not pasted: inside the text, x' or '1'='1 would make the condition true
  // for every parameter and the count would not be 0.
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select FName from t_comParameters where FName = :name"),
                      {{QStringLiteral("name"), QStringLiteral("x' or '1'='1")}}),
            0);

  // A blank text leaves the dataset as it was.
  ASSERT_EQ(OpenQuery(Tool(), QStringLiteral("select 1 as A union all select 2")), 2);
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("   ")), -1);
  EXPECT_TRUE(Tool()->Active());
  EXPECT_EQ(Tool()->RecordCount(), 2);
  EXPECT_EQ(Tool()->SQL(), QStringLiteral("select 1 as A union all select 2"));

  // A failing statement answers -1 and writes nothing to the log.
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select * from no_such_table")), -1);
  // A null query is answered like a failed statement, so callers need only the one test for -1.
  EXPECT_EQ(OpenQuery(nullptr, QStringLiteral("select 1")), -1);
  EXPECT_FALSE(QFile::exists(LogFilePath()));
}

TEST_F(DBHelpersTest, FailingExecQueryAppendsOneLogLineAndCreatesTheFolder) {
  // Without this the case would not show that the first failure makes the folder as well as the
  // file.
  ASSERT_FALSE(QDir(qvProgramPath(QStringLiteral("log"))).exists());
  const QString bad = QStringLiteral("update no_such_table set FName = '坏'");
  EXPECT_FALSE(ExecQuery(Tool(), bad));
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  // An entry is the local time, " : ", the statement and a closing semicolon. The captured
  // statement must come back whole, including its Chinese text.
  static const QRegularExpression format(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} : (.*);$"));
  const auto m = format.match(lines[0]);
  ASSERT_TRUE(m.hasMatch()) << lines[0].toStdString();
  EXPECT_EQ(m.captured(1), bad);
  EXPECT_TRUE(LogFilePath().endsWith(QStringLiteral("/log/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                     QStringLiteral(".txt")));

  // A blank text fails and is logged like any other; a good statement is not logged.
  EXPECT_FALSE(ExecQuery(Tool(), QString()));
  EXPECT_TRUE(ExecQuery(Tool(), QStringLiteral("update t_comCompany set FTel = FTel")));
  // Two entries: the update of the missing table and the blank text.
  EXPECT_EQ(LogLines().size(), 2);
  EXPECT_FALSE(Tool()->Active());
}

// With several statements in one text, MySQL answers each in turn, so an error in the second shows
// only when the later results are read as well.
TEST_F(DBHelpersTest, ExecQuerySeesAnErrorInALaterStatement) {
  SqlExec(QStringLiteral("drop table if exists qv_exec_rows"));
  SqlExec(QStringLiteral("create table qv_exec_rows (FID int primary key)"));
  EXPECT_TRUE(ExecQuery(Tool(), QStringLiteral("insert into qv_exec_rows values (1); insert into qv_exec_rows values (2)")));
  EXPECT_EQ(SqlText(QStringLiteral("select count(*) from qv_exec_rows")), QStringLiteral("2"));
  // Row 3 goes in, the second insert hits the existing key 1, and the server stops there, so 4 is
  // never inserted. No transaction is open, so row 3 stays: 1, 2 and 3 make the three rows counted
  // below.
  EXPECT_FALSE(ExecQuery(Tool(), QStringLiteral("insert into qv_exec_rows values (3); insert into qv_exec_rows values (1); "
                                                "insert into qv_exec_rows values (4)")));
  // The log gets one entry for the whole text, not one for each statement in it.
  EXPECT_EQ(LogLines().size(), 1);
  // The connection is usable afterwards.
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select FID from qv_exec_rows order by FID")), 3);
  SqlExec(QStringLiteral("drop table qv_exec_rows"));
}

TEST_F(DBHelpersTest, UnwritableLogNeverReachesTheCaller) {
  // "log" is a file, so the folder cannot be made.
  QFile blocker(qvProgramPath(QStringLiteral("log")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(WriteLogFile(QStringLiteral("x")), EInOutError);
  // Starts as true so that the false below can only have come from ExecQuery.
  bool answer = true;
  EXPECT_NO_THROW(answer = ExecQuery(Tool(), QStringLiteral("select * from no_such_table")));
  EXPECT_FALSE(answer);
  // With the switch on, a good statement tries to write a log entry too. That failing write must
  // not turn its answer into false.
  GSqlLog = true;
  GSqlLogName = QStringLiteral("report");
  EXPECT_NO_THROW(answer = ExecQuery(Tool(), QStringLiteral("update t_comCompany set FTel = FTel")));
  EXPECT_TRUE(answer);
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select 1")), 1);
}

TEST_F(DBHelpersTest, StatementLogSwitchWritesEveryStatementToItsFile) {
  GSqlLog = true;
  GSqlLogName = QStringLiteral("总账");
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select 1")), 1);
  EXPECT_TRUE(ExecQuery(Tool(), QStringLiteral("update t_comCompany set FTel = FTel")));
  EXPECT_FALSE(ExecQuery(Tool(), QStringLiteral("select * from no_such_table")));
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral(" ")), -1);
  const QStringList named = LogLines(QStringLiteral("总账"));
  // Three entries for four calls: the select, the update and the failing select. The blank text
  // was never sent, so it is not logged.
  ASSERT_EQ(named.size(), 3);
  EXPECT_TRUE(named[0].endsWith(QStringLiteral(" : select 1;")));
  EXPECT_TRUE(named[2].endsWith(QStringLiteral(" : select * from no_such_table;")));
  EXPECT_EQ(LogLines().size(), 1) << "the failure also goes to the daily log";
  GSqlLog = false;
  EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select 2")), 1);
  // Still three: "select 2" ran after the switch went off.
  EXPECT_EQ(LogLines(QStringLiteral("总账")).size(), 3);
}

TEST_F(DBHelpersTest, WriteSysLogStoresUserHostAddressAndServerTime) {
  DM()->FUserID = 7;
  DM()->FHostName = QStringLiteral("财务-PC");
  DM()->FIpAddr = QStringLiteral("192.168.1.20");
  // A quote, a backslash, a semicolon and comment dashes would break or cut a pasted statement;
  // the message comes back unchanged only if it is passed as a value.
  const QString message = QStringLiteral("保存单据 O'Brien \\ ; --");
  ASSERT_TRUE(WriteSysLog(message, QStringLiteral("进货单")));
  TqvQuery q(DM()->UniConnection1);
  // The age is worked out on the server against its own now(), so a workstation clock that runs
  // differently cannot upset the check. The highest FID is the entry just written.
  q.SetSQL(QStringLiteral("select FUserId, FHostName, FIpAddr, FMsgCont, FWindow, "
                          "abs(timestampdiff(second, FDateTime, now())) as FAge from zzsyslog order by FID desc limit 1"));
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FUserId")).AsInteger(), 7);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FHostName")).AsString(), QStringLiteral("财务-PC"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FIpAddr")).AsString(), QStringLiteral("192.168.1.20"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FMsgCont")).AsString(), message);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FWindow")).AsString(), QStringLiteral("进货单"));
  EXPECT_LE(q.FieldByName(QStringLiteral("FAge")).AsInteger(), 5);
  // Puts the user id back so that the 7 does not carry over to whatever uses the data module next.
  DM()->FUserID = 1;
}

TEST_F(DBHelpersTest, GetNextIdFromEmptyAndFilledTables) {
  SqlExec(QStringLiteral("drop table if exists qv_keys"));
  SqlExec(QStringLiteral("create table qv_keys (FID int not null primary key, FItemID int)"));
  // An empty table has no largest key, and counting starts at 1.
  EXPECT_EQ(GetNextID(QStringLiteral("qv_keys"), QStringLiteral("FID")), 1);
  SqlExec(QStringLiteral("insert into qv_keys values (3, 5), (41, null), (7, 12)"));
  EXPECT_EQ(GetNextID(QStringLiteral("qv_keys"), QStringLiteral("FID")), 42);
  // Each field of a table is counted apart: the largest FItemID is 12, the null is passed over,
  // and the 42 drawn for FID has no effect here.
  EXPECT_EQ(GetNextID(QStringLiteral("qv_keys"), QStringLiteral("FItemID")), 13);
  // A filter some caller left on the shared query does not hide the largest key. Every call draws
  // a key of its own: 42 went to the call above.
  Tool()->SetFilter(QStringLiteral("FID < 5"));
  Tool()->SetFiltered(true);
  EXPECT_EQ(GetNextID(QStringLiteral("qv_keys"), QStringLiteral("FID")), 43);
  // Without a query of its own, GetNextID works on the shared one and leaves its result there,
  // here the single column FID. Rows a caller had open in Tool() are replaced.
  EXPECT_EQ(Tool()->FieldNames(), QStringList({QStringLiteral("FID")}));
  Tool()->SetFiltered(false);
  // Work tables in memory, inside a transaction too.
  {
    TqvTransaction transaction(*DM()->UniConnection1);
    ASSERT_TRUE(ExecQuery(Tool(), QStringLiteral("create temporary table tmp_qvKeys (FID int) engine=MEMORY")));
    EXPECT_EQ(GetNextID(QStringLiteral("tmp_qvKeys"), QStringLiteral("FID")), 1);
    ASSERT_TRUE(ExecQuery(Tool(), QStringLiteral("insert into tmp_qvKeys values (8)")));
    // The row 8 was not drawn through GetNextID, yet the answer moves from 1 to 9: rows already in
    // the table count.
    EXPECT_EQ(GetNextID(QStringLiteral("tmp_qvKeys"), QStringLiteral("FID")), 9);
    EXPECT_TRUE(DropTempTable(QStringLiteral("tmp_qvKeys")));
  }
  // 0 means that no key could be drawn. Real keys start at 1, so callers can test for it.
  EXPECT_EQ(GetNextID(QStringLiteral("no_such_table"), QStringLiteral("FID")), 0);
  // Run as SQL, the union would offer 99 as a largest key; the answer 0 shows that such a table
  // name is not accepted.
  EXPECT_EQ(GetNextID(QStringLiteral("qv_keys where 1=0 union select 99 --"), QStringLiteral("FID")), 0);
  SqlExec(QStringLiteral("drop table qv_keys"));
}

// An account set made before the key counters existed gets their table on its first draw.
TEST_F(DBHelpersTest, TheFirstKeyDrawnMakesTheMissingCounterTable) {
  SqlExec(QStringLiteral("drop table if exists qv_keys, t_KeyCounter"));
  SqlExec(QStringLiteral("create table qv_keys (FID int not null primary key)"));
  SqlExec(QStringLiteral("insert into qv_keys values (4)"));
  // A draw of several keys answers the first of an unbroken run: the largest key is 4, so 5, 6 and
  // 7 are given and the next draw gets 8.
  EXPECT_EQ(GetNextIDs(QStringLiteral("qv_keys"), QStringLiteral("FID"), 3), 5);
  EXPECT_EQ(GetNextID(QStringLiteral("qv_keys"), QStringLiteral("FID")), 8);
  // FNextID holds the next key to give, not the last one given: 5 to 8 are out, so 9 is stored.
  EXPECT_EQ(SqlText(QStringLiteral("select FNextID from t_KeyCounter where FTable = 'qv_keys' and FField = 'fid'")),
            QStringLiteral("9"));
  SqlExec(QStringLiteral("drop table qv_keys"));
}

TEST_F(DBHelpersTest, KeysDrawnInTransactionsNeitherWaitNorRepeat) {
  SqlExec(QStringLiteral("drop table if exists qv_lock_keys"));
  SqlExec(QStringLiteral("create table qv_lock_keys (FID int not null primary key) engine=InnoDB"));
  SqlExec(QStringLiteral("insert into qv_lock_keys values (10)"));
  auto other = OpenSecondConnection();
  TqvQuery otherQuery(other.get());
  // If a draw had to wait for the other transaction, it would fail after one second instead of
  // holding up the test for the server's much longer default.
  otherQuery.SetSQL(QStringLiteral("set innodb_lock_wait_timeout = 1"));
  otherQuery.ExecSQL();
  {
    TqvTransaction transaction(*DM()->UniConnection1);
    ASSERT_EQ(GetNextID(QStringLiteral("qv_lock_keys"), QStringLiteral("FID")), 11);
    ASSERT_TRUE(ExecQuery(Tool(), QStringLiteral("insert into qv_lock_keys values (11)")));
    // Another workstation saving at the same time gets the next key at once, not 11 again.
    TqvTransaction otherSave(*other);
    // Row 11 is not committed, so this connection still sees 10 as the largest key. A key worked
    // out from the rows alone would be 11 again; the counter makes it 12.
    EXPECT_EQ(GetNextID(QStringLiteral("qv_lock_keys"), QStringLiteral("FID"), &otherQuery), 12);
    otherSave.rollback();  // its key is lost: a gap, never a repeat
    transaction.commit();
  }
  // Rows another program adds as the largest key plus one are stepped over.
  SqlExec(QStringLiteral("insert into qv_lock_keys values (30)"));
  // The counter stands at 13 after 11 and 12 were drawn, but the table now reaches 30. The larger
  // of the two wins, so the answer is 31.
  EXPECT_EQ(GetNextID(QStringLiteral("qv_lock_keys"), QStringLiteral("FID")), 31);
  // Keys of one table are counted once however its name is spelled.
  EXPECT_EQ(GetNextID(QStringLiteral("QV_LOCK_KEYS"), QStringLiteral("fid")), 32);
  // Keys for a document's new lines are drawn together, and none of them goes to another
  // workstation.
  {
    TqvTransaction transaction(*DM()->UniConnection1);
    ASSERT_EQ(GetNextIDs(QStringLiteral("qv_lock_keys"), QStringLiteral("FID"), 5), 33);
    TqvTransaction otherSave(*other);
    // The block of five covers 33 to 37, none of which has a row yet; the other connection still
    // gets 38.
    EXPECT_EQ(GetNextID(QStringLiteral("qv_lock_keys"), QStringLiteral("FID"), &otherQuery), 38);
    otherSave.rollback();
    EXPECT_EQ(GetNextIDs(QStringLiteral("qv_lock_keys"), QStringLiteral("FID"), 0), 0);
    EXPECT_FALSE(transaction.failed()) << "asking for no keys is no failure";
    transaction.rollback();
  }
  SqlExec(QStringLiteral("drop table qv_lock_keys"));
}

TEST_F(DBHelpersTest, NoKeyPastTheTopOfTheRange) {
  SqlExec(QStringLiteral("drop table if exists qv_full_keys"));
  SqlExec(QStringLiteral("create table qv_full_keys (FID int not null primary key) engine=InnoDB"));
  // One below the top of a signed 32-bit int, so exactly one key is left to give.
  SqlExec(QStringLiteral("insert into qv_full_keys values (2147483646)"));
  {
    // Two keys would pass the top: none is given, and none is spent.
    TqvTransaction save(*DM()->UniConnection1);
    EXPECT_EQ(GetNextIDs(QStringLiteral("qv_full_keys"), QStringLiteral("FID"), 2), 0);
    EXPECT_TRUE(save.failed());
  }
  // The last key is still to be had, which proves that the refused draw of two did not move the
  // counter.
  EXPECT_EQ(GetNextID(QStringLiteral("qv_full_keys"), QStringLiteral("FID")), 2147483647);
  SqlExec(QStringLiteral("insert into qv_full_keys values (2147483647)"));
  {
    TqvTransaction save(*DM()->UniConnection1);
    // A failed draw does more than answer 0: it marks the open transaction as failed, so a caller
    // who overlooks the 0 cannot commit a row under it.
    EXPECT_EQ(GetNextID(QStringLiteral("qv_full_keys"), QStringLiteral("FID")), 0);
    EXPECT_TRUE(save.failed()) << "a key of 0 fails the save";
  }
  SqlExec(QStringLiteral("drop table qv_full_keys"));
}

TEST_F(DBHelpersTest, EightWorkstationsDrawKeysAtOnceWithoutDeadlock) {
  SqlExec(QStringLiteral("drop table if exists qv_stress_keys"));
  SqlExec(QStringLiteral("create table qv_stress_keys (FID int not null primary key, FStation int) engine=InnoDB"));
  SqlExec(QStringLiteral("drop table if exists qv_stress_lines"));
  SqlExec(QStringLiteral("create table qv_stress_lines (FID int not null primary key, FHeadID int) engine=InnoDB"));
  constexpr int kStations = 8;
  constexpr int kSaves = 40;
  constexpr int kLines = 3;
  const TqvConnectionParams params = Database()->connectionParams();
  std::atomic<int> saved{0};
  std::atomic<int> failed{0};
  // Holds every thread until all eight are connected. Otherwise the first could be done before the
  // last had opened its connection, and the draws would hardly overlap.
  std::latch start(kStations);
  QStringList errors;
  std::mutex errorsLock;
  // Each thread has its own connection and query, since a MySQL connection cannot serve two
  // threads at once. The query is declared after the connection it uses and so is destroyed before
  // it.
  auto station = [&](int number) {
    TqvConnection connection;
    connection.Open(params);
    TqvQuery q(&connection);
    start.arrive_and_wait();
    for (int i = 0; i < kSaves; ++i) {
      try {
        // A save as a document makes it: a header key, its row, line keys, their rows.
        TqvTransaction save(connection);
        // The station's own query is passed so that the draw runs on its connection; left out, all
        // threads would share the data module's query.
        const int head = GetNextID(QStringLiteral("qv_stress_keys"), QStringLiteral("FID"), &q);
        // Throwing leaves the block without a commit, so the save is rolled back and counted as
        // failed below.
        if (head <= 0) throw EDatabaseError(QStringLiteral("no header key"));
        q.SetSQL(QStringLiteral("insert into qv_stress_keys values (%1, %2)").arg(head).arg(number));
        q.ExecSQL();
        // Its lines' keys drawn together, as a document's new lines are.
        const int line = GetNextIDs(QStringLiteral("qv_stress_lines"), QStringLiteral("FID"), kLines, &q);
        if (line <= 0) throw EDatabaseError(QStringLiteral("no line key"));
        // The run belongs to this station alone: if line is 7, the rows get 7, 8 and 9.
        for (int l = 0; l < kLines; ++l) {
          q.SetSQL(QStringLiteral("insert into qv_stress_lines values (%1, %2)").arg(line + l).arg(head));
          q.ExecSQL();
        }
        save.commit();
        ++saved;
      } catch (const EDatabaseError& e) {
        ++failed;
        // The two counters are atomic, but the list of messages is not and needs the lock.
        std::lock_guard lock(errorsLock);
        errors << e.text();
      }
    }
  };
  std::vector<std::thread> stations;
  for (int n = 1; n <= kStations; ++n) stations.emplace_back(station, n);
  // All threads must have ended before the totals and messages are read without a lock and the
  // tables are dropped.
  for (std::thread& t : stations) t.join();
  EXPECT_EQ(failed.load(), 0) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(saved.load(), kStations * kSaves);
  // 8 stations with 40 saves each make 320 headers. A repeated key would have hit the primary key
  // and shown up as a failed save above.
  EXPECT_EQ(SqlText(QStringLiteral("select count(distinct FID) from qv_stress_keys")), QString::number(kStations * kSaves));
  // The join counts only lines whose header was stored: 320 saves with 3 lines each make 960.
  EXPECT_EQ(SqlText(QStringLiteral("select count(*) from qv_stress_lines L join qv_stress_keys K on K.FID = L.FHeadID")),
            QString::number(kStations * kSaves * kLines));
  SqlExec(QStringLiteral("drop table qv_stress_keys"));
  SqlExec(QStringLiteral("drop table qv_stress_lines"));
}

TEST_F(DBHelpersTest, FailedHelperStatementFailsTheCallersTransaction) {
  SqlExec(QStringLiteral("drop table if exists qv_helper_guard"));
  SqlExec(QStringLiteral("create table qv_helper_guard (FID int not null primary key) engine=InnoDB"));
  struct Case {
    const char* name;
    std::function<void()> failing;
  } cases[] = {
      {"ExecQuery", [] { EXPECT_FALSE(ExecQuery(Tool(), QStringLiteral("insert into qv_helper_guard values (1)"))); }},
      {"OpenQuery", [] { EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select * from qv_no_such_table")), -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TqvTransaction save(*DM()->UniConnection1);
      ASSERT_TRUE(ExecQuery(Tool(), QStringLiteral("insert into qv_helper_guard values (1)")));
      // The ExecQuery case fails on the key 1 already inserted, the OpenQuery case on a missing
      // table. MySQL undoes only the failing statement, so on its own the server would still
      // commit the rest.
      c.failing();
      ASSERT_TRUE(ExecQuery(Tool(), QStringLiteral("insert into qv_helper_guard values (2)")));
      // The good insert of row 2 does not clear the failure: the transaction remembers it, and
      // commit throws instead of storing half a save.
      EXPECT_THROW(save.commit(), EDatabaseError);
    }
    EXPECT_EQ(SqlText(QStringLiteral("select count(*) from qv_helper_guard")), QStringLiteral("0"));
  }
  SqlExec(QStringLiteral("drop table qv_helper_guard"));
}

TEST_F(DBHelpersTest, GetSysParamForEveryValueType) {
  SqlExec(QStringLiteral("delete from t_comParameters where FName like 'qvTest%'"));
  // Each row fills the column its FTypeID points to. The row of type 9 has values in the number,
  // flag, text and float columns, so an empty answer for it shows that no column is used as a
  // fallback.
  SqlExec(QStringLiteral(
      "insert into t_comParameters (FName, FTypeID, FIntValue, FBoolValue, FCharValue, FFloatValue, FDatetimeValue) values "
      "('qvTestInt', 1, 42, 0, '', 0, null), ('qvTestBool', 2, 0, 1, '', 0, null), "
      "('qvTestBoolOff', 2, 0, 0, '', 0, null), ('qvTestText', 3, 0, 0, '公司', 0, null), "
      "('qvTestFloat', 4, 0, 0, '', 17.5, null), ('qvTestDate', 5, 0, 0, '', 0, '2026-03-31 08:30:00'), "
      "('qvTestNullDate', 5, 0, 0, '', 0, null), ('qvTestOther', 9, 5, 1, 'x', 1, null), "
      "('qvTestNullInt', 1, null, null, null, null, null)"));
  // The type is checked apart from the value, because QVariant can compare values of different
  // number types as equal. A flag comes back as the int 1 or 0, and a null date as 1899-12-30, the
  // zero day of Delphi's TDateTime.
  struct Case {
    const char* name;
    QVariant expected;
    QMetaType::Type type;
  } cases[] = {
      {"qvTestInt", 42, QMetaType::Int},
      {"  qvTestInt ", 42, QMetaType::Int},
      {"qvTestBool", 1, QMetaType::Int},
      {"qvTestBoolOff", 0, QMetaType::Int},
      {"qvTestText", QStringLiteral("公司"), QMetaType::QString},
      {"qvTestFloat", 17.5, QMetaType::Double},
      {"qvTestDate", QDateTime(QDate(2026, 3, 31), QTime(8, 30)), QMetaType::QDateTime},
      {"qvTestNullDate", QDateTime(QDate(1899, 12, 30), QTime(0, 0)), QMetaType::QDateTime},
      {"qvTestNullInt", 0, QMetaType::Int},
  };
  for (const Case& c : cases) {
    // A leftover of another kind, so that a value GetSysParam failed to set would be noticed.
    QVariant value = QStringLiteral("stale");
    ASSERT_TRUE(GetSysParam(QString::fromLatin1(c.name), value)) << c.name;
    EXPECT_EQ(value.typeId(), int(c.type)) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
  }
  QVariant value = 5;
  EXPECT_TRUE(GetSysParam(QStringLiteral("qvTestOther"), value));
  EXPECT_FALSE(value.isValid()) << "an unknown type leaves the value empty";
  value = 5;
  // The return value tells whether the parameter exists, not whether it has a value: true with an
  // empty value for the unknown type, false here. The old 5 is cleared in both cases.
  EXPECT_FALSE(GetSysParam(QStringLiteral("qvTestMissing"), value));
  EXPECT_FALSE(value.isValid());
  SqlExec(QStringLiteral("delete from t_comParameters where FName like 'qvTest%'"));
}

TEST_F(DBHelpersTest, DropTempTableKeepsTheTransaction) {
  SqlExec(QStringLiteral("drop table if exists qv_drop_rows"));
  SqlExec(QStringLiteral("create table qv_drop_rows (FID int primary key) engine=InnoDB"));
  {
    TqvTransaction transaction(*DM()->UniConnection1);
    ASSERT_TRUE(ExecQuery(Tool(), QStringLiteral("create temporary table tmp_qvDrop (FID int) engine=MEMORY")));
    ASSERT_TRUE(ExecQuery(Tool(), QStringLiteral("insert into qv_drop_rows values (1)")));
    // In MySQL a plain DROP TABLE commits the open transaction, while DROP TEMPORARY TABLE does
    // not. The count of 0 after the block depends on that difference.
    EXPECT_TRUE(DropTempTable(QStringLiteral("tmp_qvDrop")));
    // The -1 shows that the table is gone. It also marks the transaction as failed, which does no
    // harm here because it is never committed.
    EXPECT_EQ(OpenQuery(Tool(), QStringLiteral("select * from tmp_qvDrop")), -1);
    // Rolled back: the drop did not commit the insert.
  }
  EXPECT_EQ(SqlText(QStringLiteral("select count(*) from qv_drop_rows")), QStringLiteral("0"));
  // Outside a transaction a plain work table of that name goes too; dropping a missing one is no error.
  EXPECT_TRUE(DropTempTable(QStringLiteral("qv_drop_rows")));
  EXPECT_TRUE(DropTempTable(QStringLiteral("qv_drop_rows")));
  EXPECT_EQ(SqlText(QStringLiteral("select count(*) from information_schema.tables where table_schema = database() "
                                  "and table_name = 'qv_drop_rows'")),
            QStringLiteral("0"));
  // The backtick would close a quoted name and let a second statement follow; such a name is
  // refused with false.
  EXPECT_FALSE(DropTempTable(QStringLiteral("t_comUnit`; drop table `t_comUser")));
}

TEST_F(DBHelpersTest, AnIdListNamesExactlyItsIdsInAStatementAndInALocalFilter) {
  const QString rows = QStringLiteral("select 1 as FID union all select 2 union all select 3 union all select 5000000000");
  struct Case {
    const char* what;
    QList<qint64> ids;
    const char* text;
    int matched;  // of the four rows
  };
  const Case cases[] = {
      {"no ids", {}, "1 = 0", 0},
      {"one id", {2}, "FID in (2)", 1},
      {"many ids, one past 32 bits, one no row has", {3, 1, 5000000000, 7}, "FID in (3,1,5000000000,7)", 3},
  };
  for (const Case& c : cases) {
    // MySQL rejects an empty "in ()", so an empty list becomes a condition that is never true. Ids
    // are kept in 64 bits: 5000000000 is past 2147483647 and must not be cut.
    const QString condition = qvIdsIn(QStringLiteral("FID"), c.ids);
    EXPECT_EQ(condition, QString::fromUtf8(c.text)) << c.what;
    EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from (%1) t where %2").arg(rows, condition)), c.matched) << c.what;
    // Its negation holds for every other row: no ids, every row.
    EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from (%1) t where not (%2)").arg(rows, condition)), 4 - c.matched) << c.what;
    TqvQuery read(DM()->UniConnection1);
    ASSERT_EQ(OpenQuery(&read, rows), 4);
    // The same text now filters the rows on the client, so the local filter must understand both
    // "in (...)" and "1 = 0" as the server does. RecordCount then counts only the rows that pass.
    read.SetFilter(condition);
    read.SetFiltered(true);
    EXPECT_EQ(read.RecordCount(), c.matched) << c.what;
  }
  QList<int> small;
  for (int id : {1, 2, 3}) small << id;
  EXPECT_EQ(qvIdsIn(QStringLiteral("T1.FID"), small), QStringLiteral("T1.FID in (1,2,3)"));
  EXPECT_EQ(qvIdsIn(QStringLiteral("T1.FID"), QList<int>()), QLatin1String(kqvNoRow));
}

TEST_F(DBHelpersTest, QueryCountAnswersTheCountOrMinusOne) {
  TqvConnection& connection = *DM()->UniConnection1;
  EXPECT_EQ(QueryCount(connection, QStringLiteral("select count(*) from t_comParameters where FName like :p"),
                       {{QStringLiteral("p"), QStringLiteral("FAcc%")}}),
            2);
  // count(*) over no rows still returns one row holding 0, which is a real count and differs from
  // the -1 for an empty result.
  EXPECT_EQ(QueryCount(connection, QStringLiteral("select count(*) from t_comParameters where 1 = 0")), 0);
  EXPECT_EQ(QueryCount(connection, QStringLiteral("select count(*) from no_such_table")), -1);
  // No row at all is no count either.
  EXPECT_EQ(QueryCount(connection, QStringLiteral("select 1 from t_comParameters where 1 = 0")), -1);
}

TEST_F(DBHelpersTest, TextsBoundAsJsonComeBackFromJsonTableAsTyped) {
  // Quotes, backslashes, control characters, outer blanks and a four-byte character are the texts
  // that wrong escaping or a narrow character set would change.
  const QStringList texts = {QStringLiteral("商品\"甲\""), QStringLiteral("back\\slash\\"), QStringLiteral("tab\there"),
                             QStringLiteral("line\nbreak\r"), QString(QChar(1)) + QStringLiteral("ctl") + QChar(0x1f),
                             QString(), QStringLiteral("  空格  "), QStringLiteral("😀 emoji"), QStringLiteral("' or 1=1 --")};
  TqvQuery read(DM()->UniConnection1);
  // The ordinality column numbers the array elements, and sorting by it brings the texts back in
  // list order, which SQL does not promise otherwise.
  ASSERT_EQ(OpenQuery(&read,
                      QStringLiteral("select T.FName from json_table(:names, '$[*]' columns (N for ordinality, "
                                     "FName longtext path '$')) T order by T.N"),
                      {{QStringLiteral("names"), qvJsonTexts(texts)}}),
            int(texts.size()));
  QStringList back;
  for (int r = 0; r < read.RecordCount(); ++r) back << read.FieldValue(r, 0).toString();
  // In Qt a null QString equals an empty one, so this check does not tell the two apart.
  EXPECT_EQ(back, texts);
  // An empty list is still valid JSON, so it can be bound like any other and yields no rows.
  EXPECT_EQ(qvJsonTexts({}), QStringLiteral("[]"));
}
