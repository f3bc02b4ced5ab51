#pragma once
// Prepared statements a connection keeps for reuse, by their text ("?" marks): a statement run
// again (a line of a document after another, the next document's lines) is only executed, not
// prepared and closed each time.
//
// A statement that reads rows is kept only while the transaction lasts: inside it the tables it
// read cannot change shape under it (the server holds their metadata locks until the transaction
// ends), and the shape of its rows was read when it was prepared. A statement without rows (an
// INSERT, UPDATE or DELETE) is kept past the transaction: when a table it names changes shape the
// server prepares it again by itself, and it hands nothing back whose shape could be stale. This
// connection's own schema changes (a work table dropped and made again) forget them all; a kept
// statement that fails is forgotten.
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
  // Keeps a statement prepared for the text and answers it; the oldest goes when the cache is
  // full. A lasting one stays when the transaction ends.
  QSqlQuery& Keep(const QString& text, QSqlQuery&& prepared, bool lasting);
  void Forget(const QString& text);
  // Forgets every kept statement when the text changes a table's shape (CREATE, ALTER, DROP,
  // RENAME, TRUNCATE).
  void NoteStatement(const QString& text);
  // The transaction ended: only the lasting statements stay.
  void EndTransaction();
  void Clear();
  int Size() const { return int(m_statements.size()); }

  // Whether the text may change a table's shape.
  static bool ChangesSchema(const QString& text);

private:
  struct Kept {
    std::unique_ptr<QSqlQuery> query;
    bool lasting = false;
  };
  int m_capacity;
  std::unordered_map<QString, Kept> m_statements;
  QStringList m_order;  // texts by age, oldest first
};
