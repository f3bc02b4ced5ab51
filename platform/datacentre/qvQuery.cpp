#include "qvQuery.h"

#include <QRegularExpression>
#include <QSqlError>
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
}

namespace {
// Binds the parameters of `names` in order of appearance; the text is rewritten to "?" marks so
// that the same name may appear more than once.
bool prepareAndBind(QSqlQuery& q, const QString& sql, const QStringList& names, const QMap<QString, QVariant>& params) {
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
    if (c == QLatin1Char(':') && n < names.size() && sql.mid(i + 1, names[n].size()) == names[n] &&
        (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
      text += QLatin1Char('?');
      i += int(names[n].size());
      ++n;
      continue;
    }
    text += c;
  }
  if (!q.prepare(text)) return false;
  for (int i = 0; i < names.size(); ++i) {
    QVariant v = params.value(names[i].toLower());
    if (v.userType() == qMetaTypeId<TqvDecimal>()) v = v.value<TqvDecimal>().toString();
    q.addBindValue(v);
  }
  return true;
}
}  // namespace

void TqvQuery::fetchAll(QSqlQuery& q) {
  const QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) m_fieldNames << rec.fieldName(i);
  while (q.next()) {
    QVector<QVariant> row(rec.count());
    for (int i = 0; i < rec.count(); ++i) row[i] = q.value(i);
    m_rows.push_back(std::move(row));
  }
}

void TqvQuery::Open() {
  Close();
  requireConnection();
  QSqlQuery q(m_connection->database());
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  q.setForwardOnly(true);
  const QStringList names = ParamNames();
  bool ok = names.isEmpty() ? q.exec(m_sql) : (prepareAndBind(q, m_sql, names, m_params) && q.exec());
  if (!ok) throw EDatabaseError(q.lastError().text());
  // The first statement of a text that yields rows gives the dataset.
  while (!q.isSelect()) {
    if (!q.nextResult()) {
      if (q.lastError().isValid()) throw EDatabaseError(q.lastError().text());
      break;
    }
  }
  if (q.isSelect()) fetchAll(q);
  m_active = true;
  First();
}

void TqvQuery::ExecSQL() {
  Close();
  requireConnection();
  QSqlQuery q(m_connection->database());
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  const QStringList names = ParamNames();
  bool ok = names.isEmpty() ? q.exec(m_sql) : (prepareAndBind(q, m_sql, names, m_params) && q.exec());
  if (!ok) throw EDatabaseError(q.lastError().text());
  m_rowsAffected = q.numRowsAffected();
  m_lastInsertId = q.lastInsertId();
  // exec() reports only the first statement of a multi-statement text: walk the rest so that an
  // error in a later one is seen.
  while (q.nextResult()) {
    m_rowsAffected = q.numRowsAffected();
  }
  if (q.lastError().isValid()) throw EDatabaseError(q.lastError().text());
}

void TqvQuery::Close() {
  m_active = false;
  m_fieldNames.clear();
  m_rows.clear();
  m_current = -1;
  m_eof = m_bof = true;
}

void TqvQuery::setCurrent(int index) {
  if (m_rows.isEmpty()) {
    m_current = -1;
    m_eof = m_bof = true;
    return;
  }
  m_current = qBound(0, index, int(m_rows.size()) - 1);
  m_bof = false;
  m_eof = false;
}

void TqvQuery::First() {
  setCurrent(0);
  m_bof = true;
  m_eof = m_rows.isEmpty();
}

void TqvQuery::Next() {
  if (m_rows.isEmpty() || m_current >= int(m_rows.size()) - 1) {
    m_eof = true;
    return;
  }
  ++m_current;
  m_bof = false;
}

void TqvQuery::Prior() {
  if (m_rows.isEmpty() || m_current <= 0) {
    m_bof = true;
    return;
  }
  --m_current;
  m_eof = false;
}

void TqvQuery::Last() {
  setCurrent(int(m_rows.size()) - 1);
  m_eof = m_rows.isEmpty();
}

void TqvQuery::SetRecNo(int recNo) { setCurrent(recNo - 1); }

int TqvQuery::FieldIndex(const QString& name) const {
  for (int i = 0; i < m_fieldNames.size(); ++i)
    if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TqvField TqvQuery::FieldByName(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return TqvField(this, index);
}

QVariant TqvQuery::FieldValue(int row, int field) const {
  if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fieldNames.size()) return {};
  return m_rows[row][field];
}

QVariant TqvQuery::currentValue(int field) const {
  if (m_current < 0 || m_current >= m_rows.size()) return {};
  return m_rows[m_current].value(field);
}

bool TqvQuery::Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive) {
  QVector<int> indexes;
  for (const QString& f : fields) indexes << FieldIndex(f);
  for (int row = 0; row < m_rows.size(); ++row) {
    bool match = true;
    for (int k = 0; k < indexes.size() && match; ++k) {
      const QVariant cell = indexes[k] >= 0 ? m_rows[row][indexes[k]] : QVariant();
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
