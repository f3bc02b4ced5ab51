/*
 * Builds the grid from a table, a strip of bands above it and a footer below it, and keeps them in
 * step. The view owns the column list; the model asks it for the column count and settings, and
 * the header follows through syncHeader. User moves and resizes travel the other way, from the
 * header's signals to the column's width and the view's own signals, with m_syncing marking the
 * changes made by the view itself. Updates nest: the outermost EndUpdate makes the model announce
 * its cells and then syncs the header. The bands and footer hold no data and are repainted through
 * refreshDecorations whenever cells, columns or the scroll position change.
 */
#include "qvGridView.h"

#include "values/qvDisplayFormat.h"
#include "qvGridDataController.h"
#include "qvGridDelegate.h"
#include "qvGridModel.h"
#include "qvEditors.h"
#include "values/qvVariantHelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// ---- the table: Enter moves on, double clicks are reported

namespace {
// The text line of a cell editor the user types into: the editor itself or a drop-down's.
QLineEdit* typedLine(QWidget* editor) {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->lineEdit();
  return nullptr;
}

// Lets the key that opened a cell's editor replace the value: the editor's text is selected
// whole just before that key arrives (after the editor took the value and the focus).
class TqvTypedOver : public QObject {
public:
  // Being a child of the editor, the filter goes with it if no key ever arrives.
  explicit TqvTypedOver(QWidget* editor) : QObject(editor) { editor->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      if (QLineEdit* line = typedLine(static_cast<QWidget*>(parent()))) line->selectAll();
      // One key only: without this the next key would select the text again and replace the first
      // character typed.
      watched->removeEventFilter(this);
      deleteLater();
    }
    // The key is passed on, so the editor itself puts the character in place of the selected text.
    return false;
  }
};
}  // namespace

// The table inside the view. It remembers the open editor and the trigger that is opening it,
// which the view's editorOpened reads, and turns keys, double clicks and sideways scrolling into
// calls and signals of the view.
class TqvGridTable : public QTableView {
public:
  explicit TqvGridTable(TqvGridView* view) : QTableView(view), m_view(view) {}
  bool editing() const { return state() == EditingState; }
  // The editor the delegate opened last, while it is open.
  QPointer<QWidget> currentEditor;
  // What asks for the editor being opened (NoEditTriggers when none is).
  EditTrigger openingBy = NoEditTriggers;
  using QTableView::edit;
  void postEditor() {
    // Stores the typed value but leaves the editor open, unlike hideEditor.
    if (editing() && currentEditor) commitData(currentEditor);
  }
  void hideEditor() {
    if (!editing() || !currentEditor) return;
    // The pointer is copied first because the value is committed before the editor is closed;
    // closing alone would drop what was typed.
    QWidget* editor = currentEditor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

protected:
  // A key typed over a cell replaces its value; F2, and a double click on a text cell, edit the
  // value in place, the cursor after it (a number cell's double click takes the whole value, as
  // its editor does on focus).
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    // Set only around the base call, because the editor is created inside it and editorOpened
    // needs to know whether a typed key is the cause.
    openingBy = trigger;
    const bool opened = QTableView::edit(index, trigger, event);
    openingBy = NoEditTriggers;
    const bool number = qobject_cast<TqvCurrencyEdit*>(currentEditor.data()) != nullptr;
    // A typed key is left out here, since its text must stay selected to be replaced. The cursor
    // is set after the base call, when the editor has its value and focus.
    if (opened && currentEditor && (trigger == EditKeyPressed || (trigger == DoubleClicked && !number)))
      if (QLineEdit* line = typedLine(currentEditor)) {
        line->deselect();
        line->end(false);
      }
    return opened;
  }
  void keyPressEvent(QKeyEvent* event) override {
    // While an editor is open, Enter is left to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
      m_view->GoToNextCell();
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // The base class runs first, so an editor this click opens is already there when CellDblClick
    // is emitted.
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid()) emit m_view->CellDblClick(i.row(), m_view->Column(i.column()));
  }
  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    // The strips are separate widgets that do not scroll with the table, so a sideways scroll must
    // repaint them. Vertical scrolling does not move the columns.
    if (dx) m_view->refreshDecorations();
  }

private:
  TqvGridView* m_view;
};

// ---- a strip drawn in line with the columns: the bands above the header, the footer below

namespace {
// The columns' horizontal spans in the strip's coordinates.
QRect columnSpan(TqvGridView* view, QWidget* strip, const TqvGridColumn* c) {
  QHeaderView* h = view->Header();
  const int logical = c->Index();
  // An empty rectangle stands for a hidden column; the callers skip it or merge it without effect.
  if (h->isSectionHidden(logical)) return QRect();
  // Both widgets are mapped to the view to get the offset between them: with the viewport at x 1
  // and the strip at 0, a column at 40 in the viewport is drawn at 41.
  const int x = view->Table()->viewport()->mapTo(view, QPoint(0, 0)).x() - strip->mapTo(view, QPoint(0, 0)).x();
  return QRect(x + h->sectionViewportPosition(logical), 0, h->sectionSize(logical), strip->height());
}
}  // namespace

// Draws one header-like box over the columns of each visible band. Nothing is cached: the spans
// are worked out from the header at each paint, so moves, resizes and scrolling need only an
// update().
class TqvGridBandHeader : public QWidget {
public:
  explicit TqvGridBandHeader(TqvGridView* view) : QWidget(view), m_view(view) {
    setFixedHeight(fontMetrics().height() + 8);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int b = 0; b < m_view->BandCount(); ++b) {
      if (!m_view->Band(b).Visible) continue;
      QRect span;
      // The box runs from the band's leftmost to its rightmost shown column, so a foreign column
      // moved in between is covered too.
      for (TqvGridColumn* c : m_view->Columns())
        if (c->BandIndex() == b) span = span.united(columnSpan(m_view, this, c));
      // A band whose columns are all hidden, or that has none, is not drawn.
      if (span.isEmpty()) continue;
      QStyleOptionHeader opt;
      opt.initFrom(this);
      // One pixel less on the right keeps neighbouring bands apart.
      opt.rect = span.adjusted(0, 0, -1, 0);
      opt.text = m_view->Band(b).Caption;
      opt.textAlignment = Qt::AlignCenter;
      style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
  }

private:
  TqvGridView* m_view;
};

// Paints each column's summary text right-aligned under the column. The texts are computed from
// the model during painting, so a repaint is enough to show new totals, but each one goes through
// all the records.
class TqvGridFooter : public QWidget {
public:
  explicit TqvGridFooter(TqvGridView* view) : QWidget(view), m_view(view) {
    setFixedHeight(fontMetrics().height() + 8);
    setAutoFillBackground(true);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::WindowText));
    for (TqvGridColumn* c : m_view->Columns()) {
      const QString text = m_view->FooterTextOf(c);
      if (text.isEmpty()) continue;
      const QRect span = columnSpan(m_view, this, c);
      if (span.isEmpty()) continue;
      p.drawText(span.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
  }

private:
  TqvGridView* m_view;
};

// ---- the view

TqvGridView::TqvGridView(QWidget* parent)
    : QWidget(parent),
      m_model(new TqvGridModel(this)),
      m_controller(new TqvGridDataController(this, m_model)),
      m_table(new TqvGridTable(this)),
      m_bandHeader(new TqvGridBandHeader(this)),
      m_footer(new TqvGridFooter(this)) {
  // The view needs Enter itself: the form must not turn it into a move to the next control.
  setProperty("qvWantsEnter", true);
  m_table->setProperty("qvWantsEnter", true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_bandHeader);
  layout->addWidget(m_table, 1);
  layout->addWidget(m_footer);
  // Both strips stay hidden until the first AddBand or AddFooterSummary call.
  m_bandHeader->hide();
  m_footer->hide();

  // setModel gives the table a new selection model, so it must come before the connection to
  // selectionModel() below.
  m_table->setModel(m_model);
  m_table->setItemDelegate(new TqvGridDelegate(this));
  m_table->verticalHeader()->hide();
  m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
  m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
  m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Focus given to the view goes on to the table, which handles the keys.
  setFocusProxy(m_table);

  QHeaderView* h = m_table->horizontalHeader();
  h->setSectionsMovable(true);
  h->setHighlightSections(false);
  h->setMinimumSectionSize(4);
  h->setStretchLastSection(false);
  connect(h, &QHeaderView::sectionMoved, this, [this](int logical, int, int) {
    refreshDecorations();
    // Moves made inside an update, such as those of a layout being restored, are not announced;
    // the strips are repainted either way.
    if (!m_syncing && m_updateDepth == 0) emit ColumnPosChanged(Column(logical));
  });
  connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    refreshDecorations();
    TqvGridColumn* c = Column(logical);
    // Hiding a section reports size 0. Skipping it keeps the column's width, which is needed when
    // the column is shown again.
    if (m_syncing || !c || size <= 0) return;
    // The width is taken over even inside an update; only the signal is held back.
    c->m_width = size;
    if (m_updateDepth == 0) emit ColumnSizeChanged(c);
  });
  connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) { emit FocusedRecordChanged(now.row()); });
}

TqvGridView::~TqvGridView() = default;

TqvGridColumn* TqvGridView::Column(int index) const {
  return index >= 0 && index < m_columns.size() ? m_columns[index] : nullptr;
}

TqvGridColumn* TqvGridView::ColumnByName(const QString& name) const {
  const int i = ColumnIndex(name);
  return i < 0 ? nullptr : m_columns[i];
}

// The comparison is exact, including case, and the first match wins if two columns share a name.
int TqvGridView::ColumnIndex(const QString& name) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i]->objectName() == name) return i;
  return -1;
}

TqvGridColumn* TqvGridView::CreateColumn(const QString& name) {
  auto* c = new TqvGridColumn(this, name);
  // The list must grow before the model is told, because columnAdded takes the new index from the
  // column count. Names are not checked for duplicates.
  m_columns << c;
  m_model->columnAdded();
  syncHeader();
  return c;
}

void TqvGridView::RemoveColumn(TqvGridColumn* column) {
  const int i = m_columns.indexOf(column);
  if (i < 0) return;
  // Summaries are detached, not erased, so the indexes returned by AddFooterSummary keep their
  // meaning. A detached one yields zero and no text.
  for (TqvGridSummaryItem& s : m_summaries)
    if (s.Column == column) s.Column = nullptr;
  // The model takes its column count from this list, so the column leaves it before columnRemoved
  // drops the cells.
  m_columns.removeAt(i);
  m_model->columnRemoved(i);
  // Gone at once for findChild too, freed once the events that may still name it are done.
  column->m_view = nullptr;
  column->setParent(nullptr);
  column->deleteLater();
  syncHeader();
}

void TqvGridView::ClearColumns() {
  BeginUpdate();
  while (!m_columns.isEmpty()) RemoveColumn(m_columns.last());
  EndUpdate();
}

QList<TqvGridColumn*> TqvGridView::VisibleColumns() const {
  QList<TqvGridColumn*> result;
  QHeaderView* h = m_table->horizontalHeader();
  // Walks the positions as shown and maps each to its column, so the result follows the user's
  // order and not the order of creation.
  for (int v = 0; v < h->count(); ++v) {
    TqvGridColumn* c = Column(h->logicalIndex(v));
    if (c && c->Visible()) result << c;
  }
  return result;
}

void TqvGridView::BeginUpdate() {
  // Only the outermost call reaches the model; the deeper ones just count.
  if (m_updateDepth++ == 0) m_model->beginUpdate();
}

void TqvGridView::EndUpdate() {
  // An extra EndUpdate is ignored, which keeps the depth from going below zero.
  if (m_updateDepth == 0) return;
  if (--m_updateDepth == 0) {
    m_model->endUpdate();
    // Runs after the depth is back to zero, and m_syncing keeps the resizes it makes from being
    // announced as the user's.
    syncHeader();
  }
}

void TqvGridView::SetEditing(bool on) {
  m_editing = on;
  // The item flags read the editing state when asked, so the model needs no signal here. An editor
  // already open is not closed.
  m_table->viewport()->update();
}

int TqvGridView::AddBand(const QString& caption) {
  m_bands << TqvGridBand{caption, true};
  m_bandHeader->show();
  refreshDecorations();
  // The returned index is what a column's BandIndex must equal to be drawn under this band.
  return int(m_bands.size()) - 1;
}

int TqvGridView::AddFooterSummary(TqvGridColumn* column, TqvSummaryKind kind, const QString& format) {
  m_summaries << TqvGridSummaryItem{column, kind, format};
  m_footer->show();
  refreshDecorations();
  return int(m_summaries.size()) - 1;
}

void TqvGridView::ClearFooterSummary() {
  m_summaries.clear();
  m_footer->hide();
}

TqvDecimal TqvGridView::FooterSummaryValue(int index) const {
  // value() yields an empty item for an index out of range, so a bad index gives zero instead of a
  // crash.
  const TqvGridSummaryItem item = m_summaries.value(index);
  if (!item.Column || item.Kind == TqvSummaryKind::None) return TqvDecimal();
  const int col = item.Column->Index();
  TqvDecimal total;
  for (int r = 0; r < m_model->rowCount(); ++r) {
    // With a record filter set, rows it turns down count neither in sums nor in counts.
    if (m_footerRecords && !m_footerRecords(r, item.Column)) continue;
    const QVariant v = m_model->value(r, col);
    // A count takes every cell that is not null, whether or not it is a number; a sum skips blanks
    // and values that do not convert. Cells 2, null and 3 give a count of 2 and a sum of 5.
    if (item.Kind == TqvSummaryKind::Count) {
      if (!v.isNull() && v.isValid()) total += TqvDecimal(1);
    } else if (!VarIsBlank(v)) {
      bool ok = false;
      const TqvDecimal d = TqvDecimal::fromVariant(v, &ok);
      if (ok) total += d;
    }
  }
  return total;
}

QString TqvGridView::FooterSummaryText(int index) const {
  const TqvGridSummaryItem item = m_summaries.value(index);
  if (!item.Column || item.Kind == TqvSummaryKind::None) return QString();
  return FormatFloat(item.Format, FooterSummaryValue(index));
}

QString TqvGridView::FooterTextOf(const TqvGridColumn* column) const {
  QStringList texts;
  for (int i = 0; i < m_summaries.size(); ++i)
    if (m_summaries[i].Column == column) {
      const QString t = FooterSummaryText(i);
      if (!t.isEmpty()) texts << t;
    }
  // Several summaries on one column share its footer cell, separated by a space in the order they
  // were added.
  return texts.join(QLatin1Char(' '));
}

// isHidden reflects the footer's own setting; isVisible would also be false while the window is
// not shown yet.
bool TqvGridView::FooterVisible() const { return !m_footer->isHidden(); }
void TqvGridView::SetFooterVisible(bool on) { m_footer->setVisible(on); }

int TqvGridView::FocusedRecordIndex() const {
  const QModelIndex i = m_table->currentIndex();
  return i.isValid() ? i.row() : -1;
}

TqvGridColumn* TqvGridView::FocusedColumn() const {
  const QModelIndex i = m_table->currentIndex();
  return i.isValid() ? Column(i.column()) : nullptr;
}

void TqvGridView::SetFocusedCell(int record, TqvGridColumn* column) {
  // A record out of range leaves the focus where it is, so callers cannot clear the focus with -1.
  if (record < 0 || record >= m_model->rowCount()) return;
  // The column is settled in three steps: the one given, else the current one, else the first
  // focusable column as shown. A column given by the caller is not checked for being focusable.
  int col = column ? column->Index() : -1;
  if (col < 0) {
    const QModelIndex cur = m_table->currentIndex();
    col = cur.isValid() ? cur.column() : -1;
  }
  if (col < 0) {
    const QList<TqvGridColumn*> visible = VisibleColumns();
    for (TqvGridColumn* c : visible)
      if (c->Focusable()) {
        col = c->Index();
        break;
      }
  }
  if (col < 0) return;
  const QModelIndex target = m_model->index(record, col);
  m_table->setCurrentIndex(target);
  m_table->scrollTo(target);
}

void TqvGridView::SetFocusedRecordIndex(int record) { SetFocusedCell(record, FocusedColumn()); }

void TqvGridView::ShowEditor() {
  const QModelIndex i = m_table->currentIndex();
  // The flag is checked first because the table's edit() prints a warning for a cell that cannot
  // be edited. Check box cells lack the flag and are skipped.
  if (i.isValid() && (m_model->flags(i) & Qt::ItemIsEditable)) m_table->edit(i);
}

void TqvGridView::HideEditor() { m_table->hideEditor(); }

void TqvGridView::PostEditor() { m_table->postEditor(); }

void TqvGridView::editorOpened(QWidget* editor) {
  m_table->currentEditor = editor;
  // Only a typed key gets the select-all filter; F2, a click or ShowEditor keep the text for
  // editing in place.
  if (m_table->openingBy == QAbstractItemView::AnyKeyPressed) new TqvTypedOver(editor);
  // The editor takes the mouse from the cell: its double clicks are watched here, on every part
  // of it (a combo box's text field as well).
  editor->installEventFilter(this);
  for (QWidget* part : editor->findChildren<QWidget*>()) part->installEventFilter(this);
}

bool TqvGridView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && m_table->currentEditor &&
      (watched == m_table->currentEditor || m_table->currentEditor->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
    const QModelIndex cell = m_table->currentIndex();
    if (cell.isValid()) {
      const int record = cell.row();
      QPointer<TqvGridColumn> column = Column(cell.column());
      // The signal waits until the double click has been handled, so a handler may close the
      // editor that is still receiving it. The column is held by QPointer in case it is removed
      // meanwhile, and a destroyed view cancels the timer.
      QTimer::singleShot(0, this, [this, record, column] {
        if (column) emit EditorDblClick(record, column);
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TqvGridView::IsEditing() const { return m_table->editing(); }

void TqvGridView::GoToNextCell() {
  const QModelIndex cur = m_table->currentIndex();
  QList<int> order;  // focusable visible columns in the order shown
  for (TqvGridColumn* c : VisibleColumns())
    if (c->Focusable()) order << c->Index();
  if (order.isEmpty() || m_model->rowCount() == 0) return;
  // With no current cell, the cursor starts at the first stop of record 0.
  if (!cur.isValid()) {
    SetFocusedCell(0, Column(order.first()));
    return;
  }
  // With stops 2, 0, 3 as shown, Enter goes from 2 to 0 and from 3 to column 2 of the next record.
  // On the last stop of the last record nothing moves.
  const int at = order.indexOf(cur.column());
  if (at >= 0 && at + 1 < order.size()) {
    SetFocusedCell(cur.row(), Column(order[at + 1]));
  } else if (at < 0) {
    // From a column the cursor does not stop at: the next one shown after it.
    QHeaderView* h = m_table->horizontalHeader();
    const int visual = h->visualIndex(cur.column());
    for (int c : order)
      if (h->visualIndex(c) > visual) {
        SetFocusedCell(cur.row(), Column(c));
        return;
      }
    // No stop lies further right, so the cursor wraps to the first stop of the next record, if
    // there is one.
    if (cur.row() + 1 < m_model->rowCount()) SetFocusedCell(cur.row() + 1, Column(order.first()));
  } else if (cur.row() + 1 < m_model->rowCount()) {
    SetFocusedCell(cur.row() + 1, Column(order.first()));
  }
}

QTableView* TqvGridView::Table() const { return m_table; }
QHeaderView* TqvGridView::Header() const { return m_table->horizontalHeader(); }

void TqvGridView::columnChanged(TqvGridColumn* column) {
  Q_UNUSED(column);
  // The whole header is refreshed whichever column changed, which covers caption, alignment, width
  // and visibility alike.
  m_model->headerChanged();
  syncHeader();
  m_table->viewport()->update();
}

void TqvGridView::SetCellColours(TqvCellColourHook hook) {
  m_cellColours = std::move(hook);
  // Cells already on screen must be asked for their colours again, both when a hook is set and
  // when an empty one takes it away.
  m_model->coloursChanged();
}

TqvCellColours TqvGridView::CellColours(int record, const TqvGridColumn* column) const {
  // The hook is called only for an existing record and column, so it needs no range checks of its
  // own.
  if (!m_cellColours || record < 0 || record >= m_model->rowCount() || !column) return {};
  return m_cellColours(record, column);
}

void TqvGridView::refreshDecorations() {
  // update() only schedules a paint, so many calls in a row, as when rows are filled, end in few
  // repaints.
  m_bandHeader->update();
  m_footer->update();
}

void TqvGridView::syncHeader() {
  QHeaderView* h = m_table->horizontalHeader();
  // The header learns of columns through the model's signals; until both counts agree, section i
  // might not belong to column i.
  if (h->count() != m_columns.size()) return;
  // Hiding and resizing sections fires the header's signals; the flag stops them from being stored
  // as widths or announced as user changes.
  m_syncing = true;
  for (int i = 0; i < m_columns.size(); ++i) {
    TqvGridColumn* c = m_columns[i];
    h->setSectionHidden(i, !c->Visible());
    // Hidden columns are not resized here; they keep their stored width and get it when shown
    // again.
    if (c->Visible() && h->sectionSize(i) != c->Width()) h->resizeSection(i, c->Width());
  }
  m_syncing = false;
  refreshDecorations();
}
