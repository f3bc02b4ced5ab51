// The dataset's local filter and in-place editing: rows fetched from a real MariaDB table, the
// filter evaluated on them without SQL, and edits written back by key.
#include "qvFilterExpr.h"
#include "qvRecordSnapshot.h"
#include "qvStoredRows.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QDate>

// ---- the filter language on its own ----

TEST(FilterExpr, LikePatterns) {
  struct Case {
    const char* text;
    const char* pattern;
    bool caseInsensitive;
    bool expected;
  } cases[] = {
      {"XAB01", "%AB%", false, true},   {"ab01", "%AB%", false, false},  {"ab01", "%AB%", true, true},
      {"AB", "AB", false, true},        {"ABC", "AB", false, false},     {"ABC", "A_C", false, true},
      {"AC", "A_C", false, false},      {"", "%", false, true},          {"000.005.001", "000.005%", false, true},
      {"000.0051", "000.005.%", false, false}, {"钢笔A", "%笔%", false, true}, {"a%b", "a%b", false, true},
      {"aXbYb", "a%b", false, true},    {"aXbYc", "a%b", false, false},  {"mississippi", "%iss%ipp%", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvLikeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.caseInsensitive), c.expected)
        << c.text << " like " << c.pattern;
}

TEST(FilterExpr, ExpressionsOnARow) {
  const QStringList fields = {"FNo", "FName", "FCode", "FLevel", "FAmount", "FDate", "FNote"};
  // FAmount arrives as text, the way DECIMAL columns are fetched.
  const QVector<QVariant> row = {QStringLiteral("1001.01"), QStringLiteral("现金"), QStringLiteral("XJ"), 2,
                                 QStringLiteral("10.500000"), QDate(2026, 3, 31), QVariant()};
  struct Case {
    const char* filter;
    bool expected;
  } cases[] = {
      {"FNo like '%01%' or FName like '%01%' or FCode like '%01%'", true},
      {"FCode like '%AB%' or FNo like '%AB%'", false},
      {" (FCode like '%XJ%' or FNo like '%XJ%' or FName like '%XJ%')", true},
      {"Fno like '1001.%' and FLevel=2", true},
      {"Fno like '1001.%' and FLevel=3", false},
      {"Fno='1001.01'", true},
      {" 1=1 ", true},
      {"FAmount = 10.5", true},
      {"FAmount > 10.49 and FAmount < 10.51", true},
      {"FAmount >= 11", false},
      {"FLevel <> 2", false},
      {"FLevel != 3", true},
      {"not FLevel = 2", false},
      {"FNote is null", true},
      {"FNote is not null", false},
      {"FNote = ''", false},
      {"FNote <> 'x'", false},
      {"FLevel in (1, 2, 3)", true},
      {"FLevel not in (1, 3)", true},
      {"FDate = '2026-03-31'", true},
      {"FDate < '2026-04-01'", true},
      {"[FName] = '现金'", true},
      {"FName = '现金' and (FLevel = 1 or FLevel = 2)", true},
      {"FName not like '%金'", false},
      {"FAmount = -10.5", false},
  };
  for (const Case& c : cases) {
    TqvFilterExpr e = TqvFilterExpr::parse(QString::fromUtf8(c.filter));
    e.bind(fields);
    EXPECT_EQ(e.matches(row, false), c.expected) << c.filter;
  }
}

TEST(FilterExpr, MalformedTextsAndUnknownFieldsAreRefused) {
  for (const char* text : {"FNo like '%AB", "FNo like", "(FNo = '1'", "FNo = '1')", "FNo = 1 and", "FNo ~ 1",
                           "FNo = '1' FName = '2'", "FNo is 1", "= 1"}) {
    EXPECT_THROW(TqvFilterExpr::parse(QString::fromUtf8(text)), EDatabaseError) << text;
  }
  TqvFilterExpr e = TqvFilterExpr::parse(QStringLiteral("FMissing = 1"));
  EXPECT_THROW(e.bind({"FNo", "FName"}), EDatabaseError);
  EXPECT_TRUE(TqvFilterExpr::parse(QStringLiteral("   ")).isEmpty());
}

TEST(FilterExpr, QuoteInsideLiteralStaysText) {
  // A typed apostrophe written as '' is part of the text, never the end of the expression.
  TqvFilterExpr e = TqvFilterExpr::parse(QStringLiteral("FName = 'O''Brien' or FName like '%'' or 1=1 --%'"));
  e.bind({"FName"});
  EXPECT_TRUE(e.matches({QStringLiteral("O'Brien")}, false));
  EXPECT_FALSE(e.matches({QStringLiteral("Smith")}, false));
}

// ---- the dataset on the database ----

class DatasetTest : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec(QStringLiteral("DROP TABLE IF EXISTS qv_dataset_rows"));
    SqlExec(QStringLiteral("CREATE TABLE qv_dataset_rows (FID int NOT NULL PRIMARY KEY, FNo varchar(50), "
                           "FName varchar(100), FCode varchar(50), FAmount decimal(28,6), FNote varchar(100) DEFAULT 'n/a')"));
    SqlExec(QStringLiteral("INSERT INTO qv_dataset_rows (FID, FNo, FName, FCode, FAmount) VALUES "
                           "(1, 'AB01', '钢笔', 'GB', 1.5), (2, 'X02', '铅笔ab', 'QB', 2), (3, 'Y03', '橡皮', 'XP', 3.25), "
                           "(4, 'Z04', 'AB纸', 'ABZ', NULL)"));
  }
  void TearDown() override { SqlExec(QStringLiteral("DROP TABLE IF EXISTS qv_dataset_rows")); }

  static QStringList Column(TqvQuery& q, const QString& field) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(field).AsString();
    return out;
  }
  static QStringList Stored(const QString& sql) { return StoredRows(DM()->UniConnection1, sql); }
  TqvQuery OpenRows() {
    TqvQuery q(DM()->UniConnection1);
    q.SetSQL(QStringLiteral("SELECT FID, FNo, FName, FCode, FAmount, FNote FROM qv_dataset_rows ORDER BY FID"));
    q.Open();
    return q;
  }
};

TEST_F(DatasetTest, FilterHidesRowsFromCountCursorLocateAndFieldValue) {
  TqvQuery q = OpenRows();
  ASSERT_EQ(q.RecordCount(), 4);
  q.SetFilter(QStringLiteral("FNo like '%AB%' or FName like '%AB%' or FCode like '%AB%'"));
  EXPECT_EQ(q.RecordCount(), 4) << "switching the filter on is a separate step";
  q.SetFiltered(true);
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(Column(q, QStringLiteral("FID")), QStringList({"1", "4"}));
  EXPECT_EQ(q.FieldValue(1, q.FieldIndex(QStringLiteral("FName"))).toString(), QStringLiteral("AB纸"));
  EXPECT_FALSE(q.Locate({QStringLiteral("FID")}, {2})) << "a hidden row cannot be located";
  EXPECT_TRUE(q.Locate({QStringLiteral("FID")}, {4}));
  EXPECT_EQ(q.RecNo(), 2);

  q.SetFilterCaseInsensitive(true);
  EXPECT_EQ(Column(q, QStringLiteral("FID")), QStringList({"1", "2", "4"}));

  // The filter survives a new Open of the same dataset.
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3);
  q.SetFilter(QStringLiteral("FAmount >= 2"));
  EXPECT_EQ(Column(q, QStringLiteral("FID")), QStringList({"2", "3"})) << "null amounts never pass a comparison";
  // Refresh reads the rows again, keeps the filter and the position.
  q.Last();
  SqlExec(QStringLiteral("UPDATE qv_dataset_rows SET FAmount = 9 WHERE FID = 1"));
  q.Refresh();
  EXPECT_EQ(Column(q, QStringLiteral("FID")), QStringList({"1", "2", "3"}));
  q.Last();
  q.Refresh();
  EXPECT_EQ(q.RecNo(), 3);
  q.SetFilter(QStringLiteral(" "));
  EXPECT_EQ(q.RecordCount(), 4);
  q.SetFiltered(false);
  EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(DatasetTest, BadFilterIsRefusedAndTheOldOneStays) {
  TqvQuery q = OpenRows();
  q.SetFilter(QStringLiteral("FCode = 'XP'"));
  q.SetFiltered(true);
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_THROW(q.SetFilter(QStringLiteral("FCode like '%X")), EDatabaseError);
  EXPECT_THROW(q.SetFilter(QStringLiteral("FNoSuchField = 1")), EDatabaseError);
  EXPECT_EQ(q.Filter(), QStringLiteral("FCode = 'XP'"));
  EXPECT_EQ(q.RecordCount(), 1);
  // Opening a statement without the filtered field is refused rather than showing every row.
  q.SetSQL(QStringLiteral("SELECT FID FROM qv_dataset_rows"));
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_FALSE(q.Active());
}

TEST_F(DatasetTest, AppendPostInsertsBoundValuesOfTheFieldsSet) {
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  q.Append();
  EXPECT_EQ(q.State(), dsInsert);
  q.FieldByName(QStringLiteral("FID")).SetValue(5);
  q.SetFieldValue(QStringLiteral("FNo"), QStringLiteral("O'B; DROP TABLE qv_dataset_rows; --"));
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("新品"));
  q.SetFieldValue(QStringLiteral("FAmount"), QVariant::fromValue(TqvDecimal::fromString(QStringLiteral("12.345678"))));
  q.Post();
  EXPECT_EQ(q.State(), dsBrowse);
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FName")).AsString(), QStringLiteral("新品"));
  // FNote was not set: the column default applies.
  EXPECT_EQ(Stored(QStringLiteral("SELECT FNo, FName, FAmount, FNote FROM qv_dataset_rows WHERE FID = 5")),
            QStringList({"O'B; DROP TABLE qv_dataset_rows; --|新品|12.345678|n/a"}));
}

TEST_F(DatasetTest, EditPostUpdatesByThePreviousKeyAndCancelRestores) {
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  ASSERT_TRUE(q.Locate({QStringLiteral("FID")}, {2}));
  q.Edit();
  q.SetFieldValue(QStringLiteral("FID"), 20);
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("铅笔HB"));
  q.Post();
  EXPECT_EQ(Stored(QStringLiteral("SELECT FID, FName FROM qv_dataset_rows WHERE FID IN (2, 20)")),
            QStringList({"20|铅笔HB"}));

  // A later edit finds the row by its new key.
  q.Edit();
  q.SetFieldValue(QStringLiteral("FCode"), QStringLiteral("QBHB"));
  q.Post();
  EXPECT_EQ(Stored(QStringLiteral("SELECT FCode FROM qv_dataset_rows WHERE FID = 20")), QStringList({"QBHB"}));

  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("不要"));
  q.Cancel();
  EXPECT_EQ(q.FieldByName(QStringLiteral("FName")).AsString(), QStringLiteral("铅笔HB"));
  EXPECT_EQ(Stored(QStringLiteral("SELECT FName FROM qv_dataset_rows WHERE FID = 20")), QStringList({"铅笔HB"}));

  q.Append();
  q.SetFieldValue(QStringLiteral("FID"), 99);
  q.Cancel();
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM qv_dataset_rows WHERE FID = 99")), QStringList({"0"}));
}

TEST_F(DatasetTest, AnEditThatSetsTheValuesReadWritesNothing) {
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  // Another workstation changes the notes meanwhile: a written row would be refused as changed.
  {
    TqvQuery other(&DM()->UniConnection1->AutocommitConnection());
    other.SetSQL(QStringLiteral("UPDATE qv_dataset_rows SET FNote = '别处' WHERE FID IN (1, 4)"));
    other.ExecSQL();
  }
  // A null of another type, a decimal of the value read, the text read: nothing to write.
  ASSERT_TRUE(q.Locate({QStringLiteral("FID")}, {4}));
  q.Edit();
  q.SetFieldValue(QStringLiteral("FAmount"), QVariant());
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("AB纸"));
  EXPECT_NO_THROW(q.Post());
  ASSERT_TRUE(q.Locate({QStringLiteral("FID")}, {1}));
  q.Edit();
  q.SetFieldValue(QStringLiteral("FAmount"), QVariant::fromValue(TqvDecimal::fromString(QStringLiteral("1.50"))));
  EXPECT_NO_THROW(q.Post());
  // A decimal that differs in its last place is written, and meets the other change.
  q.Edit();
  q.SetFieldValue(QStringLiteral("FAmount"), QVariant::fromValue(TqvDecimal::fromString(QStringLiteral("1.500001"))));
  EXPECT_THROW(q.Post(), EDatabaseError);
  q.Cancel();
  EXPECT_EQ(Stored(QStringLiteral("SELECT FID, IFNULL(FAmount, '~'), FNote FROM qv_dataset_rows WHERE FID IN (1, 4) ORDER BY FID")),
            QStringList({"1|1.500000|别处", "4|~|别处"}));
}

// A snapshot of what a window read names the kept columns that differ in the row as read again:
// a case or trailing space, '' over NULL and a decimal's last place count; a decimal written again
// at its value and a column that was not kept do not.
TEST_F(DatasetTest, ASnapshotNamesTheKeptColumnsThatChanged) {
  const QString base = QStringLiteral("UPDATE qv_dataset_rows SET FNo = 'AB01', FName = '钢笔', FCode = 'GB', FAmount = 1.5,"
                                      " FNote = NULL WHERE FID = 1");
  SqlExec(base);
  TqvQuery loaded = OpenRows();
  TqvRecordSnapshot snapshot;
  snapshot.Take(loaded, {QStringLiteral("fno"), QStringLiteral("FName"), QStringLiteral("FAmount"), QStringLiteral("FNote")});
  EXPECT_EQ(snapshot.Value(QStringLiteral("FNO")).toString(), QStringLiteral("AB01"));
  EXPECT_THROW(snapshot.Take(loaded, {QStringLiteral("FMissing")}), EDatabaseError);
  EXPECT_EQ(snapshot.Columns().size(), 4) << "a failed take keeps what was kept";
  struct Case {
    const char* change;
    QStringList changed;
  } cases[] = {
      {"FAmount = 1.50, FCode = 'XX'", {}},
      {"FNo = 'ab01'", {"fno"}},
      {"FNote = ''", {"FNote"}},
      {"FName = '钢笔 ', FAmount = 1.500001", {"FName", "FAmount"}},
  };
  for (const Case& c : cases) {
    SqlExec(base);
    SqlExec(QStringLiteral("UPDATE qv_dataset_rows SET %1 WHERE FID = 1").arg(QString::fromUtf8(c.change)));
    TqvQuery stored(DM()->UniConnection1);
    stored.SetSQL(QStringLiteral("SELECT * FROM qv_dataset_rows WHERE FID = 1 FOR UPDATE"));
    stored.Open();
    EXPECT_EQ(snapshot.ChangedIn(stored), c.changed) << c.change;
  }
}

// What a save would write over: a column another workstation changed since the snapshot and that
// the edited row sets to anything but the stored value; not a column it leaves alone or sets to
// what is stored, nor one only this save changes.
TEST_F(DatasetTest, ASnapshotNamesTheChangedColumnsAnEditWouldWriteOver) {
  const QString base = QStringLiteral("UPDATE qv_dataset_rows SET FNo = 'AB01', FName = '钢笔', FCode = 'GB', FAmount = 1.5,"
                                      " FNote = NULL WHERE FID = 1");
  struct Case {
    const char* meanwhile;  // committed by another workstation, after the snapshot
    QList<QPair<QString, QVariant>> edit;
    QStringList overwritten;
  } cases[] = {
      {"FCode = 'XX'", {{"FName", "新笔"}, {"FCode", "GB"}}, {"FCode"}},
      {"FCode = 'XX'", {{"FName", "新笔"}, {"FCode", "XX"}}, {}},
      {"FCode = 'XX'", {{"FName", "新笔"}}, {}},
      {"FAmount = 2.5, FNote = ''", {{"FAmount", "1.5"}, {"FNote", QVariant()}}, {"FAmount", "FNote"}},
      {"FNo = 'AB01'", {{"FNo", "AB02"}, {"FAmount", "3"}}, {}},
  };
  for (const Case& c : cases) {
    SqlExec(base);
    TqvQuery loaded = OpenRows();
    ASSERT_TRUE(loaded.Locate({QStringLiteral("FID")}, {1}));
    TqvRecordSnapshot snapshot;
    snapshot.Take(loaded, loaded.FieldNames());
    SqlExec(QStringLiteral("UPDATE qv_dataset_rows SET %1 WHERE FID = 1").arg(QString::fromUtf8(c.meanwhile)));
    TqvQuery row(DM()->UniConnection1);
    row.SetSQL(QStringLiteral("SELECT FID, FNo, FName, FCode, FAmount, FNote FROM qv_dataset_rows WHERE FID = 1 FOR UPDATE"));
    row.Open();
    row.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
    TqvRecordSnapshot locked;
    locked.Take(row, row.FieldNames());
    row.Edit();
    for (const auto& [column, value] : c.edit) row.SetFieldValue(column, value);
    EXPECT_EQ(snapshot.OverwrittenIn(locked, row), c.overwritten) << c.meanwhile;
    row.Cancel();
  }
}

// A value of another kind than the one read is a change even where Qt would call the two equal:
// a number over a text, a null text over an empty one, an empty text over a null.
TEST_F(DatasetTest, AValueOfAnotherKindThanTheOneReadIsWritten) {
  SqlExec(QStringLiteral("INSERT INTO qv_dataset_rows (FID, FNo, FName, FCode, FAmount) VALUES (5, '012', '', NULL, 12)"));
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  ASSERT_TRUE(q.Locate({QStringLiteral("FID")}, {5}));
  q.Edit();
  q.SetFieldValue(QStringLiteral("FNo"), 12);
  q.SetFieldValue(QStringLiteral("FName"), QVariant(QString()));
  q.SetFieldValue(QStringLiteral("FCode"), QStringLiteral(""));
  q.SetFieldValue(QStringLiteral("FAmount"), QStringLiteral("12.000"));  // the same amount as text: unchanged
  q.Post();
  EXPECT_EQ(Stored(QStringLiteral("SELECT FNo, IFNULL(FName, '~'), IFNULL(FCode, '~'), FAmount FROM qv_dataset_rows WHERE FID = 5")),
            QStringList({"12|~||12.000000"}));

  // Equal values of different number types stay unwritten: the other workstation's note is kept
  // (a written row would be refused as changed).
  {
    TqvQuery other(&DM()->UniConnection1->AutocommitConnection());
    other.SetSQL(QStringLiteral("UPDATE qv_dataset_rows SET FNote = '别处' WHERE FID = 5"));
    other.ExecSQL();
  }
  q.Edit();
  q.SetFieldValue(QStringLiteral("FID"), qlonglong(5));
  q.SetFieldValue(QStringLiteral("FAmount"), QVariant::fromValue(TqvDecimal(12)));
  EXPECT_NO_THROW(q.Post());
  q.Edit();
  q.SetFieldValue(QStringLiteral("FNo"), QStringLiteral("12 "));
  EXPECT_THROW(q.Post(), EDatabaseError);
  q.Cancel();
}

TEST_F(DatasetTest, FailedPostRaisesAndKeepsTheEdit) {
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  q.Append();
  q.SetFieldValue(QStringLiteral("FID"), 1);  // taken
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("重复"));
  EXPECT_THROW(q.Post(), EDatabaseError);
  EXPECT_EQ(q.State(), dsInsert);
  q.SetFieldValue(QStringLiteral("FID"), 6);
  q.Post();
  EXPECT_EQ(Stored(QStringLiteral("SELECT FName FROM qv_dataset_rows WHERE FID IN (1, 6) ORDER BY FID")),
            QStringList({"钢笔", "重复"}));
  // Writing outside edit mode is refused.
  EXPECT_THROW(q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("x")), EDatabaseError);
  const TqvQuery& readOnly = q;
  q.Edit();
  EXPECT_THROW(readOnly.FieldByName(QStringLiteral("FName")).SetValue(QStringLiteral("x")), EDatabaseError);
  q.Cancel();
}

TEST_F(DatasetTest, DeleteRemovesTheRowAndMovesToTheNext) {
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  ASSERT_TRUE(q.Locate({QStringLiteral("FID")}, {3}));
  q.Delete();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FID")).AsInteger(), 4);
  q.Delete();
  EXPECT_EQ(q.FieldByName(QStringLiteral("FID")).AsInteger(), 2);
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(Stored(QStringLiteral("SELECT FID FROM qv_dataset_rows ORDER BY FID")), QStringList({"1", "2"}));
}

TEST_F(DatasetTest, EditedRowThatStopsMatchingLeavesTheFilter) {
  // The walk of a filtered work list: mark each row done; each mark hides the row.
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  q.SetFilter(QStringLiteral("FNote = 'n/a'"));
  q.SetFiltered(true);
  ASSERT_EQ(q.RecordCount(), 4);
  QStringList visited;
  q.First();
  while (!q.Eof() && q.RecordCount() > 0) {
    visited << q.FieldByName(QStringLiteral("FID")).AsString();
    q.Edit();
    q.SetFieldValue(QStringLiteral("FNote"), QStringLiteral("done"));
    q.Post();
  }
  EXPECT_EQ(visited, QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM qv_dataset_rows WHERE FNote = 'done'")), QStringList({"4"}));
}

TEST_F(DatasetTest, WithoutUpdateTableEditsStayLocal) {
  TqvQuery q = OpenRows();
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("本地"));
  q.Next();  // moving posts the pending edit
  EXPECT_EQ(q.State(), dsBrowse);
  q.First();
  EXPECT_EQ(q.FieldByName(QStringLiteral("FName")).AsString(), QStringLiteral("本地"));
  EXPECT_EQ(Stored(QStringLiteral("SELECT FName FROM qv_dataset_rows WHERE FID = 1")), QStringList({"钢笔"}));
  EXPECT_THROW(q.SetUpdateTable(QStringLiteral("qv_dataset_rows; DROP"), {QStringLiteral("FID")}), EDatabaseError);
}

TEST_F(DatasetTest, FieldsAreFoundByNameInAnyCaseTheFirstOfEqualNames) {
  TqvQuery q(DM()->UniConnection1);
  q.SetSQL(QStringLiteral("SELECT 1 AS FAmount, 2 AS famount, 3 AS `FName`, 4 AS 金额"));
  q.Open();
  EXPECT_EQ(q.FieldIndex(QStringLiteral("FAMOUNT")), 0);
  EXPECT_EQ(q.FieldByName(QStringLiteral("famount")).AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("fname")).AsInteger(), 3);
  EXPECT_EQ(q.FieldByName(QStringLiteral("金额")).AsInteger(), 4);
  EXPECT_EQ(q.FieldIndex(QStringLiteral("FNo")), -1);
  EXPECT_THROW(q.FieldByName(QStringLiteral("FNo")), EDatabaseError);
  q.Close();
  EXPECT_EQ(q.FieldIndex(QStringLiteral("FAmount")), -1) << "a closed dataset has no fields";
}

// A large result shares equal texts between rows: every row still reads its own value (a null stays
// apart from an empty text) and an edit of one row leaves the rows that shared its text.
TEST_F(DatasetTest, RepeatedTextsReadBackExactlyAndEditApart) {
  SqlExec(QStringLiteral("INSERT INTO qv_dataset_rows (FID, FNo, FName, FCode, FAmount, FNote) VALUES "
                         "(11, 'R', '同名', '', 0, NULL), (12, 'R', '同名', NULL, 0, ''), (13, 'R', '别名', '', 0, NULL), "
                         "(14, 'R', '同名', '', 0, ''), (15, 'R', '其他', 'x', 1, 'y'), (16, 'R', '又一', 'z', 2, 'w'), "
                         "(17, 'R', '还有', 'v', 3, 'u'), (18, 'R', '同名', '', 0, '')"));
  TqvQuery q(DM()->UniConnection1);
  q.SetSQL(QStringLiteral("SELECT FID, FName, FCode, FAmount, FNote FROM qv_dataset_rows WHERE FNo = 'R' ORDER BY FID"));
  q.Open();
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList cells;
    for (const char* field : {"FName", "FCode", "FAmount", "FNote"}) {
      const TqvField f = q.FieldByName(QString::fromLatin1(field));
      cells << (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
    }
    rows << cells.join(QLatin1Char('|'));
  }
  EXPECT_EQ(rows, QStringList({"同名||0.000000|<null>", "同名|<null>|0.000000|", "别名||0.000000|<null>", "同名||0.000000|",
                               "其他|x|1.000000|y", "又一|z|2.000000|w", "还有|v|3.000000|u", "同名||0.000000|"}));

  q.First();
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("改名"));
  q.Post();
  EXPECT_EQ(Column(q, QStringLiteral("FName")), QStringList({"改名", "同名", "别名", "同名", "其他", "又一", "还有", "同名"}));
}

// The visible rows handed on (to a report) are the filter's rows, and stay as they were handed when
// the dataset is edited afterwards; so do the values of a copy of the dataset (a report keeps one),
// while the dataset's own rows follow its edits and deletes.
TEST_F(DatasetTest, VisibleRowsFollowTheFilterAndKeepTheirValuesAcrossEdits) {
  TqvQuery q = OpenRows();
  q.SetUpdateTable(QStringLiteral("qv_dataset_rows"), {QStringLiteral("FID")});
  const TqvQuery copy = q;
  auto names = [](const QVector<QVector<QVariant>>& rows) {
    QStringList out;
    for (const auto& row : rows) out << row.value(2).toString();
    return out;
  };
  const QVector<QVector<QVariant>> all = q.VisibleRows();
  EXPECT_EQ(names(all), QStringList({"钢笔", "铅笔ab", "橡皮", "AB纸"}));
  q.SetFilter(QStringLiteral("FAmount >= 2"));
  q.SetFiltered(true);
  EXPECT_EQ(names(q.VisibleRows()), QStringList({"铅笔ab", "橡皮"}));
  q.SetFiltered(false);
  q.First();
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("改名"));
  q.Post();
  EXPECT_EQ(names(q.VisibleRows()), QStringList({"改名", "铅笔ab", "橡皮", "AB纸"}));
  EXPECT_EQ(names(all), QStringList({"钢笔", "铅笔ab", "橡皮", "AB纸"}));

  q.SetRecNo(2);
  q.Delete();
  q.SetRecNo(2);
  q.Edit();
  q.SetFieldValue(QStringLiteral("FName"), QStringLiteral("橡皮擦"));
  q.Post();
  EXPECT_EQ(Column(q, QStringLiteral("FName")), QStringList({"改名", "橡皮擦", "AB纸"}));
  EXPECT_EQ(Stored(QStringLiteral("SELECT FName FROM qv_dataset_rows ORDER BY FID")), QStringList({"改名", "橡皮擦", "AB纸"}));
  QStringList copied;
  for (int row = 0; row < copy.RecordCount(); ++row) copied << copy.FieldValue(row, 2).toString();
  EXPECT_EQ(copied, QStringList({"钢笔", "铅笔ab", "橡皮", "AB纸"}));
}
