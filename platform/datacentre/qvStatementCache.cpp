#include "qvStatementCache.h"

#include <QRegularExpression>

QSqlQuery* TqvStatementCache::Find(const QString& text) {
  const auto it = m_statements.find(text);
  return it == m_statements.end() ? nullptr : it->second.get();
}

QSqlQuery& TqvStatementCache::Keep(const QString& text, QSqlQuery&& prepared) {
  if (QSqlQuery* kept = Find(text)) {
    *kept = std::move(prepared);
    return *kept;
  }
  while (!m_order.isEmpty() && int(m_statements.size()) >= m_capacity) m_statements.erase(m_order.takeFirst());
  m_order << text;
  auto& slot = m_statements[text];
  slot = std::make_unique<QSqlQuery>(std::move(prepared));
  return *slot;
}

bool TqvStatementCache::ChangesSchema(const QString& text) {
  static const QRegularExpression words(QStringLiteral("\\b(create|alter|drop|rename|truncate)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  return words.match(text).hasMatch();
}

void TqvStatementCache::NoteStatement(const QString& text) {
  if (!m_statements.empty() && ChangesSchema(text)) Clear();
}

void TqvStatementCache::Clear() {
  m_statements.clear();
  m_order.clear();
}
