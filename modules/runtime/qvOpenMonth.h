#pragma once
// The open accounting month (the FVoucherAccDate row of t_comParameters) read under a row lock
// inside the caller's transaction, and the posted books' lock beside it.
//
// What writes into the month takes the month's row shared (a voucher save, check or uncheck,
// voucher generation): the month cannot move until that write ends. A report build takes the
// posted books' lock (the row "books" of the lock table t_qvLock) shared for the whole build: the
// posted books stay as they are while it reads them, and it holds nothing a save waits for. What
// posts into the month or moves it takes both exclusive, the books first (posting, closing,
// reopening, the profit-and-loss transfer, the openings): it waits for the builds that hold them
// and then for the saves that hold the month, and a build started meanwhile queues behind it. It
// waits as long as the user wants, in a window that says what it waits for and offers 取消
// (qvLockWait.h); being the first statement of its transaction, it leaves nothing half done when
// the user cancels. Taken exclusive, it also puts an old set's repeated item balance rows right
// before the caller writes any balance (MergeRepeatedItemBalances: once per set, a read of one
// parameter after that).
#include "qvConnection.h"
#include "qvLockWait.h"

#include <QDate>
#include <QString>

enum class TqvMonthLock { Shared, Exclusive };

struct TqvOpenMonth {
  enum class State {
    Locked,
    Missing,    // no usable FVoucherAccDate
    Busy,       // another workstation held the row past the lock wait, or a deadlock (the transaction has ended)
    Cancelled,  // the user cancelled the wait for another workstation (the transaction is failed)
    Failed,     // the read failed otherwise, or no transaction was open
    Unmerged,   // locked, but the repeated item balance rows could not be merged (in the text log)
  };
  State state = State::Failed;
  int year = 0;
  int month = 0;
  TqvMonthLock mode = TqvMonthLock::Shared;

  bool Locked() const { return state == State::Locked; }
  // The date lies in a month before the open one.
  bool Before(const QDate& date) const { return date.year() * 100 + date.month() < year * 100 + month; }
  // The message for a month that could not be locked: another workstation at work (for an
  // exclusive request, a report build among what may hold it), the wait cancelled, or the period
  // unreadable (the repeated item rows not merged), the last two followed by what is refused
  // ("不能进行保存") when that is given.
  QString Refusal(const QString& refused = QString()) const;
};

TqvOpenMonth LockOpenMonth(TqvConnection& connection, TqvMonthLock mode);

// A report build's shared hold on the posted books, inside its read (see above). When a posting,
// closing … holds them or waits for them, the build waits in a window that says so.
TqvLockWait LockPostedBooksForRead(TqvConnection& connection);
// The statement of the posted books' lock (the row made where missing beforehand).
QString PostedBooksLockSql(TqvMonthLock mode);
