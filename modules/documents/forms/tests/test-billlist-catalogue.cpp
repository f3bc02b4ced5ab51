// The list and picker statements of the bill-kind catalogue: each opens on a fresh account set
// with every filter at once and returns the columns of its type's list preset; the find text is a
// bound value matched anywhere, wildcards and quotes included.
#include "catalogue/qvListPresets.h"
#include "catalogue/qvBillKinds.h"
#include "qvBillListStatement.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvTestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

namespace {
class BillListCatalogue : public TqvDatabaseSuite {};

// Opens a statement; answers its columns or fails the test.
QStringList openColumns(const TqvListStatement& statement, int* rows = nullptr) {
  TqvQuery q(qvDMBase->UniConnection1);
  const int count = OpenQuery(&q, statement.sql, statement.params);
  EXPECT_GE(count, 0) << statement.sql.toStdString();
  if (rows) *rows = count;
  QStringList columns;
  for (const QString& name : q.FieldNames()) columns << name.toUpper();
  return columns;
}

TEST_F(BillListCatalogue, EveryStatementOpensFilteredWithItsPresetColumns) {
  int kinds = 0;
  for (const TqvBillKind& kind : BillKinds()) {
    if (!kind.listQuery) continue;
    ++kinds;
    SCOPED_TRACE(kind.type);
    for (int checked : {0, 1, 2}) {
      TqvListFilter filter{.period = true, .begin = QDate(2026, 1, 1), .end = QDate(2026, 1, 31),
                           .findText = QStringLiteral("a'b%c_"), .checked = checked, .clientId = 7};
      const QStringList columns = openColumns(ComposeListStatement(*kind.listQuery, filter));
      ASSERT_NE(kind.listPreset, nullptr);
      QStringList presetFields;
      for (const QString& field : kind.listPreset->Fields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        presetFields << field.trimmed().toUpper();
        EXPECT_TRUE(columns.contains(field.trimmed().toUpper())) << field.toStdString();
      }
      // A list's check buttons follow the focused row's check state, read from the grid's columns
      // (retail shows no check buttons, a picker no buttons at all).
      const bool checkButtons = !kind.listQuery->retail && kind.listQuery->clientColumn.isEmpty();
      if (checkButtons && columns.contains(QStringLiteral("FISCHECKED"))) {
        EXPECT_TRUE(presetFields.contains(QStringLiteral("FISCHECKED")));
      }
      if (!kind.listQuery->clientColumn.isEmpty()) {  // a picker returns its key column
        EXPECT_TRUE(columns.contains(kind.listQuery->keyColumn.toUpper()));
      }
    }
    EXPECT_FALSE(openColumns(ComposeListStatement(*kind.listQuery, {})).isEmpty());
  }
  EXPECT_EQ(kinds, 31);
}

TEST_F(BillListCatalogue, FindTextIsBoundUpperCasedAndEscaped) {
  TqvParams params;
  const QString condition = ListFindCondition(QStringLiteral("T1.FBillNo,CL.FName"), QStringLiteral("  ab%'è "),
                                              QStringLiteral("f"), params);
  EXPECT_EQ(condition, QStringLiteral(" AND (T1.FBillNo LIKE :f0 OR CL.FName LIKE :f1)"));
  ASSERT_EQ(params.size(), 2);
  EXPECT_EQ(params[0].second.toString(), QStringLiteral("%AB\\%'è%"));
  EXPECT_TRUE(ListFindCondition(QStringLiteral("T1.FBillNo"), QStringLiteral("   "), QStringLiteral("f"), params).isEmpty());
  EXPECT_TRUE(ListFindCondition(QString(), QStringLiteral("x"), QStringLiteral("f"), params).isEmpty());
}

TEST_F(BillListCatalogue, TypesOutsideTheCatalogueHaveNoStatement) {
  for (int type : {0, 3007, 3027, 3052, 3055, 4711}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(BillKind(type).listQuery, nullptr);
  }
  EXPECT_EQ(BillKind(3015).listQuery, BillKind(3002).listQuery);
  EXPECT_EQ(BillKind(3016).listQuery, BillKind(3004).listQuery);
  EXPECT_TRUE(BillKind(3002).listQuery->addsReturn);
  EXPECT_FALSE(BillKind(3001).listQuery->addsReturn);
  EXPECT_EQ(BillKind(3019).listQuery->halves.size(), 2);
}
}  // namespace
