#pragma once
// The cells of a grid view: records of variants, one per column (item). Shows them by the
// column's kind and format, and stores what the user edits after the column's validation.
#include <QAbstractTableModel>
#include <QVector>

class TqvGridView;
class TqvGridColumn;

class TqvGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TqvGridModel(TqvGridView* view);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Storage, used by the data controller and the view.
  QVariant value(int record, int item) const;
  void setValue(int record, int item, const QVariant& value);
  void setRecordCount(int count);
  void insertRecord(int index);
  void deleteRecord(int index);
  void replaceAll(QVector<QVector<QVariant>> records);
  void columnAdded();
  void columnRemoved(int item);
  void headerChanged();
  // Every cell is drawn again with the view's cell colours.
  void coloursChanged();

  void beginUpdate();
  void endUpdate();
  bool updating() const { return m_depth > 0; }

  // The display text of a cell (formats applied).
  QString displayText(int record, int item) const;
  bool isChecked(int record, int item) const;

private:
  TqvGridView* m_view;
  QVector<QVector<QVariant>> m_rows;
  int m_depth = 0;
};
