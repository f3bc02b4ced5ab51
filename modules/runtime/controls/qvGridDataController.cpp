/*
 * Passes reads and writes of cells on to the grid model, with the view translating column names to
 * item indexes. Loading a query maps each column to a dataset field, copies the rows into a local
 * table, derives value types from them and then hands the whole table to the model. Loading a
 * single record writes straight into the model and leaves the value types alone.
 */
#include "qvGridDataController.h"

#include "qvGridModel.h"
#include "qvGridView.h"
#include "qvQuery.h"

#include <QRegularExpression>
#include <QTableView>

TqvGridDataController::TqvGridDataController(TqvGridView* view, TqvGridModel* model)
    : QObject(view), m_view(view), m_model(model) {}

int TqvGridDataController::RecordCount() const { return m_model->rowCount(); }
void TqvGridDataController::SetRecordCount(int count) { m_model->setRecordCount(count); }

int TqvGridDataController::AppendRecord() {
  m_model->setRecordCount(m_model->rowCount() + 1);
  return m_model->rowCount() - 1;
}

void TqvGridDataController::InsertRecord(int index) { m_model->insertRecord(index); }
void TqvGridDataController::DeleteRecord(int index) { m_model->deleteRecord(index); }
int TqvGridDataController::ItemCount() const { return m_view->ColumnCount(); }

QVariant TqvGridDataController::Values(int record, int item) const { return m_model->value(record, item); }

void TqvGridDataController::SetValues(int record, int item, const QVariant& value) {
  m_model->setValue(record, item, value);
}

QVariant TqvGridDataController::Value(int record, const QString& columnName) const {
  return m_model->value(record, m_view->ColumnIndex(columnName));
}

void TqvGridDataController::SetValue(int record, const QString& columnName, const QVariant& value) {
  const int item = m_view->ColumnIndex(columnName);
  if (item >= 0) m_model->setValue(record, item, value);
}

void TqvGridDataController::BeginUpdate() { m_model->beginUpdate(); }
void TqvGridDataController::EndUpdate() { m_model->endUpdate(); }

void TqvGridDataController::LoadFromDataSet(const TqvQuery& dataSet) {
  const int items = m_view->ColumnCount();
  // The field of each column is looked up once, before the rows are read; -1 marks a column
  // without a field name or whose field the query lacks, and its cells stay null.
  QVector<int> fieldOf(items, -1);
  for (int i = 0; i < items; ++i) {
    const QString field = m_view->Column(i)->FieldName();
    if (!field.isEmpty()) fieldOf[i] = dataSet.FieldIndex(field);
  }
  QVector<QVector<QVariant>> records(dataSet.RecordCount());
  for (int r = 0; r < records.size(); ++r) {
    records[r].resize(items);
    for (int i = 0; i < items; ++i)
      if (fieldOf[i] >= 0) records[r][i] = dataSet.FieldValue(r, fieldOf[i]);
  }
  // Columns left as text learn their kind of value from what the query returned.
  static const QRegularExpression decimalText(QStringLiteral("^-?\\d+\\.\\d+$"));
  for (int i = 0; i < items; ++i) {
    TqvGridColumn* c = m_view->Column(i);
    if (fieldOf[i] < 0 || c->ValueType() != TqvValueType::String || c->EditorKind() != TqvEditorKind::Text ||
        c->KeepsText())
      continue;
    // Nulls have no say: 1, null, 7 makes an integer column, and a column with nothing but nulls
    // stays text. Each flag holds until a value contradicts it.
    bool any = false, allInt = true, allDecimal = true, allDate = true;
    for (const QVector<QVariant>& row : records) {
      const QVariant& v = row[i];
      if (v.isNull() || !v.isValid()) continue;
      any = true;
      const int t = v.typeId();
      allInt = allInt && (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
                          t == QMetaType::ULongLong);
      // Amounts may arrive as text: "12.50" counts as a decimal but "12" does not, so a column
      // holding both stays text.
      allDecimal = allDecimal && (t == QMetaType::Double || (t == QMetaType::QString && decimalText.match(v.toString()).hasMatch()));
      allDate = allDate && (t == QMetaType::QDate || t == QMetaType::QDateTime);
    }
    if (!any) continue;
    if (allInt) c->SetValueType(TqvValueType::Integer);
    else if (allDecimal) c->SetValueType(TqvValueType::Float);
    else if (allDate) c->SetValueType(TqvValueType::DateTime);
  }
  // The table is moved, not copied, so records must not be read after this line.
  m_model->replaceAll(std::move(records));
}

void TqvGridDataController::LoadRecordFromDataSet(int record, const TqvQuery& dataSet, int row) {
  BeginUpdate();
  for (int i = 0; i < m_view->ColumnCount(); ++i) {
    // A column without a matching field keeps the value it had in the record.
    const QString field = m_view->Column(i)->FieldName();
    const int index = field.isEmpty() ? -1 : dataSet.FieldIndex(field);
    if (index >= 0) m_model->setValue(record, i, dataSet.FieldValue(row, index));
  }
  EndUpdate();
}
