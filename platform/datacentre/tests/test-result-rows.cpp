// A dataset reads a plain-text result from the client library's rows: every value must be the one
// Qt's MariaDB driver gives for it (type, null and value), for every column type, in every row.
#include "qvClientLibrary.h"
#include "qvQuery.h"
#include "qvResultRows.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <mysql.h>

namespace {

class ResultRowsTest : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec(QStringLiteral("DROP TABLE IF EXISTS qv_result_types"));
    SqlExec(QStringLiteral(
        "CREATE TABLE qv_result_types (FID int NOT NULL PRIMARY KEY, FInt int, FUInt int unsigned, FBig bigint, "
        "FUBig bigint unsigned, FTiny tinyint, FFlag tinyint(1), FSmall smallint, FMedium mediumint, FYear year, "
        "FAmount decimal(28,6), FRate double, FRatio float, FName varchar(100), FChar char(4), FText text, "
        "FBytes varbinary(16), FBlob blob, FDate date, FTime time, FStamp datetime, FBits bit(8))"));
    // The first row is all NULL, so a column meets its NULL before its first value; texts repeat,
    // with an empty text next to a NULL.
    SqlExec(QStringLiteral(
        "INSERT INTO qv_result_types VALUES "
        "(1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(2, -2147483648, 4294967295, -9223372036854775808, 18446744073709551615, -128, 1, -32768, -8388608, 2026, "
        "-12345678901234567890.123456, 0.1, 1.5, '钢笔', 'ab', '长文本', x'00ff41', x'0001', '2026-03-31', '-838:59:59', "
        "'2026-12-31 23:59:59', b'10100101'), "
        "(3, 2147483647, 0, 9223372036854775807, 0, 127, 0, 32767, 8388607, 1901, 0, -2.5e300, -0.25, '', '', '', x'', x'', "
        "'1000-01-01', '00:00:00', '1000-01-01 00:00:00', b'0'), "
        "(4, 0, 7, 0, 7, 0, 1, 0, 0, 2155, 0.000001, 0, 0, '钢笔', 'ab', '长文本', x'00ff41', x'0001', '2026-03-31', '12:00:00', "
        "'2026-12-31 23:59:59', b'1'), "
        "(5, 7, NULL, -1, NULL, -1, NULL, -1, -1, NULL, 0, NULL, NULL, '', NULL, '', NULL, x'', NULL, NULL, NULL, NULL), "
        "(6, 7, 1, -1, 1, -1, 0, -1, -1, 2000, 99999999999999999999.999999, 1, 1, '钢笔', 'ab', '长文本', x'00ff41', x'0001', "
        "'2026-03-31', '12:00:00', '2026-12-31 23:59:59', b'11111111')"));
  }
  void TearDown() override { SqlExec(QStringLiteral("DROP TABLE IF EXISTS qv_result_types")); }

  // The driver's own values of the statement, read as a dataset reads a plain-text result.
  // With a parameter the statement is prepared, as the dataset runs it.
  static QVector<QVector<QVariant>> DriverRows(const QString& sql, const QVariant& parameter = {},
                                               QSql::NumericalPrecisionPolicy policy = QSql::HighPrecision) {
    QSqlQuery q(DM()->UniConnection1->database());
    q.setNumericalPrecisionPolicy(policy);
    q.setForwardOnly(true);
    if (parameter.isValid()) {
      EXPECT_TRUE(q.prepare(sql));
      q.addBindValue(parameter);
      EXPECT_TRUE(q.exec());
    } else {
      EXPECT_TRUE(q.exec(sql));
    }
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
      QVector<QVariant> row;
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
      rows << row;
    }
    return rows;
  }

  static void ExpectSameValues(const TqvQuery& q, const QVector<QVector<QVariant>>& driver) {
    ASSERT_EQ(q.RecordCount(), driver.size());
    for (int r = 0; r < driver.size(); ++r)
      for (int f = 0; f < q.FieldCount(); ++f) {
        const QVariant mine = q.FieldValue(r, f), theirs = driver[r][f];
        EXPECT_EQ(mine.typeId(), theirs.typeId()) << "row " << r << ' ' << q.FieldNames()[f].toStdString();
        EXPECT_EQ(mine.isNull(), theirs.isNull()) << "row " << r << ' ' << q.FieldNames()[f].toStdString();
        EXPECT_TRUE(mine == theirs) << "row " << r << ' ' << q.FieldNames()[f].toStdString() << ": "
                                    << mine.toString().toStdString() << " against " << theirs.toString().toStdString();
      }
  }
};

TEST_F(ResultRowsTest, EveryColumnTypeReadsAsTheDriverReadsIt) {
  const QString select = QStringLiteral("SELECT * FROM qv_result_types ORDER BY FID");
  TqvQuery q(DM()->UniConnection1);
  q.SetSQL(select);
  q.Open();
  ExpectSameValues(q, DriverRows(select));
  // A few values spelled out, so that both sides being wrong alike cannot pass.
  EXPECT_EQ(q.FieldValue(1, q.FieldIndex(QStringLiteral("FUBig"))).toULongLong(), 18446744073709551615ULL);
  EXPECT_EQ(q.FieldValue(1, q.FieldIndex(QStringLiteral("FBig"))).toLongLong(), std::numeric_limits<qlonglong>::min());
  EXPECT_EQ(q.FieldValue(1, q.FieldIndex(QStringLiteral("FAmount"))).toString(), QStringLiteral("-12345678901234567890.123456"));
  EXPECT_EQ(q.FieldValue(1, q.FieldIndex(QStringLiteral("FName"))).toString(), QStringLiteral("钢笔"));
  EXPECT_EQ(q.FieldValue(1, q.FieldIndex(QStringLiteral("FBytes"))).toByteArray(), QByteArray("\x00\xff\x41", 3));
  EXPECT_TRUE(q.FieldValue(0, q.FieldIndex(QStringLiteral("FName"))).isNull());
  EXPECT_FALSE(q.FieldValue(2, q.FieldIndex(QStringLiteral("FName"))).isNull()) << "an empty text is not NULL";
}

// Computed columns (their types come from the expressions), a text whose first statement yields no
// rows, and a statement with parameters (a prepared statement, read through the driver).
TEST_F(ResultRowsTest, ComputedColumnsLaterResultsAndPreparedStatementsAlike) {
  const QString computed = QStringLiteral(
      "SELECT FID*2 d, cast(FID as unsigned) u, concat(FName,'/',FID) t, FAmount*2 a, ifnull(FInt,0) i, "
      "case when FID>3 then '借' else '贷' end w, null n FROM qv_result_types ORDER BY FID");
  TqvQuery q(DM()->UniConnection1);
  q.SetSQL(computed);
  q.Open();
  ExpectSameValues(q, DriverRows(computed));

  q.SetSQL(QStringLiteral("SET @qv_rows_probe=1; ") + computed);
  q.Open();
  ExpectSameValues(q, DriverRows(computed));

  q.SetSQL(QStringLiteral("SELECT * FROM qv_result_types WHERE FID >= :first ORDER BY FID"));
  q.SetParam(QStringLiteral("first"), 2);
  q.Open();
  ExpectSameValues(q, DriverRows(QStringLiteral("SELECT * FROM qv_result_types WHERE FID >= ? ORDER BY FID"), 2));
}

// The reader makes values as the driver does under the high precision policy only; it reads
// nothing itself from a client library other than the one it was built against.
TEST_F(ResultRowsTest, OtherPrecisionPoliciesAndOtherClientLibrariesAreLeftToTheDriver) {
  // A DECIMAL whose first value reads as an integer, and a later one a double cannot hold.
  const QString select =
      QStringLiteral("SELECT FID, cast(case when FID=1 then 1 else 12345678901234567 end as decimal(20,0)) n FROM qv_result_types ORDER BY FID");
  auto read = [&select](QSql::NumericalPrecisionPolicy policy, QVector<QVector<QVariant>>& rows) {
    QSqlQuery q(DM()->UniConnection1->database());
    q.setNumericalPrecisionPolicy(policy);
    q.setForwardOnly(true);
    EXPECT_TRUE(q.exec(select));
    return qvReadResultRows(q, true, rows);
  };
  for (QSql::NumericalPrecisionPolicy policy : {QSql::LowPrecisionInt32, QSql::LowPrecisionInt64, QSql::LowPrecisionDouble}) {
    SCOPED_TRACE(int(policy));
    QVector<QVector<QVariant>> rows;
    EXPECT_EQ(read(policy, rows), nullptr);
    const QVector<QVector<QVariant>> driver = DriverRows(select, {}, policy);
    ASSERT_EQ(rows.size(), driver.size());
    for (int r = 0; r < rows.size(); ++r) EXPECT_TRUE(rows[r] == driver[r]) << "row " << r;
  }
  QVector<QVector<QVariant>> rows;
  read(QSql::LowPrecisionInt64, rows);
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows[1][1].toLongLong(), 12345678901234568LL) << "the driver's value, through a double";

  // The library running is the one this was built against, so a high-precision result is the
  // reader's; another version of either number is not.
  QVector<QVector<QVariant>> high;
  const auto stored = read(QSql::HighPrecision, high);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Value(1, 1).toString(), QStringLiteral("12345678901234567"));
  size_t id = 0;
  ASSERT_EQ(mariadb_get_infov(nullptr, MARIADB_CLIENT_VERSION_ID, &id), 0);
  const unsigned long client = mysql_get_client_version();
  EXPECT_TRUE(qvRunningBuiltClientLibrary());
  EXPECT_TRUE(qvClientLibraryMatches(client, id));
  EXPECT_FALSE(qvClientLibraryMatches(client + 1, id));
  EXPECT_FALSE(qvClientLibraryMatches(client, id + 1));
}

}  // namespace
