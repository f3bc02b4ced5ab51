// Output of a report: printer, preview, page setup, PDF, image and spreadsheet.
#include "qvReport.h"

#include "qvReportFormat.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <xlsxwriter.h>

namespace {
TqvReport::TqvPrintHook& printHook() {
  static TqvReport::TqvPrintHook hook;
  return hook;
}
QPageSize pageSizeOf(const TqvPageSetup& pg) {
  return QPageSize(QSizeF(pg.PageWidth() * 10.0, pg.PageHeight() * 10.0), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}
}  // namespace

void TqvReport::SetPrintHook(TqvPrintHook hook) { printHook() = std::move(hook); }

void TqvReport::SetupPrinter(QPrinter& printer) const {
  printer.setPageSize(pageSizeOf(m_template.page));
  printer.setPageOrientation(QPageLayout::Portrait);  // the size is already as the page lies
  printer.setFullPage(true);                          // the template draws its own margins
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void TqvReport::RenderPages(QPainter& painter, QPrinter& printer) const {
  const int count = PageCount();
  const double dpi = printer.resolution();
  for (int i = 0; i < count; ++i) {
    if (i > 0) printer.newPage();
    RenderPage(painter, i, dpi);
  }
}

bool TqvReport::ExportPdf(const QString& path) const {
  QPdfWriter writer(path);
  writer.setPageSize(pageSizeOf(m_template.page));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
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
  return painter.end() && QFileInfo(path).size() > 0;
}

bool TqvReport::ExportImage(const QString& path, double dpi) const {
  const int count = PageCount();
  const int w = int(m_template.page.PageWidth() * dpi / 2.54);
  const int h = int(m_template.page.PageHeight() * dpi / 2.54);
  const int gap = int(dpi / 10);
  QImage image(w, count * h + (count - 1) * gap, QImage::Format_RGB32);
  image.fill(Qt::lightGray);
  {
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
  QString format = QFileInfo(path).suffix().toLower();
  if (format == QLatin1String("jpg")) format = QStringLiteral("jpeg");
  if (!image.save(path, format.isEmpty() ? "png" : format.toLatin1().constData(), 90)) {
    m_error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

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
  lxw_row_t row = 0;
  const QString title = ParameterValue(QStringLiteral("Title"));
  if (!title.isEmpty()) worksheet_write_string(sheet, row++, 0, title.toUtf8().constData(), bold);

  QList<const TqvReportColumn*> cols;
  for (const auto& c : m_template.grid.columns)
    if (c.visible) cols.append(&c);
  QMap<QString, lxw_format*> formats;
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
      caption = (grp ? grp->caption : c->group) + QLatin1Char('|') + caption;
    }
    worksheet_write_string(sheet, row, lxw_col_t(ci), caption.toUtf8().constData(), bold);
    worksheet_set_column(sheet, lxw_col_t(ci), lxw_col_t(ci), c->width * 5.0, nullptr);
  }
  ++row;
  for (int r = 0; r < m_data.RowCount(); ++r, ++row) {
    for (int ci = 0; ci < cols.size(); ++ci) {
      const auto* c = cols[ci];
      const QVariant v = m_data.Value(r, c->BoundField());
      if (!v.isValid() || v.isNull()) continue;
      const bool numeric = qvIsNumberFormat(c->format) || c->sum;
      bool ok = false;
      const TqvDecimal d = numeric ? TqvDecimal::fromVariant(v, &ok) : TqvDecimal();
      if (numeric && ok)
        worksheet_write_number(sheet, row, lxw_col_t(ci), d.toDouble(),
                               numberFormat(qvIsNumberFormat(c->format) ? c->format.section(';', 0, 0) : QString()));
      else
        worksheet_write_string(sheet, row, lxw_col_t(ci), CellText(r, *c).toUtf8().constData(), nullptr);
    }
  }
  if (m_template.grid.showSumRow && m_template.grid.HasSums()) {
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
  }
  const lxw_error result = workbook_close(workbook);
  if (result != LXW_NO_ERROR) {
    m_error = QString::fromUtf8(lxw_strerror(result));
    return false;
  }
  return true;
}

bool TqvReport::Print(bool showDialog, QWidget* parent) {
  if (printHook()) return printHook()(*this, showDialog);
  QPrinter printer(QPrinter::HighResolution);
  SetupPrinter(printer);
  if (showDialog) {
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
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
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
    QPainter painter(target);
    RenderPages(painter, *target);
  });
  return dialog.exec() == QDialog::Accepted;
}

bool TqvReport::PageSetupDialog(QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  auto& pg = m_template.page;
  printer.setPageSize(QPageSize(QSizeF(pg.paperWidth * 10.0, pg.paperHeight * 10.0), QPageSize::Millimeter));
  printer.setPageOrientation(pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(pg.leftMargin * 10, pg.topMargin * 10, pg.rightMargin * 10, pg.bottomMargin * 10),
                         QPageLayout::Millimeter);
  QPageSetupDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QPageLayout layout = printer.pageLayout();
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  pg.paperWidth = size.width() / 10.0;
  pg.paperHeight = size.height() / 10.0;
  pg.landscape = layout.orientation() == QPageLayout::Landscape;
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  pg.leftMargin = m.left() / 10.0;
  pg.topMargin = m.top() / 10.0;
  pg.rightMargin = m.right() / 10.0;
  pg.bottomMargin = m.bottom() / 10.0;
  emit Changed();
  return true;
}
