/*
 * Stores a grid column's settings and tells the view when one changes. A setter stores the new
 * value first and then notifies the view, so the view reads the new state when it is called back.
 * Index is the place in the view's column list, and Position asks the header where that index is
 * now shown. The view is held by a QPointer, and the methods test it before they use it.
 */
#include "qvGridColumn.h"

#include "qvGridView.h"

#include <QHeaderView>

TqvGridColumn::TqvGridColumn(TqvGridView* view, const QString& name) : QObject(view), m_view(view) {
  setObjectName(name);
  m_caption = name;
}

int TqvGridColumn::Index() const {
  if (!m_view) return -1;
  // A document's save asks for a score of columns' indexes on every line: the one found last
  // stands while the column is still there.
  if (m_index >= 0 && m_view->Column(m_index) == this) return m_index;
  // A column that has left the list gets -1, which also makes the next call search again.
  m_index = int(m_view->Columns().indexOf(const_cast<TqvGridColumn*>(this)));
  return m_index;
}

int TqvGridColumn::Position() const {
  if (!m_view) return -1;
  return m_view->Header()->visualIndex(Index());
}

void TqvGridColumn::SetPosition(int position) {
  if (!m_view) return;
  QHeaderView* h = m_view->Header();
  const int from = h->visualIndex(Index());
  // Places beyond the ends are pulled in: with 5 sections, 9 becomes 4 and -2 becomes 0.
  position = qBound(0, position, h->count() - 1);
  if (from >= 0 && from != position) h->moveSection(from, position);
}

void TqvGridColumn::changed() {
  if (m_view) m_view->columnChanged(this);
}

void TqvGridColumn::SetCaption(const QString& caption) {
  m_caption = caption;
  changed();
}

void TqvGridColumn::SetWidth(int width) {
  m_width = qMax(0, width);
  changed();
}

void TqvGridColumn::SetVisible(bool visible) {
  m_visible = visible;
  changed();
}

void TqvGridColumn::SetHeaderAlignment(Qt::Alignment a) {
  m_headerAlignment = a;
  changed();
}

void TqvGridColumn::SetEditable(bool on) {
  m_editable = on;
  changed();
}

void TqvGridColumn::SetFocusable(bool on) {
  m_focusable = on;
  changed();
}

void TqvGridColumn::SetValueType(TqvValueType t) {
  m_valueType = t;
  changed();
}

bool TqvGridColumn::IsNumeric() const {
  return m_valueType == TqvValueType::Currency || m_valueType == TqvValueType::Float ||
         m_valueType == TqvValueType::Integer;
}

void TqvGridColumn::SetEditorKind(TqvEditorKind kind) {
  m_editorKind = kind;
  changed();
}

void TqvGridColumn::SetDisplayFormat(const QString& format) {
  m_displayFormat = format;
  changed();
}

void TqvGridColumn::SetCheckValues(const QVariant& checked, const QVariant& unchecked) {
  m_checked = checked;
  m_unchecked = unchecked;
  changed();
}

void TqvGridColumn::SetBandIndex(int band) {
  m_band = band;
  // The band changes the grouped header rather than the column itself, so the decorations are
  // refreshed instead of calling changed().
  if (m_view) m_view->refreshDecorations();
}
