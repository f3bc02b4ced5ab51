#include "qvInsertBatch.h"

#include "qvQuery.h"

#include <QRegularExpression>

namespace {
void requirePlainIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!re.match(name).hasMatch()) throw EDatabaseError(QStringLiteral("Invalid name '%1'").arg(name));
}
QString quoted(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }
}  // namespace

TqvInsertBatch::TqvInsertBatch(TqvConnection* connection, const QString& table) : m_connection(connection), m_table(table) {
  requirePlainIdentifier(table);
}

TqvInsertBatch::~TqvInsertBatch() {
  if (!m_rows.isEmpty() && m_connection)
    m_connection->MarkFailed(QStringLiteral("%1 rows of %2 were never written").arg(m_rows.size()).arg(m_table));
}

void TqvInsertBatch::Add(const QStringList& columns, const QVariantList& values) {
  if (columns.isEmpty() || columns.size() != values.size())
    throw EDatabaseError(QStringLiteral("A row of %1 needs one value per column").arg(m_table));
  // A document's rows share one column list: it is checked once.
  if (m_rows.isEmpty() || columns != m_rows.constLast().columns)
    for (const QString& c : columns) requirePlainIdentifier(c);
  m_rows.append({columns, values});
}

void TqvInsertBatch::Flush() {
  if (m_rows.isEmpty()) return;
  if (!m_connection) throw EDatabaseError(QStringLiteral("the dataset has no open connection"));
  try {
    TqvTransaction guard(*m_connection);
    for (int first = 0; first < m_rows.size();) {
      int count = 1;
      while (count < RowsPerStatement && first + count < m_rows.size() && m_rows[first + count].columns == m_rows[first].columns)
        ++count;
      write(first, count);
      first += count;
    }
    guard.commit();
  } catch (...) {
    m_rows.clear();  // the guard failed already: nothing more to report when the batch goes
    throw;
  }
  m_rows.clear();
}

void TqvInsertBatch::write(int first, int count) {
  QStringList columns;
  for (const QString& c : m_rows[first].columns) columns << quoted(c);
  const QString tuple = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
  QVariantList values;
  values.reserve(count * columns.size());
  for (int r = first; r < first + count; ++r) values << m_rows[r].values;
  TqvQuery q(m_connection);
  q.ExecPositional(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(quoted(m_table), columns.join(QLatin1Char(',')), QStringList(count, tuple).join(QLatin1Char(','))),
                   values);
  if (q.RowsAffected() != count) {
    const QString reason = QStringLiteral("%1 of %2 rows of %3 written").arg(q.RowsAffected()).arg(count).arg(m_table);
    m_connection->MarkFailed(reason);
    throw EDatabaseError(reason);
  }
}
