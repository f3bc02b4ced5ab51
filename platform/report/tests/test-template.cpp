// Templates: the file format round trip, refusal of files that are not templates, run-time
// columns, and the display formats of cells.
#include "qvReportFormat.h"
#include "qvReportTemplate.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

TqvReportTemplate sampleTemplate() {
  // Neighbouring values differ on purpose of the round trip: four unequal margins, an empty
  // parameter beside a filled one, a colour other than black and a hidden column. A field that is
  // swapped or dropped on saving then shows up in a comparison.
  TqvReportTemplate t;
  t.page = {24.1, 14.0, 1.0, 1.2, 0.8, 0.9, false};
  t.SetParameter("Title", "进货单");
  t.SetParameter("CompanyName", "");
  t.SetParameter("CompanyAddr", "");
  t.header.height = 3.0;
  TqvReportControl addr;
  addr.name = "StaticBoxAddr";
  addr.text = "[#CompanyAddr#]";
  addr.top = 1.2;
  addr.width = 18.6;
  addr.align = TqvAlign::Center;
  t.header.controls.append(addr);
  t.pageFooter.present = true;
  t.pageFooter.height = 0.6;
  t.pageFooter.controls.append({"PageNo", "StaticBox", "第[#PageNumber#]页", 0, 0, 4, 0.5, 9, true, TqvAlign::Right,
                                QColor(0, 0, 255)});
  // The last column below refers to this group by its name, not by its caption.
  t.grid.groups.append(TqvColumnGroup{"LFDC", "借方"});
  t.grid.columns.append({"FProductName", "", "商品名称", 5.0, TqvAlign::Left, "", true, false, ""});
  t.grid.columns.append({"FAmount", "FAmount", "金额", 2.5, TqvAlign::Right, "#,##0.00", true, true, ""});
  t.grid.columns.append({"Mul12", "", "现金", 2.0, TqvAlign::Right, "#,##0.##;;#", false, true, "LFDC"});
  t.grid.appendBlankRow = true;
  return t;
}

}  // namespace

TEST(ReportTemplate, SavesAndLoadsEveryPartOfTheTemplate) {
  QTemporaryDir dir;
  const QString path = dir.filePath("进货单(标准).grf");
  const TqvReportTemplate original = sampleTemplate();
  ASSERT_TRUE(original.SaveToFile(path));

  TqvReportTemplate loaded;
  QString error;
  ASSERT_TRUE(loaded.LoadFromFile(path, &error)) << error.toStdString();
  // Comparing the JSON of both templates covers all that ToJson writes, but a member missing there
  // would go unnoticed. The checks after it therefore read some members directly.
  EXPECT_EQ(QJsonDocument(loaded.ToJson()).toJson(), QJsonDocument(original.ToJson()).toJson());
  // The parameter was set as "Title", so this also checks that letter case does not matter.
  EXPECT_EQ(loaded.ParameterValue("title"), "进货单");
  ASSERT_NE(loaded.ControlByName("StaticBoxAddr"), nullptr);
  EXPECT_DOUBLE_EQ(loaded.ControlByName("StaticBoxAddr")->width, 18.6);
  EXPECT_EQ(loaded.ControlByName("PageNo")->color, QColor(0, 0, 255));
  EXPECT_TRUE(loaded.pageFooter.present);
  // A band by itself starts as present, and only the template's own initialiser turns this one
  // off, so its absence has to survive the round trip too.
  EXPECT_FALSE(loaded.reportFooter.present);
  EXPECT_FALSE(loaded.grid.columns[2].visible);
  EXPECT_EQ(loaded.grid.columns[2].group, "LFDC");
  EXPECT_TRUE(loaded.grid.appendBlankRow);
  // No temporary file is left beside the template.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(ReportTemplate, RefusesFilesThatAreNotTemplates) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray content;
  };
  // The first two cases are no JSON, and the next two are JSON of another format or of a higher
  // version. The last two pass those checks and break a rule of the content: 2 - 1.5 - 1.5 leaves
  // a printable width of -1 cm, and a column has no name to be found by.
  const Case cases[] = {
      {"garbage", "\x01\x02 not json at all"},
      {"empty", ""},
      {"other json", R"({"format":"something-else","version":1})"},
      {"newer version", R"({"format":"quorvel-report","version":99})"},
      {"no room on the page", R"({"format":"quorvel-report","version":1,"page":{"paperWidth":2,"leftMargin":1.5,"rightMargin":1.5}})"},
      {"column without name", R"({"format":"quorvel-report","version":1,"grid":{"columns":[{"caption":"x"}]}})"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".grf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    // Loading into a filled template shows that a refused file also clears what was there before,
    // instead of leaving the old columns in place.
    TqvReportTemplate t = sampleTemplate();
    EXPECT_FALSE(t.LoadFromFile(path)) << c.name;
    EXPECT_TRUE(t.grid.columns.isEmpty()) << c.name;
  }
  TqvReportTemplate t;
  EXPECT_FALSE(t.LoadFromFile(dir.filePath("missing.grf")));
  EXPECT_FALSE(t.LoadFromFile(dir.path()));  // a folder is no template
}

TEST(ReportTemplate, SavingIntoAMissingFolderFails) {
  QTemporaryDir dir;
  // Saving does not create the folders of the path.
  EXPECT_FALSE(sampleTemplate().SaveToFile(dir.filePath("no/such/folder/x.grf")));
}

TEST(ReportTemplate, ColumnsAddedRemovedAndArrangedAtRunTime) {
  TqvReportTemplate t = sampleTemplate();
  // The sample has three columns, so this makes four. The group name goes onto the column through
  // the second argument, although the template has no group of that name in its list.
  t.AddColumn({"Mul7", "", "银行", 2.0, TqvAlign::Right, "#,##0.##;;#", true, true, ""}, "RFDC");
  EXPECT_EQ(t.grid.columns.last().group, "RFDC");
  t.AddColumn({"Mul7", "", "银行存款", 2.0}, "RFDC");  // same name: replaced, not doubled
  EXPECT_EQ(t.grid.columns.size(), 4);
  EXPECT_EQ(t.grid.ColumnByName("MUL7")->caption, "银行存款");
  EXPECT_TRUE(t.RemoveColumn("Mul12"));
  EXPECT_FALSE(t.RemoveColumn("Mul12"));
  // An unknown name in the order is passed over. FAmount and Mul7 move to the front, and
  // FProductName, which is not named, follows them.
  t.ArrangeColumns({"FAmount", "nosuch", "Mul7"});
  QStringList names;
  for (const auto& c : t.grid.columns) names << c.name;
  EXPECT_EQ(names, QStringList({"FAmount", "Mul7", "FProductName"}));
  // A fresh band has present set and a height of 0, so the flag must be cleared by hand to get the
  // state in which InsertPageFooter adds a band and gives it a height.
  t.pageFooter = TqvReportBand();
  t.pageFooter.present = false;
  EXPECT_TRUE(t.InsertPageFooter().present);
  EXPECT_GT(t.pageFooter.height, 0);
}

TEST(ReportFormat, NumberPatterns) {
  struct Case {
    const char* value;
    const char* format;
    const char* shown;
  };
  // A format has up to three sections, for positive, negative and zero values. An empty negative
  // section falls back on the first with a minus sign, so -3.1 stays "-3.1" under "#,##0.##;;#".
  // Halves round away from zero: -0.125 gives -0.13. The section is chosen after rounding, so
  // -0.004 at two decimals counts as zero and shows neither sign nor brackets, while -0.005
  // becomes -0.01.
  const Case cases[] = {
      {"1234567.455", "#,##0.00", "1,234,567.46"},
      {"-1234567.455", "#,##0.00", "-1,234,567.46"},
      {"0.125", "0.00", "0.13"},
      {"-0.125", "0.00", "-0.13"},
      {"12.5", "#,##0.##", "12.5"},
      {"12", "#,##0.##", "12"},
      {"0", "#,##0.##;;#", ""},
      {"-3.1", "#,##0.##;;#", "-3.1"},
      {"-3.1", "0.00;(0.00)", "(3.10)"},
      {"999999999999.999999", "#,##0.00", "1,000,000,000,000.00"},
      {"5", "", "5"},
      {"0.1", "0", "0"},
      {"-0.004", "#,##0.00", "0.00"},
      {"-0.004", "0.00;(0.00)", "0.00"},
      {"-0.004", "#,##0.##;;#", ""},
      {"0.004", "#,##0.00;-#,##0.00;零", "零"},
      {"-0.005", "#,##0.00", "-0.01"},
      {"-0.4", "0", "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvFormatDecimal(TqvDecimal::fromString(c.value), c.format), QString::fromUtf8(c.shown))
        << c.value << " " << c.format;
}

TEST(ReportFormat, ValuesOfEveryKind) {
  // Null gives empty text whatever the format. Text that reads as a number is formatted as one,
  // and other text passes through unchanged.
  EXPECT_EQ(qvFormatValue(QVariant(), "#,##0.00"), "");
  EXPECT_EQ(qvFormatValue(QVariant(QString("2.5")), "0.00"), "2.50");
  EXPECT_EQ(qvFormatValue(QVariant(QString("abc")), "0.00"), "abc");
  EXPECT_EQ(qvFormatValue(QDate(2026, 3, 9), ""), "2026-03-09");
  EXPECT_EQ(qvFormatValue(QDate(2026, 3, 9), "yyyy年MM月dd日"), "2026年03月09日");
  // A check-box column: a tick for a set flag however the data holds it, nothing for a clear one.
  for (const QVariant& set : {QVariant(true), QVariant(1), QVariant(QString("1")), QVariant(QString("true"))})
    EXPECT_EQ(qvFormatValue(set, kqvCheckMarkFormat), "√") << set.toString().toStdString();
  for (const QVariant& clear : {QVariant(false), QVariant(0), QVariant(QString("0")), QVariant(QString("false"))})
    EXPECT_EQ(qvFormatValue(clear, kqvCheckMarkFormat), "") << clear.toString().toStdString();
  EXPECT_EQ(qvFormatValue(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 0)), ""), "2026-03-09 08:05:00");
  // The double sum is really 0.30000000000000004; the binary noise must not reach the paper.
  EXPECT_EQ(qvFormatValue(0.1 + 0.2, ""), "0.3");
}

TEST(ReportTemplate, ColumnGroupsBuiltAndClearedAtRunTime) {
  TqvReportTemplate t = sampleTemplate();
  t.AddColumnGroup("LFDC", "借方");  // already there: not doubled
  t.AddColumnGroup("RFDC", "贷方");
  EXPECT_EQ(t.grid.groups.size(), 2);
  // The columns are now FProductName, FAmount, Mul12, Mul3 and Mul9, with Mul12 already in this
  // group from the sample. That is why it is listed ahead of Mul3.
  t.AddColumn({"Mul3", "", "银行", 2.0, TqvAlign::Right, "#,##0.##;;#"}, "LFDC");
  t.AddColumn({"Mul9", "", "收入", 2.0, TqvAlign::Right, "#,##0.##;;#"}, "RFDC");
  EXPECT_EQ(t.ColumnsOfGroup("lfdc"), QStringList({"Mul12", "Mul3"}));
  // By default the group's columns go with it, here Mul12 and Mul3. With false, as in the next
  // call, Mul9 stays and only loses its group name, so no column points at a removed group.
  EXPECT_TRUE(t.RemoveColumnGroup("LFDC"));
  EXPECT_TRUE(t.RemoveColumnGroup("RFDC", false));
  EXPECT_FALSE(t.RemoveColumnGroup("RFDC"));
  QStringList names;
  for (const auto& c : t.grid.columns) names << c.name + "/" + c.group;
  EXPECT_EQ(names, QStringList({"FProductName/", "FAmount/", "Mul9/"}));
  EXPECT_TRUE(t.grid.groups.isEmpty());
}
