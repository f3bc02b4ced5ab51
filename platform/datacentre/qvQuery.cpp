#include "qvQuery.h"

#include "qvInsertBatch.h"
#include "qvResultRows.h"
#include "qvSqlText.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// ---- TqvField ----

QString TqvField::FieldName() const { return m_query->FieldNames().value(m_index); }
QVariant TqvField::Value() const { return m_query->currentValue(m_index); }
bool TqvField::IsNull() const {
  const QVariant v = Value();
  return !v.isValid() || v.isNull();
}
QString TqvField::AsString() const { return IsNull() ? QString() : Value().toString(); }
int TqvField::AsInteger() const { return int(AsLargeInt()); }
qint64 TqvField::AsLargeInt() const {
  if (IsNull()) return 0;
  bool ok = false;
  const QVariant v = Value();
  qint64 n = v.toLongLong(&ok);
  if (ok) return n;
  double d = v.toString().toDouble(&ok);
  return ok ? qint64(d) : 0;
}
double TqvField::AsFloat() const {
  if (IsNull()) return 0.0;
  bool ok = false;
  double d = Value().toDouble(&ok);
  return ok ? d : 0.0;
}
TqvDecimal TqvField::AsDecimal() const { return TqvDecimal::fromVariant(Value()); }
bool TqvField::AsBoolean() const {
  if (IsNull()) return false;
  const QVariant v = Value();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok) return d != 0.0;
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  }
  if (v.typeId() == QMetaType::QByteArray) {  // BIT(1) columns
    const QByteArray b = v.toByteArray();
    return !b.isEmpty() && b.at(0) != 0 && b.at(0) != '0';
  }
  return v.toBool();
}
QDateTime TqvField::AsDateTime() const {
  if (IsNull()) return {};
  const QVariant v = Value();
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  QDateTime dt = v.toDateTime();
  if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODate);
  return dt;
}
QDate TqvField::AsDate() const { return AsDateTime().date(); }
void TqvField::SetValue(const QVariant& value) const {
  if (!m_writable) throw EDatabaseError(QStringLiteral("Field '%1' cannot be written through a read-only dataset").arg(FieldName()));
  m_writable->setFieldValue(m_index, value);
}

// ---- TqvQuery ----

void TqvQuery::SetSQL(const QString& sql) {
  Close();
  m_sql = sql;
  m_params.clear();
}

void TqvQuery::AddSQL(const QString& line) {
  Close();
  if (!m_sql.isEmpty()) m_sql += QLatin1Char('\n');
  m_sql += line;
}

void TqvQuery::SetParam(const QString& name, const QVariant& value) {
  QString key = name.toLower();
  if (key.startsWith(QLatin1Char(':'))) key.remove(0, 1);
  m_params.insert(key, value);
}

QVariant TqvQuery::Param(const QString& name) const { return m_params.value(name.toLower()); }

QStringList TqvQuery::ParamNames() const {
  // Names after ":" outside quoted literals; "::" and ":=" are not parameters.
  QStringList names;
  QChar quote;
  for (int i = 0; i < m_sql.size(); ++i) {
    const QChar c = m_sql[i];
    if (!quote.isNull()) {
      if (c == QLatin1Char('\\')) ++i;
      else if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
      continue;
    }
    if (c == QLatin1Char(':') && i + 1 < m_sql.size() &&
        (m_sql[i + 1].isLetter() || m_sql[i + 1] == QLatin1Char('_')) && (i == 0 || m_sql[i - 1] != QLatin1Char(':'))) {
      int j = i + 1;
      while (j < m_sql.size() && (m_sql[j].isLetterOrNumber() || m_sql[j] == QLatin1Char('_'))) ++j;
      names << m_sql.mid(i + 1, j - i - 1);
      i = j - 1;
    }
  }
  return names;
}

void TqvQuery::requireConnection() const {
  if (!m_connection || !m_connection->Connected())
    throw EDatabaseError(QStringLiteral("the dataset has no open connection"));
  m_connection->CheckStatementAllowed();
}

void TqvQuery::fail(const QSqlError& error) const {
  m_connection->NoteStatementFailure(error);
  throw EDatabaseError(error.text());
}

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

namespace {
// The text with the parameters of `names` (in order of appearance) written as "?" marks, so that
// the same name may appear more than once.
QString positionalText(const QString& sql, const QStringList& names) {
  QString text;
  text.reserve(sql.size());
  QChar quote;
  int n = 0;
  for (int i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!quote.isNull()) {
      text += c;
      if (c == QLatin1Char('\\') && i + 1 < sql.size()) text += sql[++i];
      else if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
      text += c;
      continue;
    }
    if (c == QLatin1Char(':') && n < names.size() && QStringView(sql).mid(i + 1, names[n].size()) == names[n] &&
        (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
      text += QLatin1Char('?');
      i += int(names[n].size());
      ++n;
      continue;
    }
    text += c;
  }
  return text;
}

QVariant bindable(const QVariant& v) {
  if (v.userType() == qMetaTypeId<TqvDecimal>()) return v.value<TqvDecimal>().toString();
  return v;
}
}  // namespace

QSqlQuery& TqvQuery::prepared(QSqlQuery& own, const QString& text) const {
  TqvStatementCache* kept = m_connection->KeptStatements();
  if (QSqlQuery* q = kept ? kept->Find(text) : nullptr) return *q;
  if (!own.prepare(text)) fail(own.lastError());
  return kept ? kept->Keep(text, std::move(own)) : own;
}

QSqlQuery& TqvQuery::execPrepared(QSqlQuery& own, const QString& text, const QVariantList& values) {
  own.setNumericalPrecisionPolicy(QSql::HighPrecision);
  own.setForwardOnly(true);
  QSqlQuery& q = prepared(own, text);
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, bindable(values[i]));
  if (!q.exec()) fail(q.lastError());
  return q;
}

QSqlQuery& TqvQuery::run(QSqlQuery& own, bool& plainText) {
  if (TqvStatementCache* kept = m_connection->KeptStatements()) kept->NoteStatement(m_sql);
  const QStringList names = ParamNames();
  plainText = names.isEmpty();
  if (!plainText) {
    QVariantList values;
    values.reserve(names.size());
    for (const QString& name : names) values << m_params.value(name.toLower());
    return execPrepared(own, positionalText(m_sql, names), values);
  }
  own.setNumericalPrecisionPolicy(QSql::HighPrecision);
  own.setForwardOnly(true);
  if (!own.exec(m_sql)) fail(own.lastError());
  return own;
}

void TqvQuery::fetchAll(QSqlQuery& q, bool plainText) {
  const QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) {
    m_fieldNames << rec.fieldName(i);
    const QString key = rec.fieldName(i).toCaseFolded();
    if (!m_fieldIndex.contains(key)) m_fieldIndex.insert(key, i);
    m_fieldTables << rec.field(i).tableName();
  }
  m_stored = qvReadResultRows(q, plainText, m_rows);
  m_unread.resize(m_rows.size());  // all read
}

void TqvQuery::Open() {
  Close();
  requireConnection();
  QSqlQuery own(m_connection->database());
  bool plainText = false;
  QSqlQuery& q = run(own, plainText);
  // The first statement of a text that yields rows gives the dataset (a prepared statement is one
  // statement: walking its results would free what it reads into).
  while (plainText && !q.isSelect()) {
    if (!q.nextResult()) {
      if (q.lastError().isValid()) fail(q.lastError());
      break;
    }
  }
  if (q.isSelect()) fetchAll(q, plainText);
  q.finish();  // a kept statement lets go of its rows until it runs again
  if (m_filtered) {
    try {
      m_filter.bind(m_fieldNames);
    } catch (...) {
      Close();
      throw;
    }
  }
  m_active = true;
  rebuildView();
  First();
}

void TqvQuery::ExecSQL() {
  Close();
  requireConnection();
  QSqlQuery own(m_connection->database());
  bool plainText = false;
  QSqlQuery& q = run(own, plainText);
  m_rowsAffected = q.numRowsAffected();
  m_lastInsertId = q.lastInsertId();
  // exec() reports only the first statement of a multi-statement text: walk the rest so that an
  // error in a later one is seen.
  if (plainText) {
    while (q.nextResult()) {
      m_rowsAffected = q.numRowsAffected();
    }
    if (q.lastError().isValid()) fail(q.lastError());
  }
  q.finish();
}

void TqvQuery::ExecPositional(const QString& text, const QVariantList& values) {
  SetSQL(text);
  requireConnection();
  QSqlQuery own(m_connection->database());
  QSqlQuery& q = execPrepared(own, text, values);
  m_rowsAffected = q.numRowsAffected();
  m_lastInsertId = q.lastInsertId();
  q.finish();
}

void TqvQuery::Refresh() {
  const int recNo = RecNo();
  Open();
  if (recNo > 1 && recNo <= RecordCount()) setCurrent(recNo - 1);
}

void TqvQuery::Close() {
  m_active = false;
  m_fieldNames.clear();
  m_fieldIndex.clear();
  m_fieldInTable.clear();
  m_fieldTables.clear();
  m_rows.clear();
  m_stored.reset();
  m_unread.clear();
  m_view.clear();
  m_current = -1;
  m_eof = m_bof = true;
  m_editState = dsBrowse;
  m_editBackup.clear();
  m_modified.clear();
}

void TqvQuery::setCurrent(int index) {
  if (m_view.isEmpty()) {
    m_current = -1;
    m_eof = m_bof = true;
    return;
  }
  m_current = qBound(0, index, int(m_view.size()) - 1);
  m_bof = false;
  m_eof = false;
}

void TqvQuery::First() {
  checkBrowseMode();
  setCurrent(0);
  m_bof = true;
  m_eof = m_view.isEmpty();
}

void TqvQuery::Next() {
  checkBrowseMode();
  if (m_view.isEmpty() || m_current >= int(m_view.size()) - 1) {
    m_eof = true;
    return;
  }
  ++m_current;
  m_bof = false;
}

void TqvQuery::Prior() {
  checkBrowseMode();
  if (m_view.isEmpty() || m_current <= 0) {
    m_bof = true;
    return;
  }
  --m_current;
  m_eof = false;
}

void TqvQuery::Last() {
  checkBrowseMode();
  setCurrent(int(m_view.size()) - 1);
  m_eof = m_view.isEmpty();
}

void TqvQuery::SetRecNo(int recNo) {
  checkBrowseMode();
  setCurrent(recNo - 1);
}

int TqvQuery::FieldIndex(const QString& name) const {
  // Every line a document saves asks for a score of fields: a plain ASCII name is folded into a
  // reused buffer instead of a new string (for ASCII, case folding is lowering A-Z).
  thread_local QString folded;
  folded.resize(name.size());
  QChar* out = folded.data();
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= 0x80) return m_fieldIndex.value(name.toCaseFolded(), -1);
    out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
  }
  return m_fieldIndex.value(folded, -1);
}

TqvField TqvQuery::FieldByName(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return TqvField(this, nullptr, index);
}

TqvField TqvQuery::FieldByName(const QString& name) {
  const int index = FieldIndex(name);
  if (index < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return TqvField(this, this, index);
}

QVariant TqvQuery::FieldValue(int row, int field) const {
  if (row < 0 || row >= m_view.size() || field < 0 || field >= m_fieldNames.size()) return {};
  return cellValue(m_view[row], field);
}

QVariant TqvQuery::cellValue(int row, int field) const {
  const QVector<QVariant>& values = m_rows[row];
  if (values.isEmpty() && m_stored && row < m_stored->RowCount()) return m_stored->Value(row, field);
  return values.value(field);
}

void TqvQuery::makeRow(int row) {
  if (m_stored && row < m_stored->RowCount() && m_rows[row].isEmpty()) m_rows[row] = m_stored->Row(row);
}

void TqvQuery::makeAllRows() {
  if (!m_stored) return;
  m_stored->FillEmptyRows(m_rows);
  m_stored.reset();
}

QVector<QVector<QVariant>> TqvQuery::VisibleRows() const {
  QVector<QVector<QVariant>> all = m_rows;
  if (m_stored) m_stored->FillEmptyRows(all);
  if (m_view.size() == all.size()) return all;  // the view lists every row in order
  QVector<QVector<QVariant>> rows;
  rows.reserve(m_view.size());
  for (int i : m_view) rows.append(all[i]);
  return rows;
}

int TqvQuery::currentRowIndex() const {
  if (m_current < 0 || m_current >= m_view.size()) return -1;
  return m_view[m_current];
}

QVariant TqvQuery::currentValue(int field) const {
  const int row = currentRowIndex();
  if (row < 0) return {};
  return cellValue(row, field);
}

bool TqvQuery::Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive) {
  checkBrowseMode();
  QVector<int> indexes;
  for (const QString& f : fields) indexes << FieldIndex(f);
  for (int row = 0; row < m_view.size(); ++row) {
    bool match = true;
    for (int k = 0; k < indexes.size() && match; ++k) {
      const QVariant cell = indexes[k] >= 0 ? cellValue(m_view[row], indexes[k]) : QVariant();
      const QVariant want = values.value(k);
      if (cell.isNull() || want.isNull()) {
        match = cell.isNull() == want.isNull();
      } else {
        bool cellNumeric = false, wantNumeric = false;
        const TqvDecimal a = TqvDecimal::fromVariant(cell, &cellNumeric);
        const TqvDecimal b = TqvDecimal::fromVariant(want, &wantNumeric);
        if (cellNumeric && wantNumeric) {
          match = a == b;
          continue;
        }
        match = cell.toString().compare(want.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
      }
    }
    if (match) {
      setCurrent(row);
      return true;
    }
  }
  return false;
}

// ---- local filter ----

bool TqvQuery::rowPasses(const QVector<QVariant>& row) const {
  return !m_filtered || m_filter.matches(row, m_filterCaseInsensitive);
}

void TqvQuery::rebuildView() {
  if (m_filtered) makeAllRows();  // the filter reads every row
  m_view.clear();
  for (int i = 0; i < m_rows.size(); ++i)
    if (rowPasses(m_rows[i])) m_view << i;
}

void TqvQuery::SetFilter(const QString& text) {
  TqvFilterExpr parsed = TqvFilterExpr::parse(text);
  if (m_active && m_filtered) {
    checkBrowseMode();
    parsed.bind(m_fieldNames);
  }
  m_filter = parsed;
  m_filterText = text;
  if (m_active && m_filtered) {
    rebuildView();
    First();
  }
}

void TqvQuery::SetFiltered(bool on) {
  if (on == m_filtered) return;
  if (m_active) {
    checkBrowseMode();
    if (on) m_filter.bind(m_fieldNames);
  }
  m_filtered = on;
  if (m_active) {
    rebuildView();
    First();
  }
}

void TqvQuery::SetFilterCaseInsensitive(bool on) {
  if (on == m_filterCaseInsensitive) return;
  m_filterCaseInsensitive = on;
  if (m_active && m_filtered) {
    checkBrowseMode();
    rebuildView();
    First();
  }
}

// ---- editing ----

namespace {
QString quoted(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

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

void TqvQuery::SetUpdateTable(const QString& table, const QStringList& keyFields) {
  if (!qvIsPlainIdentifier(table)) throw EDatabaseError(QStringLiteral("Invalid update table name '%1'").arg(table));
  if (keyFields.isEmpty()) throw EDatabaseError(QStringLiteral("The update table '%1' needs key fields").arg(table));
  for (const QString& k : keyFields)
    if (!qvIsPlainIdentifier(k)) throw EDatabaseError(QStringLiteral("Invalid key field name '%1'").arg(k));
  // The columns read for a table stay known while the dataset writes to the same table.
  if (table.compare(m_updateTable, Qt::CaseInsensitive) != 0) m_tableColumns.clear();
  m_updateTable = table;
  m_keyFields = keyFields;
  m_fieldInTable.clear();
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
    for (int f = 0; f < m_fieldNames.size(); ++f) m_fieldInTable[f] = columns.contains(m_fieldNames[f].toLower());
  }
  return m_fieldInTable.value(field);
}

QStringList TqvQuery::tableColumns() {
  if (m_tableColumns.isEmpty()) {
    requireConnection();
    QSqlQuery q(m_connection->database());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(m_updateTable)))) fail(q.lastError());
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
    const QString column = quoted(name);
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
  if (!m_active || m_editState == dsBrowse) return;
  const int row = currentRowIndex();
  if (!m_updateTable.isEmpty() && row >= 0) {
    QStringList names;
    QVariantList values;
    for (int f = 0; f < m_fieldNames.size(); ++f) {
      if (!m_modified.value(f) || !fieldInTable(f)) continue;
      if (m_editState == dsEdit &&
          sameValue(m_rows[row][f], m_editBackup.value(f), m_columnCompare.value(m_fieldNames[f].toLower(), Plain)))
        continue;
      names << m_fieldNames[f];
      values << bindable(m_rows[row][f]);
    }
    QString sql;
    QVariantList binds = values;
    if (m_editState == dsInsert) {
      QStringList cols, marks;
      for (const QString& n : names) {
        cols << quoted(n);
        marks << QStringLiteral("?");
      }
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(m_updateTable), cols.join(QLatin1Char(',')),
                                                               marks.join(QLatin1Char(',')));
    } else if (!names.isEmpty()) {
      QStringList sets, where;
      for (const QString& n : names) sets << quoted(n) + QStringLiteral("=?");
      for (const QString& k : m_keyFields) {
        const int ki = FieldIndex(k);
        if (ki < 0) throw EDatabaseError(QStringLiteral("Key field '%1' not found").arg(k));
        const QVariant old = m_editBackup.value(ki);
        if (old.isNull()) {
          where << quoted(k) + QStringLiteral(" IS NULL");
        } else {
          where << quoted(k) + QStringLiteral("=?");
          binds << bindable(old);
        }
      }
      where << unchangedSince(row, names, binds);
      sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(m_updateTable), sets.join(QLatin1Char(',')),
                                                          where.join(QStringLiteral(" AND ")));
    }
    if (!sql.isEmpty()) {
      writeOneRow(sql, binds);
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
        where << quoted(k) + QStringLiteral(" IS NULL");
      } else {
        where << quoted(k) + QStringLiteral("=?");
        binds << bindable(v);
      }
    }
    writeOneRow(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_updateTable), where.join(QStringLiteral(" AND "))),
                binds);
  }
  const int position = m_current;
  m_rows.remove(row);
  m_unread.remove(row);
  rebuildView();
  setCurrent(position);
  if (position >= m_view.size()) m_eof = true;
}
