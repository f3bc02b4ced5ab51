#pragma once
// Waiting for a row lock another workstation holds, for as long as the user wants: the locking
// read is sent on the connection (the one of this thread) and stays queued at the server while a
// modal window says what it waits for and offers 取消. The request keeps its place in InnoDB's
// queue the whole time, so a request of another workstation that conflicts with it queues behind
// it. The window shows only when the answer has not come within a moment; it closes itself when
// the lock is granted. 取消 ends the waiting statement (KILL QUERY from the connection's second
// connection); the caller then rolls back what it began.
//
// Without a usable client handle (another driver or client library) or without a window system
// (no QApplication) the statement runs as any other, with the session's lock wait.
#include "qvConnection.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

class QLabel;
class QSocketNotifier;

enum class TqvLockWait {
  Locked,     // the statement ran and read at least one row, now locked
  NoRow,      // the statement ran and read no row (nothing is locked)
  Cancelled,  // the user pressed 取消: the statement was ended, nothing of it is held
  Failed,     // the statement failed (a deadlock, a lost connection …), noted on the connection
};

// Runs the locking read `sql` (a SELECT … FOR UPDATE or … LOCK IN SHARE MODE without parameters)
// inside the connection's open transaction or read, waiting for its locks without a time limit.
// `waiting` is the window's text ("正在等待另一工作站生成报表(或过帐、结帐)结束……").
TqvLockWait WaitForLock(TqvConnection& connection, const QString& sql, const QString& waiting);

// The window of a wait: its text and 取消. It accepts itself when the connection's socket has the
// server's answer; 取消 (or closing it) rejects it.
class TqvLockWaitDialog : public QDialog {
  Q_OBJECT
public:
  TqvLockWaitDialog(const QString& text, qintptr socket, QWidget* parent = nullptr);
  QString Text() const;
  QPushButton* CancelButton() const { return m_cancel; }

private:
  QLabel* m_text;
  QPushButton* m_cancel;
  QSocketNotifier* m_answer;
};
