#pragma once
// Printing for real in the tests: the next print dialog is answered as a user without a printer
// answers it (the file printer, a PDF file, 打印), and the PDF is read back as poppler reads it:
// page sizes in points and the text of its pages.
#include <QList>
#include <QSizeF>
#include <QString>

// Call before the code that opens the print dialog: when it shows, the file printer is chosen
// with `path` as its file and the dialog is accepted with its print button.
void PrintDialogToPdf(const QString& path);

struct TqvPrintedPdf {
  QList<QSizeF> pages;  // each page's size in points, as it lies
  QString text;         // pdftotext -layout, pages parted by form feeds
  int PageCount() const { return int(pages.size()); }
  // The text of page n (0-based).
  QString PageText(int n) const;
};

// Reads a PDF with pdfinfo and pdftotext; a missing or unreadable file answers no page.
TqvPrintedPdf ReadPdf(const QString& path);

// Millimetres in PDF points, as pdfinfo shows them.
inline double MmToPoints(double mm) { return mm * 72.0 / 25.4; }
