#pragma once
// Voucher numbers count per year and month of the voucher date. Whoever stores a voucher (the
// entry, voucher generation) takes its number with TakeVoucherNumber inside the transaction that
// writes it, so two workstations never store one number twice in a month.
#include "qvConnection.h"

// Inside an open guard on the connection: serialises the month's numbering until the outermost
// guard ends (a named lock, so concurrent savers wait instead of deadlocking), reads the month's
// greatest FNumber FOR UPDATE and answers the number to store: `wanted` when it is above 0 and no
// other voucher of the month (FID other than voucherId) has it, else the greatest number plus 1.
// 0 when no guard is open or a statement fails; the guard is then failed.
int TakeVoucherNumber(TqvConnection& connection, int year, int month, int wanted, int voucherId);
