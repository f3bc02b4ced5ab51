#pragma once
// Period closing and reopening. Closing fixes the open month's end amounts, carries every
// non-zero end into the next month as its opening, rebuilds the month's item balances from the
// vouchers, marks the vouchers closed and moves FVoucherAccDate one month on; reopening undoes the
// last closing. Each runs in one transaction under the period lock; the questions come first.
#include "qvConnection.h"

#include <QString>

// With the questions and warnings: true only when the closing (reopening) was committed.
bool CloseAccountPeriod();
bool ReopenAccountPeriod();

// The transactional parts, for the open month year-month that the questions were asked about.
// They re-check under the period lock (the month still open, no unchecked or unposted voucher to
// close; no posted voucher in the open month to reopen) and answer false, all rolled back, on any
// refusal or failure; failure then holds the reason.
bool CloseAccountPeriodData(TqvConnection& connection, int year, int month, QString* failure = nullptr);
bool ReopenAccountPeriodData(TqvConnection& connection, int year, int month, bool unpost, QString* failure = nullptr);
