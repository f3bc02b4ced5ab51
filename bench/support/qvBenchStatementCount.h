#pragma once
// How many statements one connection sent while it lived, from the server's own session counter
// ("Questions": every statement and prepared-statement run, not the prepares). Statements on other
// connections (keys drawn on the autocommit one) are not counted.
#include "qvConnection.h"

#include <QSqlQuery>
#include <QVariant>

class TqvStatementCount {
public:
  explicit TqvStatementCount(TqvConnection& connection) : m_connection(connection), m_start(read()) {}
  // Statements sent since construction, this counter's own reads left out.
  int Sent() const { return read() - m_start - 1; }

private:
  int read() const {
    QSqlQuery q(m_connection.database());
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next()) return 0;
    return q.value(1).toInt();
  }
  TqvConnection& m_connection;
  int m_start;
};
