#pragma once
// The grid table view of the windows: a table whose columns are found by name, with captions,
// widths, order and visibility in the header, banded (grouped) headers above it, editable cells
// with editors by column kind, a footer with sums and counts in display formats, and a data
// controller for the cells. Enter moves to the next focusable cell (the view keeps Enter for
// itself: the base form's Enter-to-next-control leaves it alone).
#include "qvDecimal.h"
#include "qvGridColumn.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QTableView;
class QHeaderView;
class TqvGridDataController;
class TqvGridModel;
class TqvGridTable;
class TqvGridBandHeader;
class TqvGridFooter;

enum class TqvSummaryKind { None, Sum, Count };

struct TqvGridSummaryItem {
  QPointer<TqvGridColumn> Column;
  TqvSummaryKind Kind = TqvSummaryKind::None;
  QString Format;
};

struct TqvGridBand {
  QString Caption;
  bool Visible = true;
};

// The colours of one cell; an empty one leaves the grid's own.
struct TqvCellColours {
  std::optional<QColor> Foreground;
  std::optional<QColor> Background;
};
// Answers the colours of a cell from its record (row) and column.
using TqvCellColourHook = std::function<TqvCellColours(int record, const TqvGridColumn* column)>;
// Answers whether a record counts in the footer sums of a column.
using TqvFooterRecordHook = std::function<bool(int record, const TqvGridColumn* column)>;

class TqvGridView : public QWidget {
  Q_OBJECT
public:
  explicit TqvGridView(QWidget* parent = nullptr);
  ~TqvGridView() override;

  // Columns, in item order.
  int ColumnCount() const { return int(m_columns.size()); }
  TqvGridColumn* Column(int index) const;
  QList<TqvGridColumn*> Columns() const { return m_columns; }
  // The first column with that name, nullptr when none.
  TqvGridColumn* ColumnByName(const QString& name) const;
  int ColumnIndex(const QString& name) const;  // -1 when none
  TqvGridColumn* CreateColumn(const QString& name = QString());
  void RemoveColumn(TqvGridColumn* column);
  void ClearColumns();
  // Visible columns in the order shown.
  QList<TqvGridColumn*> VisibleColumns() const;

  TqvGridDataController* DataController() const { return m_controller; }

  // Batches column and data changes; column moves and resizes made meanwhile are not announced.
  void BeginUpdate();
  void EndUpdate();

  // Whether cells may be edited at all (lists usually not).
  bool Editing() const { return m_editing; }
  void SetEditing(bool on);

  // Bands.
  int AddBand(const QString& caption);
  int BandCount() const { return int(m_bands.size()); }
  TqvGridBand Band(int index) const { return m_bands.value(index); }

  // Footer summaries.
  int AddFooterSummary(TqvGridColumn* column, TqvSummaryKind kind, const QString& format);
  void ClearFooterSummary();
  int FooterSummaryCount() const { return int(m_summaries.size()); }
  TqvGridSummaryItem FooterSummaryItem(int index) const { return m_summaries.value(index); }
  // Sum (exact) or count of the item's column over all records; the text in its format.
  TqvDecimal FooterSummaryValue(int index) const;
  QString FooterSummaryText(int index) const;
  // The text shown under a column ("" when it has no summary).
  QString FooterTextOf(const TqvGridColumn* column) const;
  bool FooterVisible() const;
  void SetFooterVisible(bool on);

  // The one hook for row and cell colours (coloured document lines, red return rows, shaded
  // cells). The cells ask it whenever they are drawn, so colours follow the values; an empty
  // hook leaves every cell in the grid's colours.
  void SetCellColours(TqvCellColourHook hook);
  TqvCellColours CellColours(int record, const TqvGridColumn* column) const;
  // Leaves records out of the footer sums (gift lines out of the amounts); an empty hook counts
  // every record.
  void SetFooterRecordFilter(TqvFooterRecordHook hook) { m_footerRecords = std::move(hook); }

  // The cell cursor.
  int FocusedRecordIndex() const;
  TqvGridColumn* FocusedColumn() const;
  void SetFocusedCell(int record, TqvGridColumn* column);
  void SetFocusedRecordIndex(int record);
  // Opens the editor of the focused cell.
  void ShowEditor();
  // Stores what the open editor holds and closes it.
  void HideEditor();
  // Stores what the open editor holds and leaves it open. A window calls it before it reads the
  // cells for a save started from a toolbar button, which does not take the focus from the cell.
  void PostEditor();
  bool IsEditing() const;
  // Moves to the next visible, focusable cell, on to the next record after the row's last.
  void GoToNextCell();

  QTableView* Table() const;
  QHeaderView* Header() const;

  // Called by the model and the columns.
  void columnChanged(TqvGridColumn* column);
  void emitEditValueChanged(int record, TqvGridColumn* column) { emit EditValueChanged(record, column); }
  void refreshDecorations();
  void editorOpened(QWidget* editor);

signals:
  void EditValueChanged(int record, TqvGridColumn* column);
  void CellDblClick(int record, TqvGridColumn* column);
  // A double click inside the open editor of a cell (on any part of it), announced once the event
  // has been handled: the editor is still open.
  void EditorDblClick(int record, TqvGridColumn* column);
  void FocusedRecordChanged(int record);
  void ColumnPosChanged(TqvGridColumn* column);
  void ColumnSizeChanged(TqvGridColumn* column);
  // An editor was opened for a cell (the window may adjust it).
  void InitEdit(TqvGridColumn* column, QWidget* editor);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class TqvGridColumn;
  friend class TqvGridModel;
  friend class TqvGridDelegate;
  void syncHeader();

  QList<TqvGridColumn*> m_columns;
  QList<TqvGridBand> m_bands;
  QList<TqvGridSummaryItem> m_summaries;
  TqvCellColourHook m_cellColours;
  TqvFooterRecordHook m_footerRecords;
  TqvGridModel* m_model;
  TqvGridDataController* m_controller;
  TqvGridTable* m_table;
  TqvGridBandHeader* m_bandHeader;
  TqvGridFooter* m_footer;
  bool m_editing = true;
  bool m_syncing = false;
  int m_updateDepth = 0;
};
