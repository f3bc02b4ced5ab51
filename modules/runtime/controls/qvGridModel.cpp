/*
 * Stores a grid's cells as rows of variants and answers Qt's questions about them with the help of
 * the view's column objects, which decide kind, format, alignment and editability. User edits come
 * in through setData, which validates, stores through setValue and then lets the view announce the
 * change; code that calls setValue directly skips the validation and that announcement. The column
 * list belongs to the view, so the view changes its list first and then calls columnAdded or
 * columnRemoved. Between beginUpdate and endUpdate cell writes are silent, while row and column
 * changes are still signalled at once.
 */
#include "qvGridModel.h"

#include "values/qvDateUtils.h"
#include "values/qvDisplayFormat.h"
#include "qvGridView.h"
#include "qvMessageDlg.h"
#include "values/qvVariantHelpers.h"

#include <QBrush>
#include <QDateTime>

TqvGridModel::TqvGridModel(TqvGridView* view) : QAbstractTableModel(view), m_view(view) {}

int TqvGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TqvGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_view->ColumnCount(); }

// A row may hold fewer cells than there are columns, since new records start empty; a cell not
// stored yet reads as an invalid variant, just like one out of range.
QVariant TqvGridModel::value(int record, int item) const {
  if (record < 0 || record >= m_rows.size() || item < 0) return QVariant();
  const QVector<QVariant>& row = m_rows[record];
  return item < row.size() ? row[item] : QVariant();
}

void TqvGridModel::setValue(int record, int item, const QVariant& v) {
  if (record < 0 || record >= m_rows.size() || item < 0 || item >= m_view->ColumnCount()) return;
  QVector<QVariant>& row = m_rows[record];
  // Rows grow on their first write: with 5 columns, writing item 3 of an empty row makes 5 cells,
  // four of them invalid.
  if (row.size() <= item) row.resize(m_view->ColumnCount());
  row[item] = v;
  if (!updating()) {
    // With cell colours a value may recolour its whole row (a gift line, a return).
    const bool wholeRow = bool(m_view->m_cellColours);
    emit dataChanged(index(record, wholeRow ? 0 : item), index(record, wholeRow ? m_view->ColumnCount() - 1 : item));
    m_view->refreshDecorations();
  }
}

void TqvGridModel::setRecordCount(int count) {
  count = qMax(0, count);
  if (count == m_rows.size()) return;
  if (count > m_rows.size()) {
    beginInsertRows(QModelIndex(), int(m_rows.size()), count - 1);
    m_rows.resize(count);
    endInsertRows();
  } else {
    beginRemoveRows(QModelIndex(), count, int(m_rows.size()) - 1);
    m_rows.resize(count);
    endRemoveRows();
  }
  m_view->refreshDecorations();
}

void TqvGridModel::insertRecord(int index) {
  // The index is clamped, so inserting at 10 into 3 records appends the new one as record 3.
  index = qBound(0, index, int(m_rows.size()));
  beginInsertRows(QModelIndex(), index, index);
  m_rows.insert(index, QVector<QVariant>());
  endInsertRows();
  m_view->refreshDecorations();
}

void TqvGridModel::deleteRecord(int index) {
  if (index < 0 || index >= m_rows.size()) return;
  beginRemoveRows(QModelIndex(), index, index);
  m_rows.remove(index);
  endRemoveRows();
  m_view->refreshDecorations();
}

void TqvGridModel::replaceAll(QVector<QVector<QVariant>> records) {
  // Rows go and come without a model reset, which would also forget the columns' order.
  if (!m_rows.isEmpty()) {
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
  }
  if (!records.isEmpty()) {
    beginInsertRows(QModelIndex(), 0, int(records.size()) - 1);
    m_rows = std::move(records);
    endInsertRows();
  }
  m_view->refreshDecorations();
}

void TqvGridModel::columnAdded() {
  const int n = m_view->ColumnCount();
  // The view has already appended its column, so the new one is n - 1. Stored rows are left short
  // and grow when written.
  beginInsertColumns(QModelIndex(), n - 1, n - 1);
  endInsertColumns();
}

void TqvGridModel::columnRemoved(int item) {
  beginRemoveColumns(QModelIndex(), item, item);
  // Later cells move down one place, which keeps item i matched to column i. Rows too short to
  // have the cell need no change.
  for (QVector<QVariant>& row : m_rows)
    if (item < row.size()) row.remove(item);
  endRemoveColumns();
}

void TqvGridModel::headerChanged() {
  if (m_view->ColumnCount() > 0)
    emit headerDataChanged(Qt::Horizontal, 0, m_view->ColumnCount() - 1);
}

void TqvGridModel::coloursChanged() {
  // Naming the two colour roles tells the table that texts and values are unchanged. The check is
  // needed because index() has no valid corner cells in an empty grid.
  if (!m_rows.isEmpty() && m_view->ColumnCount() > 0)
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_view->ColumnCount() - 1),
                     {Qt::ForegroundRole, Qt::BackgroundRole});
}

void TqvGridModel::beginUpdate() { ++m_depth; }

// Cell writes inside an update are announced once at the end.
void TqvGridModel::endUpdate() {
  // A surplus call is ignored, so the depth cannot go negative and leave updating() wrong. With
  // nested updates only the outermost end sends the signal.
  if (m_depth == 0) return;
  if (--m_depth == 0) {
    if (!m_rows.isEmpty() && m_view->ColumnCount() > 0)
      emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_view->ColumnCount() - 1));
    m_view->refreshDecorations();
  }
}

bool TqvGridModel::isChecked(int record, int item) const {
  const TqvGridColumn* c = m_view->Column(item);
  const QVariant v = value(record, item);
  // A blank cell shows unchecked even if the column's unchecked value is something else. Boolean
  // columns test for truth, others compare with their own checked value, such as the text "1".
  if (!c || VarIsBlank(v)) return false;
  if (c->ValueType() == TqvValueType::Boolean) return VarIsTrue(v);
  return VarSameValue(v, c->ValueChecked());
}

QString TqvGridModel::displayText(int record, int item) const {
  const TqvGridColumn* c = m_view->Column(item);
  const QVariant v = value(record, item);
  // A check box column has no text, as its state is drawn through CheckStateRole instead.
  if (!c || VarIsBlank(v) || c->EditorKind() == TqvEditorKind::CheckBox) return QString();
  if (c->EditorKind() == TqvEditorKind::Date || c->ValueType() == TqvValueType::DateTime ||
      v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
    // Dates are tried before numbers; a value that does not convert to a valid date falls through
    // and is shown as a number or plain text.
    const QDateTime dt = v.toDateTime();
    if (dt.isValid()) return ShortDateText(dt.date());
  }
  const bool numeric = c->EditorKind() == TqvEditorKind::Currency || c->IsNumeric();
  if (numeric && !c->DisplayFormat().isEmpty()) {
    bool ok = false;
    const TqvDecimal d = TqvDecimal::fromVariant(v, &ok);
    if (ok) return FormatFloat(c->DisplayFormat(), d);
  }
  if (numeric) {
    bool ok = false;
    const TqvDecimal d = TqvDecimal::fromVariant(v, &ok);
    // Numeric columns without a display format come here; a value that is no number ends up as its
    // plain text below.
    if (ok) return d.toShortString();
  }
  return v.toString();
}

QVariant TqvGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const TqvGridColumn* c = m_view->Column(index.column());
  if (!c) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return displayText(index.row(), index.column());
    case Qt::EditRole:
      return value(index.row(), index.column());
    case Qt::CheckStateRole:
      if (c->EditorKind() == TqvEditorKind::CheckBox)
        return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
      // An invalid variant, unlike Qt::Unchecked, makes the delegate draw no box at all.
      return QVariant();
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
      const TqvCellColours colours = m_view->CellColours(index.row(), c);
      const std::optional<QColor>& colour = role == Qt::ForegroundRole ? colours.Foreground : colours.Background;
      // A colour the hook left unset gives an invalid variant, so the table falls back to its
      // palette.
      return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    case Qt::TextAlignmentRole:
      if (c->EditorKind() == TqvEditorKind::Currency || c->IsNumeric())
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return QVariant();
  }
}

bool TqvGridModel::setData(const QModelIndex& index, const QVariant& newValue, int role) {
  if (!index.isValid()) return false;
  TqvGridColumn* c = m_view->Column(index.column());
  // Writes obey the same flags as the user interface, so a read-only or non-focusable column, or a
  // view that is not in editing mode, refuses them here.
  if (!c || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
  QVariant v = newValue;
  if (role == Qt::CheckStateRole) {
    const bool on = Qt::CheckState(newValue.toInt()) == Qt::Checked;
    v = on ? c->ValueChecked() : c->ValueUnchecked();
  } else if (role != Qt::EditRole) {
    return false;
  }
  // Validation runs before anything is stored; on an error the cell keeps its old value, and the
  // message box appears only if the hook supplied a text.
  if (c->OnValidate) {
    QString errorText;
    bool error = false;
    c->OnValidate(index.row(), v, errorText, error);
    if (error) {
      if (!errorText.isEmpty()) MessageDlg(errorText, mtError, mbOK);
      return false;
    }
  }
  const QVariant old = value(index.row(), index.column());
  setValue(index.row(), index.column(), v);
  // The value is stored by now, so a handler that reads the cell sees the new one. A change of
  // type alone also counts as a change, even when VarSameValue finds both values equal.
  if (!(VarSameValue(old, v) && old.typeId() == v.typeId())) m_view->emitEditValueChanged(index.row(), c);
  return true;
}

Qt::ItemFlags TqvGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const TqvGridColumn* c = m_view->Column(index.column());
  if (!c) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  if (c->Focusable()) f |= Qt::ItemIsSelectable;
  // All three switches must be on: the view's editing mode, and the column's editable and
  // focusable settings.
  const bool editable = m_view->Editing() && c->Editable() && c->Focusable();
  if (editable) {
    // A check box is toggled in place and gets no editable flag, so no editor opens over it.
    if (c->EditorKind() == TqvEditorKind::CheckBox) f |= Qt::ItemIsUserCheckable;
    else f |= Qt::ItemIsEditable;
  }
  return f;
}

QVariant TqvGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  const TqvGridColumn* c = m_view->Column(section);
  if (!c) return QVariant();
  if (role == Qt::DisplayRole) return c->Caption();
  if (role == Qt::TextAlignmentRole) return int(c->HeaderAlignment());
  return QVariant();
}
