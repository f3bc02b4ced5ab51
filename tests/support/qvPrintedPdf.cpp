#include "qvPrintedPdf.h"

#include "qvWindowDriver.h"

#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

void PrintDialogToPdf(const QString& path) {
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
// Qt's PDF writer maps each glyph back to the lowest character the font draws with it, and the
// CJK font draws radicals and ideographs alike with one glyph: "金额" reads back as "⾦额", "页"
// as "⻚". The text is read as the page shows it: each radical the ideograph of its glyph.
QString pageCharacters(const QString& text) {
  static const QHash<QChar, QChar> ideographOf = [] {
    QHash<QChar, QChar> map;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(20);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return map;
    QHash<quint32, QChar> byGlyph;
    for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) {
      const QList<quint32> glyph = raw.glyphIndexesForString(QString(QChar(c)));
      if (!glyph.isEmpty() && glyph.first() != 0 && !byGlyph.contains(glyph.first())) byGlyph.insert(glyph.first(), QChar(c));
    }
    for (char16_t c = 0x2E80; c <= 0x2FDF; ++c) {
      const QList<quint32> glyph = raw.glyphIndexesForString(QString(QChar(c)));
      if (!glyph.isEmpty() && byGlyph.contains(glyph.first())) map.insert(QChar(c), byGlyph.value(glyph.first()));
    }
    return map;
  }();
  QString out = text;
  for (QChar& c : out) c = ideographOf.value(c, c);
  return out;
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QString TqvPrintedPdf::PageText(int n) const { return text.section(QLatin1Char('\f'), n, n); }

TqvPrintedPdf ReadPdf(const QString& path) {
  TqvPrintedPdf pdf;
  const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                       QStringLiteral("9999"), path});
  static const QRegularExpression size(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
  for (auto it = size.globalMatch(info); it.hasNext();) {
    const auto m = it.next();
    pdf.pages.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
  }
  pdf.text = pageCharacters(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
  return pdf;
}
