#pragma once
// Reads and writes a grid view's cells by record index and column (item) index or name, and
// keeps its records: the window-side twin of a dataset for unbound document lines, and the copy
// of a query's rows for data-bound lists.
#include <QObject>
#include <QVariant>

class TqvGridView;
class TqvGridModel;
class TqvQuery;

class TqvGridDataController : public QObject {
  Q_OBJECT
public:
  TqvGridDataController(TqvGridView* view, TqvGridModel* model);

  int RecordCount() const;
  // Grows with empty records or cuts from the end.
  void SetRecordCount(int count);
  int AppendRecord();               // index of the new record
  void InsertRecord(int index);     // an empty record before index
  void DeleteRecord(int index);
  void ClearRecords() { SetRecordCount(0); }

  int ItemCount() const;
  // Null for cells outside the records or items.
  QVariant Values(int record, int item) const;
  // Writes without running validations or edit-value-changed handlers; out of range is ignored.
  void SetValues(int record, int item, const QVariant& value);
  // By column name; an unknown name reads null and writes nothing.
  QVariant Value(int record, const QString& columnName) const;
  void SetValue(int record, const QString& columnName, const QVariant& value);

  // Batches changes: the view is redrawn once at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // Replaces the records with the dataset's rows; each column takes its field's value.
  void LoadFromDataSet(const TqvQuery& dataSet);
  // Replaces one record's values with the dataset's row `row` (each column its field's value).
  void LoadRecordFromDataSet(int record, const TqvQuery& dataSet, int row);

private:
  TqvGridView* m_view;
  TqvGridModel* m_model;
};
