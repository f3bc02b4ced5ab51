// Renders a list of 10,000 rows (a default list template with exact footer sums) to PDF and
// prints the time taken for the layout and for the PDF. Run on purpose, not by ctest:
//   build/bin/bench_report [rows] [output.pdf]
#include "qvReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QDate>

// The optional arguments are read by position, and a row count that is not a number becomes 0,
// which gives an empty list instead of an error.
int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so the variable has to be set
  // before that; a value already in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
  const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bench_report.pdf");

  TqvReport report;
  TqvReportTemplate& t = report.Template();
  t.page = {21.0, 29.7, 1.0, 1.0, 1.0, 1.0, true};
  t.SetParameter("Title", "进货单列表");
  t.header.height = 1.2;
  // The width 27.7 is the 29.7 side of the page less its two margins of 1.0, so the centred title
  // spans the printable width.
  t.header.controls.append({"TitleBox", "MemoBox", "[#Title#]", 0, 0, 27.7, 1.0, 14, true, TqvAlign::Center, Qt::black});
  t.pageFooter.present = true;
  t.pageFooter.height = 0.5;
  t.pageFooter.controls.append({"Page", "StaticBox", "第[#PageNumber#]页 共[#PageCount#]页", 0, 0, 27.7, 0.45, 8, false,
                                TqvAlign::Center, Qt::black});
  t.grid.autoColumns = true;
  t.grid.fontSize = 8;
  t.grid.rowHeight = 0.5;
  t.grid.captions = {{"FBillNo", "单号"}, {"FBillDate", "日期"}, {"FClientName", "往来单位"},
                     {"FNumber", "数量"}, {"FAmount", "金额"}, {"FNote", "备注"}};
  TqvReportData data({"FID", "FBillNo", "FBillDate", "FClientName", "FNumber", "FAmount", "FNote"}, {});
  // Values follow from the row index, so runs with the same count are comparable: i = 1205 gives
  // bill JHD202603-01206, day 2 of the month and the amount 205.05.
  for (int i = 0; i < rows; ++i)
    data.AppendRow({i + 1, QStringLiteral("JHD202603-%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                    QDate(2026, 3, 1).addDays(i % 28), QStringLiteral("客户%1").arg(i % 97),
                    QString::number(i % 13 + 1), QStringLiteral("%1.%2").arg(i % 1000).arg(i % 100, 2, 10, QLatin1Char('0')),
                    QStringLiteral("备注")});

  // Filling the data stays outside the timing. Binding and the page count are timed together as
  // layout, and the clock restarts so that the export stands alone.
  QElapsedTimer clock;
  clock.start();
  report.BindData(data);
  const int pages = report.PageCount();
  const qint64 layoutMs = clock.elapsed();
  clock.restart();
  const bool ok = report.ExportPdf(out);
  const qint64 pdfMs = clock.elapsed();
  QTextStream(stdout) << rows << " rows, " << pages << " pages: layout " << layoutMs << " ms, PDF " << pdfMs
                      << " ms, " << QFileInfo(out).size() / 1024 << " KiB, sum " << report.ColumnSum("FAmount").toString(2)
                      << (ok ? "" : " (FAILED)") << "\n";
  return ok ? 0 : 1;
}
