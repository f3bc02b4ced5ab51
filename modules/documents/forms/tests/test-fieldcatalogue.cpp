// The default field catalogue of the document types in t_comFieldName: the whole catalogue
// against a hand-kept listing of the columns, and the seeding rules.
#include "qvBillGridTableField.h"
#include "catalogue/qvBillKinds.h"
#include "qvDMBase.h"
#include "qvGolden.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {
// A single static query serves all calls, so each call throws away the previous result. Read what
// you need from the returned pointer before calling open, count or listing again, and don't delete
// it.
TqvQuery* open(const QString& sql) {
  static TqvQuery q;
  q.SetConnection(qvDMBase->UniConnection1);
  q.SetSQL(sql);
  q.Open();
  return &q;
}
// The condition goes into the statement as plain text, so pass only literals written in the tests.
// An ungrouped Count(*) yields one row even when nothing matches, which is why cell 0, 0 can be
// read unchecked.
int count(const QString& where) {
  return open(QStringLiteral("select Count(*) from t_comFieldName where ") + where)->FieldValue(0, 0).toInt();
}

// One line per row in the order written: type, header (0) or line (1), field, caption, position,
// S for a system column, shown or hidden.
QString listing(const QString& where) {
  TqvQuery* q = open(QStringLiteral("select FBillTypeID, FFormOrListID, FFieldName, FDefaultName, FSystemSID, "
                                    "FIsSystem, FDefaultIsShow from t_comFieldName where %1 order by FBillTypeID, FID")
                         .arg(where));
  QString text;
  // Tabs and line ends must match the golden text, whose first tab section is read back as the
  // type number. The texts go in pairs through one arg call, so a "%4" inside a field name is not
  // taken for the caption's place.
  for (q->First(); !q->Eof(); q->Next())
    text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                .arg(q->FieldByName(QStringLiteral("FBillTypeID")).AsInteger())
                .arg(q->FieldByName(QStringLiteral("FFormOrListID")).AsInteger())
                .arg(q->FieldByName(QStringLiteral("FFieldName")).AsString(),
                     q->FieldByName(QStringLiteral("FDefaultName")).AsString())
                .arg(q->FieldByName(QStringLiteral("FSystemSID")).AsInteger())
                .arg(q->FieldByName(QStringLiteral("FIsSystem")).AsInteger() == 1 ? QStringLiteral("S") : QStringLiteral("-"),
                     q->FieldByName(QStringLiteral("FDefaultIsShow")).AsInteger() == 1 ? QStringLiteral("shown")
                                                                                        : QStringLiteral("hidden"));
  return text;
}
}  // namespace

class FieldCatalogueTest : public TqvDatabaseSuite {};

TEST_F(FieldCatalogueTest, EveryTypesCatalogueMatchesTheTranscribedListing) {
  const QString expected = GoldenText(QStringLiteral("field-catalogue.txt"));
  // Stops here on an empty listing, which would otherwise surface below as a confusing mismatch of
  // types.
  ASSERT_FALSE(expected.isEmpty());
  QSet<int> goldenTypes;
  // A type has many rows in the listing; the set reduces them to one entry per type.
  for (const QString& line : expected.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    goldenTypes.insert(line.section(QLatin1Char('\t'), 0, 0).toInt());
  QSet<int> types;
  for (const TqvBillKind& kind : BillKinds())
    if (kind.fieldCatalogue) types.insert(kind.type);
  // Fails in both directions: a kind flagged with a catalogue but not listed, and a listed type
  // whose kind lost its flag.
  EXPECT_EQ(types, goldenTypes);
  for (int type : types) InitBillFieldNames(type, QStringLiteral("单据%1").arg(type));
  // The whole number range is read, not just the seeded types, so rows written under an unexpected
  // type show up too.
  ExpectGolden(QStringLiteral("field-catalogue.txt"), listing(QStringLiteral("FBillTypeID between 3000 and 3999")));
  // The listing leaves out FBillTypeName, so the name handed to the seeding is checked here on the
  // 20 rows of one type.
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3021 and FBillTypeName = '单据3021'")), 3 + 17);
}

TEST_F(FieldCatalogueTest, SeedingAddsOnlyMissingRowsAndKeepsTheUsersCaptions) {
  InitBillFieldNames(3022, QStringLiteral("报损单"));
  const int rows = count(QStringLiteral("FBillTypeID = 3022"));
  ASSERT_EQ(rows, 3 + 17);
  // Changes caption, visibility and position together, so a second seeding that rewrites just one
  // of them is caught below.
  SqlExec(QStringLiteral("update t_comFieldName set FSetName = '损耗数', FIsShow = 0, FSID = 7 where FBillTypeID = 3022 "
                         "and FFieldName = 'R_FNumber'"));
  InitBillFieldNames(3022, QStringLiteral("报损单"));
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3022")), rows);
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3022 and FFieldName = 'R_FNumber' and FSetName = '损耗数' and "
                                 "FIsShow = 0 and FSID = 7")),
            1);

  // A row that went missing (a column added to the catalogue) comes back alone, with a new key.
  const int maxId = open(QStringLiteral("select Max(FID) from t_comFieldName"))->FieldValue(0, 0).toInt();
  // maxId was read before this delete, so the later FID > maxId holds only for a newly numbered
  // row, even if the deleted one had the highest key.
  SqlExec(QStringLiteral("delete from t_comFieldName where FBillTypeID = 3022 and FFieldName = 'R_FNote'"));
  InitBillFieldNames(3022, QStringLiteral("报损单"));
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3022")), rows);
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3022 and FFieldName = 'R_FNote' and FID > %1").arg(maxId)), 1);
}

TEST_F(FieldCatalogueTest, PresenceIsByNameAndTypeAndTypesWithoutACatalogueGetNothing) {
  // A header row of the same name counts as present for the line column.
  SqlExec(QStringLiteral("delete from t_comFieldName where FBillTypeID = 3025"));
  SqlExec(QStringLiteral("insert into t_comFieldName (FID, FBillTypeID, FFormOrListID, FFieldName, FDefaultName) values "
                         "(90001, 3025, 0, 'R_FNote', '旧备注')"));
  InitBillFieldNames(3025, QStringLiteral("组装单"));
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3025 and FFieldName = 'R_FNote'")), 1);
  // With the count of 1 above, this shows that the surviving row is the planted header row and no
  // line row joined it.
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3025 and FFieldName = 'R_FNote' and FFormOrListID = 0")), 1);

  for (int type : {3047, 3027, 4001, 0}) {
    InitBillFieldNames(type, QStringLiteral("无"));
    EXPECT_EQ(count(QStringLiteral("FBillTypeID = %1").arg(type)), 0) << type;
  }

  // Names and captions are bound, never spliced.
  EXPECT_TRUE(AddListFieldName(3026, QStringLiteral("拆卸单"), QStringLiteral("R_F'x"), QStringLiteral("a'); --"),
                               true, 5, false));
  // A doubled quote is one quote inside an SQL literal, so this looks for R_F'x and a'); --
  // exactly as passed in. The arguments true, 5 and false come back as 1, 5 and 0.
  EXPECT_EQ(count(QStringLiteral("FBillTypeID = 3026 and FFieldName = 'R_F''x' and FDefaultName = 'a''); --' and "
                                 "FIsSystem = 1 and FSystemSID = 5 and FDefaultIsShow = 0 and FFormOrListID = 1")),
            1);
  // Type and field name alone decide that the row exists; the different caption, flag and position
  // don't make it a new one.
  EXPECT_FALSE(AddListFieldName(3026, QStringLiteral("拆卸单"), QStringLiteral("R_F'x"), QStringLiteral("again"),
                                false, 6, true));
}
