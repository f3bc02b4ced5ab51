/*
 * Looks prepared queries up by exact text and bounds how many are held. The map owns the queries
 * and the list holds the same texts in order of insertion, so every removal has to touch both.
 */
#include "qvStatementCache.h"

#include <QRegularExpression>

QSqlQuery* TqvStatementCache::Find(const QString& text) {
  const auto it = m_statements.find(text);
  return it == m_statements.end() ? nullptr : it->second.query.get();
}

QSqlQuery& TqvStatementCache::Keep(const QString& text, QSqlQuery&& prepared, bool lasting) {
  // A text already held keeps its query object and its place in the age order. Only the contents
  // and the flag change, so a pointer from an earlier Find stays valid.
  if (const auto it = m_statements.find(text); it != m_statements.end()) {
    *it->second.query = std::move(prepared);
    it->second.lasting = lasting;
    return *it->second.query;
  }
  while (!m_order.isEmpty() && int(m_statements.size()) >= m_capacity) m_statements.erase(m_order.takeFirst());
  // Find does not refresh age: at capacity 2 with A and B held, keeping C has just erased A,
  // however recently A was found.
  m_order << text;
  Kept& slot = m_statements[text];
  slot.query = std::make_unique<QSqlQuery>(std::move(prepared));
  slot.lasting = lasting;
  return *slot.query;
}

void TqvStatementCache::Forget(const QString& text) {
  if (m_statements.erase(text)) m_order.removeOne(text);
}

bool TqvStatementCache::ChangesSchema(const QString& text) {
  static const QRegularExpression words(QStringLiteral("\\b(create|alter|drop|rename|truncate)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  return words.match(text).hasMatch();
}

void TqvStatementCache::NoteStatement(const QString& text) {
  if (!m_statements.empty() && ChangesSchema(text)) Clear();
}

void TqvStatementCache::EndTransaction() {
  for (auto it = m_statements.begin(); it != m_statements.end();) {
    if (it->second.lasting) {
      ++it;
    } else {
      // The order list goes first, because erasing the entry destroys the key passed here.
      m_order.removeOne(it->first);
      it = m_statements.erase(it);
    }
  }
}

void TqvStatementCache::Clear() {
  m_statements.clear();
  m_order.clear();
}
