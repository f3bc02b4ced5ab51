// Statements run many times: prepared statements the connection keeps (reads while a guard is
// open, writes also past it), and new rows written together by an insert batch. Counted with the server's own
// session counters, on a real MariaDB.
#include "qvInsertBatch.h"
#include "qvStoredRows.h"
#include "qvTestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

// Runs the same statements again and again on the suite's one connection and judges by the
// server's session counters how often they were prepared or executed. A test reads a counter, does
// its work, reads the counter again and checks the difference, then compares the stored rows. Exec
// and Scalar build a new query object at each call, so a statement found prepared must have been
// kept by the connection. The batch tests also follow rows from Add or PostInto through Flush to
// the guard's commit. qv_reuse is made anew for each test.
class StatementReuseTest : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    Exec(QStringLiteral("DROP TABLE IF EXISTS qv_reuse"));
    // FNote has a default so that a test can tell a column the insert left out ('n/a') from one it
    // wrote. InnoDB is needed because several tests expect a rollback to remove rows.
    Exec(QStringLiteral("CREATE TABLE qv_reuse (FID int NOT NULL PRIMARY KEY, FName varchar(100), "
                        "FAmount decimal(28,6), FNote varchar(100) DEFAULT 'n/a') ENGINE=InnoDB"));
  }
  void TearDown() override { Exec(QStringLiteral("DROP TABLE IF EXISTS qv_reuse")); }

  static TqvConnection& Main() { return *DM()->UniConnection1; }
  static void Exec(const QString& sql, const QList<QPair<QString, QVariant>>& params = {}) {
    TqvQuery q(&Main());
    q.SetSQL(sql);
    for (const auto& [name, value] : params) q.SetParam(name, value);
    q.ExecSQL();
  }
  // Gives an empty string for no row as well as for a NULL or empty value, so a test that must
  // tell these apart has to read the field another way.
  static QString Scalar(const QString& sql, const QList<QPair<QString, QVariant>>& params = {}) {
    TqvQuery q(&Main());
    q.SetSQL(sql);
    for (const auto& [name, value] : params) q.SetParam(name, value);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldValue(0, 0).toString();
  }
  // The session's count of a statement command the server ran (Com_stmt_prepare, ...).
  static int statusValue(const char* counter) {
    // Reading a counter costs a statement too. It has no parameter and is not prepared, so it
    // leaves the prepare and execute counts alone, but it does add to Questions.
    TqvQuery q(&Main());
    q.SetSQL(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(counter)));
    q.Open();
    return q.FieldByName(QStringLiteral("Value")).AsInteger();
  }
  static QStringList Rows(const QString& sql) { return StoredRows(&Main(), sql); }
};

// Follows three texts through one guard. Four reads by key, two runs of the locking read and two
// updates make eight executions but three prepares.
TEST_F(StatementReuseTest, AStatementRunAgainInsideAGuardIsPreparedOnce) {
  Exec(QStringLiteral("INSERT INTO qv_reuse (FID, FName) VALUES (1, '一'), (2, '二'), (3, '三')"));
  const QString byKey = QStringLiteral("SELECT FName FROM qv_reuse WHERE FID = :id");
  // Outside a guard every read prepares its own statement.
  int prepares = statusValue("Com_stmt_prepare");
  for (int id : {1, 2}) EXPECT_FALSE(Scalar(byKey, {{"id", id}}).isEmpty());
  EXPECT_EQ(statusValue("Com_stmt_prepare") - prepares, 2);
  // Nothing is kept from reads made outside a guard, which is why the two runs above cost two
  // prepares.
  EXPECT_EQ(Main().KeptStatements()->Size(), 0);

  TqvTransaction guard(Main());
  prepares = statusValue("Com_stmt_prepare");
  QStringList names;
  // The ids are out of order and the last one has no row. If a kept statement still held the
  // result or the bound value of its previous run, a name would appear where the empty string
  // belongs.
  for (int id : {3, 1, 2, 9}) names << Scalar(byKey, {{"id", id}});
  EXPECT_EQ(names, QStringList({"三", "一", "二", ""}));
  // A write and a locking read of the same text through ExecSQL and then Open read the same way.
  const QString lockingRead = QStringLiteral("SELECT FID, FName FROM qv_reuse WHERE FID = :id FOR UPDATE");
  // ExecSQL runs the select without reading its rows. The Open that follows uses the same prepared
  // statement with id 2, so it must not meet what was left over from id 1.
  Exec(lockingRead, {{"id", 1}});
  EXPECT_EQ(Scalar(lockingRead, {{"id", 2}}), QStringLiteral("2"));
  for (int id : {1, 2}) Exec(QStringLiteral("UPDATE qv_reuse SET FNote = :note WHERE FID = :id"), {{"note", "改"}, {"id", id}});
  EXPECT_EQ(statusValue("Com_stmt_prepare") - prepares, 3) << "one prepare for each text";
  EXPECT_EQ(Main().KeptStatements()->Size(), 3);
  guard.commit();
  EXPECT_EQ(Main().KeptStatements()->Size(), 1) << "the reads go with the transaction, the write stays";
  EXPECT_EQ(Rows(QStringLiteral("SELECT FNote FROM qv_reuse ORDER BY FID")), QStringList({"改", "改", "n/a"}));
}

// A kept write has to survive three things in turn: the end of its transaction, a change of the
// table by another connection, and the loss of a column it names.
TEST_F(StatementReuseTest, AWriteStaysPreparedForTheNextTransactionsAndFollowsTheTablesShape) {
  const QString insert = QStringLiteral("INSERT INTO qv_reuse (FID, FName, FAmount) VALUES (:id, :name, :amount)");
  const QString read = QStringLiteral("SELECT * FROM qv_reuse WHERE FID = :id");
  const int prepares = statusValue("Com_stmt_prepare");
  for (int id : {1, 2, 3}) {
    // The guard lives for one pass of the loop, so each id is a transaction of its own. The read
    // is prepared again in each, while the insert is not.
    TqvTransaction save(Main());
    Exec(insert, {{"id", id}, {"name", QStringLiteral("名%1").arg(id)}, {"amount", QStringLiteral("1.25")}});
    EXPECT_EQ(Scalar(read, {{"id", id}}), QString::number(id));
    save.commit();
  }
  // A write outside a guard also finds the kept insert, so this fourth run adds no prepare: one
  // for the insert and three for the reads make the four expected below.
  Exec(insert, {{"id", 4}, {"name", QStringLiteral("外")}, {"amount", QVariant()}});  // no guard
  EXPECT_EQ(statusValue("Com_stmt_prepare") - prepares, 1 + 3) << "the insert once, the read in every transaction";

  // Another workstation widens the table and adds a column between two saves: the kept insert
  // writes the new shape, and a read made afterwards sees every column.
  {
    // The ALTER needs the table to itself. It can go through because the guards above have ended;
    // an open transaction on Main that had used qv_reuse would make it wait.
    TqvConnection other(QStringLiteral("statement-reuse-other"));
    other.Open(Main().Params());
    QSqlQuery alter(other.database());
    ASSERT_TRUE(alter.exec(QStringLiteral("ALTER TABLE qv_reuse MODIFY FName varchar(300), ADD COLUMN FExtra int DEFAULT 7 AFTER FID")))
        << alter.lastError().text().toStdString();
  }
  // 250 characters are too many for the old varchar(100) and fit the new varchar(300), so the
  // insert succeeds only if the kept statement follows the widened column.
  const QString longName = QString(250, QChar(0x957F));
  {
    TqvTransaction save(Main());
    Exec(insert, {{"id", 5}, {"name", longName}, {"amount", QStringLiteral("2.5")}});
    TqvQuery q(&Main());
    q.SetSQL(read);
    q.SetParam(QStringLiteral("id"), 5);
    q.Open();
    // FExtra comes second because of AFTER FID. A result still laid out for the old four columns
    // would lack it or shift the values after it.
    EXPECT_EQ(q.FieldNames(), QStringList({"FID", "FExtra", "FName", "FAmount", "FNote"}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("FName")).AsString(), longName);
    save.commit();
  }
  // FExtra is 7 everywhere: the ALTER filled the four older rows, and row 5 takes the default
  // because the insert does not name the column.
  EXPECT_EQ(Rows(QStringLiteral("SELECT FID, FExtra, CHAR_LENGTH(FName), IFNULL(FAmount, '~') FROM qv_reuse ORDER BY FID")),
            QStringList({"1|7|2|1.250000", "2|7|2|1.250000", "3|7|2|1.250000", "4|7|1|~", "5|7|250|2.500000"}));

  // A column the insert names is gone: it fails clearly, is forgotten, and runs once the column
  // is back.
  Exec(QStringLiteral("ALTER TABLE qv_reuse DROP COLUMN FAmount"));
  EXPECT_THROW(Exec(insert, {{"id", 6}, {"name", QStringLiteral("缺")}, {"amount", QStringLiteral("1")}}), EDatabaseError);
  // Kept statements are found by the text sent to the server, with a question mark for each named
  // parameter, so the lookup uses that form and not the text given to Exec.
  EXPECT_EQ(Main().KeptStatements()->Find(QStringLiteral("INSERT INTO qv_reuse (FID, FName, FAmount) VALUES (?, ?, ?)")), nullptr);
  Exec(QStringLiteral("ALTER TABLE qv_reuse ADD COLUMN FAmount decimal(28,6)"));
  Exec(insert, {{"id", 6}, {"name", QStringLiteral("回")}, {"amount", QStringLiteral("3")}});
  EXPECT_EQ(Rows(QStringLiteral("SELECT FName, FAmount FROM qv_reuse WHERE FID = 6")), QStringList({"回|3.000000"}));
}

// A prepared statement belongs to the server session that made it. After a reconnect its handle
// means nothing, so the connection has to drop it and prepare the text again.
TEST_F(StatementReuseTest, AKeptWriteIsForgottenWithTheConnection) {
  const QString update = QStringLiteral("UPDATE qv_reuse SET FName = :name WHERE FID = :id");
  Exec(QStringLiteral("INSERT INTO qv_reuse (FID, FName) VALUES (1, '旧')"));
  Exec(update, {{"name", QStringLiteral("一")}, {"id", 1}});
  // The INSERT above has no parameters and is not kept; the one statement counted is the UPDATE.
  EXPECT_EQ(Main().KeptStatements()->Size(), 1);
  // Copied before Close, so that opening again does not depend on what the closed connection still
  // holds.
  const TqvConnectionParams params = Main().Params();
  Main().Close();
  Main().Open(params);
  EXPECT_EQ(Main().KeptStatements()->Size(), 0);
  Exec(update, {{"name", QStringLiteral("二")}, {"id", 1}});
  EXPECT_EQ(Rows(QStringLiteral("SELECT FName FROM qv_reuse")), QStringList({"二"}));
}

// A kept statement must report its failure to the guard just as a newly prepared one does, even
// when a later run of it succeeds.
TEST_F(StatementReuseTest, AKeptStatementThatFailsFailsTheGuard) {
  const QString insert = QStringLiteral("INSERT INTO qv_reuse (FID, FName) VALUES (:id, :name)");
  {
    TqvTransaction save(Main());
    Exec(insert, {{"id", 1}, {"name", "甲"}});
    EXPECT_THROW(Exec(insert, {{"id", 1}, {"name", "乙"}}), EDatabaseError);  // the same key again
    EXPECT_TRUE(save.failed());
    // The statement that just failed runs again with a free key and does not throw. That success
    // does not clear the failure, so commit still refuses and row 2 is lost with row 1.
    Exec(insert, {{"id", 2}, {"name", "丙"}});
    EXPECT_THROW(save.commit(), EDatabaseError);
  }
  EXPECT_TRUE(Rows(QStringLiteral("SELECT FID FROM qv_reuse")).isEmpty());
}

// One query object is opened before and after the table is replaced, with its text and parameter
// unchanged. Making and dropping a temporary table does not commit in MariaDB, so the guard stays
// open throughout.
TEST_F(StatementReuseTest, AWorkTableMadeAgainIsReadInItsNewShape) {
  TqvTransaction guard(Main());
  Exec(QStringLiteral("CREATE TEMPORARY TABLE tmp_qvReuse (FID int, FName varchar(3))"));
  Exec(QStringLiteral("INSERT INTO tmp_qvReuse VALUES (1, 'abc')"));
  TqvQuery q(&Main());
  q.SetSQL(QStringLiteral("SELECT * FROM tmp_qvReuse WHERE FID = :id"));
  q.SetParam(QStringLiteral("id"), 1);
  q.Open();
  EXPECT_EQ(q.FieldNames(), QStringList({"FID", "FName"}));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FName")).AsString(), QStringLiteral("abc"));
  // Dropped and made with a wider column and one more: the kept statements are forgotten, and the
  // same text reads the new shape whole.
  Exec(QStringLiteral("DROP TEMPORARY TABLE tmp_qvReuse"));
  // Size is checked before the new table exists: it is the DROP that empties the kept statements,
  // not a later failure to read.
  EXPECT_EQ(Main().KeptStatements()->Size(), 0);
  Exec(QStringLiteral("CREATE TEMPORARY TABLE tmp_qvReuse (FID int, FName varchar(100), FExtra decimal(28,6))"));
  Exec(QStringLiteral("INSERT INTO tmp_qvReuse VALUES (1, '一个很长很长的名字 with more text', 2.5)"));
  q.Open();
  EXPECT_EQ(q.FieldNames(), QStringList({"FID", "FName", "FExtra"}));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FName")).AsString(), QStringLiteral("一个很长很长的名字 with more text"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FExtra")).AsDecimal(), TqvDecimal::fromString(QStringLiteral("2.5")));
  Exec(QStringLiteral("DROP TEMPORARY TABLE tmp_qvReuse"));
  guard.rollback();
}

// With 100 rows to a statement the loop adds 207 rows, sent as 100, 100 and 7. Rows 1000 and 1001
// each need a statement of their own, which makes the five executions checked below.
TEST_F(StatementReuseTest, ABatchWritesItsRowsTogetherInOrderWithBoundValues) {
  TqvTransaction save(Main());
  const int executes = statusValue("Com_stmt_execute");
  TqvInsertBatch batch(&Main(), QStringLiteral("qv_reuse"));
  const QStringList columns = {QStringLiteral("FID"), QStringLiteral("FName"), QStringLiteral("FAmount")};
  const int rows = 2 * TqvInsertBatch::RowsPerStatement + 7;
  // Rows of one statement may leave different columns empty (a null, or a null text).
  for (int i = 1; i <= rows; ++i)
    batch.Add(columns, {i, i % 50 == 0 ? QVariant() : QVariant(QStringLiteral("O'B; 行%1").arg(i)),
                        i % 70 == 0 ? QVariant(QString()) : QVariant::fromValue(TqvDecimal::fromString(QStringLiteral("0.000001")) * TqvDecimal(i))});
  // A row setting other columns starts a statement of its own; its unset column takes the default.
  batch.Add({QStringLiteral("FID"), QStringLiteral("FNote")}, {1000, QStringLiteral("另")});
  // This row sets the same columns as the first 207 but is not put with them, since that would
  // move it ahead of row 1000. Keeping the order costs a fifth statement.
  batch.Add(columns, {1001, QStringLiteral("末"), QVariant()});
  EXPECT_EQ(batch.Pending(), rows + 2);
  EXPECT_TRUE(Rows(QStringLiteral("SELECT FID FROM qv_reuse")).isEmpty()) << "nothing is written before Flush";
  batch.Flush();
  EXPECT_EQ(batch.Pending(), 0);
  // The check for an empty table before Flush has no parameters, so it does not count as a
  // prepared execution.
  EXPECT_EQ(statusValue("Com_stmt_execute") - executes, 3 + 1 + 1);
  save.commit();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM qv_reuse WHERE FID <= :n"), {{"n", rows}}), QString::number(rows));
  // The ids pick out the edge cases: 50 and 150 have a null name, 140 a null text as amount, and
  // 207 ends the short third statement. The quote and semicolon in the names must come back
  // unchanged.
  EXPECT_EQ(Rows(QStringLiteral("SELECT FID, IFNULL(FName, '~'), IFNULL(FAmount, '~'), FNote FROM qv_reuse "
                                 "WHERE FID IN (1, 50, 140, 150, 207, 1000, 1001) ORDER BY FID")),
            QStringList({"1|O'B; 行1|0.000001|n/a", "50|~|0.000050|n/a", "140|O'B; 行140|~|n/a", "150|~|0.000150|n/a",
                         "207|O'B; 行207|0.000207|n/a", "1000|~|~|另", "1001|末|~|n/a"}));
}

TEST_F(StatementReuseTest, AFailingBatchUndoesItsRowsAndFailsTheCallersGuard) {
  // Written outside a guard and so committed at once; this row outlives each rollback below.
  Exec(QStringLiteral("INSERT INTO qv_reuse (FID, FName) VALUES (150, '已有')"));
  const QStringList columns = {QStringLiteral("FID"), QStringLiteral("FName")};
  {
    // The key of row 150 is taken: the second statement fails after the first wrote 100 rows.
    TqvTransaction save(Main());
    TqvInsertBatch batch(&Main(), QStringLiteral("qv_reuse"));
    // Rows 1 to 100 go in the first statement and 101 to 160 in the second, where 150 meets the
    // existing key.
    for (int i = 1; i <= 160; ++i)
      batch.Add(columns, {i, QStringLiteral("新")});
    EXPECT_THROW(batch.Flush(), EDatabaseError);
    EXPECT_TRUE(save.failed());
    // This count is read while the caller's guard is still open. The batch has already undone its
    // own part, and the caller's transaction is marked failed but not yet ended.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM qv_reuse")), QStringLiteral("1")) << "the first 100 rows are undone";
    EXPECT_THROW(save.commit(), EDatabaseError);
  }
  {
    // Without a caller's guard the batch's own guard undoes what it wrote.
    TqvInsertBatch batch(&Main(), QStringLiteral("qv_reuse"));
    for (int i = 101; i <= 150; ++i) batch.Add(columns, {i, QStringLiteral("新")});
    EXPECT_THROW(batch.Flush(), EDatabaseError);
  }
  EXPECT_EQ(Rows(QStringLiteral("SELECT FID, FName FROM qv_reuse")), QStringList({"150|已有"}));

  // Rows gathered and never written fail the open guard; bad names never reach a statement.
  {
    TqvTransaction save(Main());
    {
      // The inner block ends the batch's life with a row still pending while the guard is open.
      // Leaving the block does not throw; the loss shows in failed() and then at commit.
      TqvInsertBatch forgotten(&Main(), QStringLiteral("qv_reuse"));
      forgotten.Add(columns, {7, QStringLiteral("忘")});
    }
    EXPECT_TRUE(save.failed());
    EXPECT_THROW(save.commit(), EDatabaseError);
  }
  // The table name is checked when the batch is made and the column names when a row is added, so
  // both are refused before Flush.
  EXPECT_THROW(TqvInsertBatch(&Main(), QStringLiteral("qv_reuse; DROP TABLE qv_reuse")), EDatabaseError);
  TqvInsertBatch batch(&Main(), QStringLiteral("qv_reuse"));
  EXPECT_THROW(batch.Add({QStringLiteral("FID"), QStringLiteral("FName`) VALUES (1,2); --")}, {1, 2}), EDatabaseError);
  EXPECT_THROW(batch.Add(columns, {1}), EDatabaseError);
  // A refused Add leaves no part of its row behind.
  EXPECT_EQ(batch.Pending(), 0);
}

// PostInto treats the two kinds of change differently: an appended row waits in the batch, while
// an edited row is written straight away.
TEST_F(StatementReuseTest, AnAppendedRowPostedIntoABatchIsWrittenByTheFlush) {
  Exec(QStringLiteral("INSERT INTO qv_reuse (FID, FName) VALUES (1, '旧')"));
  TqvTransaction save(Main());
  TqvQuery q(&Main());
  q.SetSQL(QStringLiteral("SELECT * FROM qv_reuse ORDER BY FID"));
  q.Open();
  q.SetUpdateTable(QStringLiteral("qv_reuse"), {QStringLiteral("FID")});
  TqvInsertBatch batch(&Main(), QStringLiteral("qv_reuse"));
  for (int id : {2, 3}) {
    q.Append();
    q.SetFieldValue(QStringLiteral("FID"), id);
    q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("新%1").arg(id));
    q.PostInto(batch);
    EXPECT_EQ(q.State(), dsBrowse);
  }
  // An edited row posts at once.
  q.First();
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("改"));
  q.PostInto(batch);
  // The dataset already shows three rows although the table still holds one; the two appended rows
  // exist only in the dataset and the batch until Flush.
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(batch.Pending(), 2);
  EXPECT_EQ(Rows(QStringLiteral("SELECT FID, FName FROM qv_reuse ORDER BY FID")), QStringList({"1|改"}));
  batch.Flush();
  save.commit();
  EXPECT_EQ(Rows(QStringLiteral("SELECT FID, FName, FNote FROM qv_reuse ORDER BY FID")),
            QStringList({"1|改|n/a", "2|新2|n/a", "3|新3|n/a"}));
  TqvInsertBatch other(&Main(), QStringLiteral("qv_other"));
  q.Append();
  // No table qv_other is made here and the batch accepted the name, so the refusal comes from
  // PostInto comparing it with the dataset's update table.
  EXPECT_THROW(q.PostInto(other), EDatabaseError) << "a batch of another table";
  q.Cancel();
}

TEST_F(StatementReuseTest, ADatasetReadingItsTableWholeWritesWithoutAskingForTheColumns) {
  Exec(QStringLiteral("INSERT INTO qv_reuse (FID, FName, FAmount) VALUES (1, '旧', 1.5)"));
  TqvTransaction save(Main());
  // The statements an edit, an appended row and its batch send, read from the table whole or not.
  const auto write = [&](bool whole, int id) {
    TqvQuery q(&Main());
    q.SetSQL(QStringLiteral("SELECT * FROM qv_reuse ORDER BY FID"));
    q.Open();
    if (whole) q.SetUpdateTableWhole(QStringLiteral("qv_reuse"), {QStringLiteral("FID")});
    else q.SetUpdateTable(QStringLiteral("qv_reuse"), {QStringLiteral("FID")});
    // Counted after Open and SetUpdateTable, so the difference covers the writes alone. The column
    // query that tells the two ways apart is sent by those writes.
    const int before = statusValue("Questions");
    q.First();
    q.Edit();
    // The amount is the id, so the second pass changes 2 to 3 and has a real update to send, like
    // the first.
    q.SetFieldValue(QStringLiteral("FAmount"), QVariant::fromValue(TqvDecimal(id)));
    q.Post();
    TqvInsertBatch batch(&Main(), QStringLiteral("qv_reuse"));
    q.Append();
    q.SetFieldValue(QStringLiteral("FID"), id);
    q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("新"));
    q.PostInto(batch);
    batch.Flush();
    return statusValue("Questions") - before;
  };
  const int named = write(false, 2);
  // Both passes include the same cost of reading the counter, so it cancels out and the one
  // statement left is the column query.
  EXPECT_EQ(write(true, 3), named - 1) << "the table's columns are not asked for";
  save.commit();
  EXPECT_EQ(Rows(QStringLiteral("SELECT FID, FName, IFNULL(FAmount, '~'), FNote FROM qv_reuse ORDER BY FID")),
            QStringList({"1|旧|3.000000|n/a", "2|新|~|n/a", "3|新|~|n/a"}));
}
