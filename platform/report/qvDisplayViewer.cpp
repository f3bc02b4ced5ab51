/*
 * Shows a report's detail grid in a table view for as long as the viewer is running. The table
 * model copies the visible columns and the row count from the report, then asks the report for
 * cell texts, sums and colours as the view needs them. Start, Stop and SetReport all end in
 * Refresh, which restores the header order, resets the model and sets the widths while a flag
 * mutes the layout signal. Nothing here listens for report changes, so new data or a changed
 * template needs a Refresh. WriteLayoutToReport carries widths and order back the other way.
 */
#include "qvDisplayViewer.h"

#include "qvReport.h"
#include "qvReportFormat.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// The columns are copies, so rearranging the report's own list does not disturb the view; they and
// the row count stay fixed until the next Reset.
class TqvDisplayModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void Reset(TqvReport* report, bool running) {
    beginResetModel();
    m_report = report;
    m_columns.clear();
    if (report && running)
      for (const auto& c : report->Template().grid.columns)
        if (c.visible) m_columns.append(c);
    m_rows = (report && running) ? report->Data().RowCount() : 0;
    m_sums = report && running && report->Template().grid.showSumRow && report->Template().grid.HasSums();
    endResetModel();
  }
  const QList<TqvReportColumn>& Columns() const { return m_columns; }
  int DataRows() const { return m_rows; }

  // The sum row is one extra row after the data: 5 data rows with sums give 6, and the sum row has
  // index 5. A valid parent means a child of a cell, and a table has none.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows + (m_sums ? 1 : 0); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_columns.size()); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!m_report || !index.isValid()) return {};
    const TqvReportColumn& c = m_columns[index.column()];
    const bool sumRow = index.row() >= m_rows;
    if (role == Qt::DisplayRole) {
      if (!sumRow) return m_report->CellText(index.row(), c);
      // A column's own format is used for its total only if it is a number format; any other gives
      // way to the empty format.
      if (c.sum) return qvFormatDecimal(m_report->ColumnSum(c.name), qvIsNumberFormat(c.format) ? c.format : QString());
      return index.column() == 0 ? m_report->Template().grid.sumCaption : QString();
    }
    if (role == Qt::TextAlignmentRole) {
      switch (c.align) {
        case TqvAlign::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
        case TqvAlign::Center: return int(Qt::AlignCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
    }
    if (role == Qt::BackgroundRole && !sumRow) {
      // An invalid colour means the rule gives none, and the view then keeps its default
      // background. The sum row is left out because its index is not a row of the data.
      const QColor colour = m_report->RowColor(index.row());
      if (colour.isValid()) return colour;
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns.size()) return {};
    const TqvReportColumn& c = m_columns[section];
    if (c.group.isEmpty() || !m_report) return c.caption;
    // The group is matched by name without regard to case, and a group that is not listed shows
    // its raw name instead. The line break matters to applyWidths, which measures each line by
    // itself.
    for (const auto& g : m_report->Template().grid.groups)
      if (g.name.compare(c.group, Qt::CaseInsensitive) == 0) return g.caption + QLatin1Char('\n') + c.caption;
    return c.group + QLatin1Char('\n') + c.caption;
  }

private:
  TqvReport* m_report = nullptr;
  QList<TqvReportColumn> m_columns;
  int m_rows = 0;
  bool m_sums = false;
};

TqvDisplayViewer::TqvDisplayViewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_header = new QLabel(this);
  m_header->setObjectName(QStringLiteral("qvDisplayViewerHeader"));
  m_header->setAlignment(Qt::AlignHCenter);
  m_header->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_header);
  m_table = new QTableView(this);
  m_table->setObjectName(QStringLiteral("qvDisplayViewerTable"));
  m_model = new TqvDisplayModel(this);
  m_table->setModel(m_model);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->horizontalHeader()->setSectionsMovable(true);
  m_table->verticalHeader()->setDefaultSectionSize(22);
  m_table->setProperty("qvWantsEnter", true);
  layout->addWidget(m_table);

  connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // The sum row lies at DataRows() and has no field values behind it, so a double-click there is
    // dropped.
    if (!m_report || !index.isValid() || index.row() >= m_model->DataRows()) return;
    // The current row is set before the signal goes out, so a slot that asks the report for a
    // field value gets the clicked row.
    m_report->SetCurrentRow(index.row());
    emit ContentCellDblClick(index.row(), m_report->Data().RowValues(index.row()));
  });
  // The header sends these signals for moves and widths set by code too; the flag lets through
  // only those from outside Refresh.
  auto layoutChanged = [this] {
    if (!m_settingUp) emit ColumnLayoutChanged();
  };
  connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, layoutChanged);
  connect(m_table->horizontalHeader(), &QHeaderView::sectionMoved, this, layoutChanged);
}

void TqvDisplayViewer::SetReport(TqvReport* report) {
  m_report = report;
  Refresh();
}

// Without a report the viewer stays stopped, and a report set later needs another Start to be
// shown.
void TqvDisplayViewer::Start() {
  m_running = m_report != nullptr;
  Refresh();
}

void TqvDisplayViewer::Stop() {
  m_running = false;
  Refresh();
}

void TqvDisplayViewer::Refresh() {
  m_settingUp = true;
  QHeaderView* header = m_table->horizontalHeader();
  // Back to the logical order before the columns are replaced.
  for (int logical = 0; logical < header->count(); ++logical) {
    // Shown as C, A, B, the loop first moves A from place 1 to 0 (A, C, B), then B from 2 to 1 (A,
    // B, C). If an old move stayed in the header, a layout just written into the report would have
    // it applied twice.
    const int visual = header->visualIndex(logical);
    if (visual != logical) header->moveSection(visual, logical);
  }
  // The reset comes before the header text and the widths, since applyWidths reads the model's new
  // columns.
  m_model->Reset(m_report, m_running);
  m_header->setText(HeaderText());
  m_header->setVisible(!m_header->text().isEmpty());
  applyWidths();
  m_settingUp = false;
}

void TqvDisplayViewer::applyWidths() {
  // Template widths are in centimetres. At 96 dpi one is about 37.8 pixels, so a 2.2 cm column
  // comes to 83.
  const double pxPerCm = logicalDpiX() / 2.54;
  const auto& cols = m_model->Columns();
  const QHeaderView* header = m_table->horizontalHeader();
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
  for (int i = 0; i < cols.size(); ++i) {
    // A column is never narrower than its header: a band caption over narrow columns stays readable.
    int fits = 0;
    for (const QString& line : m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().split(QLatin1Char('\n')))
      fits = std::max(fits, header->fontMetrics().horizontalAdvance(line) + margins);
    // The widest of three wins: 8 pixels, the longest header line with its margins, and the
    // template's width rounded to whole pixels.
    m_table->setColumnWidth(i, std::max({8, fits, int(cols[i].width * pxPerCm + 0.5)}));
  }
}

QStringList TqvDisplayViewer::VisibleColumnOrder() const {
  QStringList order;
  const QHeaderView* header = m_table->horizontalHeader();
  const auto& cols = m_model->Columns();
  // Walks the places on screen from left to right and maps each back to its model column, so the
  // result follows the user's moves.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (logical >= 0 && logical < cols.size()) order.append(cols[logical].name);
  }
  return order;
}

void TqvDisplayViewer::WriteLayoutToReport() {
  if (!m_report) return;
  const double pxPerCm = logicalDpiX() / 2.54;
  const auto& cols = m_model->Columns();
  // Columns are found by name, because the model holds only the visible ones and its indexes can
  // differ from the report's. A width raised to fit its header is written back as raised. All this
  // must precede Refresh, which sets the widths anew from the report.
  for (int i = 0; i < cols.size(); ++i)
    if (TqvReportColumn* c = m_report->ColumnByName(cols[i].name)) c->width = m_table->columnWidth(i) / pxPerCm;
  m_report->Template().ArrangeColumns(VisibleColumnOrder());
  Refresh();
}

QString TqvDisplayViewer::HeaderText() const {
  // A stopped viewer has no header text, which makes Refresh hide the label along with the emptied
  // grid.
  if (!m_report || !m_running || !m_report->Template().header.present) return QString();
  QStringList lines;
  for (const auto& c : m_report->Template().header.controls) {
    const QString text = m_report->Substitute(c.text).trimmed();
    if (!text.isEmpty()) lines << text;
  }
  return lines.join(QLatin1Char('\n'));
}
