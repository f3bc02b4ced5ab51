#pragma once
// Statement helpers of the generators: a statement that must succeed, multi-row inserts and money
// written as exact decimal text from cents.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qvBench {
inline void run(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + QStringLiteral(" in ") + sql.left(300)).toStdString());
}

// Multi-row inserts of at most 1000 rows each.
class BulkInsert {
public:
  BulkInsert(QSqlDatabase& db, QString head) : m_db(db), m_head(std::move(head)) {}
  ~BulkInsert() noexcept(false) { flush(); }
  void add(const QString& row) {
    m_rows << row;
    if (m_rows.size() >= 1000) flush();
  }
  void flush() {
    if (m_rows.isEmpty()) return;
    run(m_db, m_head + m_rows.join(QLatin1Char(',')));
    m_rows.clear();
  }

private:
  QSqlDatabase& m_db;
  QString m_head;
  QStringList m_rows;
};

inline QString cents(qint64 c) {
  const bool negative = c < 0;
  const qint64 a = negative ? -c : c;
  return QStringLiteral("%1%2.%3").arg(negative ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}
}  // namespace qvBench
