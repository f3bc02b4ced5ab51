/*
 * Implements two thin button editors and a read-only line edit whose text is picked from a
 * drop-down tree; the popup shares the editor's own model, so changes to the choices show in it
 * directly.
 */
#include "qvChoiceEditors.h"

#include <QAction>
#include <QStandardItemModel>
#include <QTreeView>

TqvRadioButton::TqvRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

TqvGroupCheckBox::TqvGroupCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

TqvLookupTreeView::TqvLookupTreeView(QWidget* parent) : QLineEdit(parent), m_choices(new QStandardItemModel(this)) {
  setReadOnly(true);
  QAction* down = addAction(QIcon(), QLineEdit::TrailingPosition);
  down->setText(QStringLiteral("▼"));
  connect(down, &QAction::triggered, this, &TqvLookupTreeView::DropDown);
}

void TqvLookupTreeView::DropDown() {
  // Built on first use and kept; as a child of the editor it is destroyed with it.
  if (!m_popup) {
    m_popup = new QTreeView(this);
    m_popup->setWindowFlags(Qt::Popup);
    m_popup->setHeaderHidden(true);
    m_popup->setModel(m_choices);
    connect(m_popup, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
      setText(index.data().toString());
      m_popup->hide();
    });
  }
  m_popup->move(mapToGlobal(QPoint(0, height())));
  // Narrow editors still get a tree 200 pixels wide.
  m_popup->resize(qMax(width(), 200), 240);
  m_popup->expandAll();
  m_popup->show();
}
