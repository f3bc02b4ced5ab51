// What reads the account set: company decimals, combo boxes narrowed from queries, a record into
// a grid row, the unit check and a list filled from its query.
#include "controls/qvComboHelpers.h"
#include "values/qvDecimalFormat.h"
#include "qvBookBuilder.h"
#include "qvDialogScript.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvListColumns.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QTableView>

// Puts known rows into a live account set, runs the combo box, grid and format helpers on them and
// compares what the controls then hold. Data goes from SQL statements into a query opened over the
// shared connection, and from there into a combo box, a column's item list or grid rows. The
// account set outlasts a single test, so each test takes its own range of ids and ends by deleting
// its rows or putting the company decimals back to 2. That matters because some expectations count
// rows, such as the three units of the unit list.
class LookupsDb : public TqvDatabaseSuite {
protected:
  // The caller owns the query and must hold it while a helper works on it, since the helpers get
  // the bare pointer. Its result is read at this moment, so rows inserted later appear only after
  // a new read.
  static std::unique_ptr<TqvQuery> open(const QString& sql) {
    auto q = std::make_unique<TqvQuery>(DM()->UniConnection1);
    q->SetSQL(sql);
    q->Open();
    return q;
  }
  // Lists the entries in box order with duplicates kept, so a comparison also checks sorting and
  // repeated names.
  static QStringList items(const QComboBox& box) {
    QStringList list;
    for (int i = 0; i < box.count(); ++i) list << box.itemText(i);
    return list;
  }
};

TEST_F(LookupsDb, DecimalFormatsFollowTheCompanyRow) {
  // The decimals are text because they are spliced into the update statement, where "null" has to
  // arrive as the SQL keyword. The last case mixes null with 6 to show that the two settings fall
  // back to two decimals independently of each other.
  struct Case {
    const char* numberDecimal;
    const char* priceDecimal;
    const char* numberFormat;
    const char* priceFormat;
    int numberDecimals;
    int priceDecimals;
  } cases[] = {
      {"3", "4", ",0.000;-,0.000", ",0.0000;-,0.0000", 3, 4},
      {"0", "2", ",0.;-,0.", ",0.00;-,0.00", 0, 2},
      {"null", "null", ",0.00;-,0.00", ",0.00;-,0.00", 2, 2},
      {"null", "6", ",0.00;-,0.00", ",0.000000;-,0.000000", 2, 6},
  };
  for (const Case& c : cases) {
    SqlExec(QStringLiteral("update t_comCompany set FNumberDecimal = %1, FPriceDecimal = %2")
                .arg(QString::fromLatin1(c.numberDecimal), QString::fromLatin1(c.priceDecimal)));
    QString nf, pf;
    // Starting at -1, a value outside the expected ones, makes the test fail if the call leaves a
    // count unwritten.
    int nd = -1, pd = -1;
    GetDecimalFormat(nf, pf, nd, pd);
    // A format has a positive and a negative part split by a semicolon. With 3 decimals it reads
    // ",0.000;-,0.000"; with 0 decimals the point stays, giving ",0.;-,0.".
    EXPECT_EQ(nf, QString::fromLatin1(c.numberFormat)) << c.numberDecimal;
    EXPECT_EQ(pf, QString::fromLatin1(c.priceFormat)) << c.priceDecimal;
    EXPECT_EQ(nd, c.numberDecimals);
    EXPECT_EQ(pd, c.priceDecimals);
  }
  // Columns built with the quantity and price kinds take the company's formats.
  SqlExec(QStringLiteral("update t_comCompany set FNumberDecimal = 3, FPriceDecimal = 4"));
  TqvGridView view;
  // The last list holds the column kinds: 2 for the quantity, 3 for the price and 7 for the
  // amount. The amount keeps two decimals although the company row now says 3 and 4.
  SetGridColumns(&view, QStringLiteral("FNumber,FPrice,FAmount"), QStringLiteral("数量,单价,金额"),
                 QStringLiteral("80,80,80"), QStringLiteral("1,1,1"), QStringLiteral("2,3,7"));
  EXPECT_EQ(view.Column(0)->DisplayFormat(), QStringLiteral(",0.000;-,0.000"));
  EXPECT_EQ(view.Column(0)->DecimalPlaces(), 3);
  EXPECT_EQ(view.Column(1)->DisplayFormat(), QStringLiteral(",0.0000;-,0.0000"));
  EXPECT_EQ(view.Column(1)->DecimalPlaces(), 4);
  EXPECT_EQ(view.Column(2)->DisplayFormat(), QStringLiteral(",0.00;-,0.00"));

  // Without a company row: the defaults.
  {
    // The block ends without a commit, which brings the company row back. The update after it
    // needs that row, as it would otherwise change nothing.
    TqvTransaction tx(*DM()->UniConnection1);
    SqlExec(QStringLiteral("delete from t_comCompany"));
    QString nf, pf;
    int nd = -1, pd = -1;
    GetDecimalFormat(nf, pf, nd, pd);
    EXPECT_EQ(nf, QStringLiteral(",0.00;-,0.00"));
    EXPECT_EQ(pf, QStringLiteral(",0.00;-,0.00"));
    EXPECT_EQ(nd, 2);
    EXPECT_EQ(pd, 2);
  }  // rolled back
  SqlExec(QStringLiteral("update t_comCompany set FNumberDecimal = 2, FPriceDecimal = 2"));
}

TEST_F(LookupsDb, FilterComboBoxNarrowsByCodeNameAndInputCodeAsPlainText) {
  TqvBookBuilder book(*DM()->UniConnection1);
  book.Customer(QStringLiteral("华南公司"), {.id = 901, .no = QStringLiteral("K001"), .code = QStringLiteral("HNGS")});
  book.Customer(QStringLiteral("华北商贸"), {.id = 902, .no = QStringLiteral("K002"), .code = QStringLiteral("HBSM")});
  book.Customer(QStringLiteral("O'Brien 贸易"), {.id = 903, .no = QStringLiteral("AB-7"), .code = QStringLiteral("OBRIENMY")});
  book.Customer(QStringLiteral("百分%之百"), {.id = 904, .no = QStringLiteral("K100"), .code = QStringLiteral("BFZB")});
  // The order by FID fixes the order of the expected lists, and the lower bound keeps clients that
  // were there before out of the results.
  auto q = open(QStringLiteral("select FNo, FName, FCode from t_comClient where FID > 900 order by FID"));
  TqvComboBox box;
  struct Case {
    const char* typed;
    QStringList expected;
  } cases[] = {
      {"k00", {QStringLiteral("华南公司"), QStringLiteral("华北商贸")}},       // code, any case
      {"华北", {QStringLiteral("华北商贸")}},                                 // name
      {"hn", {QStringLiteral("华南公司")}},                                   // input code
      {"ab", {QStringLiteral("O'Brien 贸易")}},
      {"o'b", {QStringLiteral("O'Brien 贸易")}},                              // a quote does no harm
      {"' or '1'='1", {}},
      {"%", {QStringLiteral("百分%之百")}},                                    // no wildcard either
      {"_", {}},
      {"  ", {QStringLiteral("华南公司"), QStringLiteral("华北商贸"), QStringLiteral("O'Brien 贸易"),
              QStringLiteral("百分%之百")}},                                   // blank: every row
  };
  // One box and one query serve all the cases, so each search must start again from the full set:
  // "%" still finds its row right after a text that matched nothing.
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    // The answer is true even for "_", which matches no row. It tells that the search could run,
    // not that it found something. A match may lie anywhere in the text: "%" is found in the
    // middle of a name, while "k00" finds K001 and K002 but not K100.
    ASSERT_TRUE(FilterComboBox(q.get(), &box, QStringLiteral("FName"), typed, QStringLiteral("FNo"),
                               QStringLiteral("FName"), QStringLiteral("FCode")))
        << c.typed;
    EXPECT_EQ(items(box), c.expected) << c.typed;
    // Refilling the list must not disturb what the user is typing, so the edit text stays as it
    // was, blanks included.
    EXPECT_EQ(box.currentText(), typed) << c.typed;
  }
  EXPECT_EQ(q->RecordCount(), 4);  // the query itself is not narrowed

  // Fields left blank are not searched.
  ASSERT_TRUE(FilterComboBox(q.get(), &box, QStringLiteral("FName"), QStringLiteral("hn"), QStringLiteral("FNo")));
  // "hn" occurs only in the input code HNGS. With FNo as the one field searched, nothing matches
  // and the box ends up empty.
  EXPECT_EQ(items(box), QStringList());
  // A missing field or a closed query answers false.
  EXPECT_FALSE(FilterComboBox(q.get(), &box, QStringLiteral("FName"), QStringLiteral("x"), QStringLiteral("FNope")));
  TqvQuery closed(DM()->UniConnection1);
  EXPECT_FALSE(FilterComboBox(&closed, &box, QStringLiteral("FName"), QStringLiteral("x"), QStringLiteral("FNo")));

  // The grid column's combo items narrow the same way.
  TqvGridView view;
  TqvGridColumn* column = view.CreateColumn(QStringLiteral("R_FClientName"));
  // "hb" is found through the input code HBSM; neither the number K002 nor the Chinese name
  // contains it.
  ASSERT_TRUE(FilterComboItem(q.get(), column, QStringLiteral("FName"), QStringLiteral("hb"), QStringLiteral("FNo"),
                              QStringLiteral("FName"), QStringLiteral("FCode")));
  EXPECT_EQ(column->ComboItems(), QStringList{QStringLiteral("华北商贸")});
  // An empty text narrows nothing, so all four clients come back after the single one above.
  ASSERT_TRUE(FilterComboItem1(q.get(), column, QStringLiteral("FName"), QString(), QStringLiteral("FNo")));
  EXPECT_EQ(column->ComboItems().size(), 4);
  ASSERT_TRUE(FillComboItem(column, QStringLiteral("FName"), q.get(), QStringLiteral("FCode"), QStringLiteral("HNGS")));
  EXPECT_EQ(column->ComboItems(), QStringList{QStringLiteral("华南公司")});
  // No match gives false here and also empties the column's items, unlike the filter calls, which
  // answer true with an empty list.
  EXPECT_FALSE(FillComboItem(column, QStringLiteral("FName"), q.get(), QStringLiteral("FCode"), QStringLiteral("none")));
  EXPECT_TRUE(column->ComboItems().isEmpty());
  SqlExec(QStringLiteral("delete from t_comClient where FID > 900"));
}

TEST_F(LookupsDb, FillComboBoxReadsTheQueryAgain) {
  auto q = open(QStringLiteral("select FName from t_comClient where FID > 9000 order by FID"));
  TqvComboBox box;
  box.SetItems({QStringLiteral("旧的")});
  // With no rows and no leading entry there is nothing to show: the call answers false and leaves
  // the old item in place.
  EXPECT_FALSE(FillComboBox(&box, QStringLiteral("FName"), q.get(), QString()));
  EXPECT_EQ(items(box), QStringList{QStringLiteral("旧的")});
  // The leading text counts as content, so the same empty query now gives true and the old item is
  // replaced.
  EXPECT_TRUE(FillComboBox(&box, QStringLiteral("FName"), q.get(), QStringLiteral("全部")));
  EXPECT_EQ(items(box), QStringList{QStringLiteral("全部")});
  // Rows added since the query was opened show: the query is read again.
  SqlExec(QStringLiteral("insert into t_comClient (FID, FName, FType) values (9001, '甲', 1), (9002, '甲', 2)"));
  EXPECT_TRUE(FillComboBox(&box, QStringLiteral("FName"), q.get(), QStringLiteral("全部")));
  // The two clients share a name and differ in type. Both are listed, so equal texts are not
  // merged, and the leading entry stays first.
  EXPECT_EQ(items(box), (QStringList{QStringLiteral("全部"), QStringLiteral("甲"), QStringLiteral("甲")}));
  SqlExec(QStringLiteral("delete from t_comClient where FID > 9000"));
}

TEST_F(LookupsDb, RecordIntoGridRowAndTheUnitCheckFromTheAccountSet) {
  // Product 801 gets two units, unit 1 with ratio 1 and unit 801 with ratio 100, while product 802
  // has unit 1 alone. The unit checks below rest on this difference.
  SqlExec(QStringLiteral(
      "insert into t_comUnit (FID, FNo, FName) values (801, '801', '箱'), (802, '802', '盒');"
      "insert into t_comProducts (FID, FNo, FName, FStdUnitID) values (801, 'P801', '螺丝', 1), (802, 'P802', '垫片', 1);"
      "insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (801, 1, 1, 1), (801, 801, 2, 100),"
      " (802, 1, 1, 1)"));
  // The aliases equal the grid's column names without "R_". FNote is null and FExtra has no
  // column, so the copy has to pass over both.
  auto q = open(QStringLiteral(
      "select p.FID as FProductID, p.FNo as FProductNo, p.FName as FProductName, null as FNote, 5 as FExtra "
      "from t_comProducts p where p.FID = 801"));
  TqvGridView view;
  for (const char* name : {"R_FSID", "R_FProductID", "R_FProductNo", "R_FProductName", "R_FNote", "R_FUnitName"})
    view.CreateColumn(QString::fromLatin1(name));
  InitGridRows(&view, 0, 3);
  view.DataController()->SetValue(1, QStringLiteral("R_FNote"), QStringLiteral("留着"));
  // The prefix is put before each field name to find its column, and row 1 is the middle one of
  // the three created above.
  ASSERT_TRUE(DataSetToGridRow(&view, QStringLiteral("R_"), 1, *q));
  EXPECT_EQ(view.DataController()->Value(1, QStringLiteral("R_FProductName")).toString(), QStringLiteral("螺丝"));
  EXPECT_EQ(view.DataController()->Value(1, QStringLiteral("R_FProductID")).toInt(), 801);
  EXPECT_EQ(view.DataController()->Value(1, QStringLiteral("R_FNote")).toString(), QStringLiteral("留着"));  // null skipped
  EXPECT_FALSE(DataSetToGridRow(&view, QStringLiteral("R_"), 7, *q));  // no such row

  // The blanks around the product name are ignored, and both units have a row for this product.
  // The next product has a row for only the first unit, so it fails.
  EXPECT_TRUE(ProductHasBothUnits(QStringLiteral(" 螺丝 "), QStringLiteral("个"), QStringLiteral("箱")));
  EXPECT_FALSE(ProductHasBothUnits(QStringLiteral("垫片"), QStringLiteral("个"), QStringLiteral("箱")));
  EXPECT_FALSE(ProductHasBothUnits(QStringLiteral("垫片' or '1'='1"), QStringLiteral("个"), QStringLiteral("箱")));

  const int product = view.ColumnIndex(QStringLiteral("R_FProductName"));
  const int unit = view.ColumnIndex(QStringLiteral("R_FUnitName"));
  TqvGridDataController* dc = view.DataController();
  // Row 1 already holds this product from the record copied above and needs only its unit. Rows 0
  // and 1 then show one product in two units, which passes because both have a ratio.
  dc->SetValues(0, product, QStringLiteral("螺丝"));
  dc->SetValues(0, unit, QStringLiteral("个"));
  dc->SetValues(1, unit, QStringLiteral("箱"));
  // Must exist before the checks run, because the failing one reports through a message that is
  // read back from here.
  TqvDialogScript dialogs;
  EXPECT_TRUE(CheckProductUnits(&view, &view, product, unit));
  dc->SetValues(2, product, QStringLiteral("垫片"));
  dc->SetValues(2, unit, QStringLiteral("个"));
  // Row 0 changes to the other product and a unit without a ratio for it. It now clashes with row
  // 2, while row 1 holds a different product and does not take part.
  dc->SetValues(0, product, QStringLiteral("垫片"));
  dc->SetValues(0, unit, QStringLiteral("盒"));
  EXPECT_FALSE(CheckProductUnits(&view, &view, product, unit));
  // Rows are counted from 1 in the message, so indexes 0 and 2 are reported as rows 1 and 3.
  EXPECT_EQ(dialogs.LastText(),
            QStringLiteral("请检查第 1 行与第 3 行,您输入了该商品二个不同的单位,该商品还没有设置双单位换算比率"));
  // Puts the unit table back to its former rows, which the unit list test counts.
  SqlExec(QStringLiteral("delete from t_comProductUnit where FProductID in (801, 802);"
                         "delete from t_comProducts where FID in (801, 802); delete from t_comUnit where FID in (801, 802)"));
}

TEST_F(LookupsDb, UnitListShowsItsColumnsAndFooterFromItsQuery) {
  SqlExec(QStringLiteral("insert into t_comUnit (FID, FNo, FName, FCode) values (811, '02', '箱', 'X'), (812, '03', '盒', 'H')"));
  TqvGridView view;
  view.SetEditing(false);
  SetListColumns(&view, 2001);
  SetListSummary(&view, 2001);
  auto q = open(QStringLiteral("select FID, FNo, FName from t_comUnit order by FNo"));
  view.DataController()->LoadFromDataSet(*q);
  // The account set brings one unit of its own, which sorts first by number; the two inserted here
  // follow it.
  ASSERT_EQ(view.DataController()->RecordCount(), 3);
  EXPECT_FALSE(view.ColumnByName(QStringLiteral("FID"))->Visible());
  EXPECT_EQ(view.DataController()->Value(0, QStringLiteral("FName")).toString(), QStringLiteral("个"));
  // The id column is hidden but still loaded, so code can find the record behind a row.
  EXPECT_EQ(view.DataController()->Value(2, QStringLiteral("FID")).toInt(), 812);
  EXPECT_EQ(view.FooterTextOf(view.ColumnByName(QStringLiteral("FName"))), QStringLiteral("合计: 3 行"));
  SqlExec(QStringLiteral("delete from t_comUnit where FID in (811, 812)"));
}

TEST_F(LookupsDb, ListColumnsShowNumbersAndDatesFromTheQueryAsNumbersAndDates) {
  // The amounts add up to 1234.25 and include a negative fraction. The number '007' would lose its
  // zeros if it were taken for a numeric value.
  SqlExec(QStringLiteral("insert into t_comClient (FID, FNo, FName, FType, FUnPayAmount) values "
                         "(951, '007', '甲公司', 1, 1234.5), (952, '010', '乙公司', 1, -0.25)"));
  TqvGridView view;
  SetListColumns(&view, 3007);
  SetListSummary(&view, 3007);
  auto q = open(QStringLiteral("select FID, FNo, FName, FCode, FContact, FTel, FUnPayAmount from t_comClient "
                               "where FID in (951, 952) order by FID"));
  view.DataController()->LoadFromDataSet(*q);
  // Reading through the table's model checks what the user sees, not just the values stored in the
  // controller.
  QAbstractItemModel* model = view.Table()->model();
  const int amount = view.ColumnIndex(QStringLiteral("FUnPayAmount"));
  const int code = view.ColumnIndex(QStringLiteral("FNo"));
  // Cells show the plain number without grouping or padding, whereas the footer below groups its
  // sum as "1,234.25".
  EXPECT_EQ(model->index(0, amount).data().toString(), QStringLiteral("1234.5"));
  EXPECT_EQ(model->index(1, amount).data().toString(), QStringLiteral("-0.25"));
  EXPECT_TRUE(IsNumericColumn(view.Column(amount)));
  // The role can carry a vertical flag as well, so the right-align bit is masked out before
  // comparing.
  EXPECT_EQ(model->index(0, amount).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
  EXPECT_EQ(model->index(0, code).data().toString(), QStringLiteral("007"));  // codes stay text
  EXPECT_FALSE(IsNumericColumn(view.Column(code)));
  EXPECT_EQ(view.FooterTextOf(view.Column(amount)), QStringLiteral("1,234.25"));
  // A text column's footer counts the rows where a numeric one adds up its values.
  EXPECT_EQ(view.FooterTextOf(view.Column(code)), QStringLiteral("合计: 2 行"));
  SqlExec(QStringLiteral("delete from t_comClient where FID in (951, 952)"));
}
