// The account set made from the template, the dataset and transactions on a real MariaDB.
#include "qvTestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

// Runs statements through TqvQuery on one connection and reads the results back, to check template
// content, name case, rollback, binding, texts of several statements and cursor moves. Query only
// builds a dataset with its text: the test sets the parameters and then calls Open for rows or
// ExecSQL for none. Count does the whole round for a single number. Rows stored outside a
// rolled-back transaction use ids of their own (9001, 778) and are deleted at the end of their
// test.
class DatabaseTest : public TqvDatabaseSuite {
protected:
  TqvQuery Query(const QString& sql) {
    TqvQuery q(DM()->UniConnection1);
    q.SetSQL(sql);
    return q;
  }
  int Count(const QString& sql) {
    TqvQuery q = Query(sql);
    q.Open();
    // Row and column count from 0. A COUNT(*) without GROUP BY gives one row even when nothing
    // matched, so the cell exists.
    return q.FieldValue(0, 0).toInt();
  }
};

TEST_F(DatabaseTest, TemplateLoadsAndEndsWithMarkerTable) {
  QFile dump(TqvTestDatabase::templatePath());
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(dump.readAll());
  const int lastCreate = int(text.lastIndexOf(QStringLiteral("CREATE TABLE")));
  ASSERT_GE(lastCreate, 0);
  // Forty characters from the last CREATE TABLE are enough to reach the table's name. Since zzzz
  // is created last, finding it in the database below shows that the load got to the end of the
  // dump.
  EXPECT_TRUE(text.mid(lastCreate, 40).contains(QStringLiteral("zzzz"))) << "the last table of the dump is not zzzz";
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                                 "AND TABLE_NAME='zzzz'")),
            1);
  EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE()")), 60);
}

TEST_F(DatabaseTest, StartingRowsArePresent) {
  for (const char* name : {"FVoucherStartDate", "FVoucherAccDate", "FAccCloseDate", "FAccFirstDate"}) {
    TqvQuery q = Query(QStringLiteral("SELECT FTypeID FROM t_comParameters WHERE FName=:name"));
    q.SetParam(QStringLiteral("name"), QString::fromLatin1(name));
    q.Open();
    // Stops the test before a field is read from a row that is not there.
    ASSERT_EQ(q.RecordCount(), 1) << name;
    EXPECT_EQ(q.FieldByName(QStringLiteral("FTypeID")).AsInteger(), 5) << name;
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM t_comCompany")), 1);
  EXPECT_GE(Count(QStringLiteral("SELECT COUNT(*) FROM t_VoucherType WHERE FID=1")), 1);
  EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM t_BillType WHERE FBillTypeID=3049 AND FBillTypeNo='RWD'")), 0);
}

TEST_F(DatabaseTest, TableSpelledInTwoCasesIsOneTable) {
  // The insert, the read and the delete each spell the table differently. A server that tells
  // table names apart by case would refuse the second spelling as an unknown table.
  TqvQuery insert = Query(QStringLiteral("INSERT INTO t_VoucherModelForm (FID, FTypeID, FBillTypeID, FModelNo, FModelName) "
                                         "VALUES (:id, 3047, 3002, :no, :name)"));
  insert.SetParam(QStringLiteral("id"), 9001);
  insert.SetParam(QStringLiteral("no"), QStringLiteral("T01"));
  insert.SetParam(QStringLiteral("name"), QStringLiteral("进货模板"));
  insert.ExecSQL();
  TqvQuery read = Query(QStringLiteral("SELECT FModelName FROM t_vouchermodelform WHERE FID=9001"));
  read.Open();
  ASSERT_EQ(read.RecordCount(), 1);
  EXPECT_EQ(read.FieldByName(QStringLiteral("fmodelname")).AsString(), QStringLiteral("进货模板"));
  Query(QStringLiteral("DELETE FROM T_VOUCHERMODELFORM WHERE FID=9001")).ExecSQL();
  // Counting through the first spelling shows that the delete through the upper-case one hit the
  // same table.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM t_VoucherModelForm WHERE FID=9001")), 0);
}

TEST_F(DatabaseTest, MemoryWorkTableInsideTransactionAndRollback) {
  {
    TqvTransaction transaction(*DM()->UniConnection1);
    // A temporary table lives as long as its connection, so one left over would make the CREATE
    // fail. Creating or dropping a temporary table does not commit implicitly, unlike an ordinary
    // one, so the transaction stays open for the UPDATE below.
    Query(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS tmp_Balance10")).ExecSQL();
    Query(QStringLiteral("CREATE TEMPORARY TABLE tmp_Balance10 (FAccountID int, FDebitAmount decimal(28,6), "
                         "FCreditAmount decimal(28,6)) ENGINE=MEMORY")).ExecSQL();
    Query(QStringLiteral("INSERT INTO tmp_Balance10 VALUES (1, 10.5, 0), (2, 0, 10.5)")).ExecSQL();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tmp_Balance10")), 2);
    // There is no WHERE, so every company row takes the name; a rollback that did not happen would
    // show as a count above 0.
    Query(QStringLiteral("UPDATE t_comCompany SET FName='回滚测试'")).ExecSQL();
    // No commit: the guard rolls back when it goes out of scope.
  }
  EXPECT_FALSE(DM()->UniConnection1->InTransaction());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM t_comCompany WHERE FName='回滚测试'")), 0);
  // The rollback does not take the work table away, so it is dropped by name.
  Query(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS tmp_Balance10")).ExecSQL();
}

TEST_F(DatabaseTest, TransactionRollsBackOnException) {
  // The guard lives inside the lambda, so unwinding destroys it, and rolls back, before the count
  // below runs.
  auto failingSave = [&] {
    TqvTransaction transaction(*DM()->UniConnection1);
    Query(QStringLiteral("INSERT INTO t_comUnit (FID, FNo, FName, FCode) VALUES (777, '', '箱', 'X')")).ExecSQL();
    // Repeats id 777, which raises the error; the commit after it is never reached.
    Query(QStringLiteral("INSERT INTO t_comUnit (FID, FNo, FName, FCode) VALUES (777, '', '重复', 'CF')")).ExecSQL();
    transaction.commit();
  };
  EXPECT_THROW(failingSave(), EDatabaseError);
  // Zero means that the first insert, which had succeeded, was undone as well.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM t_comUnit WHERE FID=777")), 0);
}

TEST_F(DatabaseTest, ParametersAreBoundNotSpliced) {
  // Spliced into a quoted literal, this text would close the VALUES list and run the DROP as a
  // statement of its own.
  const QString hostile = QStringLiteral("x'); DROP TABLE t_comUnit; --");
  // The marker :name stands twice and is set once: one value fills both places, as the FCode check
  // below confirms.
  TqvQuery insert = Query(QStringLiteral("INSERT INTO t_comUnit (FID, FNo, FName, FCode) VALUES (:id, '', :name, :name)"));
  insert.SetParam(QStringLiteral("id"), 778);
  insert.SetParam(QStringLiteral("name"), hostile);
  insert.ExecSQL();
  TqvQuery read = Query(QStringLiteral("SELECT FName, FCode FROM t_comUnit WHERE FID=:id AND FName=:name"));
  // Set as "ID" for the marker :id, so parameter names must match in any case.
  read.SetParam(QStringLiteral("ID"), 778);
  read.SetParam(QStringLiteral("name"), hostile);
  read.Open();
  ASSERT_EQ(read.RecordCount(), 1);
  EXPECT_EQ(read.FieldByName(QStringLiteral("FCode")).AsString(), hostile);
  Query(QStringLiteral("DELETE FROM t_comUnit WHERE FID=778")).ExecSQL();
}

TEST_F(DatabaseTest, ErrorInLaterStatementOfTextIsSeen) {
  // The first statement succeeds, so the error surfaces only if the results of the later ones are
  // fetched too.
  TqvQuery q = Query(QStringLiteral("SELECT 1; SELECT * FROM no_such_table; SELECT 3"));
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
  TqvQuery ok = Query(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS tmp_x; CREATE TEMPORARY TABLE tmp_x (a int); "
                                     "INSERT INTO tmp_x VALUES (1),(2)"));
  EXPECT_NO_THROW(ok.ExecSQL());
  // Two rows prove that the last of the three statements ran, not just the first.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tmp_x")), 2);
}

TEST_F(DatabaseTest, DatasetCursorAndExactDecimals) {
  // The first amount has 20 significant digits, more than a double can hold, so any detour through
  // floating point would change the sum.
  TqvQuery q = Query(QStringLiteral("SELECT 1 AS FID, CAST('12345678901234.123456' AS DECIMAL(28,6)) AS FAmount, NULL AS FNote "
                                    "UNION ALL SELECT 2, CAST('0.1' AS DECIMAL(28,6)), 'b' "
                                    "UNION ALL SELECT 3, CAST('0.2' AS DECIMAL(28,6)), 'c'"));
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_TRUE(q.Bof());
  TqvDecimal sum;
  int rows = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    sum += q.FieldByName(QStringLiteral("famount")).AsDecimal();
    ++rows;
  }
  EXPECT_EQ(rows, 3);
  // 12345678901234.123456 + 0.1 + 0.2, exact to the sixth place.
  EXPECT_EQ(sum.toString(6), QStringLiteral("12345678901234.423456"));
  q.First();
  EXPECT_TRUE(q.FieldByName(QStringLiteral("FNote")).IsNull());
  // A null reads as an empty text, so only IsNull tells the two apart.
  EXPECT_EQ(q.FieldByName(QStringLiteral("FNote")).AsString(), QString());
  EXPECT_TRUE(q.Locate({QStringLiteral("FID")}, {3}));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FNote")).AsString(), QStringLiteral("c"));
  EXPECT_FALSE(q.Locate({QStringLiteral("FID")}, {9}));
  // A search that finds nothing leaves the cursor on the row of the previous hit; RecNo counts
  // from 1.
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_THROW(q.FieldByName(QStringLiteral("FMissing")), EDatabaseError);
}
