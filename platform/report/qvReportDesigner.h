#pragma once
// The template designer: page setup, parameters, the controls of the bands and the detail grid's
// columns and column groups, edited in tables beside a live preview of the report. Every edit
// goes straight into the attached report; Post commits an edit still open in a cell. The columns'
// fields show by their captions where the caller gives them, and are picked from a list of the
// report's fields shown the same way.
#include <QHash>
#include <QPointer>
#include <QWidget>

class TqvReport;
class TqvPrintViewer;
class QTableWidget;
class QDoubleSpinBox;
class QCheckBox;
class QTabWidget;

class TqvReportDesigner : public QWidget {
  Q_OBJECT
public:
  explicit TqvReportDesigner(QWidget* parent = nullptr);

  void SetReport(TqvReport* report);
  // Captions of the fields by name, shown in their place; a field without one shows its name.
  void SetFieldCaptions(const QHash<QString, QString>& captions);
  QString FieldCaption(const QString& field) const { return m_fieldCaptions.value(field, field); }
  // The fields a column can show: the report's data fields, then those the columns bind to.
  QStringList Fields() const;
  // Shows the report's template in the editors again.
  void Reload();
  // Commits pending edits into the report.
  void Post();

  QTableWidget* ColumnTable() const { return m_columns; }
  QTableWidget* ParameterTable() const { return m_parameters; }
  TqvPrintViewer* Preview() const { return m_preview; }

signals:
  void Modified();

private:
  void applyToReport();
  void addRow(QTableWidget* table);
  void removeRow(QTableWidget* table);
  void putField(int row, const QString& field);
  QString fieldAt(int row) const;

  QPointer<TqvReport> m_report;
  QTabWidget* m_tabs;
  QTableWidget* m_parameters;
  QTableWidget* m_controls;
  QTableWidget* m_columns;
  QTableWidget* m_groups;
  QDoubleSpinBox* m_paperWidth;
  QDoubleSpinBox* m_paperHeight;
  QDoubleSpinBox* m_margins[4];
  QDoubleSpinBox* m_headerHeight;
  QDoubleSpinBox* m_footerHeight;
  QDoubleSpinBox* m_pageFooterHeight;
  QDoubleSpinBox* m_rowHeight;
  QDoubleSpinBox* m_fontSize;
  QCheckBox* m_landscape;
  QCheckBox* m_blankRows;
  TqvPrintViewer* m_preview;
  QHash<QString, QString> m_fieldCaptions;
  bool m_loading = false;
};
