// Opening, reading, moving and filtering of TqvQuery; its editing side is in qvQueryEditing.cpp.
#include "qvQuery.h"

#include "qvResultRows.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

// ---- TqvField ----

QString TqvField::FieldName() const { return m_query->FieldNames().value(m_index); }
// Reads the query's current record at each call, so a field kept across Next gives the new
// record's value; without a current record it is an invalid QVariant.
QVariant TqvField::Value() const { return m_query->currentValue(m_index); }
bool TqvField::IsNull() const {
  const QVariant v = Value();
  return !v.isValid() || v.isNull();
}
QString TqvField::AsString() const { return IsNull() ? QString() : Value().toString(); }
int TqvField::AsInteger() const { return int(AsLargeInt()); }
// Null gives 0. Text that is not a whole number goes through double and is cut toward zero: "12.7"
// fails toLongLong and gives 12, while "abc" gives 0.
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
// Text counts as its number when it has one, so "0.00" is false and "2" is true; of other texts
// only "true", in any case, is true.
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

// ---- TqvQuery ----

void TqvQuery::SetSQL(const QString& sql) {
  Close();
  m_sql = sql;
  m_params.clear();
}

// Names are kept in lower case without the colon, so :Code and CODE set the same value. SetSQL
// clears the values, so the text has to be set first.
void TqvQuery::SetParam(const QString& name, const QVariant& value) {
  QString key = name.toLower();
  if (key.startsWith(QLatin1Char(':'))) key.remove(0, 1);
  m_params.insert(key, value);
}

// A name is returned once for each appearance, in order: "a = :x OR b = :x" gives x, x.
// positionalText and the values collected in run both rely on that order.
QStringList TqvQuery::ParamNames() const {
  // Names after ":" outside quoted literals; "::" and ":=" are not parameters.
  QStringList names;
  QChar quote;
  for (int i = 0; i < m_sql.size(); ++i) {
    const QChar c = m_sql[i];
    if (!quote.isNull()) {
      // The escaped character is stepped over, so an escaped quote does not end the literal; a
      // doubled quote closes it and opens it again at once.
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

namespace {
// The text with the parameters of `names` (in order of appearance) written as "?" marks, so that
// the same name may appear more than once.
QString positionalText(const QString& sql, const QStringList& names) {
  // The quotes have to be scanned just as ParamNames scans them: n moves on with each mark, and a
  // name met out of step would stay in the text unreplaced. "a = :x OR b = :x" becomes "a = ? OR b
  // = ?".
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
}  // namespace

QVariant TqvQuery::bindable(const QVariant& v) {
  if (v.userType() == qMetaTypeId<TqvDecimal>()) return v.value<TqvDecimal>().toString();
  return v;
}

// Answers either `own`, newly prepared, or a query the connection's cache holds for this text.
// Callers must go on with the returned reference, because a kept `own` has been moved from.
QSqlQuery& TqvQuery::prepared(QSqlQuery& own, const QString& text) const {
  TqvStatementCache* kept = m_connection->KeptStatements();
  if (QSqlQuery* q = kept ? kept->Find(text) : nullptr) return *q;
  if (!own.prepare(text)) fail(own.lastError());
  if (!kept) return own;
  // One that reads rows is kept only inside a transaction; one without rows also past it.
  const bool lasting = !own.isSelect();
  if (!lasting && !m_connection->InTransaction()) return own;
  return kept->Keep(text, std::move(own), lasting);
}

namespace {
// The values a prepared statement runs with, by position: the list a driver's exec reads
// (QSqlResult::boundValues, there for drivers). QSqlQuery::bindValue names and hashes a
// placeholder for every value it binds, which a multi-row INSERT of thousands of values pays in
// full on every run.
struct TqvBoundValues : QSqlResult {
  using QSqlResult::boundValues;
};
QVariantList& boundValues(const QSqlQuery& q) {
  // The using-declaration opens the protected member while the pointer keeps QSqlResult's type, so
  // it applies to the driver's own result object without a cast to TqvBoundValues.
  QVariantList& (QSqlResult::*list)() const = &TqvBoundValues::boundValues;
  return (q.result()->*list)();
}
}  // namespace

QSqlQuery& TqvQuery::execPrepared(QSqlQuery& own, const QString& text, const QVariantList& values) {
  // Both settings come before preparing, and a query that is then kept takes them along into the
  // cache.
  own.setNumericalPrecisionPolicy(QSql::HighPrecision);
  own.setForwardOnly(true);
  QSqlQuery& q = prepared(own, text);
  QVariantList& bound = boundValues(q);
  // A kept query may still hold the values of its last run, so the list is emptied before the new
  // ones go in, in the order of the marks.
  bound.clear();
  bound.reserve(values.size());
  for (const QVariant& v : values) bound.append(bindable(v));
  if (!q.exec()) {
    // The error is copied before Forget, after which q must not be used.
    const QSqlError error = q.lastError();
    if (&q != &own) m_connection->KeptStatements()->Forget(text);  // never run again as it was
    fail(error);
  }
  return q;
}

// Without parameters the text runs unprepared, and `plainText` tells the caller that more results
// may follow; with parameters it is one prepared statement.
QSqlQuery& TqvQuery::run(QSqlQuery& own, bool& plainText) {
  if (TqvStatementCache* kept = m_connection->KeptStatements()) kept->NoteStatement(m_sql);
  const QStringList names = ParamNames();
  plainText = names.isEmpty();
  if (!plainText) {
    QVariantList values;
    values.reserve(names.size());
    // A name that was never set gives an invalid QVariant, which is bound as null.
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
    // Of two columns with the same name the first wins the lookup; both stay readable by index.
    if (!m_fieldIndex.contains(key)) m_fieldIndex.insert(key, i);
    m_fieldTables << rec.field(i).tableName();
    m_fieldTypes << rec.field(i).typeID();
  }
  // While m_stored is set, an empty row in m_rows means that its values are still there;
  // cellValue, makeRow and makeAllRows rely on this.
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
      // Bound at each open, as the columns may differ from the last ones; when it throws, the
      // fetched rows are dropped too, so no half-open dataset remains.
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
  m_lastInsertId = 0;
  requireConnection();
  QSqlQuery own(m_connection->database());
  bool plainText = false;
  QSqlQuery& q = run(own, plainText);
  // A plain text of several statements ends with the count of its last one but keeps the insert id
  // of the first.
  m_rowsAffected = q.numRowsAffected();
  m_lastInsertId = q.lastInsertId().toLongLong();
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

// Takes a text already written with "?" marks and one value for each, in order. SetSQL also closes
// the dataset and drops the named values.
void TqvQuery::ExecPositional(const QString& text, const QVariantList& values) {
  SetSQL(text);
  requireConnection();
  QSqlQuery own(m_connection->database());
  QSqlQuery& q = execPrepared(own, text, values);
  m_rowsAffected = q.numRowsAffected();
  q.finish();
}

void TqvQuery::Refresh() {
  // Read before Open, which goes to the first record. The position is kept by number, not by key:
  // record 5 of 10 stays 5, but when only 3 rows come back the first is current.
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
  m_fieldTypes.clear();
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

// Takes a 0-based position in m_view, not in m_rows, and clamps it: index 9 with 3 visible rows
// gives 2.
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
    // The last row stays current when m_eof is set, so its values can still be read after a loop
    // to the end.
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
    // The first character outside ASCII leaves the short way for the full folding that fetchAll
    // used for the keys; -1 means no such field.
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

// `row` counts visible rows: when only rows 0 and 2 pass the filter, row 1 reads stored row 2.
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
  // A row already filled is left alone, so values changed in it are not overwritten by the stored
  // ones.
  if (m_stored && row < m_stored->RowCount() && m_rows[row].isEmpty()) m_rows[row] = m_stored->Row(row);
}

void TqvQuery::makeAllRows() {
  if (!m_stored) return;
  // Every empty row must be filled before m_stored is let go, or its values would be lost.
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

// Goes to the first visible row that matches in every field; without a match the position stays. A
// field the dataset lacks reads as null and so matches only a null value.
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
        // Numbers are compared by value, so "1.50" finds 1.5; the text comparison applies when
        // either side is not a number.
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

// Lists the m_rows index of each passing row. m_current is not adjusted here, so callers go to
// First afterwards.
void TqvQuery::rebuildView() {
  if (m_filtered) makeAllRows();  // the filter reads every row
  m_view.clear();
  for (int i = 0; i < m_rows.size(); ++i)
    if (rowPasses(m_rows[i])) m_view << i;
}

void TqvQuery::SetFilter(const QString& text) {
  // Parsed and, when in use, bound before it is stored, so an exception leaves the old filter in
  // place. Otherwise binding waits for Open or SetFiltered.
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
    // Bound before the flag changes: if this throws, the dataset stays unfiltered.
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
