#include "qvInsertBatch.h"

#include "qvQuery.h"
#include "qvSqlText.h"

#include <optional>

namespace {
void requirePlainIdentifier(const QString& name) {
  if (!qvIsPlainIdentifier(name)) throw EDatabaseError(QStringLiteral("Invalid name '%1'").arg(name));
}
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
  // A document's rows share one column list: it is checked once, and kept once, so that Flush tells
  // a run of rows by the list they share without comparing its names again.
  if (!m_rows.isEmpty() && columns == m_rows.constLast().columns) {
    m_rows.append({m_rows.constLast().columns, values});
    return;
  }
  for (const QString& c : columns) requirePlainIdentifier(c);
  m_rows.append({columns, values});
}

void TqvInsertBatch::Flush() {
  if (m_rows.isEmpty()) return;
  if (!m_connection) throw EDatabaseError(QStringLiteral("the dataset has no open connection"));
  try {
    // A savepoint inside the caller's guard would add two statements and undo nothing the failed
    // caller's guard does not undo.
    std::optional<TqvTransaction> guard;
    if (m_connection->TransactionDepth() == 0) guard.emplace(*m_connection);
    for (int first = 0; first < m_rows.size();) {
      int count = 1;
      while (count < RowsPerStatement && first + count < m_rows.size() && m_rows[first + count].columns == m_rows[first].columns)
        ++count;
      write(first, count);
      first += count;
    }
    if (guard) guard->commit();
  } catch (...) {
    m_rows.clear();  // the guard failed already: nothing more to report when the batch goes
    throw;
  }
  m_rows.clear();
}

void TqvInsertBatch::write(int first, int count) {
  QStringList columns;
  for (const QString& c : m_rows[first].columns) columns << qvQuotedName(c);
  // A null value is written as NULL in the text, not bound: the columns a document leaves empty
  // then cost no parameter to prepare, convert and send.
  QString tuples;
  tuples.reserve(count * (2 * columns.size() + 3));
  QVariantList values;
  values.reserve(count * columns.size());
  for (int r = first; r < first + count; ++r) {
    tuples += r == first ? QStringLiteral("(") : QStringLiteral(",(");
    for (const QVariant& v : m_rows[r].values) {
      if (tuples.back() != QLatin1Char('(')) tuples += QLatin1Char(',');
      if (v.isNull()) {
        tuples += QStringLiteral("NULL");
      } else {
        tuples += QLatin1Char('?');
        values << v;
      }
    }
    tuples += QLatin1Char(')');
  }
  TqvQuery q(m_connection);
  q.ExecPositional(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(qvQuotedName(m_table), columns.join(QLatin1Char(',')), tuples),
                   values);
  if (q.RowsAffected() != count) {
    const QString reason = QStringLiteral("%1 of %2 rows of %3 written").arg(q.RowsAffected()).arg(count).arg(m_table);
    m_connection->MarkFailed(reason);
    throw EDatabaseError(reason);
  }
}
