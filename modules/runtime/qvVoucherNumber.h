#pragma once
// Voucher numbers count per year and month of the voucher date. Whoever stores a voucher (the
// entry, voucher generation) takes its number with TakeVoucherNumber inside the transaction that
// writes it, so two workstations never store one number twice in a month.
#include "qvConnection.h"

// Takes the named lock every voucher writer holds while it numbers (until its outermost guard
// ends), so that concurrent savers wait for each other instead of deadlocking on the month's rows.
// The lock is a row of the set's own database, so no other company's account can hold it. False
// when no guard is open or the wait timed out.
bool HoldVoucherNumberLock(TqvConnection& connection);

// Inside an open guard on the connection: takes the numbering lock, reads the month's
// greatest FNumber FOR UPDATE and answers the number to store: `wanted` when it is above 0 and no
// other voucher of the month (FID other than voucherId) has it, else the greatest number plus 1.
// 0 when no guard is open or a statement fails; the guard is then failed.
int TakeVoucherNumber(TqvConnection& connection, int year, int month, int wanted, int voucherId);
