// The ledgers print as designed: each shipped ledger template, printed through the print dialog
// to a PDF, keeps its paper (A4 across for the wide ones) with every column and numbered pages.
#include "qvLedgerTemplates.h"
#include "qvPrintedPdf.h"
#include "qvReport.h"
#include "qvSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

// Fills each shipped template with sixty identical rows, prints it to a PDF and reads that file
// back to compare it with the report's own page count, paper and cell texts. Captions and values
// are looked for on the last page, page numbers on every page.
TEST(LedgerPrinting, EveryLedgerKeepsItsPaperColumnsAndPageNumbers) {
  for (const TqvLedgerTemplate& table : qvLedgerTemplates()) {
    TqvReport report;
    report.Template() = qvMakeLedgerTemplate(table);
    QStringList fields;
    QVariantList values;
    int n = 0;
    for (const auto& c : report.Template().grid.columns) {
      fields << c.BoundField();
      ++n;
      // A column without a format gets text, one with a format a number, each built from its
      // position: the third gets 文3 or 300.25.
      values << (c.format.isEmpty() ? QVariant(QStringLiteral("文%1").arg(n)) : QVariant(QStringLiteral("%1.25").arg(n * 100)));
    }
    // Sixty rows: more than one page.
    TqvReportData data(fields, {});
    for (int r = 0; r < 60; ++r) data.AppendRow(values);
    report.BindData(data);
    ASSERT_GT(report.PageCount(), 1) << table.name.toStdString();

    const QString pdf = QDir(qvProgramFolder()).filePath(table.name + ".pdf");
    // Set up before Print, which opens the dialog.
    PrintDialogToPdf(pdf);
    ASSERT_TRUE(report.Print(true)) << table.name.toStdString();
    const TqvPrintedPdf printed = ReadPdf(pdf);
    ASSERT_EQ(printed.PageCount(), report.PageCount()) << table.name.toStdString();
    const auto& page = report.Template().page;
    // Page sizes are in centimetres, hence the factor of ten: 29.7 becomes 297 mm, about 842
    // points.
    EXPECT_NEAR(printed.pages.first().width(), MmToPoints(page.PageWidth() * 10), 0.5) << table.name.toStdString();
    EXPECT_NEAR(printed.pages.first().height(), MmToPoints(page.PageHeight() * 10), 0.5) << table.name.toStdString();
    EXPECT_EQ(printed.pages.first().width() > printed.pages.first().height(), table.landscape) << table.name.toStdString();

    QString last = printed.PageText(printed.PageCount() - 1);
    // Text read from a PDF can carry breaks inside a caption or number, so whitespace is dropped
    // before the search.
    last.remove(QRegularExpression("\\s"));
    for (const auto& c : report.Template().grid.columns) {
      EXPECT_TRUE(last.contains(c.caption)) << table.name.toStdString() << ": " << c.caption.toStdString();
      // Row 0 stands for the rows on the last page, since all sixty are alike.
      const QString cell = report.CellText(0, c);
      EXPECT_TRUE(last.contains(cell)) << table.name.toStdString() << ": " << c.caption.toStdString() << " " << cell.toStdString();
    }
    for (int p = 0; p < printed.PageCount(); ++p) {
      QString text = printed.PageText(p);
      text.remove(QRegularExpression("\\s"));
      EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%2页").arg(p + 1).arg(printed.PageCount())))
          << table.name.toStdString() << " page " << p + 1;
    }
  }
}
