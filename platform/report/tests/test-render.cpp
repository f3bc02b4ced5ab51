// Laying out and writing reports: pages and blank rows, exact sums, PDF, image and spreadsheet.
#include "qvPrintedPdf.h"
#include "qvReport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A purchase-like template on an A4 page: 1 cm rows, a 3 cm header, a 1 cm page footer.
TqvReportTemplate gridTemplate() {
  // Only overall sizes matter to the tests that use this: with 1 cm margins the printable width is
  // 21 - 1 - 1 = 19 cm, and the three columns take 6 + 3 + 4 = 13 cm of it. Changing a height here
  // changes how many rows fit on a page, and so the expected page counts below.
  TqvReportTemplate t;
  t.page = {21.0, 29.7, 1.0, 1.0, 1.0, 1.0, false};
  t.SetParameter("Title", "进货单");
  t.header.height = 3.0;
  t.header.controls.append({"Title", "MemoBox", "[#Title#]", 0, 0, 19, 1, 16, true, TqvAlign::Center, Qt::black});
  t.header.controls.append({"BillNo", "MemoBox", "单号：[#FBillNo#]", 0, 1.5, 8, 0.6, 10, false, TqvAlign::Left, Qt::black});
  t.pageFooter.present = true;
  t.pageFooter.height = 1.0;
  t.pageFooter.controls.append({"Page", "StaticBox", "第[#PageNumber#]页 共[#PageCount#]页", 0, 0, 19, 0.6, 9, false,
                                TqvAlign::Center, Qt::black});
  t.grid.titleHeight = 1.0;
  t.grid.rowHeight = 1.0;
  t.grid.columns.append({"FProductName", "", "商品名称", 6.0, TqvAlign::Left, "", true, false, ""});
  t.grid.columns.append({"FNumber", "", "数量", 3.0, TqvAlign::Right, "#,##0.##", true, true, ""});
  t.grid.columns.append({"FAmount", "", "金额", 4.0, TqvAlign::Right, "#,##0.00", true, true, ""});
  return t;
}

// Quantities run 1, 2, 3 and so on, and amounts are text, "0.10", so a sum is taken from decimal
// digits and not from a double. A count of 0 gives data that has its fields but no rows.
TqvReportData rows(int count) {
  TqvReportData d({"FBillNo", "FProductName", "FNumber", "FAmount"}, {});
  for (int i = 0; i < count; ++i)
    d.AppendRow({"PI202612-00001", QStringLiteral("商品%1").arg(i + 1), QString::number(i + 1), QStringLiteral("0.10")});
  return d;
}

// Returns -1 when the file cannot be opened. Pages are counted by searching the raw bytes for page
// dictionaries, so this needs them to stand uncompressed in the file.
int pdfPageCount(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  // The character after "Page" must not be an "s", or the "/Type /Pages" node of the page tree
  // would be counted as one more page. Latin-1 turns each byte into one character, so binary
  // streams between the objects do not upset the search.
  return int(QRegularExpression("/Type\\s*/Page[^s]").globalMatch(QString::fromLatin1(bytes)).hasNext()
                 ? [&] {
                     int n = 0;
                     auto it = QRegularExpression("/Type\\s*/Page[^s]").globalMatch(QString::fromLatin1(bytes));
                     while (it.hasNext()) { it.next(); ++n; }
                     return n;
                   }()
                 : 0);
}

// The grid template without columns of its own: the data's fields make them.
void bindWithAutoColumns(TqvReport& report, const TqvReportData& d) {
  // The template is set up before BindData, because binding is the step that makes columns from
  // the data's fields. Clearing the list first leaves no designed column to keep its own caption
  // or format.
  report.Template() = gridTemplate();
  report.Template().grid.autoColumns = true;
  report.Template().grid.columns.clear();
  report.BindData(d);
}

QString unzipEntry(const QString& zip, const QString& entry) {
  // A process that does not start, or prints nothing, yields an empty string, so callers have to
  // check for that before they look for content.
  QProcess p;
  p.start("unzip", {"-p", zip, entry});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Content height on the page: 29.7 - 2 margins - 3 header - 1 page footer - 1 title = 22.7 cm,
// so 22 rows of 1 cm; the last page also holds the sum row.
TEST(ReportLayout, PagesAndBlankRows) {
  struct Case {
    int rows;
    bool blank;
    int pages;
    int lastRows;
    int lastBlank;
  };
  // With 22 rows the first page is full and the sum row has no room left, so a second page carries
  // the sum and no data: {22, false, 2, 0, 0}. With 21 rows the sum takes the 22nd place and one
  // page is enough. For 45 rows with blanks the pages hold 22, 22 and 1, and the last is filled by
  // 22 - 1 data row - 1 sum row = 20 blank rows.
  const Case cases[] = {
      {0, false, 1, 0, 0},   {0, true, 1, 0, 21},    {5, true, 1, 5, 16},  {21, false, 1, 21, 0},
      {22, false, 2, 0, 0},  {22, true, 2, 0, 21},   {23, true, 2, 1, 20}, {44, false, 3, 0, 0},
      {45, true, 3, 1, 20},
  };
  for (const Case& c : cases) {
    TqvReport report;
    report.Template() = gridTemplate();
    report.Template().grid.appendBlankRow = c.blank;
    report.BindData(rows(c.rows));
    const auto pages = report.Paginate();
    // This has to stop the test on a mismatch, since pages.last() below needs at least one page.
    // Even a report with no rows has one.
    ASSERT_EQ(pages.size(), c.pages) << c.rows;
    EXPECT_TRUE(pages.last().last);
    EXPECT_EQ(pages.last().rowCount, c.lastRows) << c.rows;
    EXPECT_EQ(pages.last().blankRows, c.lastBlank) << c.rows;
    // The running total proves that pages neither skip nor repeat a row: each page must start at
    // the number of rows shown before it. For 45 rows the starts are 0, 22 and 44.
    int shown = 0;
    for (const auto& p : pages) {
      EXPECT_EQ(p.firstRow, shown);
      shown += p.rowCount;
      // Blank rows belong to the last page alone, as only there can data run out before the page
      // does.
      if (!p.last) { EXPECT_EQ(p.blankRows, 0); }
    }
    EXPECT_EQ(shown, c.rows);
  }
}

TEST(ReportLayout, SumsAreExactAndTextIsFilled) {
  TqvReport report;
  report.Template() = gridTemplate();
  // The bound fields matter even with no rows: the values appended below are matched to them by
  // position.
  TqvReportData d = rows(0);
  // 0.1 added ten times is 1.00 exactly; a null amount (a gift line) adds nothing.
  for (int i = 0; i < 10; ++i) d.AppendRow({"PI1", "x", "1", "0.10"});
  d.AppendRow({"PI1", "gift", "2", QVariant()});
  // Ten times 0.10 plus 99999999999999.99 makes 100000000000000.99. Doubles of this size lie 1/64
  // apart and cannot hold the hundredths, so the sum passes only in decimal arithmetic.
  d.AppendRow({"PI1", "big", "1", "99999999999999.99"});
  report.BindData(d);
  EXPECT_EQ(report.ColumnSum("FAmount"), TqvDecimal::fromString("100000000000000.99"));
  // Ten rows of 1, the gift row's 2 and the last row's 1 make 13; the gift line's missing amount
  // does not keep its quantity out.
  EXPECT_EQ(report.ColumnSum("FNumber"), TqvDecimal(13));
  EXPECT_EQ(report.ColumnSum("FProductName"), TqvDecimal());  // not a summed column
  // The page argument counts from 0, so 1 is printed as page 2, while the page count 3 is printed
  // as it is. Title comes from the template's parameters and FBillNo from the data, and a name
  // found in neither becomes empty text instead of staying as a placeholder.
  EXPECT_EQ(report.Substitute("[#Title#]/[#FBillNo#]/[#PageNumber#]/[#PageCount#]/[#NoSuch#]", 1, 3),
            "进货单/PI1/2/3/");
  // Rows count from 0: after ten ordinary rows, 10 is the gift line and 11 the large amount. The
  // null amount shows as an empty cell, not as 0.00.
  EXPECT_EQ(report.CellText(11, *report.ColumnByName("FAmount")), "99,999,999,999,999.99");
  EXPECT_EQ(report.CellText(10, *report.ColumnByName("FAmount")), "");
}

TEST(ReportOutput, PdfHasOnePagePerLaidOutPage) {
  QTemporaryDir dir;
  TqvReport report;
  report.Template() = gridTemplate();
  report.Template().grid.appendBlankRow = true;
  // Thirty rows split into 22 and 8, so the PDF must have two pages.
  report.BindData(rows(30));
  ASSERT_EQ(report.PageCount(), 2);
  const QString pdf = dir.filePath("进货单.PDF");
  ASSERT_TRUE(report.ExportPdf(pdf)) << report.LastError().toStdString();
  EXPECT_EQ(pdfPageCount(pdf), 2);

  // Turned into pictures, the pages carry ink (the grid and the text), not blank paper.
  if (!QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
    // The pictures go to the folder named by QUORVEL_HOME when it is set, and then outlive the
    // test for a look by eye. Otherwise they land in the temporary folder and vanish with it.
    const QString keep = QDir(qEnvironmentVariable("QUORVEL_HOME", dir.path())).filePath("render-check");
    QDir().mkpath(QFileInfo(keep).path());
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "40", pdf, keep}), 0);
    // pdftoppm adds a page number to the prefix it is given, so the files are found by pattern.
    // The name order of entryList puts the first page first.
    const QStringList pngs = QDir(QFileInfo(keep).path()).entryList({"render-check*.png"});
    ASSERT_EQ(pngs.size(), 2);
    QImage page(QFileInfo(keep).path() + "/" + pngs.first());
    ASSERT_FALSE(page.isNull());
    // At 40 dots per inch an A4 page has about 331 by 468 pixels, some 155,000. More than 500 dark
    // ones is a low bar, about 0.3 percent, that a blank page still cannot reach.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
  }
  // A target folder that does not exist must be reported through the return value.
  EXPECT_FALSE(report.ExportPdf(dir.filePath("no/such/dir/x.PDF")));
}

// The PDF's text layer holds what the page shows: bill numbers and codes keep their digits, so
// that a printed PDF can be searched and copied.
TEST(ReportOutput, PdfTextKeepsTheDigitsOfNumbersAndCodes) {
  QTemporaryDir dir;
  TqvReport report;
  report.Template() = gridTemplate();
  TqvReportData d({"FBillNo", "FProductName", "FNumber", "FAmount"}, {});
  // The row puts digits into each place that prints them: the header through a substituted field,
  // a text cell, and number cells with a display format. The footer adds the page numbers.
  d.AppendRow({"RCD20261200001", "P02 钢管", "12", "1234.50"});
  report.BindData(d);
  const QString pdf = dir.filePath("numbers.pdf");
  ASSERT_TRUE(report.ExportPdf(pdf));
  const QString printed = ReadPdf(pdf).text;
  // The amount is searched for in its printed form, "1,234.50", not as the stored "1234.50". With
  // one row the sum prints the same text, so either of the two satisfies this check.
  for (const char* shown : {"单号：RCD20261200001", "P02 钢管", "1,234.50", "第1页 共1页"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(shown))) << shown << "\n" << printed.toStdString();
}

// A text wider than its cell is drawn whole inside the cell, in a smaller font: a 13-digit bar code
// in a 1.6 cm column and a large sum in a 1.4 cm one keep every digit on paper, not cut at the
// cell's edge. The words' boxes come from the PDF (pdftotext -bbox), in points.
TEST(ReportOutput, ATextWiderThanItsCellIsDrawnWholeInside) {
  QTemporaryDir dir;
  TqvReport report;
  report.Template() = gridTemplate();
  auto& columns = report.Template().grid.columns;
  // With a left margin of 1.0 cm the first column spans 1.0 to 2.6 cm and the second 2.6 to 4.0
  // cm. The limits in the cases below are these edges and must move with the widths.
  columns = {{"FBarCode", "", "条码", 1.6, TqvAlign::Left, "", true, false, ""},
             {"FAmount", "", "金额", 1.4, TqvAlign::Right, "#,##0.00", true, true, ""}};
  report.Template().grid.showSumRow = true;
  TqvReportData d({"FBarCode", "FAmount"}, {});
  d.AppendRow({"6901234567890", "9876543.21"});
  // This second row makes the sum 9,876,544.21 differ from the first amount 9,876,543.21, so each
  // searched word stands once in the PDF and the match is sure to be the intended cell.
  d.AppendRow({"69", "1.00"});
  report.BindData(d);
  const QString pdf = dir.filePath("narrow.pdf");
  ASSERT_TRUE(report.ExportPdf(pdf));
  QProcess p;
  p.start("pdftotext", {"-bbox", pdf, "-"});
  // Unlike the picture check of the PDF page test, this one is not skipped without its tool:
  // pdftotext must be installed or the test fails.
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  // Points per centimetre, about 28.35. The bar code must therefore lie between 28.35 and 73.70
  // points.
  const double pt = 72 / 2.54;
  struct Case {
    const char* word;
    double left, right;  // the cell, cm from the page's left edge
  } cases[] = {{"6901234567890", 1.0, 2.6}, {"9,876,543.21", 2.6, 4.0}, {"9,876,544.21", 2.6, 4.0}};
  for (const Case& c : cases) {
    // The pattern wants the complete text as one word, so a number cut short or broken in two
    // finds no match. Escaping keeps the decimal point from matching some other character.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">%1</word>")
                               .arg(QRegularExpression::escape(QString::fromLatin1(c.word))))
            .match(html);
    ASSERT_TRUE(m.hasMatch()) << c.word << "\n" << html.toStdString();
    EXPECT_GE(m.captured(1).toDouble(), c.left * pt) << c.word;
    EXPECT_LE(m.captured(2).toDouble(), c.right * pt) << c.word;
  }
}

TEST(ReportOutput, ImageShowsEveryPage) {
  QTemporaryDir dir;
  TqvReport report;
  report.Template() = gridTemplate();
  report.BindData(rows(30));
  const QString jpg = dir.filePath("进货单.Jpg");
  ASSERT_TRUE(report.ExportImage(jpg, 50));
  QImage image(jpg);
  ASSERT_FALSE(image.isNull());
  // One A4 page is 1.41 times as high as wide and two stacked pages 2.83 times, so a factor of 2
  // tells them apart.
  EXPECT_GT(image.height(), 2 * image.width());  // two A4 pages one below the other
}

TEST(ReportOutput, SpreadsheetHoldsTitlesHeaderFieldsValuesDatesAndExactSums) {
  QTemporaryDir dir;
  TqvReport report;
  report.Template() = gridTemplate();
  // A grouped column still gets a single title cell in the spreadsheet, the group's caption and
  // its own joined by a bar: "数量与金额|数量".
  report.Template().grid.groups.append(TqvColumnGroup{"G", "数量与金额"});
  report.ColumnByName("FNumber")->group = "G";
  report.Template().grid.columns.append({"FBillDate", "", "日期", 2.0, TqvAlign::Left, "yyyy-MM-dd", true, false, ""});
  report.Template().reportFooter = {true, 0.6, {{"Biller", "MemoBox", "制单人：王五", 0, 0, 5, 0.5, 9, false, TqvAlign::Left, Qt::black}}};
  TqvReportData d({"FBillNo", "FProductName", "FNumber", "FAmount", "FBillDate"}, {});
  for (int i = 0; i < 3; ++i)
    d.AppendRow({"PI202612-00001", QStringLiteral("商品%1").arg(i + 1), QString::number(i + 1), "0.100000", QDate(2026, 1, 5)});
  // The gift line leaves both amount and date null. It still adds its quantity, so the quantities
  // sum to 1 + 2 + 3 + 1 = 7.
  d.AppendRow({"PI1", "赠品", "1", QVariant(), QVariant()});
  report.BindData(d);
  const QString xlsx = dir.filePath("进货单.xls");
  ASSERT_TRUE(report.ExportXlsx(xlsx)) << report.LastError().toStdString();
  // The workbook is a zip archive of XML parts although the file name ends in ".xls". Cell values
  // are in the sheet part, texts in the shared strings and date formats in the styles.
  const QString sheet = unzipEntry(xlsx, "xl/worksheets/sheet1.xml");
  const QString strings = unzipEntry(xlsx, "xl/sharedStrings.xml");
  const QString styles = unzipEntry(xlsx, "xl/styles.xml");
  ASSERT_FALSE(sheet.isEmpty());
  for (const char* text : {"进货单", "单号：PI202612-00001", "商品名称", "数量与金额|数量", "金额", "日期", "商品1", "赠品", "合计",
                           "制单人：王五"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
  // Rows: 1 title, 2 the header's number, 3 column titles, 4-7 data, 8 sums, 9 the footer.
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="A2" [^>]*t="s")")));
  // The column letters follow the grid's order: A the product, B the quantity, C the amount, D the
  // date.
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="B4"[^>]*><v>1</v>)")));
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C6"[^>]*><v>0.1</v>)")));
  // A null value writes no cell at all, neither a zero nor an empty text.
  EXPECT_FALSE(sheet.contains(QRegularExpression(R"(<c r="C7")")));  // the gift line has no amount
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="B8"[^>]*><v>7</v>)")));
  // Adding 0.1 three times in doubles gives 0.30000000000000004, so the plain 0.3 shows that the
  // decimal sum reaches the file unspoiled.
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C8"[^>]*><v>0.3</v>)")));
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="A9" [^>]*t="s")")));
  // The date is a date: the serial number of 2026-01-05 in a date format, not text.
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="D4" s="\d+"><v>46027</v>)"))) << sheet.toStdString();
  // The column's "yyyy-MM-dd" has to be turned into the spreadsheet's own notation, where months
  // are written in small letters.
  EXPECT_TRUE(styles.contains("yyyy-mm-dd"));
  EXPECT_FALSE(report.ExportXlsx(dir.filePath("no/such/dir/x.xls")));
}

TEST(ReportOutput, RowColoursFollowAFieldValue) {
  TqvReport report;
  report.Template() = gridTemplate();
  TqvReportData d({"Ftype", "FAmount"}, {});
  for (const char* t : {"21", "32", "42", "43", "11", ""}) d.AppendRow({QString::fromLatin1(t), "1"});
  report.BindData(d);
  EXPECT_FALSE(report.RowColor(0).isValid());  // no rule yet
  const QColor light(0xFF, 0xF4, 0xD9), grey(0xE0, 0xED, 0xEC);
  // The field's value is compared with the listed texts, and the last argument is the colour for
  // values not in the list. Here "21" and the empty text fall back to white.
  report.SetRowColorRule("Ftype", {{"32", light}, {"42", light}, {"43", grey}, {"11", grey}}, Qt::white);
  const QColor expected[] = {Qt::white, light, light, grey, grey, Qt::white};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(report.RowColor(r), expected[r]) << r;
}

TEST(ReportOutput, PrintGoesThroughTheHookWhenOneIsSet) {
  TqvReport report;
  report.Template() = gridTemplate();
  QList<bool> calls;
  // The hook is static and so shared by all reports of the process. It records the dialog flag of
  // each call, which shows that Print passes its argument on.
  TqvReport::SetPrintHook([&](TqvReport&, bool dialog) {
    calls.append(dialog);
    return true;
  });
  EXPECT_TRUE(report.Print(true));
  EXPECT_TRUE(report.Print(false));
  // The hook must be taken out again: its lambda holds a reference to the local list, which is
  // gone once this test returns, and a later Print would still call it.
  TqvReport::SetPrintHook({});
  EXPECT_EQ(calls, QList<bool>({true, false}));
}

// Automatic columns print a price or a quantity with every decimal it has: 3.1416 is not 3.14.
TEST(ReportLayout, AutoColumnsShowPricesAndQuantitiesWhole) {
  TqvReportData d({"FNumber", "FPrice", "FAmount", "FRate"}, {});
  // The stored values carry six decimals, and the padding zeros must go without losing a real
  // digit. Prices and amounts keep at least two decimals, so 2.500000 shows as 2.50, while
  // quantities and rates drop them all, so 1200.000000 shows as 1,200.
  d.AppendRow({"1.255000", "3.141600", "3.940000", "0.125000"});
  d.AppendRow({"1200.000000", "2.500000", "3000.000000", "1.000000"});
  TqvReport report;
  bindWithAutoColumns(report, d);
  struct Case {
    int row;
    const char* column;
    const char* shown;
  } cases[] = {
      {0, "FNumber", "1.255"}, {0, "FPrice", "3.1416"}, {0, "FAmount", "3.94"},     {0, "FRate", "0.125"},
      {1, "FNumber", "1,200"}, {1, "FPrice", "2.50"},   {1, "FAmount", "3,000.00"}, {1, "FRate", "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report.CellText(c.row, *report.ColumnByName(c.column)), QString::fromLatin1(c.shown)) << c.column;
  // The sum uses the full values, 1.255 + 1200 = 1201.255, and shows that an automatic quantity
  // column is a summed one.
  EXPECT_EQ(report.ColumnSum("FNumber"), TqvDecimal::fromString("1201.255"));
}

// Codes, bill numbers and periods of digits only stay as typed: account 1002 is not "1,002".
TEST(ReportLayout, AutoColumnsKeepCodesNumbersAndPeriodsAsText) {
  TqvReportData d({"FAccountCode", "FBillNo", "FPeriod", "FAmount"}, {});
  // All four values look like numbers, so the choice cannot rest on the value alone. Read as a
  // number, the period 2026.10 would lose its last zero and turn into 2026.1.
  d.AppendRow({"1002", "20261200001", "2026.10", "1002.000000"});
  TqvReport report;
  bindWithAutoColumns(report, d);
  struct Case {
    const char* column;
    const char* shown;
    bool right;
  } cases[] = {{"FAccountCode", "1002", false}, {"FBillNo", "20261200001", false}, {"FPeriod", "2026.10", false}, {"FAmount", "1,002.00", true}};
  // One flag serves two checks, since a column taken as a number is both right-aligned and summed,
  // and one taken as text is neither.
  for (const Case& c : cases) {
    EXPECT_EQ(report.CellText(0, *report.ColumnByName(c.column)), QString::fromLatin1(c.shown)) << c.column;
    EXPECT_EQ(report.ColumnByName(c.column)->align == TqvAlign::Right, c.right) << c.column;
    EXPECT_EQ(report.ColumnByName(c.column)->sum, c.right) << c.column;
  }
}

TEST(ReportLayout, AutoColumnsFollowTheBoundFields) {
  TqvReport report;
  report.Template() = gridTemplate();
  report.Template().grid.autoColumns = true;
  report.Template().grid.columns.clear();
  // Only two of the fields have a caption here; the others must fall back on their field names.
  report.Template().grid.captions = {{"FBillNo", "单号"}, {"FAmount", "金额"}};
  TqvReportData d({"FID", "FBillNo", "FClientID", "FBillDate", "FNumber", "FPrice", "FAmount"}, {});
  d.AppendRow({1, "JHD-1", 5, QDate(2026, 1, 2), "2", "1.5", "3.00"});
  d.AppendRow({2, "JHD-2", 5, QDate(2026, 1, 3), "1", "2.25", QVariant()});
  report.BindData(d);
  QStringList names, captions;
  // The comma operator makes both appends part of the loop body, so the two lists stay in step.
  for (const auto& c : report.Template().grid.columns) names << c.name, captions << c.caption;
  // FID and FClientID are left out because their names end in "ID"; the rest keep the order of the
  // data.
  EXPECT_EQ(names, QStringList({"FBillNo", "FBillDate", "FNumber", "FPrice", "FAmount"}));
  EXPECT_EQ(captions, QStringList({"单号", "FBillDate", "FNumber", "FPrice", "金额"}));
  EXPECT_TRUE(report.ColumnByName("FAmount")->sum);
  EXPECT_TRUE(report.ColumnByName("FNumber")->sum);
  // A price column is numeric but gets no sum, unlike the quantity and the amount.
  EXPECT_FALSE(report.ColumnByName("FPrice")->sum);
  EXPECT_FALSE(report.ColumnByName("FBillDate")->sum);
  EXPECT_EQ(report.ColumnSum("FAmount"), TqvDecimal(3));
  // The automatic widths must fill the printable 19 cm together. They are doubles, hence a
  // tolerance instead of an exact comparison.
  double total = 0;
  for (const auto& c : report.Template().grid.columns) total += c.width;
  EXPECT_NEAR(total, report.Template().page.PrintableWidth(), 1e-9);

  // A designed column keeps its caption, place and visibility; fields it does not name follow.
  TqvReport designed;
  designed.Template() = gridTemplate();
  designed.Template().grid.autoColumns = true;
  // The three designed columns cover three cases: one with its own caption and format, one hidden,
  // and one whose field the data does not have, which binding has to drop.
  designed.Template().grid.columns = {{"FAmount", "", "本次金额", 3.0, TqvAlign::Right, "0.0", true, true, ""},
                                      {"FBillDate", "", "日期", 2.0, TqvAlign::Left, "", false, false, ""},
                                      {"FGone", "", "已无此列", 2.0}};
  designed.BindData(d);
  QStringList order;
  for (const auto& c : designed.Template().grid.columns) order << c.name;
  // Designed columns come first and the remaining fields follow in data order. The hidden
  // FBillDate still counts as named, so it is not added a second time as a visible column.
  EXPECT_EQ(order, QStringList({"FAmount", "FBillDate", "FBillNo", "FNumber", "FPrice"}));
  EXPECT_EQ(designed.ColumnByName("FAmount")->caption, "本次金额");
  EXPECT_FALSE(designed.ColumnByName("FBillDate")->visible);
  // The designed "0.0" is kept, so 3.00 shows as 3.0 and not in the two decimals an automatic
  // amount would get.
  EXPECT_EQ(designed.CellText(0, *designed.ColumnByName("FAmount")), "3.0");
}

// A printer that keeps a paper of its own smaller than the page (A5 for an A4 page) gets the whole
// page shrunk onto it, its right-hand column too, not cut at the paper's edge.
TEST(ReportOutput, APrinterWithASmallerPaperGetsThePageShrunk) {
  QTemporaryDir dir;
  TqvReport report;
  report.Template() = gridTemplate();
  // The grid now ends 1 + 13 + 5 = 19 cm from the left edge of the page, well past the 14.8 cm of
  // an upright A5 sheet.
  report.Template().grid.columns.append({"FBillNo", "", "单号", 5.0, TqvAlign::Left, "", true, false, ""});  // to 19 cm
  report.BindData(rows(3));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("a5.pdf"));
  // Full page and zero margins put the painter's origin at the corner of the paper, so the
  // template's own margins are the only ones.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  report.RenderPages(painter, printer);
  // The PDF is complete only after the painter has ended, so this must come before the file is
  // read.
  ASSERT_TRUE(painter.end());
  const TqvPrintedPdf pdf = ReadPdf(dir.filePath("a5.pdf"));
  ASSERT_EQ(pdf.PageCount(), 1);
  // The sheet must still be A5, 148 mm or about 419.5 points wide: the drawing shrinks and the
  // paper does not grow.
  EXPECT_NEAR(pdf.pages.first().width(), MmToPoints(148), 0.5);
  const QString printed = pdf.text;
  for (const char* shown : {"商品名称", "单号", "商品3", "PI202612-00001", "第1页 共1页"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(shown))) << shown << "\n" << printed.toStdString();
}

TEST(ReportOutput, PrintPreviewDialogDrawsEveryPage) {
  TqvReport report;
  report.Template() = gridTemplate();
  report.BindData(rows(30));
  int pagesShown = -1;
  // PrintPreview returns only after its dialog is closed, so the closing step is queued beforehand
  // and runs in the dialog's own event loop. It reads the page count first and then rejects the
  // dialog. If no preview is found the count stays at -1 and the last check fails.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(w); dialog && dialog->isVisible()) {
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) pagesShown = preview->pageCount();
        dialog->reject();
      }
  });
  EXPECT_FALSE(report.PrintPreview());  // closed without printing
  EXPECT_EQ(pagesShown, 2);
}
