// The transaction guard on a real MariaDB: nesting, failing closed, deadlocks and lock-wait
// time-outs between connections, and writes by key that must hit their one row.
#include "qvReadSnapshot.h"
#include "qvTestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <latch>
#include <thread>

// Puts the transaction guard through nesting, failed statements, lock conflicts and changes made
// by others, and checks each time both what the guard reports and which rows are stored. The
// helpers work on the main connection unless they are given another one; a second connection plays
// another workstation, and its changes are placed between this side's read and its write. qv_guard
// is made once for the suite and emptied before each test. Most expected rows are read after the
// guard has ended, when they show what was really committed.
class TransactionTest : public TqvDatabaseSuite {
protected:
  static void SetUpTestSuite() {
    TqvDatabaseSuite::SetUpTestSuite();
    // The base set-up can leave DM() null, and then there is no connection to make the table on.
    if (!DM()) return;
    Exec(QStringLiteral("CREATE TABLE qv_guard (FID int NOT NULL PRIMARY KEY, FName varchar(20) DEFAULT '') ENGINE=InnoDB"));
  }
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    Exec(QStringLiteral("DELETE FROM qv_guard"));
  }
  static void Exec(const QString& sql, TqvConnection* connection = nullptr) {
    TqvQuery q(connection ? connection : DM()->UniConnection1);
    q.SetSQL(sql);
    q.ExecSQL();
  }
  // The name goes into the text between quotes as it is, so callers pass plain words. Left out, it
  // stores an empty text, and Rows then shows "1:".
  static void Insert(int id, const QString& name = QString(), TqvConnection* connection = nullptr) {
    Exec(QStringLiteral("INSERT INTO qv_guard (FID, FName) VALUES (%1, '%2')").arg(id).arg(name), connection);
  }
  // The stored rows as "id:name", by id.
  static QStringList Rows() {
    // Reads through the main connection, so inside a guard there it also shows rows that are not
    // committed yet.
    TqvQuery q(DM()->UniConnection1);
    q.SetSQL(QStringLiteral("SELECT FID, FName FROM qv_guard ORDER BY FID"));
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
      rows << q.FieldByName(QStringLiteral("FID")).AsString() + QLatin1Char(':') + q.FieldByName(QStringLiteral("FName")).AsString();
    return rows;
  }
  static TqvConnection& Main() { return *DM()->UniConnection1; }
  // The first column of the first row.
  static QString Exec1(const QString& sql) {
    // Takes the first row without asking whether there is one, so callers pass queries that yield
    // a row.
    TqvQuery q(DM()->UniConnection1);
    q.SetSQL(sql);
    q.Open();
    return q.FieldValue(0, 0).toString();
  }
};

// Each case inserts row 1 in the outer guard, row 2 in the inner and row 3 in the outer again.
// Which of the three are stored shows how far the inner ending reached.
TEST_F(TransactionTest, NestedGuardEndsItsOwnPartOnly) {
  // How the inner part ends, whether the outer commit then succeeds, and what is stored.
  enum class InnerEnd { Commit, Rollback, FailThenRollback, FailThenCommit, LeftOpen };
  struct Case {
    const char* name;
    InnerEnd end;
    bool outerCommits;
    QStringList stored;
  } cases[] = {
      {"inner commit keeps its rows", InnerEnd::Commit, true, {"1:", "2:", "3:"}},
      {"inner rollback drops its rows alone", InnerEnd::Rollback, true, {"1:", "3:"}},
      {"a failure rolled back alone spares the outer", InnerEnd::FailThenRollback, true, {"1:", "3:"}},
      {"a failed inner commit fails the outer", InnerEnd::FailThenCommit, false, {}},
      {"an inner guard left unfinished fails the outer", InnerEnd::LeftOpen, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(QStringLiteral("DELETE FROM qv_guard"));
    TqvTransaction outer(Main());
    Insert(1);
    {
      TqvTransaction inner(Main());
      EXPECT_TRUE(inner.nested());
      Insert(2);
      if (c.end == InnerEnd::FailThenRollback || c.end == InnerEnd::FailThenCommit) {
        // Key 1 was inserted by the outer guard in this same transaction, so the failure happens
        // in the inner part, where the inner guard has to account for it.
        EXPECT_THROW(Insert(1), EDatabaseError);  // duplicate key
      }
      switch (c.end) {
        case InnerEnd::Commit:
          inner.commit();
          break;
        case InnerEnd::Rollback:
        case InnerEnd::FailThenRollback:
          // Rolling back takes the inner failure away together with row 2. The outer guard is then
          // not failed and can commit rows 1 and 3.
          inner.rollback();
          break;
        case InnerEnd::FailThenCommit:
          // A commit after a failure is refused, and the failure passes to the outer guard, unlike
          // with a rollback.
          EXPECT_THROW(inner.commit(), EDatabaseError);
          break;
        case InnerEnd::LeftOpen:
          // The inner guard is destroyed with neither commit nor rollback, which counts as a
          // failure of the outer one.
          break;
      }
    }
    EXPECT_EQ(outer.failed(), !c.outerCommits);
    // The insert runs even when the outer guard has failed, since the transaction is still open;
    // its row then goes with the rest when commit refuses.
    Insert(3);
    if (c.outerCommits) {
      EXPECT_NO_THROW(outer.commit());
    } else {
      EXPECT_THROW(outer.commit(), EDatabaseError);
    }
    // Checked while outer is still in scope: a commit that throws must end the transaction itself
    // and not leave it to the destructor.
    EXPECT_FALSE(Main().InTransaction());
    EXPECT_EQ(Rows(), c.stored);
  }
}

// Two errors are caught before commit, a duplicate key and a read of a missing table, so the guard
// has to learn of them from the connection and not from an exception passing through it.
TEST_F(TransactionTest, FailedStatementMakesCommitThrowAndWritesNothing) {
  Insert(1, QStringLiteral("old"));
  {
    TqvTransaction save(Main());
    Exec(QStringLiteral("UPDATE qv_guard SET FName = 'new' WHERE FID = 1"));
    Insert(2);
    // The caller swallows the error; the guard still knows.
    try {
      Exec(QStringLiteral("INSERT INTO qv_guard (FID, FName) VALUES (2, 'twice')"));
    } catch (const EDatabaseError&) {
    }
    // A failing read counts as well; later statements still run, but nothing commits.
    TqvQuery read(&Main());
    read.SetSQL(QStringLiteral("SELECT * FROM qv_no_such_table"));
    EXPECT_THROW(read.Open(), EDatabaseError);
    EXPECT_TRUE(save.failed());
    // Neither error ends the transaction on the server. It stays open until commit refuses, so row
    // 3 is not written on its own.
    EXPECT_TRUE(Main().InTransaction());
    Insert(3);
    EXPECT_THROW(save.commit(), EDatabaseError);
  }
  EXPECT_EQ(Rows(), QStringList({"1:old"}));
  // The connection is usable again for the next save.
  TqvTransaction next(Main());
  // A failure belongs to its own guard; the next one on the same connection starts without it.
  Insert(4);
  next.commit();
  EXPECT_EQ(Rows(), QStringList({"1:old", "4:"}));
}

// A consistent read sees the rows as they were when it began, whatever another connection commits
// meanwhile, and ends with its scope, also when an exception leaves it. A write cannot begin inside
// it; inside a write's guard it reads in the guard's transaction and leaves it open.
TEST_F(TransactionTest, ConsistentReadSeesOneStateAndNestsWithGuards) {
  Insert(1, QStringLiteral("a"));
  auto other = OpenSecondConnection();
  try {
    // The state is fixed when the snapshot opens, not at its first select. A plain transaction
    // start would fix it at the first read and would already show row 2.
    TqvReadSnapshot read(Main());
    EXPECT_TRUE(read.Owns());
    Insert(2, QStringLiteral("b"), other.get());  // before the read's first statement
    EXPECT_EQ(Rows(), QStringList({"1:a"}));
    {
      TqvReadSnapshot inner(Main());
      EXPECT_FALSE(inner.Owns());
    }
    // Refused in the constructor, before any statement of the write could run inside the read.
    EXPECT_THROW(TqvTransaction write(Main()), EDatabaseError);
    Insert(3, QStringLiteral("c"), other.get());
    // Read again after the inner snapshot has ended and the write was refused: neither may have
    // closed or renewed the outer snapshot, so rows 2 and 3 stay unseen.
    EXPECT_EQ(Rows(), QStringList({"1:a"}));
    throw std::runtime_error("the build failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(qvInReadSnapshot(Main()));
  // Asks the server itself, because the connection's own flag could say closed while a transaction
  // was still open there.
  EXPECT_EQ(Exec1(QStringLiteral("SELECT @@in_transaction")), QStringLiteral("0"));
  EXPECT_EQ(Rows(), QStringList({"1:a", "2:b", "3:c"}));

  TqvTransaction write(Main());
  Insert(4, QStringLiteral("d"));
  {
    TqvReadSnapshot read(Main());
    EXPECT_FALSE(read.Owns());
    // Four rows, because the nested read runs in the guard's transaction and sees its uncommitted
    // row 4. A separate transaction would show three.
    EXPECT_EQ(Rows().size(), 4);
  }
  EXPECT_TRUE(Main().InTransaction());
  write.rollback();
  EXPECT_EQ(Rows().size(), 3);
}

TEST_F(TransactionTest, DeadlockLeavesNeitherHalfAWriteNorASuccess) {
  Insert(1, QStringLiteral("a"));
  Insert(2, QStringLiteral("b"));
  Insert(3, QStringLiteral("c"));
  // Each thread opens a connection of its own from these parameters, since a Qt database
  // connection may be used only in the thread that made it.
  const TqvConnectionParams params = Database()->connectionParams();
  // Makes the deadlock certain: neither side asks for its second row until both hold their first.
  // Without it one thread could finish before the other began.
  std::latch bothHoldOneRow(2);
  std::atomic<int> committed{0}, refused{0}, deadlocks{0}, laterStatementRefused{0};
  // Each side locks its first row, then wants the other's: one of them is chosen as the victim.
  auto side = [&](int first, int second, const QString& tag) {
    TqvConnection connection;
    connection.Open(params);
    TqvTransaction save(connection);
    Exec(QStringLiteral("UPDATE qv_guard SET FName = '%1' WHERE FID = %2").arg(tag).arg(first), &connection);
    bothHoldOneRow.arrive_and_wait();
    try {
      // Left holds row 1 and wants 2, right holds 2 and wants 1. The server breaks the circle by
      // rolling back one whole transaction, and the other side's update then goes through.
      Exec(QStringLiteral("UPDATE qv_guard SET FName = '%1' WHERE FID = %2").arg(tag).arg(second), &connection);
    } catch (const EDatabaseError&) {
      ++deadlocks;
      EXPECT_FALSE(connection.InTransaction());
      EXPECT_TRUE(connection.TransactionAborted());
      // Nothing of this save may run on in autocommit.
      try {
        // Row 3 is locked by neither side, so the server would accept this update, and with the
        // transaction gone it would be stored at once. The connection has to refuse it.
        Exec(QStringLiteral("UPDATE qv_guard SET FName = '%1' WHERE FID = 3").arg(tag), &connection);
      } catch (const EDatabaseError&) {
        ++laterStatementRefused;
      }
    }
    try {
      save.commit();
      ++committed;
    } catch (const EDatabaseError&) {
      ++refused;
    }
  };
  std::thread left(side, 1, 2, QStringLiteral("L"));
  std::thread right(side, 2, 1, QStringLiteral("R"));
  // Both threads use the latch and the counters by reference, so they must end before the results
  // are read and these locals go.
  left.join();
  right.join();
  EXPECT_EQ(deadlocks.load(), 1);
  EXPECT_EQ(laterStatementRefused.load(), 1);
  EXPECT_EQ(committed.load(), 1);
  EXPECT_EQ(refused.load(), 1);
  // The winner's two rows, and nothing of the victim's.
  const QStringList rows = Rows();
  // Which side loses is the server's choice, so both outcomes pass. A mix of L and R, or a changed
  // row 3, does not.
  EXPECT_TRUE(rows == QStringList({"1:L", "2:L", "3:c"}) || rows == QStringList({"1:R", "2:R", "3:c"})) << rows.join(' ').toStdString();
}

// Unlike a deadlock, a lock-wait time-out by default leaves the transaction open on the server
// with its earlier changes. The guard must then give up the whole of it by itself.
TEST_F(TransactionTest, LockWaitTimeOutRollsBackTheWholeTransaction) {
  Insert(1, QStringLiteral("a"));
  Insert(2, QStringLiteral("b"));
  auto holder = OpenSecondConnection();
  // Declared after holder, so the guard is destroyed before the connection it works on.
  TqvTransaction holding(*holder);
  Exec(QStringLiteral("UPDATE qv_guard SET FName = 'held' WHERE FID = 2"), holder.get());

  // One second keeps the test short, as the row stays locked until the end of the test. The
  // setting belongs to the session, so it has to be put back below.
  Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
  {
    TqvTransaction save(Main());
    Exec(QStringLiteral("UPDATE qv_guard SET FName = 'mine' WHERE FID = 1"));
    // The server undoes only this statement; the guard undoes the rest.
    EXPECT_THROW(Exec(QStringLiteral("UPDATE qv_guard SET FName = 'mine' WHERE FID = 2")), EDatabaseError);
    EXPECT_TRUE(Main().TransactionAborted());
    // As after a deadlock, later statements are refused; otherwise row 9 could be stored outside
    // the abandoned save.
    EXPECT_THROW(Insert(9), EDatabaseError);
    EXPECT_THROW(save.commit(), EDatabaseError);
  }
  // The main connection is shared with the tests that follow, so the short time-out must not stay
  // on it.
  Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
  holding.rollback();
  // Row 1 is "a" again, so the update made before the time-out was undone as well.
  EXPECT_EQ(Rows(), QStringList({"1:a", "2:b"}));
}

// A write looks for the row by the key it read. When another has deleted that row or changed its
// key to 5, nothing matches 1 and the write is refused.
TEST_F(TransactionTest, WritesByKeyMustHitTheirOneRow) {
  auto other = OpenSecondConnection();
  struct Case {
    const char* name;
    const char* otherDoes;  // what another workstation runs between our read and our write
    bool deleteRow;         // our write: Delete, else Edit + Post of FName = 'same'
    bool refused;
  } cases[] = {
      {"edit of a row another deleted", "DELETE FROM qv_guard WHERE FID = 1", false, true},
      {"delete of a row another deleted", "DELETE FROM qv_guard WHERE FID = 1", true, true},
      {"edit of a row whose key another changed", "UPDATE qv_guard SET FID = 5 WHERE FID = 1", false, true},
      // Another wrote the very value we write: the row is found, so the write counts.
      {"edit writing the value another wrote", "UPDATE qv_guard SET FName = 'same' WHERE FID = 1", false, false},
      {"plain edit", "", false, false},
      {"plain delete", "", true, false},
  };
  // Row 1 as this workstation reads it before writing.
  auto readRowOne = [](TqvQuery& q) {
    // Puts row 1 back for each case, since the case before may have deleted, renamed or moved it.
    Exec(QStringLiteral("DELETE FROM qv_guard"));
    Insert(1, QStringLiteral("old"));
    q.SetSQL(QStringLiteral("SELECT FID, FName FROM qv_guard WHERE FID = 1"));
    q.SetUpdateTable(QStringLiteral("qv_guard"), {QStringLiteral("FID")});
    q.Open();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TqvQuery q(&Main());
    readRowOne(q);
    if (*c.otherDoes) Exec(QString::fromLatin1(c.otherDoes), other.get());
    try {
      if (c.deleteRow) {
        q.Delete();
      } else {
        // Where the other side has already stored 'same', this update finds the row but changes
        // nothing. A count of changed rows would be 0, as for a deleted row, so the rows found
        // must decide.
        q.Edit();
        q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("same"));
        q.Post();
      }
      EXPECT_FALSE(c.refused);
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      // Comparing the text makes sure the write failed because the row had changed and not from
      // some other database error.
      EXPECT_EQ(e.text(), TqvQuery::RowChangedMessage());
    }
  }
  // Inside a save, the refused write fails the save.
  TqvQuery q(&Main());
  readRowOne(q);
  // The row is deleted before the save begins, so the dataset still shows a row that no longer
  // exists and its Post finds nothing.
  Exec(QStringLiteral("DELETE FROM qv_guard"), other.get());
  TqvTransaction save(Main());
  Insert(2);
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("new"));
  EXPECT_THROW(q.Post(), EDatabaseError);
  EXPECT_THROW(save.commit(), EDatabaseError);
  // Row 2 was inserted without error, yet it is gone too: the refused Post failed the save it
  // belonged to.
  EXPECT_EQ(Rows(), QStringList());
}

// The edit changes FName alone, but the write also compares the other columns with the values
// read. Each case changes one thing in between, to show which differences refuse the write and how
// small they may be.
TEST_F(TransactionTest, AnEditIsWrittenOnlyOverTheValuesItRead) {
  Exec(QStringLiteral("DROP TABLE IF EXISTS qv_edit"));
  Exec(QStringLiteral("CREATE TABLE qv_edit (FID int NOT NULL PRIMARY KEY, FName varchar(20), FQty decimal(28,10), "
                      "FAmount decimal(18,6) DEFAULT 0, FRate double, FDay date, FMoment datetime, FEnd datetime, "
                      "FNote varchar(20) DEFAULT 'n/a', FFlag bit(1)) ENGINE=InnoDB"));
  auto other = OpenSecondConnection();
  auto readRowOne = [](TqvQuery& q) {
    Exec(QStringLiteral("DELETE FROM qv_edit"));
    // The values are hard to bind back exactly. For example, 0.1e0 + 0.2e0 is the double
    // 0.30000000000000004; sent with fewer than 17 digits it would no longer match, and an
    // untouched row would look changed.
    Exec(QStringLiteral("INSERT INTO qv_edit (FID, FName, FQty, FAmount, FRate, FDay, FMoment, FEnd, FFlag) VALUES "
                        "(1, '旧', 12.3456789012, 99999999.123456, 0.1e0 + 0.2e0, '2025-03-02', '2025-03-02 09:05:30', NULL, b'1')"));
    // With a parameter, as the windows read (a prepared statement; the joined read below is not).
    q.SetSQL(QStringLiteral("SELECT * FROM qv_edit WHERE FID = :id"));
    q.SetParam(QStringLiteral("id"), 1);
    q.SetUpdateTable(QStringLiteral("qv_edit"), {QStringLiteral("FID")});
    q.Open();
  };
  struct Case {
    const char* name;
    const char* otherDoes;  // what another workstation commits between our read and our write
    bool refused;
  } cases[] = {
      {"nothing changed: decimals, doubles, dates and NULLs bind back as read", "", false},
      {"a column this edit does not write", "UPDATE qv_edit SET FNote = 'x' WHERE FID = 1", true},
      {"the column this edit writes, to another value", "UPDATE qv_edit SET FName = '他' WHERE FID = 1", true},
      {"the column this edit writes, to the very value written here", "UPDATE qv_edit SET FName = '新' WHERE FID = 1", false},
      {"a decimal in its last place", "UPDATE qv_edit SET FQty = FQty + 0.0000000001 WHERE FID = 1", true},
      {"a large amount in its last place", "UPDATE qv_edit SET FAmount = 99999999.123457 WHERE FID = 1", true},
      {"a date set to NULL", "UPDATE qv_edit SET FDay = NULL WHERE FID = 1", true},
      {"a NULL given a value", "UPDATE qv_edit SET FEnd = '2025-03-02 10:00:00' WHERE FID = 1", true},
      {"a moment moved by a second", "UPDATE qv_edit SET FMoment = '2025-03-02 09:05:31' WHERE FID = 1", true},
      {"the row deleted", "DELETE FROM qv_edit WHERE FID = 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TqvQuery q(&Main());
    readRowOne(q);
    // The other side's change is committed after the read, so the dataset still holds the old
    // values when it posts.
    if (*c.otherDoes) Exec(QString::fromUtf8(c.otherDoes), other.get());
    q.Edit();
    q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("新"));
    try {
      q.Post();
      EXPECT_FALSE(c.refused);
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(e.text(), TqvQuery::RowChangedMessage());
      // After a refusal the dataset is still editing, so what was entered is not lost.
      EXPECT_EQ(q.State(), dsEdit);
    }
  }

  // What this dataset wrote itself is not held against it: rounded decimals, filled-in defaults.
  TqvQuery q(&Main());
  readRowOne(q);
  q.Append();
  q.SetFieldValue(QStringLiteral("FID"), 2);
  // The column keeps ten decimals, so 1.234567890123456 is stored as 1.2345678901 while the
  // dataset was given the longer value. The next Post must not take that difference for someone
  // else's change.
  q.SetFieldValue(QStringLiteral("FQty"), QVariant::fromValue(TqvDecimal::fromString(QStringLiteral("1.234567890123456"))));
  q.Post();
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("二"));
  q.Post();
  q.First();
  q.Edit();
  // The same on an existing row: with six decimals, 0.1234567 is stored as 0.123457, and the edit
  // of FName right after it must still go through.
  q.SetFieldValue(QStringLiteral("FAmount"), QVariant::fromValue(TqvDecimal::fromString(QStringLiteral("0.1234567"))));
  q.Post();
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("一"));
  q.Post();
  // Read again, the row is compared whole once more.
  q.Refresh();
  // Another connection changes FAmount, the column this dataset wrote before the refresh. The edit
  // of FName is refused, so FAmount is compared again.
  Exec(QStringLiteral("UPDATE qv_edit SET FAmount = 5 WHERE FID = 1"), other.get());
  q.First();
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("晚"));
  EXPECT_THROW(q.Post(), EDatabaseError);
  q.Cancel();

  // Fields of another table under the same names are not the update table's.
  Exec(QStringLiteral("DROP TABLE IF EXISTS qv_edit_other"));
  Exec(QStringLiteral("CREATE TABLE qv_edit_other (FID int NOT NULL PRIMARY KEY, FNote varchar(20)) ENGINE=InnoDB"));
  Exec(QStringLiteral("INSERT INTO qv_edit_other VALUES (1, '别的表')"));
  TqvQuery joined(&Main());
  // FNote comes from qv_edit_other and holds another text than the FNote of qv_edit. Compared by
  // name alone it would make this unchanged row look changed.
  joined.SetSQL(QStringLiteral("SELECT e.FID, e.FName, o.FNote FROM qv_edit e JOIN qv_edit_other o ON o.FID = e.FID WHERE e.FID = 1"));
  joined.SetUpdateTable(QStringLiteral("qv_edit"), {QStringLiteral("FID")});
  joined.Open();
  joined.Edit();
  joined.SetFieldValue(QStringLiteral("FName"), QStringLiteral("连"));
  EXPECT_NO_THROW(joined.Post());
  // The amount 5 is the other connection's, and the note is still the default: the joined edit
  // wrote FName alone.
  EXPECT_EQ(Exec1(QStringLiteral("SELECT CONCAT(FName, '|', FNote, '|', FAmount) FROM qv_edit WHERE FID = 1")),
            QStringLiteral("连|n/a|5.000000"));
  Exec(QStringLiteral("DROP TABLE qv_edit_other"));
  Exec(QStringLiteral("DROP TABLE qv_edit"));
}

// The guard has to work on a connection opened elsewhere and on another database. The statements
// run through plain Qt queries, so the guard does not see their errors by itself.
TEST_F(TransactionTest, GuardWorksOnAnAdoptedSqliteConnection) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = QStringLiteral("qvGuardSqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(dir.filePath(QStringLiteral("store.db")));
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a int PRIMARY KEY)"));
    {
      // The adopted connection lives in its own block, so it is gone before the test checks that
      // the database it was given is still open.
      auto store = TqvConnection::Adopt(db);
      TqvTransaction outer(*store);
      QSqlQuery q(db);
      q.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
      {
        TqvTransaction inner(*store);
        q.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
        inner.rollback();
      }
      q.exec(QStringLiteral("INSERT INTO t VALUES (3)"));
      // A failure reported by a helper that holds only its query fails the guard.
      EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO t VALUES (3)")));
      // The helper has no connection object at hand, only the query's driver, and the failure
      // reaches the open guard through that.
      TqvConnection::NoteStatementFailure(q.driver(), q.lastError());
      EXPECT_TRUE(outer.failed());
      outer.rollback();
    }
    EXPECT_TRUE(db.isOpen()) << "the owner's connection stays open";
    QSqlQuery count(db);
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM t")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
    {
      // Adopted a second time, the same database starts without the earlier failure, and the outer
      // commit succeeds.
      auto store = TqvConnection::Adopt(db);
      TqvTransaction outer(*store);
      QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (1)"));
      {
        TqvTransaction inner(*store);
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (2)"));
        inner.rollback();
      }
      outer.commit();
    }
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT group_concat(a) FROM t")) && count.next());
    // The inner rollback took back row 2 alone, and the outer commit kept row 1.
    EXPECT_EQ(count.value(0).toString(), QStringLiteral("1"));
    db.close();
  }
  // Qt wants no database or query object of this name to be in use when the connection is removed,
  // so they are all inside the block that has just ended.
  QSqlDatabase::removeDatabase(name);
}
