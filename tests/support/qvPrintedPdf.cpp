/*
 * Drives Qt's print dialog to write a PDF, then reads that PDF back through the poppler
 * command-line tools, whose text output is parsed for page sizes and page texts.
 */
#include "qvPrintedPdf.h"

#include "qvWindowDriver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

void PrintDialogToPdf(const QString& path) {
  // The path is captured by value because the handler runs later, when the dialog shows.
  WhenShown<QPrintDialog>([path](QPrintDialog* dialog) {
    // The file printer is the last of the printers the dialog lists, after any real ones.
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (!printers || !file || !buttons) {
      ADD_FAILURE() << "the print dialog has no printer list, file name or buttons";
      return;
    }
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(path);
    QPushButton* print = buttons->button(QDialogButtonBox::Ok);
    if (!print) {
      ADD_FAILURE() << "the print dialog has no print button";
      return;
    }
    print->click();
  });
}

namespace {
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A tool that does not start, runs over 60 seconds or exits with an error gives an empty string,
  // which ReadPdf turns into no pages and no text.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QString TqvPrintedPdf::PageText(int n) const { return text.section(QLatin1Char('\f'), n, n); }

TqvPrintedPdf ReadPdf(const QString& path) {
  TqvPrintedPdf pdf;
  // Given a page range, pdfinfo prints one numbered size line per page instead of a single
  // unnumbered one; the pattern below needs the number.
  const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                       QStringLiteral("9999"), path});
  // "Page    1 size: 595.28 x 841.89 pts (A4)" gives QSizeF(595.28, 841.89).
  static const QRegularExpression size(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
  for (auto it = size.globalMatch(info); it.hasNext();) {
    const auto m = it.next();
    pdf.pages.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
  }
  pdf.text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  return pdf;
}
