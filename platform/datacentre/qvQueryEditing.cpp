// The editing side of TqvQuery: rows appended or edited, posted or cancelled, deleted, and written
// through to the update table by their key with the conditions that guard against a lost update.
// Opening, reading, moving and filtering are in qvQuery.cpp.
#include "qvQuery.h"

#include "qvInsertBatch.h"
#include "qvSqlText.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// How an edit compares a column with the value read, by the server's type of the column.
enum ColumnCompare { NotCompared, Plain, Decimal };
int columnCompare(int mysqlType) {
  switch (mysqlType) {
    case 0:    // DECIMAL
    case 246:  // NEWDECIMAL: a bound text compares as a double unless cast
      return Decimal;
    case 4:    // FLOAT, DOUBLE: their text is not always the stored binary value
    case 5:
    case 6:    // NULL
    case 7:    // TIMESTAMP: the server may change it by itself
    case 17:
    case 16:   // BIT
    case 255:  // GEOMETRY
      return NotCompared;
    default:
      return Plain;
  }
}

// A value that binds back as what was read: not a zero date, which reads as an invalid one.
bool bindsAsRead(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().isValid();
    case QMetaType::QDateTime: return v.toDateTime().isValid();
    case QMetaType::QTime: return v.toTime().isValid();
    default: return true;
  }
}

// Null as a bound value: a null variant, or a null text, byte array, date or time (which the
// driver binds as NULL).
bool bindsNull(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    default: return false;
  }
}

bool sameDecimal(const QVariant& a, const QVariant& b) {
  bool aOk = false, bOk = false;
  const TqvDecimal x = TqvDecimal::fromVariant(a, &aOk), y = TqvDecimal::fromVariant(b, &bOk);
  return aOk && bOk && x == y;
}

// Whether a value set in an edit is the one read, so that the column need not be written: nulls
// as they bind (a null text is NULL, an empty one is not), a DECIMAL column by its exact value
// (it reads back as text), numbers of any type by their value, anything else only as the same
// type and equal. So a number over a text ('012' and 12) or a text over a number always counts
// as a change and is written.
bool sameValue(const QVariant& set, const QVariant& read, int compare) {
  const bool setNull = bindsNull(set), readNull = bindsNull(read);
  if (setNull || readNull) return setNull && readNull;
  if (compare == Decimal || (qvIsNumberVariant(set) && qvIsNumberVariant(read))) return sameDecimal(set, read);
  return set.userType() == read.userType() && set == read;
}
}  // namespace

// ---- TqvField ----

void TqvField::SetValue(const QVariant& value) const {
  if (!m_writable) throw EDatabaseError(QStringLiteral("Field '%1' cannot be written through a read-only dataset").arg(FieldName()));
  m_writable->setFieldValue(m_index, value);
}

// ---- TqvQuery ----

QString TqvQuery::RowChangedMessage() { return QStringLiteral("数据已被其他用户修改或删除"); }

void TqvQuery::writeOneRow(const QString& sql, const QVariantList& binds) {
  requireConnection();
  // A write that does not hit exactly its one row is undone, also outside a caller's transaction.
  TqvTransaction guard(*m_connection);
  QSqlQuery own(m_connection->database());
  QSqlQuery& q = execPrepared(own, sql, binds);
  if (q.numRowsAffected() != 1) throw EDatabaseError(RowChangedMessage());
  guard.commit();
}

void TqvQuery::SetUpdateTable(const QString& table, const QStringList& keyFields) {
  if (!qvIsPlainIdentifier(table)) throw EDatabaseError(QStringLiteral("Invalid update table name '%1'").arg(table));
  if (keyFields.isEmpty()) throw EDatabaseError(QStringLiteral("The update table '%1' needs key fields").arg(table));
  for (const QString& k : keyFields)
    if (!qvIsPlainIdentifier(k)) throw EDatabaseError(QStringLiteral("Invalid key field name '%1'").arg(k));
  // The columns read for a table stay known while the dataset writes to the same table.
  if (table.compare(m_updateTable, Qt::CaseInsensitive) != 0 || m_readsTableWhole) m_tableColumns.clear();
  m_updateTable = table;
  m_keyFields = keyFields;
  m_readsTableWhole = false;
  m_fieldInTable.clear();
}

void TqvQuery::SetUpdateTableWhole(const QString& table, const QStringList& keyFields) {
  SetUpdateTable(table, keyFields);
  m_tableColumns.clear();
  m_readsTableWhole = true;
}

TqvDataSetState TqvQuery::State() const { return m_active ? m_editState : dsInactive; }

void TqvQuery::checkBrowseMode() {
  if (m_active && m_editState != dsBrowse) Post();
}

void TqvQuery::Append() {
  if (!m_active) throw EDatabaseError(QStringLiteral("Cannot append to a closed dataset"));
  checkBrowseMode();
  m_insertReturn = m_current;
  m_rows.push_back(QVector<QVariant>(m_fieldNames.size()));
  m_unread.push_back(QBitArray(m_fieldNames.size(), true));  // what the server stores is not known
  m_view.push_back(int(m_rows.size()) - 1);
  setCurrent(int(m_view.size()) - 1);
  m_editState = dsInsert;
  m_editBackup.clear();
  m_modified = QVector<bool>(m_fieldNames.size(), false);
}

void TqvQuery::Edit() {
  if (!m_active) throw EDatabaseError(QStringLiteral("Cannot edit a closed dataset"));
  if (m_editState != dsBrowse) return;
  const int row = currentRowIndex();
  if (row < 0) throw EDatabaseError(QStringLiteral("Cannot edit: the dataset has no current record"));
  makeRow(row);
  m_editBackup = m_rows[row];
  m_modified = QVector<bool>(m_fieldNames.size(), false);
  m_editState = dsEdit;
}

void TqvQuery::setFieldValue(int field, const QVariant& value) {
  if (!m_active || m_editState == dsBrowse)
    throw EDatabaseError(QStringLiteral("Field '%1': the dataset is not in edit or insert mode").arg(m_fieldNames.value(field)));
  const int row = currentRowIndex();
  if (row < 0 || field < 0 || field >= m_fieldNames.size()) return;
  m_rows[row][field] = value;
  m_modified[field] = true;
}

void TqvQuery::SetFieldValue(const QString& name, const QVariant& value) {
  const int index = FieldIndex(name);
  if (index < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  setFieldValue(index, value);
}

bool TqvQuery::fieldInTable(int field) {
  if (m_fieldInTable.size() != m_fieldNames.size()) {
    QSet<QString> columns;
    for (const QString& c : tableColumns()) columns.insert(c.toLower());
    m_fieldInTable.resize(m_fieldNames.size());
    m_fieldCompare.resize(m_fieldNames.size());
    // Found by name once per opening, not for every field of every row posted.
    for (int f = 0; f < m_fieldNames.size(); ++f) {
      const QString column = m_fieldNames[f].toLower();
      m_fieldInTable[f] = columns.contains(column);
      m_fieldCompare[f] = m_columnCompare.value(column, Plain);
    }
  }
  return m_fieldInTable.value(field);
}

QStringList TqvQuery::tableColumns() {
  bool ownFields = m_readsTableWhole && m_active && !m_fieldNames.isEmpty();
  for (int i = 0; ownFields && i < m_fieldNames.size(); ++i)
    ownFields = m_fieldTables.value(i).compare(m_updateTable, Qt::CaseInsensitive) == 0;
  if (m_tableColumns.isEmpty() && ownFields) {
    m_columnCompare.clear();
    for (int i = 0; i < m_fieldNames.size(); ++i) {
      m_tableColumns << m_fieldNames[i];
      m_columnCompare.insert(m_fieldNames[i].toLower(), columnCompare(m_fieldTypes.value(i)));
    }
  }
  if (m_tableColumns.isEmpty()) {
    requireConnection();
    QSqlQuery q(m_connection->database());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(qvQuotedName(m_updateTable)))) fail(q.lastError());
    const QSqlRecord rec = q.record();
    m_columnCompare.clear();
    for (int i = 0; i < rec.count(); ++i) {
      m_tableColumns << rec.fieldName(i);
      m_columnCompare.insert(rec.fieldName(i).toLower(), columnCompare(rec.field(i).typeID()));
    }
  }
  return m_tableColumns;
}

QStringList TqvQuery::unchangedSince(int row, const QStringList& written, QVariantList& binds) {
  QStringList where;
  // Only fields read from the update table itself: the key's table (or alias) tells which.
  const int keyField = FieldIndex(m_keyFields.first());
  const QString table = m_fieldTables.value(keyField);
  if (table.isEmpty()) return where;
  const QBitArray& unread = m_unread[row];
  for (int f = 0; f < m_fieldNames.size(); ++f) {
    const QString& name = m_fieldNames[f];
    if (m_fieldTables.value(f) != table || (!unread.isEmpty() && unread.testBit(f))) continue;
    if (m_keyFields.contains(name, Qt::CaseInsensitive)) continue;  // compared as the key
    const int compare = m_columnCompare.value(name.toLower(), NotCompared);
    const QVariant read = bindable(m_editBackup.value(f));
    if (compare == NotCompared || !bindsAsRead(read)) continue;
    const QString column = qvQuotedName(name);
    const QString mark = compare == Decimal ? QStringLiteral("CAST(? AS DECIMAL(65,30))") : QStringLiteral("?");
    if (written.contains(name)) {
      // Another workstation that wrote the very value written here lost nothing.
      where << QStringLiteral("(%1 <=> %2 OR %1 <=> %2)").arg(column, mark);
      binds << read << bindable(m_rows[row][f]);
    } else {
      where << column + QStringLiteral(" <=> ") + mark;
      binds << read;
    }
  }
  return where;
}

void TqvQuery::Post() {
  m_postWrote = false;
  if (!m_active || m_editState == dsBrowse) return;
  const int row = currentRowIndex();
  if (!m_updateTable.isEmpty() && row >= 0) {
    QStringList names;
    QVariantList values;
    for (int f = 0; f < m_fieldNames.size(); ++f) {
      if (!m_modified.value(f) || !fieldInTable(f)) continue;
      if (m_editState == dsEdit &&
          sameValue(m_rows[row][f], m_editBackup.value(f), m_fieldCompare.value(f, Plain)))
        continue;
      names << m_fieldNames[f];
      values << bindable(m_rows[row][f]);
    }
    QString sql;
    QVariantList binds = values;
    if (m_editState == dsInsert) {
      QStringList cols, marks;
      for (const QString& n : names) {
        cols << qvQuotedName(n);
        marks << QStringLiteral("?");
      }
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qvQuotedName(m_updateTable), cols.join(QLatin1Char(',')),
                                                               marks.join(QLatin1Char(',')));
    } else if (!names.isEmpty()) {
      QStringList sets, where;
      for (const QString& n : names) sets << qvQuotedName(n) + QStringLiteral("=?");
      for (const QString& k : m_keyFields) {
        const int ki = FieldIndex(k);
        if (ki < 0) throw EDatabaseError(QStringLiteral("Key field '%1' not found").arg(k));
        const QVariant old = m_editBackup.value(ki);
        if (old.isNull()) {
          where << qvQuotedName(k) + QStringLiteral(" IS NULL");
        } else {
          where << qvQuotedName(k) + QStringLiteral("=?");
          binds << bindable(old);
        }
      }
      where << unchangedSince(row, names, binds);
      sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(qvQuotedName(m_updateTable), sets.join(QLatin1Char(',')),
                                                          where.join(QStringLiteral(" AND ")));
    }
    if (!sql.isEmpty()) {
      writeOneRow(sql, binds);
      m_postWrote = true;
      // What the server stores of what was written here is not known (it may round or fill in).
      QBitArray& unread = m_unread[row];
      if (unread.isEmpty()) unread.resize(m_fieldNames.size());
      for (const QString& n : std::as_const(names)) unread.setBit(FieldIndex(n));
    }
  }
  endPost(row);
}

void TqvQuery::PostInto(TqvInsertBatch& batch) {
  if (!m_active || m_editState != dsInsert) return Post();
  if (m_updateTable.compare(batch.Table(), Qt::CaseInsensitive) != 0)
    throw EDatabaseError(QStringLiteral("The batch writes %1, the dataset %2").arg(batch.Table(), m_updateTable));
  const int row = currentRowIndex();
  if (row >= 0) {
    QStringList names;
    QVariantList values;
    names.reserve(m_fieldNames.size());
    values.reserve(m_fieldNames.size());
    for (int f = 0; f < m_fieldNames.size(); ++f) {
      if (!m_modified.value(f) || !fieldInTable(f)) continue;
      names << m_fieldNames[f];
      values << m_rows[row][f];
    }
    batch.Add(names, values);
  }
  endPost(row);
}

void TqvQuery::endPost(int row) {
  m_editState = dsBrowse;
  m_editBackup.clear();
  m_modified.clear();
  if (row >= 0 && !rowPasses(m_rows[row])) {
    m_view.remove(m_current);
    if (m_current >= m_view.size()) {
      setCurrent(int(m_view.size()) - 1);
      m_eof = true;
    }
  }
}

void TqvQuery::Cancel() {
  if (!m_active || m_editState == dsBrowse) return;
  const int row = currentRowIndex();
  if (m_editState == dsInsert) {
    if (row >= 0) {
      m_rows.remove(row);
      m_unread.remove(row);
      rebuildView();
    }
    setCurrent(m_insertReturn);
  } else if (row >= 0) {
    m_rows[row] = m_editBackup;
  }
  m_editState = dsBrowse;
  m_editBackup.clear();
  m_modified.clear();
}

void TqvQuery::Delete() {
  if (!m_active) throw EDatabaseError(QStringLiteral("Cannot delete from a closed dataset"));
  if (m_editState == dsInsert) {
    Cancel();
    return;
  }
  if (m_editState == dsEdit) Cancel();
  makeAllRows();  // the rows after it move up
  const int row = currentRowIndex();
  if (row < 0) throw EDatabaseError(QStringLiteral("Cannot delete: the dataset has no current record"));
  if (!m_updateTable.isEmpty()) {
    QStringList where;
    QVariantList binds;
    for (const QString& k : m_keyFields) {
      const int ki = FieldIndex(k);
      if (ki < 0) throw EDatabaseError(QStringLiteral("Key field '%1' not found").arg(k));
      const QVariant v = m_rows[row][ki];
      if (v.isNull()) {
        where << qvQuotedName(k) + QStringLiteral(" IS NULL");
      } else {
        where << qvQuotedName(k) + QStringLiteral("=?");
        binds << bindable(v);
      }
    }
    writeOneRow(QStringLiteral("DELETE FROM %1 WHERE %2").arg(qvQuotedName(m_updateTable), where.join(QStringLiteral(" AND "))),
                binds);
  }
  const int position = m_current;
  m_rows.remove(row);
  m_unread.remove(row);
  rebuildView();
  setCurrent(position);
  if (position >= m_view.size()) m_eof = true;
}
