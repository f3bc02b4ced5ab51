/*
 * Serves report rows from one of three places: the object's own row list, a copied dataset, or a
 * shared set of paged rows. Reads try the paged rows first, then the dataset, then the own list,
 * so the own list counts while neither pointer is set. The first append copies everything into the
 * own list and lets the pointer go. Sums of rows that are not paged are kept per field until then.
 */
#include "qvReportData.h"

#include "qvPagedRows.h"
#include "qvQuery.h"

#include <QDate>

TqvReportData TqvReportData::FromQuery(const TqvQuery& query) {
  TqvReportData data;
  if (!query.Active()) return data;
  data.m_fields = query.FieldNames();
  data.m_query = std::make_shared<const TqvQuery>(query);
  return data;
}

TqvReportData TqvReportData::FromPagedRows(std::shared_ptr<const TqvPagedRows> rows) {
  TqvReportData data;
  if (!rows) return data;
  data.m_fields = rows->FieldNames();
  data.m_paged = std::move(rows);
  return data;
}

int TqvReportData::FieldIndex(const QString& name) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TqvReportData::RowCount() const {
  if (m_paged) return m_paged->RowCount();
  return m_query ? m_query->RecordCount() : int(m_rows.size());
}

QVariant TqvReportData::Value(int row, int field) const {
  if (m_paged) return m_paged->Value(row, field);
  if (m_query) return m_query->FieldValue(row, field);
  if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size()) return QVariant();
  return m_rows[row][field];
}

// The pointer is released after its rows are copied, because the reads still go through it.
// Remembered sums go first, since the append that follows makes them stale. When the rows are
// already the object's own, nothing but the sums is touched.
void TqvReportData::makeOwnRows() {
  m_sums.clear();
  if (m_paged) {
    for (int r = 0; r < m_paged->RowCount(); ++r) {
      QVector<QVariant> row(m_fields.size());
      for (int f = 0; f < m_fields.size(); ++f) row[f] = m_paged->Value(r, f);
      m_rows.append(row);
    }
    m_paged.reset();
  }
  if (!m_query) return;
  m_rows = m_query->VisibleRows();
  m_query.reset();
}

QVariant TqvReportData::Value(int row, const QString& field) const { return Value(row, FieldIndex(field)); }

QVariantMap TqvReportData::RowValues(int row) const {
  QVariantMap values;
  for (int f = 0; f < m_fields.size(); ++f) values.insert(m_fields[f], Value(row, f));
  return values;
}

void TqvReportData::AppendRow(const QVector<QVariant>& row) {
  makeOwnRows();
  QVector<QVariant> r = row;
  // Fits the row to the fields: with three fields, a row of two values gets a null third one, and
  // a fourth value would be cut off.
  r.resize(m_fields.size());
  m_rows.append(r);
}

TqvDecimal TqvReportData::Sum(int field) const {
  if (field < 0 || field >= m_fields.size()) return TqvDecimal();
  if (m_paged) return m_paged->Sum(field);
  const auto known = m_sums.constFind(field);
  if (known != m_sums.cend()) return *known;
  TqvDecimal total;
  for (int r = 0; r < RowCount(); ++r) total += TqvDecimal::fromVariant(Value(r, field));
  return m_sums[field] = total;
}

// A column that is entirely null answers false, because no value ever sets the flag returned at
// the end. One date, yes/no value or unconvertible text settles the answer at once.
bool TqvReportData::IsNumberField(int field) const {
  if (field < 0 || field >= m_fields.size()) return false;
  if (m_paged) return m_paged->IsNumberField(field) && m_paged->HasValue(field);
  bool any = false;
  for (int r = 0; r < RowCount(); ++r) {
    const QVariant v = Value(r, field);
    if (!v.isValid() || v.isNull()) continue;
    const int type = v.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::Bool) return false;
    bool ok = false;
    TqvDecimal::fromVariant(v, &ok);
    if (!ok) return false;
    any = true;
  }
  return any;
}

bool TqvReportData::RowsReadable() const { return !m_paged || m_paged->Readable(); }
