// Rows kept on the server: a report's final select copied once, in its order, and read a page at a
// time; every value as the dataset reads it from the select itself, the rows as they were when
// copied, sums exact.
#include "qvPagedRows.h"
#include "qvQuery.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

constexpr int kRows = 4321;  // more pages than are kept, the last one short

class PagedRowsTest : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec(QStringLiteral("DROP TABLE IF EXISTS qv_paged_source"));
    SqlExec(QStringLiteral("CREATE TABLE qv_paged_source (FID int NOT NULL PRIMARY KEY, FAmount decimal(18,2), FName varchar(40), "
                           "FAmountText varchar(20), FDate date, FNothing int) ENGINE=InnoDB"));
    // Amounts of 0.10 and 0.20 sum wrongly through doubles; every fifth name is NULL.
    SqlExec(QStringLiteral("INSERT INTO qv_paged_source SELECT seq, IF(seq MOD 2 = 0, 0.10, 0.20), IF(seq MOD 5 = 0, NULL, "
                           "concat('客户', seq)), IF(seq MOD 2 = 0, '0.10', '0.20'), date_add('2026-01-01', INTERVAL seq MOD 365 DAY), "
                           "NULL FROM seq_1_to_%1")
                .arg(kRows));
  }
  void TearDown() override { SqlExec(QStringLiteral("DROP TABLE IF EXISTS qv_paged_source")); }

  // The report's select: newest first, a parameter bound by name, a computed column.
  static const QString& Select() {
    static const QString text = QStringLiteral(
        "SELECT FID, FAmount, FName, FAmountText, FDate, FNothing, FAmount * 3 AS FTriple FROM qv_paged_source "
        "WHERE FID >= :from ORDER BY FID DESC");
    return text;
  }
  static std::shared_ptr<const TqvPagedRows> Open() { return TqvPagedRows::Open(DM()->UniConnection1, Select(), {{QStringLiteral("from"), 1}}); }
};

// Every value, in any order of reading, is the dataset's own value of the select (type and value),
// in the select's order; outside the rows and fields nothing.
TEST_F(PagedRowsTest, ValuesAreTheSelectsInItsOrderReadInAnyOrder) {
  TqvQuery direct(DM()->UniConnection1);
  direct.SetSQL(Select());
  direct.SetParam(QStringLiteral("from"), 1);
  direct.Open();
  ASSERT_EQ(direct.RecordCount(), kRows);

  const auto rows = Open();
  ASSERT_EQ(rows->RowCount(), kRows);
  EXPECT_EQ(rows->FieldNames(), direct.FieldNames());
  auto expectRow = [&](int r) {
    for (int f = 0; f < direct.FieldCount(); ++f) {
      const QVariant want = direct.FieldValue(r, f), got = rows->Value(r, f);
      EXPECT_EQ(got.typeId(), want.typeId()) << "row " << r << " field " << f;
      EXPECT_EQ(got.isNull(), want.isNull()) << "row " << r << " field " << f;
      EXPECT_EQ(got, want) << "row " << r << " field " << f;
    }
  };
  // Jumps across pages and back to pages no longer kept, then every row in order.
  for (int r : {0, kRows - 1, 2000, TqvPagedRows::PageRows - 1, TqvPagedRows::PageRows, 3999, 0, kRows - 1}) expectRow(r);
  for (int r = 0; r < kRows; ++r) expectRow(r);
  EXPECT_EQ(rows->Value(0, 0).toInt(), kRows);  // newest first

  for (auto [r, f] : {std::pair{-1, 0}, {kRows, 0}, {0, -1}, {0, 7}}) EXPECT_FALSE(rows->Value(r, f).isValid()) << r << "," << f;
}

// The rows are those of the moment they were kept: a later change to what the select read (a build
// replacing its work tables) does not reach them.
TEST_F(PagedRowsTest, TheRowsStayAsTheyWereKept) {
  const auto rows = Open();
  SqlExec(QStringLiteral("UPDATE qv_paged_source SET FAmount = 99, FName = '改过'"));
  SqlExec(QStringLiteral("DELETE FROM qv_paged_source WHERE FID > 10"));
  ASSERT_EQ(rows->RowCount(), kRows);
  EXPECT_EQ(rows->Value(kRows - 1, 2).toString(), QStringLiteral("客户1"));
  EXPECT_EQ(TqvDecimal::fromVariant(rows->Value(kRows - 1, 1)), TqvDecimal::fromString(QStringLiteral("0.20")));
  EXPECT_EQ(rows->Value(0, 0).toInt(), kRows);
}

// Sums are exact, of decimals and of numbers held as text alike; a column's kind is its type.
TEST_F(PagedRowsTest, SumsAreExactAndNumberFieldsAreKnownByType) {
  const auto rows = Open();
  TqvDecimal amounts, triples;
  for (int r = 0; r < kRows; ++r) {
    amounts += TqvDecimal::fromVariant(rows->Value(r, 1));
    triples += TqvDecimal::fromVariant(rows->Value(r, 6));
  }
  // 2160 rows of 0.10 and 2161 of 0.20.
  EXPECT_EQ(amounts, TqvDecimal::fromString(QStringLiteral("648.20")));
  EXPECT_EQ(rows->Sum(1), amounts);
  EXPECT_EQ(rows->Sum(3), amounts);  // the same amounts as text
  EXPECT_EQ(rows->Sum(6), triples);
  EXPECT_EQ(rows->Sum(5), TqvDecimal());
  EXPECT_EQ(rows->Sum(9), TqvDecimal());

  const QList<bool> numbers{true, true, false, false, false, true, true};
  for (int f = 0; f < numbers.size(); ++f) EXPECT_EQ(rows->IsNumberField(f), numbers[f]) << f;
  EXPECT_TRUE(rows->HasValue(2));
  EXPECT_FALSE(rows->HasValue(5));  // every FNothing is NULL
}

// An empty result keeps no row; the kept table goes with the last holder of the rows.
TEST_F(PagedRowsTest, EmptyRowsAndTheTableGoesWithTheLastHolder) {
  const auto none = TqvPagedRows::Open(DM()->UniConnection1, Select(), {{QStringLiteral("from"), kRows + 1}});
  EXPECT_EQ(none->RowCount(), 0);
  EXPECT_FALSE(none->Value(0, 0).isValid());
  EXPECT_EQ(none->Sum(1), TqvDecimal());
  EXPECT_TRUE(none->Readable());

  auto rows = Open();
  const QString table = rows->Table();
  auto holder = rows;
  rows.reset();
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), kRows);
  holder.reset();
  QSqlQuery gone(DM()->UniConnection1->database());
  EXPECT_FALSE(gone.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table)));
}

// A page that cannot be read (the table lost with a connection opened again) reads as null, and no
// value of it is kept, and the rows say they are no longer readable; a select that fails throws.
TEST_F(PagedRowsTest, APageThatCannotBeReadReadsAsNull) {
  const auto rows = Open();
  EXPECT_TRUE(rows->Readable());
  EXPECT_EQ(rows->Value(0, 0).toInt(), kRows);
  SqlExec(QStringLiteral("DROP TEMPORARY TABLE %1").arg(rows->Table()));
  EXPECT_FALSE(rows->Readable());
  EXPECT_FALSE(rows->Value(kRows - 1, 0).isValid());
  EXPECT_EQ(rows->Value(0, 0).toInt(), kRows);  // the page read before is kept
  EXPECT_EQ(rows->Sum(1), TqvDecimal());

  EXPECT_THROW(TqvPagedRows::Open(DM()->UniConnection1, QStringLiteral("SELECT FNoSuchColumn FROM qv_paged_source"), {}), EDatabaseError);
}

// The table goes with its connection: once the connection is opened again (after it was lost) the
// rows are no longer readable, while rows kept afterwards are.
TEST_F(PagedRowsTest, RowsOfALostConnectionAreNotReadable) {
  const auto rows = Open();
  ASSERT_TRUE(rows->Readable());
  TqvConnection* connection = DM()->UniConnection1;
  const TqvConnectionParams params = connection->Params();
  connection->Close();
  EXPECT_FALSE(rows->Readable());
  connection->Open(params);
  EXPECT_FALSE(rows->Readable());
  EXPECT_FALSE(rows->Value(kRows - 1, 0).isValid());
  const auto again = Open();
  EXPECT_TRUE(again->Readable());
  EXPECT_EQ(again->Value(kRows - 1, 0).toInt(), 1);
}

}  // namespace
