#pragma once
// A report template: page setup, named parameters, bands of named controls, and a detail grid
// whose columns are bound to data fields. Lengths are in centimetres. Templates are stored as
// JSON text in the ".grf" files the programs name (format "quorvel-report", version 1).
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

enum class TqvAlign { Left, Center, Right };

// Page size, margins and orientation of the design.
struct TqvPageSetup {
  double paperWidth = 21.0;
  double paperHeight = 29.7;
  double leftMargin = 1.5;
  double rightMargin = 1.5;
  double topMargin = 1.5;
  double bottomMargin = 1.5;
  bool landscape = false;
  // The paper as it lies on the page (width and height swapped when landscape).
  double PageWidth() const { return landscape ? paperHeight : paperWidth; }
  double PageHeight() const { return landscape ? paperWidth : paperHeight; }
  double PrintableWidth() const { return PageWidth() - leftMargin - rightMargin; }
};

// A named control of a band. Its text may name parameters and fields as "[#Name#]"; the system
// names PageNumber and PageCount are filled by the renderer.
struct TqvReportControl {
  QString name;
  QString kind = QStringLiteral("StaticBox");  // StaticBox, MemoBox, Line
  QString text;
  double left = 0, top = 0, width = 2, height = 0.6;
  double fontSize = 10;
  bool bold = false;
  TqvAlign align = TqvAlign::Left;
  QColor color = Qt::black;
};

// A horizontal band of the page: the header on every page, the report footer after the grid on
// the last page, the page footer at the bottom of every page.
struct TqvReportBand {
  bool present = true;
  double height = 0;
  QList<TqvReportControl> controls;
  TqvReportControl* ControlByName(const QString& name);
};

struct TqvReportColumn {
  QString name;     // the column's own name (code refers to columns by it)
  QString field;    // the data field it shows (empty: the column name)
  QString caption;
  double width = 2.5;
  TqvAlign align = TqvAlign::Left;
  QString format;   // display format: "#,##0.00", "0.##;;#", "yyyy-MM-dd"
  bool visible = true;
  bool sum = false;  // a footer sum, computed exactly
  QString group;     // name of the column group it sits under; empty for none
  QString BoundField() const { return field.isEmpty() ? name : field; }
};

struct TqvColumnGroup {
  QString name;
  QString caption;
};

struct TqvDetailGrid {
  QList<TqvReportColumn> columns;
  QList<TqvColumnGroup> groups;
  double titleHeight = 0.7;   // one row of column titles (two when groups are shown)
  double rowHeight = 0.6;
  double fontSize = 9;
  bool appendBlankRow = false;  // fill the last page with blank rows
  bool showSumRow = true;       // the footer row with the sums (when any column sums)
  QString sumCaption = QStringLiteral("合计");
  // Columns made from the bound data's fields (lists whose statement the template cannot know):
  // every field except keys ending in "ID", captions from `captions` by field name.
  bool autoColumns = false;
  QMap<QString, QString> captions;

  int ColumnIndex(const QString& name) const;  // case-insensitive; -1 when absent
  TqvReportColumn* ColumnByName(const QString& name);
  TqvColumnGroup* GroupByName(const QString& name);
  bool HasSums() const;
  bool ShowsGroups() const;
};

struct TqvReportParameter {
  QString name;
  QString value;
};

class TqvReportTemplate {
public:
  TqvPageSetup page;
  QList<TqvReportParameter> parameters;
  TqvReportBand header;        // every page, above the grid
  TqvReportBand reportFooter{false, 0, {}};  // last page, below the grid
  TqvReportBand pageFooter{false, 0, {}};    // every page, at the bottom
  bool hasDetailGrid = true;
  TqvDetailGrid grid;

  // Reads a template; false (and the template left empty) when the file is missing or is not a
  // template of this format. *error tells why.
  bool LoadFromFile(const QString& path, QString* error = nullptr);
  // Writes the file through a temporary file renamed into place; false when it could not.
  bool SaveToFile(const QString& path, QString* error = nullptr) const;
  bool LoadFromJson(const QJsonObject& json, QString* error = nullptr);
  QJsonObject ToJson() const;
  void Clear();

  // Parameters by name (case-insensitive); setting an unknown one adds it.
  bool HasParameter(const QString& name) const;
  QString ParameterValue(const QString& name) const;
  void SetParameter(const QString& name, const QString& value);

  // A control of any band by name, or nullptr.
  TqvReportControl* ControlByName(const QString& name);

  // Columns at run time.
  TqvReportColumn& AddColumn(const TqvReportColumn& column, const QString& group = QString());
  bool RemoveColumn(const QString& name);
  // Puts the named columns first, in the given order; others keep their order after them.
  void ArrangeColumns(const QStringList& order);

  // Column groups: added once by name (an existing group keeps its place and takes the caption),
  // removed with or without their columns; the names of a group's columns in order.
  TqvColumnGroup& AddColumnGroup(const QString& name, const QString& caption);
  bool RemoveColumnGroup(const QString& name, bool withColumns = true);
  QStringList ColumnsOfGroup(const QString& name) const;

  // Adds the page footer band when the template has none (height 0.6).
  TqvReportBand& InsertPageFooter();

  // Puts the shown columns on the page: a grid wider than a standing page turns the page across
  // (the header's full-width boxes widen with it); one wider than that is shrunk, its widths and
  // font alike (the font not below 5 points), to the printable width.
  void FitGridToPage();
};

QString qvAlignName(TqvAlign align);
TqvAlign qvAlignFromName(const QString& name);
