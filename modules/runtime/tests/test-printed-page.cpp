// The printed page is the page designed: the shipped templates of every paper and orientation,
// printed through the print dialog to a PDF and read back, keep their paper and every column.
#include "catalogue/qvBillKinds.h"
#include "qvBillType.h"
#include "printing/qvDefaultBillTemplates.h"
#include "qvDialogScript.h"
#include "qvPageSetupDialog.h"
#include "qvPrintedPdf.h"
#include "qvReport.h"
#include "qvSettings.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

// A row whose every field the template names has a value of its own: numbers in the grid's
// number columns, short texts elsewhere, so that each shows whole in its cell.
TqvReportData sampleRow(const TqvReportTemplate& t) {
  QStringList fields;
  QVariantList values;
  int n = 0;
  for (const auto& c : t.grid.columns) {
    fields << c.BoundField();
    ++n;
    values << (c.format.isEmpty() ? QVariant(QStringLiteral("文%1").arg(n)) : QVariant(QStringLiteral("%1.5").arg(n)));
  }
  static const QRegularExpression token(QStringLiteral(R"(\[#(F\w+)#\])"));
  for (const TqvReportBand* band : {&t.header, &t.reportFooter})
    for (const auto& control : band->controls)
      for (auto it = token.globalMatch(control.text); it.hasNext();) {
        const QString field = it.next().captured(1);
        if (fields.contains(field)) continue;
        fields << field;
        values << QStringLiteral("H%1").arg(++n);
      }
  TqvReportData data(fields, {});
  data.AppendRow(values);
  return data;
}

QString pdfPath(const QString& name) { return QDir(qvProgramFolder()).filePath(name + QStringLiteral(".pdf")); }

// Prints the report through the print dialog and reads the PDF back.
TqvPrintedPdf printThroughDialog(TqvReport& report, const QString& name) {
  const QString path = pdfPath(name);
  QFile::remove(path);
  PrintDialogToPdf(path);
  EXPECT_TRUE(report.Print(true)) << name.toStdString() << " " << report.LastError().toStdString();
  return ReadPdf(path);
}

// The page's size in points, as it lies, within half a point.
void expectPaper(const TqvPrintedPdf& pdf, const TqvPageSetup& page, const QString& name) {
  ASSERT_GE(pdf.PageCount(), 1) << name.toStdString();
  for (const QSizeF& size : pdf.pages) {
    EXPECT_NEAR(size.width(), MmToPoints(page.PageWidth() * 10), 0.5) << name.toStdString();
    EXPECT_NEAR(size.height(), MmToPoints(page.PageHeight() * 10), 0.5) << name.toStdString();
  }
}

// Every column's caption and its cell of the first row are in the PDF's text.
void expectEveryColumn(const TqvPrintedPdf& pdf, const TqvReport& report, const QString& name) {
  QString text = pdf.text;
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  for (const auto& c : report.Template().grid.columns) {
    if (!c.visible) continue;
    EXPECT_TRUE(text.contains(c.caption)) << name.toStdString() << ": caption " << c.caption.toStdString();
    const QString cell = report.CellText(0, c);
    EXPECT_TRUE(text.contains(cell)) << name.toStdString() << ": " << c.caption.toStdString() << " " << cell.toStdString();
  }
}

}  // namespace

// Each shipped paper (A4 standing, 241 × 140, 210 × 93) of every printed document, and the lists'
// A4 lying across: the PDF's page is the template's page and shows every column.
TEST(PrintedPage, ShippedTemplatesKeepTheirPaperAndEveryColumn) {
  int printed = 0;
  for (const TqvBillKind& kind : BillKinds()) {
    if (kind.printDocument.isEmpty()) continue;
    for (int style : {1, 2, 3}) {
      TqvReport report;
      report.Template() = qvDefaultBillTemplate(kind.type, style);
      report.BindData(sampleRow(report.Template()));
      const QString name = kind.DocumentTemplateName(style);
      const TqvPrintedPdf pdf = printThroughDialog(report, name);
      expectPaper(pdf, report.Template().page, name);
      expectEveryColumn(pdf, report, name);
      ++printed;
    }
  }
  EXPECT_GT(printed, 30);

  TqvReport list;
  list.Template() = qvDefaultListTemplate();
  ASSERT_TRUE(list.Template().page.landscape);
  TqvReportData rows({"FBillNo", "FBillDate", "FClientName", "FAmount"}, {});
  rows.AppendRow({"JHD-1", QDate(2026, 1, 5), "华东贸易", "150.50"});
  list.BindData(rows);
  const TqvPrintedPdf pdf = printThroughDialog(list, QStringLiteral("list"));
  expectPaper(pdf, list.Template().page, QStringLiteral("list"));
  EXPECT_GT(pdf.pages.first().width(), pdf.pages.first().height());
  expectEveryColumn(pdf, list, QStringLiteral("list"));
}

// A printed voucher's PDF can be searched and copied: its text layer holds the characters the page
// shows, not the radicals a font may draw with the same glyphs ("金额" read back as "⾦额", "页" as
// "⻚", "一" as "⼀" before).
TEST(PrintedPage, APrintedVoucherReadsBackAsItsOwnCharacters) {
  TqvReport report;
  report.Template() = qvDefaultBillTemplate(qvBillType::Voucher, 1);
  TqvReportData rows({"FVoucherTypeName", "Fnumber", "FDate", "FNoteName", "FAccountName", "FDebitAmount", "FCreditAmount"},
                     {});
  rows.AppendRow({"记", "1", QDate(2026, 1, 5), "收到货款一笔", "银行存款", "1234.50", ""});
  rows.AppendRow({"记", "1", QDate(2026, 1, 5), "收到货款一笔", "应收账款", "", "1234.50"});
  report.BindData(rows);
  const QString text = printThroughDialog(report, QStringLiteral("voucher-text")).text;
  for (const char* shown : {"借方金额", "贷方金额", "金额", "记字第1号", "收到货款一笔", "银行存款", "1,234.50", "第1页 共1页"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
  QString radicals;
  for (const QChar c : text)
    if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) radicals += c;
  EXPECT_TRUE(radicals.isEmpty()) << radicals.toStdString();
}

// 页面设置 shows the template's own paper, 确定 keeps it, and the print dialog after it still
// prints on it; a paper and orientation chosen there are what prints next.
TEST(PrintedPage, PageSetupKeepsThePaperAndPrintsTheChoice) {
  TqvReport report;
  for (const TqvBillKind& kind : BillKinds())
    if (!kind.printDocument.isEmpty()) {
      report.Template() = qvDefaultBillTemplate(kind.type, 2);
      break;
    }
  report.BindData(sampleRow(report.Template()));
  const TqvPageSetup designed = report.Template().page;

  WhenShown<TqvPageSetupDialog>([](TqvPageSetupDialog* dialog) {
    EXPECT_EQ(dialog->findChild<QComboBox*>("cmbPaper")->currentText(), "241 × 140 毫米");
    EXPECT_DOUBLE_EQ(dialog->findChild<QDoubleSpinBox*>("edtPaperWidth")->value(), 241);
    EXPECT_DOUBLE_EQ(dialog->findChild<QDoubleSpinBox*>("edtPaperHeight")->value(), 140);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(report.PageSetupDialog());
  EXPECT_DOUBLE_EQ(report.Template().page.paperWidth, designed.paperWidth);
  EXPECT_DOUBLE_EQ(report.Template().page.paperHeight, designed.paperHeight);
  EXPECT_EQ(report.Template().page.landscape, designed.landscape);
  expectPaper(printThroughDialog(report, QStringLiteral("after-page-setup")), designed, QStringLiteral("after-page-setup"));

  // A4 lying across, chosen in the dialog.
  WhenShown<TqvPageSetupDialog>([](TqvPageSetupDialog* dialog) {
    dialog->findChild<QComboBox*>("cmbPaper")->setCurrentIndex(0);
    dialog->findChild<QRadioButton*>("rbLandscape")->click();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(report.PageSetupDialog());
  EXPECT_DOUBLE_EQ(report.Template().page.paperWidth, 21.0);
  EXPECT_DOUBLE_EQ(report.Template().page.paperHeight, 29.7);
  EXPECT_TRUE(report.Template().page.landscape);
  const TqvPrintedPdf across = printThroughDialog(report, QStringLiteral("a4-across"));
  expectPaper(across, report.Template().page, QStringLiteral("a4-across"));
  EXPECT_NEAR(across.pages.first().width(), 841.9, 0.5);

  // Margins that leave nothing to print on are refused with a message; the dialog stays open.
  TqvDialogScript dialogs;
  WhenShown<TqvPageSetupDialog>([&](TqvPageSetupDialog* dialog) {
    dialog->findChild<QDoubleSpinBox*>("edtLeftMargin")->setValue(150);
    dialog->findChild<QDoubleSpinBox*>("edtRightMargin")->setValue(150);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(dialog->isVisible());
  });
  EXPECT_FALSE(report.PageSetupDialog());
  EXPECT_EQ(dialogs.LastText(), "页边距过大,纸张上已没有可打印的地方,请减小页边距");
  EXPECT_TRUE(report.Template().page.landscape);
}

// A page range chosen in the print dialog prints those pages only.
TEST(PrintedPage, ThePrintDialogsPageRangePrintsThosePages) {
  TqvReport report;
  report.Template() = qvDefaultListTemplate();
  TqvReportData rows({"FBillNo", "FAmount"}, {});
  for (int i = 1; i <= 60; ++i) rows.AppendRow({QStringLiteral("NO-%1").arg(i, 3, 10, QLatin1Char('0')), "1.00"});
  report.BindData(rows);
  ASSERT_GE(report.PageCount(), 3);
  const QString path = pdfPath(QStringLiteral("range"));
  WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
    dialog->findChild<QComboBox*>("printers")->setCurrentIndex(dialog->findChild<QComboBox*>("printers")->count() - 1);
    dialog->findChild<QLineEdit*>("filename")->setText(path);
    dialog->findChild<QRadioButton*>("printRange")->click();
    dialog->findChild<QSpinBox*>("from")->setValue(2);
    dialog->findChild<QSpinBox*>("to")->setValue(2);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(report.Print(true));
  const TqvPrintedPdf pdf = ReadPdf(path);
  ASSERT_EQ(pdf.PageCount(), 1);
  const int first = report.Paginate()[1].firstRow + 1;
  EXPECT_TRUE(pdf.text.contains(QStringLiteral("NO-%1").arg(first, 3, 10, QLatin1Char('0'))));
  EXPECT_FALSE(pdf.text.contains("NO-001"));
}
