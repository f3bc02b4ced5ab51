// Output of a report: printer, preview, page setup, PDF, image and spreadsheet.
#include "qvReport.h"

#include "qvPageSetupDialog.h"
#include "qvReportFormat.h"

#include <QFileInfo>
#include <QMap>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {
// One hook serves the whole process, whichever report prints. The static inside the function is
// built on first use, so a hook can be set during start-up too.
TqvReport::TqvPrintHook& printHook() {
  static TqvReport::TqvPrintHook hook;
  return hook;
}
}  // namespace

void TqvReport::SetPrintHook(TqvPrintHook hook) { printHook() = std::move(hook); }

QPageLayout TqvReport::PageLayout() const {
  const auto& pg = m_template.page;
  // The paper as it stands, turned when the page lies across: a printer is given A4 turned, not
  // a paper 297 mm wide. The template draws its own margins.
  const QPageSize paper(QSizeF(pg.paperWidth * 10.0, pg.paperHeight * 10.0), QPageSize::Millimeter, QString(),
                        QPageSize::ExactMatch);
  return QPageLayout(paper, pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                     QPageLayout::Millimeter);
}

// Full page puts the painter's origin at the paper's corner, which the zero margins of PageLayout
// call for. Print and PrintPreview call this again after a dialog has had the printer.
void TqvReport::SetupPrinter(QPrinter& printer) const {
  printer.setFullPage(true);
  printer.setPageLayout(PageLayout());
}

// Draws the chosen pages on a painter already begun on the printer. The printer counts pages from
// 1 and gives 0 for no range, RenderPage counts from 0: pages 2 to 9 of a five-page report become
// indexes 1 to 4.
void TqvReport::RenderPages(QPainter& painter, QPrinter& printer) const {
  const int count = PageCount();
  int first = 0, last = count - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage() - 1;
    last = std::min(last, printer.toPage() - 1);
  }
  const double dpi = printer.resolution();
  // A printer that kept a paper of its own smaller than the page gets the whole page shrunk to
  // its paper rather than cut at the paper's edge.
  const QSizeF paper = printer.pageLayout().fullRectPixels(printer.resolution()).size();
  // Centimetres to pixels: 21 cm at 300 dpi is about 2480.3. The scale is the tighter of the two
  // directions and never above 1, so a larger paper does not enlarge the page.
  const QSizeF page(m_template.page.PageWidth() * dpi / 2.54, m_template.page.PageHeight() * dpi / 2.54);
  const double scale = std::min({1.0, paper.width() / page.width(), paper.height() / page.height()});
  for (int i = first; i <= last; ++i) {
    // The printer starts with a page open, so a new one is asked for only between pages; asking
    // after the last would add an empty sheet.
    if (i > first) printer.newPage();
    painter.save();
    // The paper comes in whole pixels, so an exact fit can come out a hair under 1; such a page is
    // drawn unscaled. Save and restore keep the scale from building up page after page.
    if (scale < 0.995) painter.scale(scale, scale);
    RenderPage(painter, i, dpi);
    painter.restore();
  }
}

bool TqvReport::ExportPdf(const QString& path) const {
  QPdfWriter writer(path);
  // The layout is set before the painter begins, because beginning opens the first page and a
  // later change would only reach the next one.
  writer.setPageLayout(PageLayout());
  writer.setResolution(300);
  writer.setCreator(QStringLiteral("Quorvel"));
  writer.setTitle(ParameterValue(QStringLiteral("Title")));
  QPainter painter;
  if (!painter.begin(&writer)) {
    m_error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  const int count = PageCount();
  for (int i = 0; i < count; ++i) {
    if (i > 0) writer.newPage();
    RenderPage(painter, i, writer.resolution());
  }
  // Ending the painter comes first, since it finishes the file whose size is then looked at.
  return painter.end() && QFileInfo(path).size() > 0;
}

// Stacks the pages in one tall image. A page of 21 × 29.7 cm at 100 dpi is 826 × 1169 pixels with
// gaps of 10, so three pages make 3527 rows.
bool TqvReport::ExportImage(const QString& path, double dpi) const {
  const int count = PageCount();
  const int w = int(m_template.page.PageWidth() * dpi / 2.54);
  const int h = int(m_template.page.PageHeight() * dpi / 2.54);
  const int gap = int(dpi / 10);
  QImage image(w, count * h + (count - 1) * gap, QImage::Format_RGB32);
  image.fill(Qt::lightGray);
  {
    // The inner scope ends the painter before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < count; ++i) {
      painter.save();
      painter.translate(0, i * (h + gap));
      RenderPage(painter, i, dpi);
      painter.restore();
    }
  }
  // The suffix picks the image format, and a path without one is written as PNG; 90 is the quality
  // passed to the writer.
  QString format = QFileInfo(path).suffix().toLower();
  if (format == QLatin1String("jpg")) format = QStringLiteral("jpeg");
  if (!image.save(path, format.isEmpty() ? "png" : format.toLatin1().constData(), 90)) {
    m_error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

namespace {
// The texts of a band's controls, row by row (controls at one height side by side, left to
// right); empty texts and those in `skip` left out.
QList<QStringList> bandRows(const TqvReport& report, const TqvReportBand& band, const QString& skip) {
  if (!band.present) return {};
  // The maps sort by key, which gives the reading order. Rounding to millimetres puts controls at
  // 1.96 and 2.04 cm on one row, as both come to 20; two texts at the same spot are joined by a
  // space.
  QMap<int, QMap<int, QString>> rows;  // by top and left in millimetres
  for (const auto& c : band.controls) {
    if (c.kind.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0) continue;
    const QString text = report.Substitute(c.text).trimmed();
    if (text.isEmpty() || text == skip) continue;
    QString& cell = rows[int(std::lround(c.top * 10))][int(std::lround(c.left * 10))];
    cell = cell.isEmpty() ? text : cell + QLatin1Char(' ') + text;
  }
  QList<QStringList> out;
  for (const auto& row : rows) out.append(row.values());
  return out;
}

bool isDateFormat(const QString& format) {
  return format.startsWith(QLatin1Char('y')) || format.startsWith(QLatin1Char('d'));
}
}  // namespace

// Writes title, header rows, column captions, data, sums and footer rows down one sheet, with
// "row" as the next free row throughout. The workbook is held in memory structures that
// workbook_close writes out and frees, so there is no return between creating it and that call.
bool TqvReport::ExportXlsx(const QString& path) const {
  const QByteArray file = QFile::encodeName(path);
  lxw_workbook* workbook = workbook_new(file.constData());
  if (!workbook) {
    m_error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);
  lxw_format* dateFormat = workbook_add_format(workbook);
  format_set_num_format(dateFormat, "yyyy-mm-dd");
  lxw_row_t row = 0;
  auto writeRows = [&](const QList<QStringList>& rows) {
    for (const QStringList& texts : rows) {
      for (int i = 0; i < texts.size(); ++i) worksheet_write_string(sheet, row, lxw_col_t(i), texts[i].toUtf8().constData(), nullptr);
      ++row;
    }
  };
  // The title, then the header's fields (number, date, party ...) as the page shows them.
  const QString title = ParameterValue(QStringLiteral("Title"));
  // The title is also handed to bandRows as the text to skip, so the header does not repeat it
  // below.
  if (!title.isEmpty()) worksheet_write_string(sheet, row++, 0, title.toUtf8().constData(), bold);
  writeRows(bandRows(*this, m_template.header, title));

  QList<const TqvReportColumn*> cols;
  for (const auto& c : m_template.grid.columns)
    if (c.visible) cols.append(&c);
  QMap<QString, lxw_format*> formats;
  // One workbook format for each pattern, reused by later cells; the formats belong to the
  // workbook. An empty pattern gives null, the sheet's default format.
  auto numberFormat = [&](const QString& f) -> lxw_format* {
    if (f.isEmpty()) return nullptr;
    if (!formats.contains(f)) {
      lxw_format* fmt = workbook_add_format(workbook);
      format_set_num_format(fmt, f.toUtf8().constData());
      formats.insert(f, fmt);
    }
    return formats.value(f);
  };
  for (int ci = 0; ci < cols.size(); ++ci) {
    const auto* c = cols[ci];
    QString caption = c->caption;
    if (!c->group.isEmpty()) {
      const TqvColumnGroup* grp = nullptr;
      for (const auto& g : m_template.grid.groups)
        if (g.name.compare(c->group, Qt::CaseInsensitive) == 0) grp = &g;
      // The sheet has a single caption row, so a group is put before the column's caption as
      // "group|caption"; a group without an entry goes by its name.
      caption = (grp ? grp->caption : c->group) + QLatin1Char('|') + caption;
    }
    worksheet_write_string(sheet, row, lxw_col_t(ci), caption.toUtf8().constData(), bold);
    // The sheet measures widths in characters: a column of 2.5 cm becomes 12.5.
    worksheet_set_column(sheet, lxw_col_t(ci), lxw_col_t(ci), c->width * 5.0, nullptr);
  }
  ++row;
  for (int r = 0; r < m_data.RowCount(); ++r, ++row) {
    for (int ci = 0; ci < cols.size(); ++ci) {
      const auto* c = cols[ci];
      const QVariant v = m_data.Value(r, c->BoundField());
      // A null leaves the cell empty, though its column position is kept.
      if (!v.isValid() || v.isNull()) continue;
      // A summed column is numeric even without a number pattern. A value that does not convert
      // falls through to the text the page shows.
      const bool numeric = qvIsNumberFormat(c->format) || c->sum;
      bool ok = false;
      const TqvDecimal d = numeric ? TqvDecimal::fromVariant(v, &ok) : TqvDecimal();
      const bool date = !numeric && (isDateFormat(c->format) || v.typeId() == QMetaType::QDate ||
                                     v.typeId() == QMetaType::QDateTime);
      // Text under a date pattern counts as a date only if it parses as one; otherwise the day is
      // invalid and the cell is written as text.
      const QDate day = date ? v.toDate() : QDate();
      if (numeric && ok) {
        // Only the positive section is passed on; with a single section the spreadsheet puts the
        // minus on negative numbers itself.
        worksheet_write_number(sheet, row, lxw_col_t(ci), d.toDouble(),
                               numberFormat(qvIsNumberFormat(c->format) ? c->format.section(';', 0, 0) : QString()));
      } else if (day.isValid()) {
        lxw_datetime dt{day.year(), day.month(), day.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, row, lxw_col_t(ci), &dt, dateFormat);
      } else {
        worksheet_write_string(sheet, row, lxw_col_t(ci), CellText(r, *c).toUtf8().constData(), nullptr);
      }
    }
  }
  if (m_template.grid.showSumRow && m_template.grid.HasSums()) {
    // The caption goes into the first visible column that is not summed, wherever that stands; if
    // all are summed, none is written.
    bool captionDone = false;
    for (int ci = 0; ci < cols.size(); ++ci) {
      const auto* c = cols[ci];
      if (c->sum)
        worksheet_write_number(sheet, row, lxw_col_t(ci), ColumnSum(c->name).toDouble(),
                               numberFormat(qvIsNumberFormat(c->format) ? c->format.section(';', 0, 0) : QString()));
      else if (!captionDone) {
        worksheet_write_string(sheet, row, lxw_col_t(ci), m_template.grid.sumCaption.toUtf8().constData(), bold);
        captionDone = true;
      }
    }
    ++row;
  }
  // The footer's fields (biller, checker ...).
  writeRows(bandRows(*this, m_template.reportFooter, QString()));
  // The file is written here, so a path that cannot be written shows up at this point. The
  // workbook is freed whatever the result and must not be used afterwards.
  const lxw_error result = workbook_close(workbook);
  if (result != LXW_NO_ERROR) {
    m_error = QString::fromUtf8(lxw_strerror(result));
    return false;
  }
  return true;
}

bool TqvReport::Print(bool showDialog, QWidget* parent) {
  // A hook takes over the whole job, and its result is returned; no printer or dialog is opened
  // here.
  if (printHook()) return printHook()(*this, showDialog);
  QPrinter printer(QPrinter::HighResolution);
  SetupPrinter(printer);
  if (showDialog) {
    QPrintDialog dialog(&printer, parent);
    // The page range needs a maximum of at least 1, even for a report with no pages.
    dialog.setMinMax(1, std::max(1, PageCount()));
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog knows only its list of named papers and puts the first of them in place of any
    // other size (a 241 × 140 voucher came out on Letter): the page is the template's.
    SetupPrinter(printer);
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    m_error = QStringLiteral("the printer is not available");
    return false;
  }
  RenderPages(painter, printer);
  return painter.end();
}

bool TqvReport::PrintPreview(QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  SetupPrinter(printer);
  QPrintPreviewDialog dialog(&printer, parent);
  // The preview asks for painting again whenever its settings change, so the pages are drawn
  // afresh on the printer it passes in.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
    SetupPrinter(*target);  // after the preview's own print or page dialogs, the template's page still
    QPainter painter(target);
    RenderPages(painter, *target);
  });
  return dialog.exec() == QDialog::Accepted;
}

bool TqvReport::PageSetupDialog(QWidget* parent) {
  TqvPageSetupDialog dialog(m_template.page, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The page is stored before Changed goes out, so listeners already read the new setup.
  m_template.page = dialog.Page();
  emit Changed();
  return true;
}
