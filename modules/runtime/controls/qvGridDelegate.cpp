/*
 * Creates, fills and reads back the editors of grid cells. The column's editor kind picks the
 * widget in createEditor; from then on setEditorData and setModelData go by the widget's class, so
 * a new kind of editor needs a branch in both of them as well. A changed value goes to the model
 * through setData with the edit role. Enter inside an editor commits, closes and moves on to the
 * next cell.
 */
#include "qvGridDelegate.h"

#include "qvEditors.h"
#include "qvGridView.h"
#include "values/qvVariantHelpers.h"

#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

TqvGridDelegate::TqvGridDelegate(TqvGridView* view) : QStyledItemDelegate(view), m_view(view) {}

QWidget* TqvGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  TqvGridColumn* c = m_view->Column(index.column());
  if (!c) return nullptr;
  QWidget* editor = nullptr;
  switch (c->EditorKind()) {
    case TqvEditorKind::CheckBox:
      // No editor opens for a check box cell.
      return nullptr;
    case TqvEditorKind::Button: {
      auto* e = new TqvButtonEdit(parent);
      e->SetButtons({TqvEditButton{TqvButtonKind::Ellipsis, QString(), true}});
      // The row is captured by number when the editor opens, because the index is not kept for
      // later. With the column as context object, the connection ends when the column is
      // destroyed.
      const int row = index.row();
      connect(e, &TqvButtonEdit::ButtonClick, c, [c, row](int button) { emit c->ButtonClick(row, button); });
      editor = e;
      break;
    }
    case TqvEditorKind::Currency: {
      auto* e = new TqvCurrencyEdit(parent);
      // A whole-number column takes no fraction: one typed would not survive the cell.
      e->SetDecimalPlaces(c->ValueType() == TqvValueType::Integer ? 0 : c->DecimalPlaces());
      if (!c->DisplayFormat().isEmpty()) e->SetDisplayFormat(c->DisplayFormat());
      editor = e;
      break;
    }
    case TqvEditorKind::Date:
      editor = new TqvDateEdit(parent);
      break;
    case TqvEditorKind::Combo: {
      auto* e = new TqvComboBox(parent);
      e->setEditable(c->ComboEditable());
      e->SetItems(c->ComboItems());
      editor = e;
      break;
    }
    case TqvEditorKind::Spin:
      editor = new TqvSpinEdit(parent);
      break;
    case TqvEditorKind::Text:
      // A text column whose value type is numeric, for instance one that learned it while its rows
      // were loaded, gets the number editor.
      if (c->IsNumeric()) {
        auto* e = new TqvCurrencyEdit(parent);
        e->SetDecimalPlaces(c->ValueType() == TqvValueType::Integer ? 0 : c->DecimalPlaces());
        if (!c->DisplayFormat().isEmpty()) e->SetDisplayFormat(c->DisplayFormat());
        editor = e;
        break;
      }
      editor = new QLineEdit(parent);
      if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setFrame(false);
      break;
  }
  if (editor) {
    // The view registers the editor before InitEdit is emitted, so handlers of that signal find it
    // already known to the view and can still adjust it before it is returned.
    m_view->editorOpened(editor);
    emit m_view->InitEdit(c, editor);
  }
  return editor;
}

void TqvGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QVariant v = index.data(Qt::EditRole);
  if (auto* e = qobject_cast<TqvCurrencyEdit*>(editor)) {
    bool ok = false;
    const TqvDecimal d = TqvDecimal::fromVariant(v, &ok);
    // The value must both convert and not be blank; otherwise the editor shows no number instead
    // of 0.
    if (ok && !VarIsBlank(v)) e->SetValue(d);
    else e->SetNull();
  } else if (auto* e = qobject_cast<TqvDateEdit*>(editor)) {
    e->SetDate(VarIsBlank(v) ? QDate() : v.toDateTime().date());
    // If the variant does not convert to a date, its first ten characters are tried as an ISO
    // date: "2026-03-05 x" gives 5 March 2026.
    if (!e->Date().isValid() && !VarIsBlank(v)) e->SetDate(QDate::fromString(v.toString().left(10), Qt::ISODate));
  } else if (auto* e = qobject_cast<TqvComboBox*>(editor)) {
    e->SetText(VarToTrimStr(v));
  } else if (auto* e = qobject_cast<TqvSpinEdit*>(editor)) {
    e->SetValue(VarToFloatDef0(v));
  } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
    e->setText(VarIsBlank(v) ? QString() : v.toString());
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void TqvGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  TqvGridColumn* c = m_view->Column(index.column());
  QVariant v;
  if (auto* e = qobject_cast<TqvCurrencyEdit*>(editor)) {
    v = e->EditValue();
    // A null stays null here; toLongLong would turn an emptied cell into 0.
    if (c && c->ValueType() == TqvValueType::Integer && !v.isNull()) v = v.toLongLong();
  } else if (auto* e = qobject_cast<TqvDateEdit*>(editor)) {
    v = e->Date().isValid() ? QVariant(e->Date()) : QVariant();
  } else if (auto* e = qobject_cast<TqvComboBox*>(editor)) {
    v = e->currentText();
  } else if (auto* e = qobject_cast<TqvSpinEdit*>(editor)) {
    // An integer column gets the nearest whole number, so 2.6 is stored as 3.
    v = c && c->ValueType() == TqvValueType::Integer ? QVariant(qRound64(e->value())) : QVariant(e->value());
  } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
    v = e->text();
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  // An unchanged cell is not written again (no edit-value-changed for a mere visit).
  const QVariant old = index.data(Qt::EditRole);
  // Two blanks are settled first, so VarSameValue is asked about non-blank old values. A cell that
  // had a value and was emptied goes on to that comparison.
  if (VarIsBlank(old) && VarIsBlank(v)) return;
  if (!VarIsBlank(old) && VarSameValue(old, v)) return;
  model->setData(index, v, Qt::EditRole);
}

bool TqvGridDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      auto* editor = qobject_cast<QWidget*>(object);
      if (editor) {
        // The value is committed while the editor still exists, then the editor closes, and after
        // that the cursor moves. Returning true keeps the key from the base class, which has its
        // own handling of Enter.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_view->GoToNextCell();
        return true;
      }
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}
