#pragma once
// The display viewer: the report's detail grid shown as an on-screen table (no pages), rows
// coloured by the report's rule and a sum row at the end. It reports a double-click on a content
// cell with the row's field values, and any column resizing or moving by the user; the user's
// layout is written back into the report's columns on request.
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class TqvReport;
class QTableView;
class TqvDisplayModel;

class TqvDisplayViewer : public QWidget {
  Q_OBJECT
public:
  explicit TqvDisplayViewer(QWidget* parent = nullptr);

  void SetReport(TqvReport* report);
  TqvReport* Report() const { return m_report; }
  void Start();
  void Stop();
  void Refresh();

  QTableView* Table() const { return m_table; }
  // The header band's texts (title, company, conditions) shown above the grid.
  QString HeaderText() const;
  // Shown columns in their on-screen order, by column name.
  QStringList VisibleColumnOrder() const;
  // Writes the on-screen widths and order into the report's columns.
  void WriteLayoutToReport();

signals:
  // A double-click on a data row (not the sum row): its index and every field of the row.
  void ContentCellDblClick(int row, const QVariantMap& values);
  // The user resized or moved a column.
  void ColumnLayoutChanged();

private:
  void applyWidths();

  QPointer<TqvReport> m_report;
  QTableView* m_table;
  class QLabel* m_header;
  TqvDisplayModel* m_model;
  bool m_running = false;
  bool m_settingUp = false;
};
