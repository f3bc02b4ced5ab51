// Row validation before a save, the unit check, preset-built columns and saved layouts.
#include "qvDialogScript.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridLayout.h"
#include "qvSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

namespace {
using Row = QMap<QString, QVariant>;

// A line grid with the tag bits of a stock document.
struct Lines {
  TqvGridView view;
  Lines() {
    view.setObjectName(QStringLiteral("GTVList"));
    // The tests below give the bits their meaning: 1 marks a required column, 4 one whose values
    // may not repeat, and 32 lets a required number be zero. The amount has 1 and 32, so it may be
    // 0 but not blank.
    struct Def {
      const char* name;
      const char* caption;
      int tag;
      TqvValueType type;
    } defs[] = {
        {"R_FSID", "行号", 16, TqvValueType::Integer},
        {"R_FProductName", "商品名称", 1, TqvValueType::String},
        {"R_FBatchNo", "批次", 4, TqvValueType::String},
        {"R_FNumber", "数量", 1, TqvValueType::Currency},
        {"R_FPrice", "单价", 1, TqvValueType::Currency},
        {"R_FAmount", "金额", 1 | 32, TqvValueType::Currency},
        {"R_FUnitName", "单位", 0, TqvValueType::String},
        {"R_FIsPresent", "赠品", 0, TqvValueType::Boolean},
    };
    // The order of the definitions is the order of the columns, and it decides which fault is
    // reported first: quantity, then price, then amount.
    for (const Def& d : defs) {
      TqvGridColumn* c = view.CreateColumn(QString::fromLatin1(d.name));
      c->SetCaption(QString::fromUtf8(d.caption));
      c->Tag = d.tag;
      c->SetValueType(d.type);
    }
    // The gift column is found by name, so it must have been created before this call. Six rows
    // are enough for the cases below, the highest index used being 4.
    InitGridRows(&view, view.ColumnIndex(QStringLiteral("R_FIsPresent")), 6);
  }
  // Writes just the cells named in each row. Rows after the last one given keep a blank product
  // name and so do not count as filled lines.
  void fill(const QList<Row>& rows) {
    for (int r = 0; r < rows.size(); ++r)
      for (auto it = rows[r].begin(); it != rows[r].end(); ++it)
        view.DataController()->SetValue(r, it.key(), it.value());
  }
  int key() const { return view.ColumnIndex(QStringLiteral("R_FProductName")); }
};

// The number arguments are variants so that a case can pass text, an int, a double or a blank as
// the grid might hold it; the checks have to treat them alike.
Row line(const char* product, const char* batch, QVariant number, QVariant price, QVariant amount,
         bool gift = false) {
  return Row{{QStringLiteral("R_FProductName"), QString::fromUtf8(product)},
             {QStringLiteral("R_FBatchNo"), QString::fromUtf8(batch)},
             {QStringLiteral("R_FNumber"), number},
             {QStringLiteral("R_FPrice"), price},
             {QStringLiteral("R_FAmount"), amount},
             {QStringLiteral("R_FIsPresent"), gift}};
}

// Inserting under an existing key replaces its value, so the batch can be a number, which line()
// with its text argument can't give.
Row withBatch(Row row, const QVariant& batch) {
  row.insert(QStringLiteral("R_FBatchNo"), batch);
  return row;
}
}  // namespace

// Every case runs on a new grid and compares the answer, the exact list of messages and the cell
// that has the focus afterwards. Failed required values stop at the first message, while repeated
// values may give several.
TEST(CheckGridRows, TableOfCases) {
  struct Case {
    const char* what;
    QList<Row> rows;
    bool passes;
    QStringList messages;
    int focusedRow;
    const char* focusedColumn;
  };
  // A variant without a value stands for a cell never filled in. It has to be told apart from
  // zero, since the two have different messages.
  const QVariant blank;
  // Numbers are judged at six decimals: 0.0000004 and 1e-7 round to zero and fail, 0.000001 is the
  // smallest that passes. For repeats, each later row is reported under the number of the first
  // row with that value: B1 in rows 1, 2 and 3 gives two messages, both naming row 1. A blank key
  // ends that scan, so a B1 in row 3 after a blank row 2 goes unreported.
  const Case cases[] = {
      {"a row with a blank key is skipped whatever it holds",
       {Row{{QStringLiteral("R_FProductName"), QStringLiteral("   ")}, {QStringLiteral("R_FNumber"), 0}}},
       true, {}, -1, ""},
      {"required blank names the caption twice and the row once",
       {line("螺丝", "", blank, "2.5", "10")},
       false, {QStringLiteral("[数量]不能为空：请检查第 1 行[数量]的值")}, 0, "R_FNumber"},
      {"required zero fails without the zero-allowed bit",
       {line("螺丝", "", "0.000000", "2.5", "10")},
       false, {QStringLiteral("[数量]不能为0：请检查第 1 行[数量]的值")}, 0, "R_FNumber"},
      {"a quantity below the stored six decimals is a zero",
       {line("螺丝", "", "0.0000004", "2.5", "10")},
       false, {QStringLiteral("[数量]不能为0：请检查第 1 行[数量]的值")}, 0, "R_FNumber"},
      {"a double quantity below the stored six decimals is a zero",
       {line("螺丝", "", 1e-7, "2.5", "10")},
       false, {QStringLiteral("[数量]不能为0：请检查第 1 行[数量]的值")}, 0, "R_FNumber"},
      {"non-numeric text in a required number is a zero",
       {line("螺丝", "", "abc", "2.5", "10")},
       false, {QStringLiteral("[数量]不能为0：请检查第 1 行[数量]的值")}, 0, "R_FNumber"},
      {"the smallest stored quantity passes",
       {line("螺丝", "", "0.000001", "2.5", "10")},
       true, {}, -1, ""},
      {"the zero-allowed bit lets a required zero pass",
       {line("螺丝", "", "4", "2.5", "0")},
       true, {}, -1, ""},
      {"a gift row is not asked for price or amount",
       {line("螺丝", "", "4", "0", blank, true)},
       true, {}, -1, ""},
      {"the same row without the gift flag fails on the price",
       {line("螺丝", "", "4", "0", blank, false)},
       false, {QStringLiteral("[单价]不能为0：请检查第 1 行[单价]的值")}, 0, "R_FPrice"},
      {"the first failing column ends the row's column checks",
       {line("螺丝", "", blank, blank, blank)},
       false, {QStringLiteral("[数量]不能为空：请检查第 1 行[数量]的值")}, 0, "R_FNumber"},
      {"a later row fails with its own number",
       {line("螺丝", "", "1", "1", "1"), line("垫片", "", "1", blank, "1")},
       false, {QStringLiteral("[单价]不能为空：请检查第 2 行[单价]的值")}, 1, "R_FPrice"},
      {"two later rows repeating row 1 give two messages naming row 1",
       {line("螺丝", "B1", "1", "1", "1"), line("垫片", "B1", "1", "1", "1"), line("螺母", "B1", "1", "1", "1")},
       false,
       {QStringLiteral("字段重复：请检查第 1 行字段[批次]的值"), QStringLiteral("字段重复：请检查第 1 行字段[批次]的值")},
       0, "R_FBatchNo"},
      {"the duplicate scan stops at the first blank key",
       {line("螺丝", "B1", "1", "1", "1"), line("", "B1", "1", "1", "1"), line("螺母", "B1", "1", "1", "1")},
       true, {}, -1, ""},
      {"blank values are no duplicates",
       {line("螺丝", "", "1", "1", "1"), line("垫片", "", "1", "1", "1")},
       true, {}, -1, ""},
      {"a repeat far down the run is found, the rows between differing",
       {line("螺丝", "B1", "1", "1", "1"), line("垫片", "B2", "1", "1", "1"), line("螺母", "B3", "1", "1", "1"),
        line("钉子", "B2", "1", "1", "1")},
       false, {QStringLiteral("字段重复：请检查第 2 行字段[批次]的值")}, 1, "R_FBatchNo"},
      {"a number and its text are one value",
       {withBatch(line("螺丝", "", "1", "1", "1"), QStringLiteral("7")), line("垫片", "B2", "1", "1", "1"),
        withBatch(line("螺母", "", "1", "1", "1"), 7)},
       false, {QStringLiteral("字段重复：请检查第 1 行字段[批次]的值")}, 0, "R_FBatchNo"},
      {"numbers that differ only in their decimals are one value",
       {withBatch(line("螺丝", "", "1", "1", "1"), 7), withBatch(line("螺母", "", "1", "1", "1"), 7.0)},
       false, {QStringLiteral("字段重复：请检查第 1 行字段[批次]的值")}, 0, "R_FBatchNo"},
      {"texts that differ only in case are two values",
       {line("螺丝", "b1", "1", "1", "1"), line("螺母", "B1", "1", "1", "1")},
       true, {}, -1, ""},
  };
  for (const Case& c : cases) {
    Lines g;
    g.fill(c.rows);
    // Created before the check runs, so that it is there to take the warnings; a new one per case
    // keeps the messages of the cases apart.
    TqvDialogScript dialogs;
    EXPECT_EQ(CheckGridRows(&g.view, &g.view, g.key()), c.passes) << c.what;
    EXPECT_EQ(dialogs.Texts(), c.messages) << c.what;
    for (const TqvDialogRequest& shown : dialogs.Shown()) {
      EXPECT_EQ(shown.type, mtWarning) << c.what;
      EXPECT_EQ(shown.buttons, int(mbOK)) << c.what;
    }
    // A row of -1 means that the case passes and has no cell to be led to.
    if (c.focusedRow >= 0) {
      EXPECT_EQ(g.view.FocusedRecordIndex(), c.focusedRow) << c.what;
      // The next line follows this pointer, so a missing focus column has to end the test here.
      ASSERT_NE(g.view.FocusedColumn(), nullptr) << c.what;
      EXPECT_EQ(g.view.FocusedColumn()->Name(), QString::fromLatin1(c.focusedColumn)) << c.what;
    }
  }
}

// The check pairs rows with the same product and different units, and only then asks the installed
// function whether the product has both. The function is called with the product, the unit of the
// earlier row and that of the later one.
TEST(CheckProductUnits, TwoUnitsOfOneProductNeedBothDefined) {
  struct Case {
    const char* what;
    bool productHasBoth;
    const char* unitRow2;
    const char* unitRow5;
    bool passes;
  } cases[] = {
      {"different units without both defined", false, "箱", "个", false},
      {"different units that the product has", true, "箱", "个", true},
      {"the same unit, spaces aside", false, "箱", " 箱 ", true},
  };
  for (const Case& c : cases) {
    Lines g;
    QStringList asked;
    // The function holds references to this pass's variables, so it must be taken out again before
    // the pass ends; the empty function at the bottom of the loop does that.
    SetProductUnitsCheck([&](const QString& p, const QString& u1, const QString& u2) {
      asked << p + QLatin1Char('|') + u1 + QLatin1Char('|') + u2;
      return c.productHasBoth;
    });
    TqvGridDataController* dc = g.view.DataController();
    const int product = g.key(), unit = g.view.ColumnIndex(QStringLiteral("R_FUnitName"));
    dc->SetValues(0, product, QStringLiteral("垫片"));
    dc->SetValues(0, unit, QStringLiteral("个"));
    dc->SetValues(1, product, QStringLiteral("螺丝"));
    dc->SetValues(1, unit, QString::fromUtf8(c.unitRow2));
    // Rows 3 and 4 between the pair are left blank. They do not end the search, unlike in the scan
    // for repeated values. Indexes 1 and 4 appear in the message as rows 2 and 5.
    dc->SetValues(4, product, QStringLiteral("螺丝"));
    dc->SetValues(4, unit, QString::fromUtf8(c.unitRow5));
    TqvDialogScript dialogs;
    EXPECT_EQ(CheckProductUnits(&g.view, &g.view, product, unit), c.passes) << c.what;
    if (!c.passes) {
      EXPECT_EQ(dialogs.Texts(),
                QStringList{QStringLiteral(
                    "请检查第 2 行与第 5 行,您输入了该商品二个不同的单位,该商品还没有设置双单位换算比率")})
          << c.what;
      // The focus goes to the earlier row of the pair, in the unit column.
      EXPECT_EQ(g.view.FocusedRecordIndex(), 1);
      EXPECT_EQ(g.view.FocusedColumn()->Name(), QStringLiteral("R_FUnitName"));
      EXPECT_EQ(asked, QStringList{QStringLiteral("螺丝|箱|个")});
    } else {
      // This also covers " 箱 " against "箱": the units are equal once trimmed, so the check passes
      // although the product does not have both defined.
      EXPECT_EQ(dialogs.Count(), 0) << c.what;
    }
    SetProductUnitsCheck({});
  }
}

TEST(CheckProductUnits, RowsFarApartAndProductsTypedAsNumbersArePaired) {
  // 600 rows: each product once, but for the first product again at the end with another unit,
  // and a product typed as a number whose text comes again.
  Lines g;
  TqvGridDataController* dc = g.view.DataController();
  const int product = g.key(), unit = g.view.ColumnIndex(QStringLiteral("R_FUnitName"));
  // Calling it again replaces the six rows from the constructor with 600.
  InitGridRows(&g.view, g.view.ColumnIndex(QStringLiteral("R_FIsPresent")), 600);
  // Fills indexes 0 to 597 with products that differ from each other, so none of these rows can
  // form a pair among themselves.
  for (int r = 0; r < 598; ++r) {
    dc->SetValues(r, product, QStringLiteral("商品%1").arg(r));
    dc->SetValues(r, unit, QStringLiteral("个"));
  }
  // The product is the number 42 here and the text "42" in the last row; they have to be taken as
  // one product.
  dc->SetValues(598, product, 42);
  dc->SetValues(598, unit, QStringLiteral("个"));
  dc->SetValues(599, product, QStringLiteral("42"));
  dc->SetValues(599, unit, QStringLiteral("箱"));
  QStringList asked;
  SetProductUnitsCheck([&](const QString& p, const QString& u1, const QString& u2) {
    asked << p + QLatin1Char('|') + u1 + QLatin1Char('|') + u2;
    return false;
  });
  TqvDialogScript dialogs;
  EXPECT_FALSE(CheckProductUnits(&g.view, &g.view, product, unit));
  // One question for 600 rows: only rows that really share a product and differ in unit are asked
  // about.
  EXPECT_EQ(asked, QStringList{QStringLiteral("42|个|箱")});
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral(
                                 "请检查第 599 行与第 600 行,您输入了该商品二个不同的单位,该商品还没有设置双单位换算比率")});
  // Now the last row repeats the very first product, so the pair spans the whole grid, and 42 is
  // left on its own.
  dc->SetValues(599, product, QStringLiteral("商品0"));
  asked.clear();
  // Without this the list would still hold the message of the first run.
  dialogs.Clear();
  EXPECT_FALSE(CheckProductUnits(&g.view, &g.view, product, unit));
  EXPECT_EQ(asked, QStringList{QStringLiteral("商品0|个|箱")});
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral(
                                 "请检查第 1 行与第 600 行,您输入了该商品二个不同的单位,该商品还没有设置双单位换算比率")});
  SetProductUnitsCheck({});
}

// The lists run in parallel: fields, captions, widths, visibility flags and editor kinds, one
// entry per column. The test goes through a good build, a rebuild, blank lists and lists whose
// lengths do not match, all on the same view.
TEST(GridColumnsFromPresets, BuildsHidesAndRefusesMalformedLists) {
  TqvGridView view;
  SetGridColumns(&view, QStringLiteral("FID,FName"), QStringLiteral("FID,名称"), QStringLiteral("10,150"),
                 QStringLiteral("0,1"), QString());
  // A fatal check, as the lines below address the columns by index.
  ASSERT_EQ(view.ColumnCount(), 2);
  EXPECT_FALSE(view.Column(0)->Visible());
  EXPECT_TRUE(view.Column(1)->Visible());
  EXPECT_EQ(view.Column(1)->Caption(), QStringLiteral("名称"));
  EXPECT_EQ(view.Column(1)->Width(), 150);
  EXPECT_EQ(view.Column(1)->FieldName(), QStringLiteral("FName"));
  EXPECT_EQ(view.VisibleColumns().size(), 1);

  // Only "1" shows a column; an extra flag is ignored.
  SetGridColumns(&view, QStringLiteral("FA,FB,FC"), QStringLiteral("a,b,c"), QStringLiteral("50,50,50"),
                 QStringLiteral("1,true,0,1"), QStringLiteral("4,,7"));
  // The second build replaces the first one: three columns, not five.
  ASSERT_EQ(view.ColumnCount(), 3);
  EXPECT_TRUE(view.Column(0)->Visible());
  // The flag "true" hides the column, as any text but "1" would.
  EXPECT_FALSE(view.Column(1)->Visible());
  // The editor kinds "4,,7" give a check box, a plain text editor for the empty entry and a
  // currency editor, which also gets a two-decimal format.
  EXPECT_EQ(view.Column(0)->EditorKind(), TqvEditorKind::CheckBox);
  EXPECT_EQ(view.Column(0)->ValueChecked(), QVariant(QStringLiteral("1")));
  EXPECT_EQ(view.Column(1)->EditorKind(), TqvEditorKind::Text);
  EXPECT_EQ(view.Column(2)->EditorKind(), TqvEditorKind::Currency);
  EXPECT_EQ(view.Column(2)->DisplayFormat(), QStringLiteral(",0.00;-,0.00"));

  // A blank field or caption list leaves the view alone.
  SetGridColumns(&view, QStringLiteral("  "), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"), {});
  EXPECT_EQ(view.ColumnCount(), 3);

  // Each list is broken in turn: one width for two columns, one flag for two columns, two editor
  // kinds for one column. Too few entries are refused for widths and flags, and too many for
  // editor kinds, although a surplus flag was ignored above.
  EXPECT_THROW(SetGridColumns(&view, QStringLiteral("FA,FB"), QStringLiteral("a,b"), QStringLiteral("50"),
                              QStringLiteral("1,1"), {}),
               std::invalid_argument);
  EXPECT_THROW(SetGridColumns(&view, QStringLiteral("FA,FB"), QStringLiteral("a,b"), QStringLiteral("50,50"),
                              QStringLiteral("1"), {}),
               std::invalid_argument);
  EXPECT_THROW(SetGridColumns(&view, QStringLiteral("FA"), QStringLiteral("a"), QStringLiteral("50"),
                              QStringLiteral("1"), QStringLiteral("1,2")),
               std::invalid_argument);
  // A field that is not in the view is an error here and not silently skipped.
  EXPECT_THROW(SetGridSummary(&view, QStringLiteral("FNope"), QStringLiteral("1")), std::invalid_argument);

  EXPECT_FALSE(HideGridColumns(&view, QStringLiteral(" ")));
  // The space after the comma does no harm: FC is found and hidden too. A blank list, in contrast,
  // answers false.
  EXPECT_TRUE(HideGridColumns(&view, QStringLiteral("FA, FC")));
  EXPECT_FALSE(view.Column(0)->Visible());
  EXPECT_FALSE(view.Column(2)->Visible());

  // The name is found whatever its case: "fb" reaches the column FB and makes it a Boolean check
  // box column.
  SetCheckBoxColumn(&view, QStringLiteral("fb"), 1);
  EXPECT_EQ(view.Column(1)->EditorKind(), TqvEditorKind::CheckBox);
  EXPECT_EQ(view.Column(1)->ValueType(), TqvValueType::Boolean);

  // The name has to be set before the build, because it becomes the prefix of the column names:
  // FNote is found as tvVoucher_FNote, while its field name stays FNote.
  view.setObjectName(QStringLiteral("tvVoucher"));
  SetGridColumnsEx(&view, QStringLiteral("FID,FNote"), QStringLiteral("FID,摘要"), QStringLiteral("10,200"),
                   QStringLiteral("0,1"), {});
  EXPECT_NE(view.ColumnByName(QStringLiteral("tvVoucher_FNote")), nullptr);
  EXPECT_EQ(view.ColumnByName(QStringLiteral("tvVoucher_FNote"))->FieldName(), QStringLiteral("FNote"));
}

TEST(GridLayout, RestoresWidthsAndOrderButNeverCaptionsOrVisibility) {
  // Files left by an earlier run would otherwise be found by the load of a layout that is meant to
  // be missing.
  QDir(qvProgramPath(QStringLiteral("KWIniFile"))).removeRecursively();
  TqvGridView view;
  SetGridColumns(&view, QStringLiteral("R_FSID,R_FName,R_FNumber,R_FNote"), QStringLiteral("行号,名称,数量,备注"),
                 QStringLiteral("40,150,90,200"), QStringLiteral("1,1,1,0"), {});
  view.Column(1)->SetWidth(222);
  // A column's index is its place of creation and its position the place on screen, so only the
  // position of column 2 changes here and the name column moves to 2.
  view.Column(2)->SetPosition(1);  // 行号, 数量, 名称, 备注
  const QString name = QStringLiteral("采购订单");
  ASSERT_TRUE(SaveGridLayout(&view, name));
  const QString path = qvProgramPath(QStringLiteral("KWIniFile/采购订单.ini"));
  ASSERT_TRUE(QFileInfo(path).isFile());
  {
    // The block closes the settings object before the layout is loaded below.
    QSettings ini(path, QSettings::IniFormat);
    for (const QString& group : ini.childGroups()) {
      // contains() looks inside the current group, so each group has to be left again before the
      // next is entered; otherwise the names would nest and the checks would pass without looking
      // at anything.
      ini.beginGroup(group);
      EXPECT_FALSE(ini.contains(QStringLiteral("Caption"))) << group.toStdString();
      EXPECT_FALSE(ini.contains(QStringLiteral("Visible"))) << group.toStdString();
      ini.endGroup();
    }
  }

  // The window opens again with its designed layout and the user's own captions and visibility.
  TqvGridView again;
  // The captions and visibility differ from those of the saved view on purpose, so a restore that
  // carried them along would be noticed.
  SetGridColumns(&again, QStringLiteral("R_FSID,R_FName,R_FNumber,R_FNote"), QStringLiteral("行号,品名,数量,说明"),
                 QStringLiteral("40,150,90,200"), QStringLiteral("1,1,0,1"), {});
  // The spies are attached after the columns are built and before the load, so they count only
  // what the restore itself announces.
  QSignalSpy moved(&again, &TqvGridView::ColumnPosChanged);
  QSignalSpy resized(&again, &TqvGridView::ColumnSizeChanged);
  ASSERT_TRUE(LoadGridLayout(&again, name));
  // Restoring is no user's move: a window that saves on moves does not save half a restore.
  EXPECT_EQ(moved.size(), 0);
  EXPECT_EQ(resized.size(), 0);
  EXPECT_EQ(again.ColumnByName(QStringLiteral("R_FName"))->Width(), 222);
  // The quantity column is hidden in this view but still gets its saved position, so it appears in
  // the right place once it is shown.
  EXPECT_EQ(again.ColumnByName(QStringLiteral("R_FNumber"))->Position(), 1);
  EXPECT_EQ(again.ColumnByName(QStringLiteral("R_FName"))->Position(), 2);
  EXPECT_EQ(again.ColumnByName(QStringLiteral("R_FName"))->Caption(), QStringLiteral("品名"));
  EXPECT_FALSE(again.ColumnByName(QStringLiteral("R_FNumber"))->Visible());
  EXPECT_TRUE(again.ColumnByName(QStringLiteral("R_FNote"))->Visible());
  EXPECT_EQ(again.ColumnCount(), 4);

  // No saved layout: nothing changes, and that is no error.
  TqvGridView fresh;
  SetGridColumns(&fresh, QStringLiteral("R_FName"), QStringLiteral("名称"), QStringLiteral("150"),
                 QStringLiteral("1"), {});
  // True here means no error, not that something was restored; a caller can't tell from the answer
  // whether a layout existed.
  EXPECT_TRUE(LoadGridLayout(&fresh, QStringLiteral("从未保存")));
  EXPECT_EQ(fresh.Column(0)->Width(), 150);
}

// Layout names come from window captions, so they may hold characters that mean something in a
// path. Each such name, and an empty one, must still give a file directly in KWIniFile that can be
// saved and loaded again.
TEST(GridLayout, CaptionsWithSeparatorsAndDotsStayInTheFolder) {
  TqvGridView view;
  SetGridColumns(&view, QStringLiteral("R_FName"), QStringLiteral("名称"), QStringLiteral("150"),
                 QStringLiteral("1"), {});
  for (const QString& name : {QStringLiteral("../../escape"), QStringLiteral("..\\..\\escape"), QStringLiteral(".."),
                              QStringLiteral("a/b.c"), QStringLiteral("/etc/passwd"), QString()}) {
    ASSERT_TRUE(SaveGridLayout(&view, name)) << name.toStdString();
    const QFileInfo file(GridLayoutPath(name));
    EXPECT_TRUE(file.isFile()) << name.toStdString();
    // canonicalPath() resolves ".." and links, so two folders are equal only if they really are
    // the same place on disk.
    EXPECT_EQ(file.absoluteDir().canonicalPath(),
              QDir(qvProgramPath(QStringLiteral("KWIniFile"))).canonicalPath())
        << name.toStdString();
    EXPECT_TRUE(LoadGridLayout(&view, name)) << name.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(qvProgramPath(QStringLiteral("escape.ini"))));
  // Taken literally, "../../escape" would climb from KWIniFile to the folder above the program
  // folder, which is where this looks; the line before covers a climb of one level.
  EXPECT_FALSE(QFileInfo::exists(QDir(qvProgramFolder()).absoluteFilePath(QStringLiteral("../escape.ini"))));
}

TEST(GridLayout, AnUnwritableFolderAnswersFalse) {
  const QString folder = qvProgramPath(QStringLiteral("KWIniFile"));
  QDir(folder).removeRecursively();
  // Only the last folder is to be in the way; the program folder itself must exist, or the
  // blocking file could not be created.
  QDir().mkpath(qvProgramFolder());
  {
    // The file closes at the end of the block but stays on disk, so the save meets a plain file
    // under the name of the folder it needs.
    QFile blocker(folder);  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  TqvGridView view;
  view.CreateColumn(QStringLiteral("R_FName"));
  TqvDialogScript dialogs;
  EXPECT_FALSE(SaveGridLayout(&view, QStringLiteral("单据")));
  // The failure is reported by the return value alone, so telling the user is left to the caller.
  EXPECT_EQ(dialogs.Count(), 0);
  // The folder can be created again after this, which later saves in the same program folder
  // depend on.
  QFile::remove(folder);
}
