// The viewers offscreen: the display viewer's double-click and column-layout reports, the print
// viewer's pages and zoom, and the designer writing its edits into the report.
#include "qvDisplayViewer.h"
#include "qvPrintViewer.h"
#include "qvReport.h"
#include "qvReportDesigner.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Binds three rows of five fields to a grid of three columns. FFormID and Ftype have no column, so
// a test can see them only through the row's values or the current record.
void ledgerReport(TqvReport& report) {
  TqvReportTemplate& t = report.Template();
  t.header.height = 2;
  t.grid.columns.append({"FDate", "", "日期", 2.5, TqvAlign::Left, "", true, false, ""});
  t.grid.columns.append({"FNote", "", "摘要", 5, TqvAlign::Left, "", true, false, ""});
  t.grid.columns.append({"FDebitAmount", "", "借方", 3, TqvAlign::Right, "#,##0.00", true, true, ""});
  TqvReportData d({"FFormID", "Ftype", "FDate", "FNote", "FDebitAmount"}, {});
  d.AppendRow({11, 11, QDate(2026, 1, 1), "期初余额", QVariant()});
  d.AppendRow({57, 21, QDate(2026, 1, 5), "收货款", "1200.50"});
  // The grid's sum row adds this period total as well as the receipt above it: 1200.50 + 1200.50
  // gives 2,401.00, and the opening row's empty amount adds nothing.
  d.AppendRow({0, 42, QDate(2026, 1, 31), "本期合计", "1200.50"});
  report.BindData(d);
}

}  // namespace

TEST(DisplayViewer, DoubleClickReportsTheRowsValues) {
  TqvReport report;
  ledgerReport(report);
  TqvDisplayViewer viewer;
  viewer.resize(800, 400);
  viewer.SetReport(&report);
  viewer.Start();
  viewer.show();
  // The clicks below aim at cell rectangles, which need a window that has been shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  QSignalSpy clicks(&viewer, &TqvDisplayViewer::ContentCellDblClick);
  QTableView* table = viewer.Table();
  ASSERT_EQ(table->model()->rowCount(), 4);  // three rows and the sum row

  // The view reports a double-click only on the cell that was pressed last, so a plain click goes
  // first. visualRect is in viewport coordinates, which is why the events go to the viewport and
  // not to the table.
  auto doubleClick = [&](int row) {
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  };
  doubleClick(1);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 1);
  // The map carries the fields without a column too: row 1 is the receipt, form 57 of type 21.
  const QVariantMap values = clicks[0][1].toMap();
  EXPECT_EQ(values.value("FFormID").toInt(), 57);
  EXPECT_EQ(values.value("Ftype").toInt(), 21);
  EXPECT_EQ(values.value("FNote").toString(), "收货款");
  EXPECT_EQ(report.FieldValue("FFormID").toInt(), 57);  // the clicked row is the current record
  doubleClick(3);  // the sum row is not content
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(table->model()->index(3, 2).data().toString(), "2,401.00");
}

TEST(DisplayViewer, ShowsTheHeaderTextsAndColoursRows) {
  TqvReport report;
  ledgerReport(report);
  report.Template().header.controls.append({"TitleBox", "MemoBox", "[#Title#]", 0, 0, 10, 1, 14, true, TqvAlign::Center, Qt::black});
  report.Template().header.controls.append({"MainCondition", "MemoBox", "[#Condition#]", 0, 1, 10, 0.5, 9, false, TqvAlign::Left, Qt::black});
  report.SetParameter("Title", "明细账");
  report.SetParameter("Condition", "期间:2026年1期");
  const QColor light(0xFF, 0xF4, 0xD9);
  // The rule's key is the text "42" while the field holds the number 42, so the match is made on
  // text. Row 2 has that type and turns light; row 1 has type 21 and gets the default white.
  report.SetRowColorRule("Ftype", {{"42", light}}, Qt::white);
  TqvDisplayViewer viewer;
  viewer.SetReport(&report);
  viewer.Start();
  EXPECT_EQ(viewer.HeaderText(), "明细账\n期间:2026年1期");
  QAbstractItemModel* model = viewer.Table()->model();
  EXPECT_EQ(model->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), light);
  EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
}

TEST(DisplayViewer, ReportsColumnMovesAndResizesAndWritesThemBack) {
  TqvReport report;
  ledgerReport(report);
  TqvDisplayViewer viewer;
  viewer.resize(800, 400);
  viewer.SetReport(&report);
  // The spy is attached before Start so that a signal sent while the columns are being set up
  // would be counted.
  QSignalSpy changes(&viewer, &TqvDisplayViewer::ColumnLayoutChanged);
  viewer.Start();
  EXPECT_EQ(changes.count(), 0);  // setting up is no change by the user

  QHeaderView* header = viewer.Table()->horizontalHeader();
  // moveSection takes visual positions: the debit column goes from place 2 to place 0, giving
  // debit, date, note.
  header->moveSection(2, 0);
  EXPECT_EQ(changes.count(), 1);
  // resizeSection takes a logical index, which a move does not change, so 1 is still FNote
  // although it now stands last.
  header->resizeSection(1, 300);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(viewer.VisibleColumnOrder(), QStringList({"FDebitAmount", "FDate", "FNote"}));

  viewer.WriteLayoutToReport();
  QStringList order;
  for (const auto& c : report.Template().grid.columns) order << c.name;
  EXPECT_EQ(order, QStringList({"FDebitAmount", "FDate", "FNote"}));
  // The template keeps widths in centimetres, so the pixels are divided by pixels per centimetre:
  // at 96 dpi, 300 / 37.8 is about 7.94.
  EXPECT_NEAR(report.ColumnByName("FNote")->width, 300 / (viewer.logicalDpiX() / 2.54), 0.01);
}

TEST(DisplayViewer, ColumnsAddedAtRunTimeShowAfterRefresh) {
  TqvReport report;
  ledgerReport(report);
  TqvDisplayViewer viewer;
  viewer.SetReport(&report);
  viewer.Start();
  // Ftype is already a field of the bound data, so the new column needs no second BindData. With
  // FNote gone the order is FDate, FDebitAmount, Ftype, which puts the new column at index 2.
  report.Template().AddColumn({"Ftype", "", "类型", 1.5}, QString());
  report.Template().RemoveColumn("FNote");
  viewer.Refresh();
  ASSERT_EQ(viewer.Table()->model()->columnCount(), 3);
  EXPECT_EQ(viewer.Table()->model()->headerData(2, Qt::Horizontal).toString(), "类型");
  EXPECT_EQ(viewer.Table()->model()->index(1, 2).data().toString(), "21");
}

TEST(PrintViewer, ShowsPagesAndZooms) {
  TqvReport report;
  ledgerReport(report);
  TqvPrintViewer viewer;
  viewer.resize(600, 500);
  viewer.SetReport(&report);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  EXPECT_EQ(viewer.PageCount(), 0);  // not started
  viewer.Start();
  EXPECT_EQ(viewer.PageCount(), 1);
  const double z = viewer.Zoom();
  viewer.ZoomIn();
  EXPECT_GT(viewer.Zoom(), z);
  // One step in and two steps out must end below the starting zoom, so a single step out may not
  // be smaller than needed to undo the step in.
  viewer.ZoomOut();
  viewer.ZoomOut();
  EXPECT_LT(viewer.Zoom(), z);
  viewer.ZoomToWidth();
  const double width = viewer.Zoom();
  viewer.ZoomToHeight();
  // Page and window have different proportions, so fitting the width and fitting the height must
  // give different factors.
  EXPECT_NE(viewer.Zoom(), width);
  QSignalSpy close(&viewer, &TqvPrintViewer::CloseButtonClick);
  // The button is looked up by its object name; renaming it in the viewer makes this lookup return
  // null.
  auto* button = viewer.findChild<QWidget*>("qvPrintViewerClose");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(close.count(), 1);
  viewer.Stop();
  EXPECT_EQ(viewer.PageCount(), 0);
}

TEST(ReportDesigner, EditsGoIntoTheReport) {
  TqvReport report;
  ledgerReport(report);
  report.SetParameter("Title", "明细账");
  TqvReportDesigner designer;
  designer.SetReport(&report);
  ASSERT_EQ(designer.ColumnTable()->rowCount(), 3);
  // Rows of the column table follow the template's columns, so row 1 is FNote; cell 2 holds the
  // caption and cell 3 the width.
  EXPECT_EQ(designer.ColumnTable()->item(1, 2)->text(), "摘要");
  EXPECT_EQ(designer.Preview()->PageCount(), 1);

  designer.ColumnTable()->item(1, 2)->setText("凭证摘要");
  designer.ColumnTable()->item(1, 3)->setText("7.5");
  // In the parameter table, cell 1 of a row is the value; Title is the sole parameter set here, so
  // it is row 0.
  designer.ParameterTable()->item(0, 1)->setText("总账");
  designer.Post();
  EXPECT_EQ(report.ColumnByName("FNote")->caption, "凭证摘要");
  EXPECT_DOUBLE_EQ(report.ColumnByName("FNote")->width, 7.5);
  EXPECT_EQ(report.ParameterValue("Title"), "总账");
  // Post has to change the existing columns in place, not append edited copies.
  EXPECT_EQ(report.Template().grid.columns.size(), 3);
}
