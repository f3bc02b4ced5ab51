#pragma once
// The open accounting month (the FVoucherAccDate row of t_comParameters) read under a row lock
// inside the caller's transaction. What writes into the month takes it shared (a voucher save,
// check or uncheck, voucher generation): the month cannot move until that write ends. A report
// build takes it shared too, for the whole build: the posted books stay as they are while it reads
// them. What posts into the month or moves it takes it exclusive (posting, closing, reopening, the
// profit-and-loss transfer, the openings): it waits for those writes and builds, and they wait for
// it. It waits a moment only (ExclusiveMonthWait): a save asking for the row behind a waiting
// exclusive request waits too, and a report build may hold it for minutes. Taking it first,
// before any voucher row, keeps every such transaction in one lock order. Taken exclusive, it
// also puts an old set's repeated item balance rows right before the caller writes any balance
// (MergeRepeatedItemBalances: once per set, a read of one parameter after that).
#include "qvConnection.h"

#include <QDate>
#include <QString>

enum class TqvMonthLock { Shared, Exclusive };

// How long an exclusive request waits for the row, in seconds, whatever the session's lock wait.
constexpr int ExclusiveMonthWait = 2;

struct TqvOpenMonth {
  enum class State {
    Locked,
    Missing,  // no usable FVoucherAccDate
    Busy,     // another workstation held the row past the lock wait (the transaction has ended)
    Failed,   // the read failed otherwise, or no transaction was open
    Unmerged, // locked, but the repeated item balance rows could not be merged (in the text log)
  };
  State state = State::Failed;
  int year = 0;
  int month = 0;
  TqvMonthLock mode = TqvMonthLock::Shared;

  bool Locked() const { return state == State::Locked; }
  // The date lies in a month before the open one.
  bool Before(const QDate& date) const { return date.year() * 100 + date.month() < year * 100 + month; }
  // The message for a month that could not be locked: another workstation at work (for an
  // exclusive request, a report build among what may hold it), or the
  // period unreadable (the repeated item rows not merged) followed by what is refused
  // ("不能进行保存") when that is given.
  QString Refusal(const QString& refused = QString()) const;
};

TqvOpenMonth LockOpenMonth(TqvConnection& connection, TqvMonthLock mode);
