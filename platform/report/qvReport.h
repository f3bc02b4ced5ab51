#pragma once
// The report object: a template bound to rows, laid out into pages and rendered by Qt to any
// paint device (viewer, preview, printer, PDF, image), or written to a spreadsheet. Footer sums
// are computed exactly with TqvDecimal. Rows may be coloured by the value of a field.
#include "qvDecimal.h"
#include "qvReportData.h"
#include "qvReportTemplate.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPageLayout>
#include <QVector>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;
class TqvQuery;

// One page of the laid-out report: the data rows it shows and the blank rows that fill it.
struct TqvPageSlice {
  int firstRow = 0;
  int rowCount = 0;
  int blankRows = 0;
  bool last = false;
};

class TqvReport : public QObject {
  Q_OBJECT
public:
  explicit TqvReport(QObject* parent = nullptr);

  TqvReportTemplate& Template() { return m_template; }
  const TqvReportTemplate& Template() const { return m_template; }

  bool LoadFromFile(const QString& path);
  bool SaveToFile(const QString& path) const;
  QString LastError() const { return m_error; }

  // Shortcuts into the template.
  void SetParameter(const QString& name, const QString& value) { m_template.SetParameter(name, value); }
  QString ParameterValue(const QString& name) const { return m_template.ParameterValue(name); }
  TqvReportControl* ControlByName(const QString& name) { return m_template.ControlByName(name); }
  TqvReportColumn* ColumnByName(const QString& name) { return m_template.grid.ColumnByName(name); }
  double DesignPaperWidth() const { return m_template.page.PageWidth(); }
  double DesignLeftMargin() const { return m_template.page.leftMargin; }
  double DesignRightMargin() const { return m_template.page.rightMargin; }

  // Data.
  void BindData(const TqvReportData& data);
  void BindQuery(const TqvQuery& query);  // a snapshot of the open dataset
  const TqvReportData& Data() const { return m_data; }
  // A field of the current record (the first row unless moved), null when absent.
  QVariant FieldValue(const QString& field) const;
  void SetCurrentRow(int row) { m_currentRow = row; }

  // Row colours: rows whose field value (as text) is a key of the map take its colour, others
  // `other`. An empty field switches colouring off.
  void SetRowColorRule(const QString& field, const QMap<QString, QColor>& colours, QColor other = Qt::white);
  // Invalid when the row is not coloured.
  QColor RowColor(int row) const;

  // Exact footer sum of a column over every row (0 when the column does not sum or is absent).
  TqvDecimal ColumnSum(const QString& columnName) const;
  // The shown text of a grid cell.
  QString CellText(int row, const TqvReportColumn& column) const;
  // A text with "[#Name#]" replaced by parameters, PageNumber, PageCount or current-record fields.
  QString Substitute(const QString& text, int page = 0, int pageCount = 1) const;

  // Layout.
  QVector<TqvPageSlice> Paginate() const;
  int PageCount() const { return int(Paginate().size()); }
  // Draws page `page` (0-based) with its top-left corner at the painter's origin, at `dpi`
  // device pixels per inch.
  void RenderPage(QPainter& painter, int page, double dpi) const;
  // The pages of the printer's page range (all when none), each shrunk to the printer's paper
  // when that is smaller than the page.
  void RenderPages(QPainter& painter, QPrinter& printer) const;

  // Output. Each answers true only when the file was written.
  bool ExportPdf(const QString& path) const;
  bool ExportImage(const QString& path, double dpi = 120) const;
  bool ExportXlsx(const QString& path) const;
  // The template's paper and orientation, without margins (the template draws its own).
  QPageLayout PageLayout() const;
  // Sets up a printer with the template's page.
  void SetupPrinter(QPrinter& printer) const;
  // Prints, with the print dialog first when showDialog; false when cancelled or failed.
  bool Print(bool showDialog, QWidget* parent = nullptr);
  // The print preview dialog; false when cancelled.
  bool PrintPreview(QWidget* parent = nullptr);
  // The page-setup dialog; true when accepted (the template's page setup then changed).
  bool PageSetupDialog(QWidget* parent = nullptr);

  // Replaces printing (tests, batch runs): called with the report and whether a dialog would have
  // shown; its answer is Print's answer. An empty hook restores the printer.
  using TqvPrintHook = std::function<bool(TqvReport& report, bool showDialog)>;
  static void SetPrintHook(TqvPrintHook hook);

signals:
  // The template or the data changed; viewers redraw.
  void Changed();

public:
  void NotifyChanged() { emit Changed(); }

private:
  void makeAutoColumns();
  double headerHeight() const;
  double titleHeight() const;
  double pageFooterHeight() const;
  double tailHeight() const;
  void renderBand(QPainter& p, const TqvReportBand& band, double top, double dpi, int page, int pageCount) const;
  void renderGrid(QPainter& p, const TqvPageSlice& slice, double top, double dpi) const;

  TqvReportTemplate m_template;
  TqvReportData m_data;
  int m_currentRow = 0;
  QString m_colorField;
  QMap<QString, QColor> m_colours;
  QColor m_otherColour;
  mutable QString m_error;
};

// The font family the reports are drawn in.
QString qvReportFontFamily();

// The width in centimetres that a line of text takes on paper at the given size in points.
double qvReportTextWidth(const QString& text, double points, bool bold);
