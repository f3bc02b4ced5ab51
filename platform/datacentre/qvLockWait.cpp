#include "qvLockWait.h"

#include "qvClientLibrary.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <mysql.h>
#include <poll.h>

namespace {
// A lock that is free answers within milliseconds: only a longer wait shows the window.
constexpr int kQuietMs = 250;
// The statement's own lock wait, InnoDB's largest: the user ends the wait, not a time-out.
constexpr qint64 kNoTimeLimitSeconds = 100000000;

// The client library's connection behind the driver; null when it is not the library built against.
MYSQL* clientHandle(const TqvConnection& connection) {
  if (!qvRunningBuiltClientLibrary()) return nullptr;
  const QSqlDatabase db = connection.database();
  if (!db.isOpen() || !db.driver() || db.driver()->dbmsType() != QSqlDriver::MySqlServer) return nullptr;
  const QVariant handle = db.driver()->handle();
  // The driver names the type by its structure's tag or by its typedef, depending on its headers.
  if (qstrcmp(handle.typeName(), "st_mysql*") != 0 && qstrcmp(handle.typeName(), "MYSQL*") != 0) return nullptr;
  return *static_cast<MYSQL* const*>(handle.constData());
}

// Whether the server's answer (or the connection's end) is there to read within `ms`.
bool answered(int socket, int ms) {
  pollfd fd{socket, POLLIN, 0};
  return ::poll(&fd, 1, ms) != 0;
}

TqvLockWait failed(TqvConnection& connection, MYSQL* mysql) {
  connection.NoteStatementFailure(QSqlError(QString::fromUtf8(mysql_error(mysql)), QString(), QSqlError::StatementError,
                                            QString::number(mysql_errno(mysql))));
  return TqvLockWait::Failed;
}

TqvLockWait readAnswer(TqvConnection& connection, MYSQL* mysql) {
  if (mysql_read_query_result(mysql) != 0) return failed(connection, mysql);
  MYSQL_RES* result = mysql_store_result(mysql);
  if (!result) return mysql_field_count(mysql) == 0 ? TqvLockWait::NoRow : failed(connection, mysql);
  const bool row = mysql_num_rows(result) > 0;
  mysql_free_result(result);
  return row ? TqvLockWait::Locked : TqvLockWait::NoRow;
}

// Reads whatever the cancelled statement answered (the interruption, or the lock granted just
// then) so that the connection can go on.
void dropAnswer(MYSQL* mysql) {
  if (mysql_read_query_result(mysql) != 0) return;
  if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
}

// Ends the waiting statement from the connection's second connection; the transaction stays.
bool endWaitingStatement(TqvConnection& connection, MYSQL* mysql) {
  try {
    QSqlQuery kill(connection.AutocommitConnection().database());
    return kill.exec(QStringLiteral("KILL QUERY %1").arg(mysql_thread_id(mysql)));
  } catch (const EDatabaseError&) {
    return false;
  }
}

// Without the client handle or a window system: the statement with the session's lock wait.
TqvLockWait runBlocking(TqvConnection& connection, const QString& sql) {
  QSqlQuery q(connection.database());
  if (!q.exec(sql)) {
    connection.NoteStatementFailure(q.lastError());
    return TqvLockWait::Failed;
  }
  return q.next() ? TqvLockWait::Locked : TqvLockWait::NoRow;
}
}  // namespace

TqvLockWait WaitForLock(TqvConnection& connection, const QString& sql, const QString& waiting) {
  if (connection.TransactionAborted()) return TqvLockWait::Failed;
  MYSQL* mysql = clientHandle(connection);
  if (!mysql || !qobject_cast<QApplication*>(QCoreApplication::instance())) return runBlocking(connection, sql);
  const QByteArray statement =
      QStringLiteral("SET STATEMENT innodb_lock_wait_timeout=%1 FOR %2").arg(QString::number(kNoTimeLimitSeconds), sql).toUtf8();
  if (mysql_send_query(mysql, statement.constData(), statement.size()) != 0) return failed(connection, mysql);
  const int socket = int(mysql_get_socket(mysql));
  if (answered(socket, kQuietMs)) return readAnswer(connection, mysql);

  TqvLockWaitDialog window(waiting, socket, QApplication::activeWindow());
  // A build or a posting shows the busy cursor; the window wants a pointer for 取消.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  // What the window's events run (a timer of another window) must not use the connection now.
  connection.SetAwaitingAnswer(true);
  bool cancelled = false;
  while (window.exec() != QDialog::Accepted) {
    // Granted as 取消 was pressed, or ended now: either way the user's answer stands.
    if (answered(socket, 0) || endWaitingStatement(connection, mysql)) {
      cancelled = true;
      break;
    }
  }
  connection.SetAwaitingAnswer(false);
  QApplication::restoreOverrideCursor();
  if (!cancelled) return readAnswer(connection, mysql);
  dropAnswer(mysql);
  connection.MarkFailed(QStringLiteral("等待另一工作站时已取消"));
  return TqvLockWait::Cancelled;
}

TqvLockWaitDialog::TqvLockWaitDialog(const QString& text, qintptr socket, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("请稍候"));
  setModal(true);
  m_text = new QLabel(text, this);
  m_text->setWordWrap(true);
  m_cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_answer = new QSocketNotifier(socket, QSocketNotifier::Read, this);
  connect(m_answer, &QSocketNotifier::activated, this, [this] {
    m_answer->setEnabled(false);
    accept();
  });
}

QString TqvLockWaitDialog::Text() const { return m_text->text(); }
