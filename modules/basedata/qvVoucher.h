#pragma once
// Opening balances carried one month forward, whether an account is in use, and two text
// helpers of the code generators.
#include <QDate>
#include <QString>

// "Fyear=<y> and Fperiod=<m>" of the date moved by monthOffset months, each column behind the
// prefix ("" or "t_voucherbalance."); with an account other than -1 also " and FAccountID=<id>".
// Built only from numbers, never from typed text.
QString PeriodCondition(int accountID, int monthOffset, const QString& prefix, const QDate& date);

// Carries the account balances of the date's month into the month after it: target rows of
// accounts without a source row go, the others open and close at the source's closing amounts
// with no turnover, and source rows missing in the target are added. accountID -1 carries every
// account. Stops at the first failing statement and answers false; the caller runs it inside its
// transaction and rolls back.
bool CarryAccountBalance(int accountID, const QDate& date);
// The same for the accounting-item balances (an item id that is null counts as 0), one to one: the
// source rows of one account and item combination are summed, and the target keeps one row per
// combination. Followed by CarryAccountBalance with the same arguments.
bool CarryItemBalance(int accountID, const QDate& date);

// The statements of the two carries, in order; they bind :sy, :sm (source year and month), :ty,
// :tm (target) and :acc (the account, -1 for all).
QStringList CarryAccountStatements();
QStringList CarryItemStatements();

// Whether a balance row or a voucher line refers to the account. A query that fails answers
// true: an account whose use cannot be ruled out is treated as in use.
bool AccountInUse(int accountID);

// Position (from 1) of the last occurrence of sub in text; 0 when there is none.
int LastPos(const QString& sub, const QString& text);
// The text with "0" put in front until it is at least `length` long.
QString PadWithZeros(const QString& text, int length);
