#pragma once
// Prepared statements a connection keeps for reuse while its transaction guard is open, by their
// text ("?" marks): a statement run again (a line of a document after another) is only executed,
// not prepared and closed each time. Inside the transaction the tables a kept statement has read
// cannot change shape under it (the server holds their metadata locks until the transaction
// ends); this connection's own schema changes (a work table dropped and made again) forget them
// all, and so does the end of the outermost guard.
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

class TqvStatementCache {
public:
  explicit TqvStatementCache(int capacity = 64) : m_capacity(capacity) {}
  TqvStatementCache(const TqvStatementCache&) = delete;
  TqvStatementCache& operator=(const TqvStatementCache&) = delete;

  // The kept statement of the text, or null.
  QSqlQuery* Find(const QString& text);
  // Keeps a statement prepared for the text and answers it; the oldest goes when the cache is full.
  QSqlQuery& Keep(const QString& text, QSqlQuery&& prepared);
  // Forgets every kept statement when the text changes a table's shape (CREATE, ALTER, DROP,
  // RENAME, TRUNCATE).
  void NoteStatement(const QString& text);
  void Clear();
  int Size() const { return int(m_statements.size()); }

  // Whether the text may change a table's shape.
  static bool ChangesSchema(const QString& text);

private:
  int m_capacity;
  std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_statements;
  QStringList m_order;  // texts by age, oldest first
};
