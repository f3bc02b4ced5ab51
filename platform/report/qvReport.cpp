#include "qvReport.h"

#include "qvQuery.h"
#include "qvReportFormat.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

// A PDF's text layer names each glyph by the lowest character the font draws with it (Qt builds
// the ToUnicode map from the font's cmap). The Noto CJK fonts draw the Kangxi radicals and the CJK
// radicals supplement with the glyphs of the ideographs, so their text reads back as radicals
// ("金额" as "⾦额", "页" as "⻚", "一" as "⼀"): a printed PDF could not be searched or copied.
// The WenQuanYi fonts give no two characters one glyph; Noto stays the last resort.
QString qvReportFontFamily() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Serif CJK SC"})
      if (families.contains(QString::fromLatin1(name))) return QString::fromLatin1(name);
    return QString();
  }();
  return family;
}

TqvReport::TqvReport(QObject* parent) : QObject(parent) {}

bool TqvReport::LoadFromFile(const QString& path) {
  m_error.clear();
  const bool ok = m_template.LoadFromFile(path, &m_error);
  emit Changed();
  return ok;
}

bool TqvReport::SaveToFile(const QString& path) const {
  m_error.clear();
  return m_template.SaveToFile(path, &m_error);
}

void TqvReport::BindData(const TqvReportData& data) {
  m_data = data;
  m_currentRow = 0;
  if (m_template.hasDetailGrid && m_template.grid.autoColumns) makeAutoColumns();
  emit Changed();
}

void TqvReport::makeAutoColumns() {
  auto& g = m_template.grid;
  // Columns the template names keep their settings while their field is there; every other
  // field gets a column of its own after them.
  QList<TqvReportColumn> columns;
  for (const auto& c : g.columns)
    if (m_data.FieldIndex(c.BoundField()) >= 0) columns.append(c);
  for (int f = 0; f < m_data.Fields().size(); ++f) {
    const QString name = m_data.Fields()[f];
    if (name.endsWith(QLatin1String("ID")) || name.endsWith(QLatin1String("Id"))) continue;
    bool covered = false;
    for (const auto& c : columns) covered = covered || c.BoundField().compare(name, Qt::CaseInsensitive) == 0;
    if (covered) continue;
    TqvReportColumn c;
    c.name = name;
    c.caption = g.captions.value(name, name);
    // A field whose values are all numbers is a number column; amounts and quantities sum. Codes,
    // numbers of bills and periods are text even when they hold digits only ("1002", "2026.10").
    const bool text = name.contains(QLatin1String("Code"), Qt::CaseInsensitive) || name.endsWith(QLatin1String("No")) ||
                      name.contains(QLatin1String("Period"), Qt::CaseInsensitive);
    if (!text && m_data.IsNumberField(f)) {
      c.align = TqvAlign::Right;
      const bool money = name.contains(QLatin1String("Amount"), Qt::CaseInsensitive) ||
                         name.contains(QLatin1String("Price"), Qt::CaseInsensitive);
      const bool quantity = name.contains(QLatin1String("Number"), Qt::CaseInsensitive);
      // Prices and quantities show every stored decimal; amounts two.
      const bool price = name.contains(QLatin1String("Price"), Qt::CaseInsensitive);
      c.format = price ? QStringLiteral("#,##0.00####") : money ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0.######");
      c.sum = (money && !name.contains(QLatin1String("Price"), Qt::CaseInsensitive)) || quantity;
      c.width = 2.2;
    } else {
      c.width = name.contains(QLatin1String("Name")) || name.contains(QLatin1String("Note")) ? 3.5 : 2.5;
    }
    columns.append(c);
  }
  g.columns = columns;
  // The shown columns share the printable width.
  double total = 0;
  for (const auto& c : g.columns)
    if (c.visible) total += c.width;
  const double width = m_template.page.PrintableWidth();
  if (total > 0)
    for (auto& c : g.columns) c.width *= width / total;
}

void TqvReport::BindQuery(const TqvQuery& query) { BindData(TqvReportData::FromQuery(query)); }

QVariant TqvReport::FieldValue(const QString& field) const { return m_data.Value(m_currentRow, field); }

void TqvReport::SetRowColorRule(const QString& field, const QMap<QString, QColor>& colours, QColor other) {
  m_colorField = field;
  m_colours = colours;
  m_otherColour = other;
  emit Changed();
}

QColor TqvReport::RowColor(int row) const {
  if (m_colorField.isEmpty()) return QColor();
  const QVariant v = m_data.Value(row, m_colorField);
  QString key = v.toString().trimmed();
  bool ok = false;
  const TqvDecimal d = TqvDecimal::fromVariant(v, &ok);
  if (ok) key = d.toShortString();
  return m_colours.value(key, m_otherColour);
}

TqvDecimal TqvReport::ColumnSum(const QString& columnName) const {
  const int ci = m_template.grid.ColumnIndex(columnName);
  if (ci < 0 || !m_template.grid.columns[ci].sum) return TqvDecimal();
  return m_data.Sum(m_data.FieldIndex(m_template.grid.columns[ci].BoundField()));
}

QString TqvReport::CellText(int row, const TqvReportColumn& column) const {
  return qvFormatValue(m_data.Value(row, column.BoundField()), column.format);
}

QString TqvReport::Substitute(const QString& text, int page, int pageCount) const {
  static const QRegularExpression token(QStringLiteral("\\[#([^#\\]]+)#\\]"));
  QString out;
  qsizetype last = 0;
  auto it = token.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    const QString name = m.captured(1).trimmed();
    if (m_template.HasParameter(name))
      out += m_template.ParameterValue(name);
    else if (name.compare(QLatin1String("PageNumber"), Qt::CaseInsensitive) == 0)
      out += QString::number(page + 1);
    else if (name.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0)
      out += QString::number(pageCount);
    else
      out += qvFormatValue(FieldValue(name), QString());
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out;
}

double TqvReport::headerHeight() const { return m_template.header.present ? m_template.header.height : 0.0; }
double TqvReport::pageFooterHeight() const {
  return m_template.pageFooter.present ? m_template.pageFooter.height : 0.0;
}
double TqvReport::titleHeight() const {
  if (!m_template.hasDetailGrid) return 0.0;
  return m_template.grid.titleHeight * (m_template.grid.ShowsGroups() ? 2 : 1);
}
double TqvReport::tailHeight() const {
  double tail = m_template.reportFooter.present ? m_template.reportFooter.height : 0.0;
  if (m_template.hasDetailGrid && m_template.grid.showSumRow && m_template.grid.HasSums())
    tail += m_template.grid.rowHeight;
  return tail;
}

QVector<TqvPageSlice> TqvReport::Paginate() const {
  QVector<TqvPageSlice> pages;
  const auto& pg = m_template.page;
  const double avail = pg.PageHeight() - pg.topMargin - pg.bottomMargin - headerHeight() - pageFooterHeight() -
                       titleHeight();
  const int rows = m_template.hasDetailGrid ? m_data.RowCount() : 0;
  const double rowH = m_template.grid.rowHeight;
  const double tail = tailHeight();
  const int perPage = std::max(1, int(std::floor(avail / rowH + 1e-9)));
  int i = 0;
  for (;;) {
    const int remaining = rows - i;
    if (remaining == 0 || remaining * rowH + tail <= avail + 1e-9) {
      TqvPageSlice s{i, remaining, 0, true};
      if (m_template.hasDetailGrid && m_template.grid.appendBlankRow)
        s.blankRows = std::max(0, int(std::floor((avail - tail - remaining * rowH) / rowH + 1e-9)));
      pages.append(s);
      break;
    }
    const int take = std::min(perPage, remaining);
    pages.append(TqvPageSlice{i, take, 0, false});
    i += take;
  }
  return pages;
}

namespace {

struct Px {
  double dpi;
  double operator()(double cm) const { return cm * dpi / 2.54; }
};

QFont reportFont(double points, double dpi, bool bold) {
  QFont f(qvReportFontFamily());
  f.setPixelSize(std::max(1, int(std::lround(points * dpi / 72.0))));
  f.setBold(bold);
  // Shaped, the CJK font draws digits after Latin letters ("RCD20261200001", "P02") with glyphs
  // of its own that a PDF's text layer cannot map back to characters: searched or copied, the
  // number lost its digits. Its text needs no shaping; unshaped glyphs map one to one.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

// Draws a grid cell's text whole: a text wider than its cell (a long bar code in a narrow column)
// is drawn in a smaller font that fits, down to half its size; cut, a code or an amount would show
// a wrong figure.
void drawCellText(QPainter& p, const QRectF& cell, int flags, const QString& text) {
  const QFont font = p.font();
  const auto width = [&](const QFont& f) { return QFontMetricsF(f, p.device()).horizontalAdvance(text); };
  if (text.isEmpty() || width(font) <= cell.width() || font.pixelSize() <= 1) {
    p.drawText(cell, flags, text);
    return;
  }
  const int least = std::max(1, font.pixelSize() / 2);
  QFont smaller = font;
  smaller.setPixelSize(std::max(least, int(font.pixelSize() * cell.width() / width(font))));
  while (smaller.pixelSize() > least && width(smaller) > cell.width()) smaller.setPixelSize(smaller.pixelSize() - 1);
  p.setFont(smaller);
  p.drawText(cell, flags, text);
  p.setFont(font);
}

Qt::Alignment qtAlign(TqvAlign a) {
  switch (a) {
    case TqvAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TqvAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

double qvReportTextWidth(const QString& text, double points, bool bold) {
  const double dpi = 720;  // fine enough that rounding the font's pixel size does not count
  return QFontMetricsF(reportFont(points, dpi, bold)).horizontalAdvance(text) / dpi * 2.54;
}

void TqvReport::renderBand(QPainter& p, const TqvReportBand& band, double top, double dpi, int page,
                           int pageCount) const {
  const Px px{dpi};
  const double left = m_template.page.leftMargin;
  for (const auto& c : band.controls) {
    const QRectF r(px(left + c.left), px(top + c.top), px(c.width), px(c.height));
    p.setPen(QPen(c.color, std::max(1.0, dpi / 96.0)));
    if (c.kind.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0) {
      p.drawLine(r.topLeft(), r.topRight());
      continue;
    }
    p.setFont(reportFont(c.fontSize, dpi, c.bold));
    p.drawText(r, int(qtAlign(c.align)) | Qt::TextWordWrap, Substitute(c.text, page, pageCount));
  }
}

void TqvReport::renderGrid(QPainter& p, const TqvPageSlice& slice, double top, double dpi) const {
  const Px px{dpi};
  const auto& g = m_template.grid;
  QList<const TqvReportColumn*> cols;
  for (const auto& c : g.columns)
    if (c.visible) cols.append(&c);
  const double pad = 0.08;
  const QPen pen(Qt::black, std::max(1.0, dpi / 96.0));
  const bool groups = g.ShowsGroups();
  const double th = g.titleHeight;

  // Column titles, with the group captions spanning their columns.
  p.setFont(reportFont(g.fontSize, dpi, true));
  double x = m_template.page.leftMargin;
  for (int i = 0; i < cols.size(); ++i) {
    const auto* c = cols[i];
    p.setPen(pen);
    if (groups && !c->group.isEmpty()) {
      if (i == 0 || cols[i - 1]->group != c->group) {
        double span = 0;
        for (int j = i; j < cols.size() && cols[j]->group == c->group; ++j) span += cols[j]->width;
        const TqvColumnGroup* grp = nullptr;
        for (const auto& gr : g.groups)
          if (gr.name.compare(c->group, Qt::CaseInsensitive) == 0) grp = &gr;
        const QRectF gr(px(x), px(top), px(span), px(th));
        p.drawRect(gr);
        p.drawText(gr, Qt::AlignCenter, grp ? grp->caption : c->group);
      }
      const QRectF r(px(x), px(top + th), px(c->width), px(th));
      p.drawRect(r);
      p.drawText(r, Qt::AlignCenter, c->caption);
    } else {
      const QRectF r(px(x), px(top), px(c->width), px(groups ? 2 * th : th));
      p.drawRect(r);
      p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, c->caption);
    }
    x += c->width;
  }
  double y = top + (groups ? 2 * th : th);

  // Data rows, then blank rows.
  p.setFont(reportFont(g.fontSize, dpi, false));
  const int total = slice.rowCount + slice.blankRows;
  for (int k = 0; k < total; ++k) {
    const int row = slice.firstRow + k;
    const bool blank = k >= slice.rowCount;
    x = m_template.page.leftMargin;
    const QColor colour = blank ? QColor() : RowColor(row);
    for (const auto* c : cols) {
      const QRectF r(px(x), px(y), px(c->width), px(g.rowHeight));
      if (colour.isValid()) p.fillRect(r, colour);
      p.setPen(pen);
      p.drawRect(r);
      if (!blank)
        drawCellText(p, r.adjusted(px(pad), 0, -px(pad), 0), int(qtAlign(c->align)), CellText(row, *c));
      x += c->width;
    }
    y += g.rowHeight;
  }

  // The sum row on the last page.
  if (slice.last && g.showSumRow && g.HasSums()) {
    p.setFont(reportFont(g.fontSize, dpi, true));
    x = m_template.page.leftMargin;
    bool captionDone = false;
    for (const auto* c : cols) {
      const QRectF r(px(x), px(y), px(c->width), px(g.rowHeight));
      p.setPen(pen);
      p.drawRect(r);
      QString text;
      if (c->sum) {
        text = qvFormatDecimal(ColumnSum(c->name), qvIsNumberFormat(c->format) ? c->format : QString());
      } else if (!captionDone) {
        text = g.sumCaption;
        captionDone = true;
      }
      drawCellText(p, r.adjusted(px(pad), 0, -px(pad), 0), int(qtAlign(c->sum ? c->align : TqvAlign::Center)), text);
      x += c->width;
    }
  }
}

void TqvReport::RenderPage(QPainter& p, int page, double dpi) const {
  const QVector<TqvPageSlice> pages = Paginate();
  if (page < 0 || page >= pages.size()) return;
  const Px px{dpi};
  const auto& pg = m_template.page;
  p.save();
  p.fillRect(QRectF(0, 0, px(pg.PageWidth()), px(pg.PageHeight())), Qt::white);
  double y = pg.topMargin;
  if (m_template.header.present) {
    renderBand(p, m_template.header, y, dpi, page, int(pages.size()));
    y += m_template.header.height;
  }
  const TqvPageSlice& slice = pages[page];
  if (m_template.hasDetailGrid) {
    renderGrid(p, slice, y, dpi);
    y += titleHeight() + (slice.rowCount + slice.blankRows) * m_template.grid.rowHeight;
    if (slice.last && m_template.grid.showSumRow && m_template.grid.HasSums()) y += m_template.grid.rowHeight;
  }
  if (slice.last && m_template.reportFooter.present) renderBand(p, m_template.reportFooter, y, dpi, page, int(pages.size()));
  if (m_template.pageFooter.present)
    renderBand(p, m_template.pageFooter, pg.PageHeight() - pg.bottomMargin - m_template.pageFooter.height, dpi,
               page, int(pages.size()));
  p.restore();
}
