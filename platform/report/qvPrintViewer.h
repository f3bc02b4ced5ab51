#pragma once
// The print viewer: the report's pages as they will print, one below the other, with zoom; its
// own close button reports CloseButtonClick.
#include <QPointer>
#include <QWidget>

class TqvReport;
class QScrollArea;
class QLabel;
class QToolButton;

class TqvPrintViewer : public QWidget {
  Q_OBJECT
public:
  explicit TqvPrintViewer(QWidget* parent = nullptr);

  void SetReport(TqvReport* report);

  // Shows the report's pages (Start), shows nothing (Stop), lays out again (Refresh).
  void Start();
  void Stop();
  void Refresh();
  bool Running() const { return m_running; }
  int PageCount() const { return m_pageCount; }

  double Zoom() const { return m_zoom; }  // 1.0: the paper's own size on the screen
  void SetZoom(double zoom);
  void ZoomIn();
  void ZoomOut();
  void ZoomToWidth();
  void ZoomToHeight();

  void SetCloseButtonVisible(bool visible);

  // Prints the report, with the print dialog first when showDialog.
  bool Print(bool showDialog);

signals:
  void CloseButtonClick();

private:
  friend class TqvPrintViewerPages;
  void relayout();

  QPointer<TqvReport> m_report;
  QScrollArea* m_area;
  QWidget* m_pages;
  QLabel* m_status;
  QToolButton* m_close;
  double m_zoom = 1.0;
  bool m_running = false;
  int m_pageCount = 0;
};
