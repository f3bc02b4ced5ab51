/*
 * Draws a report's pages in one scrollable column, scaled by a zoom factor. Whatever changes the
 * report, the running state or the zoom goes through relayout, which takes the page count, sizes
 * the page widget and asks for a repaint. The page widget then paints from the viewer's stored
 * count and zoom. Both work out page sizes with the same formula and must stay in step, or pages
 * would be cut off or misplaced.
 */
#include "qvPrintViewer.h"

#include "qvReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// In screen pixels, and not scaled by the zoom.
constexpr int kGap = 12;
}

class TqvPrintViewerPages : public QWidget {
public:
  explicit TqvPrintViewerPages(TqvPrintViewer* viewer) : QWidget(nullptr), m_viewer(viewer) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xa0, 0xa0, 0xa0));
    TqvReport* report = m_viewer->m_report;
    if (!report || !m_viewer->m_running) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Zoom works by raising the resolution: at 96 dpi and 1.25 the report is drawn at 120 dpi, so
    // a 21 cm page is 992 pixels wide.
    const double dpi = logicalDpiY() * m_viewer->m_zoom;
    const auto& pg = report->Template().page;
    const int w = int(pg.PageWidth() * dpi / 2.54);
    const int h = int(pg.PageHeight() * dpi / 2.54);
    for (int i = 0; i < m_viewer->m_pageCount; ++i) {
      // With pages 1122 pixels high, the first starts at 12 and the second at 1146.
      const int top = kGap + i * (h + kGap);
      const QRect pageRect((width() - w) / 2, top, w, h);
      // Pages outside the area to repaint are skipped, since RenderPage paginates the whole report
      // on each call. An empty clip rectangle is taken as no clip, and then nothing is skipped.
      if (!pageRect.intersects(p.clipBoundingRect().toAlignedRect()) && !p.clipBoundingRect().isEmpty()) continue;
      p.save();
      // Moved before clipping, so that the clip rectangle and RenderPage both count from the
      // page's own corner.
      p.translate(pageRect.topLeft());
      p.setClipRect(QRect(0, 0, w, h));
      report->RenderPage(p, i, dpi);
      p.restore();
    }
  }

private:
  TqvPrintViewer* m_viewer;
};

TqvPrintViewer::TqvPrintViewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_area = new QScrollArea(this);
  m_area->setObjectName(QStringLiteral("qvPrintViewerArea"));
  m_pages = new TqvPrintViewerPages(this);
  // The scroll area takes ownership of the page widget and does not resize it by itself; relayout
  // does that.
  m_area->setWidget(m_pages);
  m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  layout->addWidget(m_area, 1);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  m_status = new QLabel(this);
  m_close = new QToolButton(this);
  m_close->setText(QStringLiteral("关闭"));
  m_close->setObjectName(QStringLiteral("qvPrintViewerClose"));
  bar->addWidget(m_status, 1);
  bar->addWidget(m_close);
  layout->addLayout(bar);
  connect(m_close, &QToolButton::clicked, this, &TqvPrintViewer::CloseButtonClick);
}

void TqvPrintViewer::SetReport(TqvReport* report) {
  // Drops the old report's connection, so its changes no longer cause a layout and setting the
  // same report again does not connect it twice.
  if (m_report) disconnect(m_report, nullptr, this, nullptr);
  m_report = report;
  if (m_report) connect(m_report, &TqvReport::Changed, this, [this] { if (m_running) Refresh(); });
  relayout();
}

void TqvPrintViewer::Start() {
  m_running = m_report != nullptr;
  relayout();
}

void TqvPrintViewer::Stop() {
  m_running = false;
  relayout();
}

void TqvPrintViewer::Refresh() { relayout(); }

void TqvPrintViewer::relayout() {
  m_pageCount = (m_running && m_report) ? m_report->PageCount() : 0;
  if (m_pageCount > 0) {
    const double dpi = m_pages->logicalDpiY() * m_zoom;
    const auto& pg = m_report->Template().page;
    const int w = int(pg.PageWidth() * dpi / 2.54);
    const int h = int(pg.PageHeight() * dpi / 2.54);
    // At least as wide as the viewport, so a narrow page is centred. The height has one gap above
    // the first page and one below each: two pages of 1122 pixels give 12 + 2 × 1134 = 2280.
    m_pages->resize(std::max(w + 2 * kGap, m_area->viewport()->width()), kGap + m_pageCount * (h + kGap));
    m_status->setText(QStringLiteral("共 %1 页  %2%").arg(m_pageCount).arg(int(m_zoom * 100 + 0.5)));
  } else {
    m_pages->resize(m_area->viewport()->size());
    m_status->clear();
  }
  m_pages->update();
}

void TqvPrintViewer::SetZoom(double zoom) {
  // The limits also hold for the fit-to-window zooms, where a tiny viewport could give a zero or
  // negative factor.
  m_zoom = std::clamp(zoom, 0.1, 8.0);
  relayout();
}

void TqvPrintViewer::ZoomIn() { SetZoom(m_zoom * 1.25); }
void TqvPrintViewer::ZoomOut() { SetZoom(m_zoom / 1.25); }

void TqvPrintViewer::ZoomToWidth() {
  if (!m_report) return;
  const double paperPx = m_report->Template().page.PageWidth() * m_pages->logicalDpiX() / 2.54;
  // The gaps are taken off first because they do not scale. A 21 cm page is about 794 pixels at 96
  // dpi, so a viewport of 421 gives 397 / 794 = 0.5.
  SetZoom((m_area->viewport()->width() - 2 * kGap) / paperPx);
}

void TqvPrintViewer::ZoomToHeight() {
  if (!m_report) return;
  const double paperPx = m_report->Template().page.PageHeight() * m_pages->logicalDpiY() / 2.54;
  SetZoom((m_area->viewport()->height() - 2 * kGap) / paperPx);
}

// Needs a report but not a running viewer; without one it returns false.
bool TqvPrintViewer::Print(bool showDialog) { return m_report && m_report->Print(showDialog, this); }

void TqvPrintViewer::SetCloseButtonVisible(bool visible) { m_close->setVisible(visible); }
