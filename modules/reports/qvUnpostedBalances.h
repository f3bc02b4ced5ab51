#pragma once
// Balances of the months that are not posted yet: from the open accounting period up to the
// report's end month (or the month of the latest voucher when that is earlier), rebuilt month by
// month from all vouchers, posted or not, on top of the posted balances of the months before.
// The ledgers then read tmp_Balance and tmp_balanceitem (columns as t_voucherbalance and
// t_VoucherBalanceItem) in place of the balance tables; what else they take from the rebuilt
// months' lines they read in its copy of them, tmp_unLines (Fperiod as year × 100 + month,
// FAccountID, the item columns with 0 for none, FDebitAmount, FCreditAmount).
#include "qvReportRunner.h"

#include <QDate>

// Which balances a report reads: an item-balance rebuild copies every item row of the posted
// months, so a report that reads none must not pay for it.
enum class TqvUnpostedParts { Accounts, AccountsAndItems, Items };

// accountCondition: " and …" on t_voucheraccount's columns; itemCondition: " and …" on the item
// columns (FCustomerID, …), empty for none. accDate: the open period's date (FVoucherAccDate).
// True when a month was rebuilt. Throws TqvReportFailure.
bool BuildUnpostedBalances(TqvReportRunner& runner, TqvUnpostedParts parts, const TqvSqlFragment& accountCondition,
                           const TqvSqlFragment& itemCondition, const QDate& endDate, const QDate& accDate);
