#pragma once
// Opens the editor of a cell by its column's kind (text, button, currency, date, combo, spin) and
// moves the cell cursor on when Enter is pressed inside it.
#include <QStyledItemDelegate>

class TqvGridView;

class TqvGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TqvGridDelegate(TqvGridView* view);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
  bool eventFilter(QObject* editor, QEvent* event) override;

private:
  TqvGridView* m_view;
};
