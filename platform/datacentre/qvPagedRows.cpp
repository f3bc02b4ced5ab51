#include "qvPagedRows.h"

#include "qvQuery.h"
#include "qvReadSnapshot.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QAtomicInt lastTable;

// A column name the server gave, in backquotes (a backquote in it doubled).
QString quotedColumn(QString name) { return QLatin1Char('`') + name.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

bool isNumberType(int type) {
  switch (type) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}
}  // namespace

std::shared_ptr<const TqvPagedRows> TqvPagedRows::Open(TqvConnection* connection, const QString& select, const TqvParams& binds) {
  if (!connection) throw EDatabaseError(QStringLiteral("no connection"));
  std::shared_ptr<TqvPagedRows> rows(new TqvPagedRows);
  rows->m_connection = connection;
  rows->m_table = QStringLiteral("qv_shown_rows_%1").arg(lastTable.fetchAndAddRelaxed(1) + 1);
  {
    // The copy reads its sources without locks (READ COMMITTED: under REPEATABLE READ the sources of
    // CREATE … SELECT are read locked), in the caller's read when one is open (a report build's).
    // Aria: a temporary table that the read's rollback leaves as it is; the row numbers follow the
    // select's order.
    const TqvReadSnapshot read(*connection, TqvReadKind::Unlocked);
    TqvQuery create(connection);
    create.SetSQL(QStringLiteral("CREATE TEMPORARY TABLE %1 (qv_row INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY) ENGINE=Aria ")
                      .arg(rows->m_table) +
                  select);
    for (const auto& [name, value] : binds) create.SetParam(name, value);
    create.ExecSQL();
    rows->m_rowCount = create.RowsAffected();
  }

  connection->CheckStatementAllowed();
  QSqlQuery columns(connection->database());
  if (!columns.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(rows->m_table))) {
    connection->NoteStatementFailure(columns.lastError());
    throw EDatabaseError(columns.lastError().text());
  }
  const QSqlRecord record = columns.record();
  for (int i = 1; i < record.count(); ++i) {  // the row number first
    rows->m_fields << record.fieldName(i);
    rows->m_numberField << isNumberType(record.field(i).metaType().id());
  }
  rows->m_pageSelect = QStringLiteral("SELECT * FROM %1 WHERE qv_row BETWEEN %2 AND %3 ORDER BY qv_row").arg(rows->m_table);
  return rows;
}

TqvPagedRows::~TqvPagedRows() {
  if (!m_connection || !m_connection->Connected()) return;
  try {
    m_connection->CheckStatementAllowed();
    QSqlQuery drop(m_connection->database());
    drop.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(m_table));
  } catch (...) {
    // A lock wait's statement is at the server: the table goes with the connection.
  }
}

const TqvPagedRows::Page* TqvPagedRows::page(int row) const {
  const int first = row / PageRows * PageRows;
  for (int i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i].first != first) continue;
    if (i > 0) m_pages.move(i, 0);
    return &m_pages.first();
  }
  Page read;
  read.first = first;
  read.rows.SetConnection(m_connection);
  try {
    // The row numbers written into the text: a page reads as plain text, kept as received.
    read.rows.SetSQL(m_pageSelect.arg(first + 1).arg(first + PageRows));
    read.rows.Open();
  } catch (const EDatabaseError&) {
    return nullptr;
  }
  if (m_pages.size() >= KeptPages) m_pages.removeLast();
  m_pages.prepend(std::move(read));
  return &m_pages.first();
}

QVariant TqvPagedRows::Value(int row, int field) const {
  if (row < 0 || row >= m_rowCount || field < 0 || field >= m_fields.size()) return {};
  const Page* p = page(row);
  return p ? p->rows.FieldValue(row - p->first, field + 1) : QVariant();
}

bool TqvPagedRows::scalar(const QString& sql, QVariant& value) const {
  TqvQuery q(m_connection);
  try {
    q.SetSQL(sql);
    q.Open();
  } catch (const EDatabaseError&) {
    return false;
  }
  value = q.FieldValue(0, 0);
  return true;
}

bool TqvPagedRows::HasValue(int field) const {
  if (field < 0 || field >= m_fields.size()) return false;
  const auto known = m_hasValue.constFind(field);
  if (known != m_hasValue.cend()) return *known;
  QVariant found;
  if (!scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL LIMIT 1").arg(m_table, quotedColumn(m_fields[field])), found))
    return false;  // asked again next time
  return m_hasValue[field] = found.isValid() && !found.isNull();
}

TqvDecimal TqvPagedRows::Sum(int field) const {
  if (field < 0 || field >= m_fields.size()) return TqvDecimal();
  const auto known = m_sums.constFind(field);
  if (known != m_sums.cend()) return *known;
  // A text column of numbers is summed as decimals, not through doubles.
  const QString column = quotedColumn(m_fields[field]);
  QVariant sum;
  if (!scalar(QStringLiteral("SELECT SUM(%2) FROM %1")
                  .arg(m_table, m_numberField[field] ? column : QStringLiteral("CAST(%1 AS DECIMAL(65,10))").arg(column)),
              sum))
    return TqvDecimal();  // asked again next time
  return m_sums[field] = TqvDecimal::fromVariant(sum);
}

bool TqvPagedRows::Readable() const {
  QVariant count;
  return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_table), count) && count.toLongLong() == m_rowCount;
}
