#pragma once
// The voucher rules that need no window: number proposal, navigation key, a line's side, red
// amounts, the balancing "=" amount, typed amounts, the balance label and the cash-flow
// comparison. Money is TqvDecimal throughout.
#include "qvDecimal.h"
#include <QList>
#include <QMap>
#include <QVariant>

// The number a new voucher of a month gets, from the month's stored numbers (any order, repeats
// allowed). fillGaps: the first gap above the lowest number (1, 2, 3, 5 give 4; 3, 4 give 5);
// otherwise the greatest plus 1. An empty month gives 1.
int ProposeVoucherNumber(QList<int> numbers, bool fillGaps);

// The ordering key of the navigation: year, then month, then number.
qint64 VoucherNavigationKey(int year, int period, int number);

// The side a line is stored with: 1 debit, -1 credit (credit wins when both are set; a line
// without amounts counts as debit). Voucher generation writes the same rule.
int VoucherLineSide(const TqvDecimal& debit, const TqvDecimal& credit);

// What a typed amount cell stores: null for blank, "-" or 0, else the absolute value.
QVariant NormalizeTypedAmount(const QVariant& typed);

// One line as the "=" key and the totals see it.
struct TqvVoucherLineAmounts {
  bool hasAccount = false;
  TqvDecimal debit;   // as shown (never negative)
  TqvDecimal credit;  // as shown (never negative)
  bool red = false;   // the line counts negatively
};

// The footer totals: red lines count with a minus sign.
TqvDecimal VoucherDebitTotal(const QList<TqvVoucherLineAmounts>& lines);
TqvDecimal VoucherCreditTotal(const QList<TqvVoucherLineAmounts>& lines);

// The "=" key in line `row`, side 1 (debit) or -1 (credit). Applies only when the line has an
// account and nothing on the other side; amount := |difference|, makeRed when it is negative.
struct TqvBalancingAmount {
  bool applies = false;
  TqvDecimal amount;
  bool makeRed = false;
};
TqvBalancingAmount BalancingAmount(const QList<TqvVoucherLineAmounts>& lines, int row, int side);

// The balance label: the base period's opening amount moved by the checked lines in the range,
// in the account's direction (1 debit-natured, -1 credit-natured).
TqvDecimal AccountRunningBalance(const TqvDecimal& beginAmount, int accountSide, const TqvDecimal& debitSum,
                                 const TqvDecimal& creditSum);

// The cash accounts whose voucher amount differs from the amount assigned to them: voucherCash
// sums the cash and bank lines per account, assigned the assignment's parts per cash account.
QList<int> CashFlowMismatches(const QMap<int, TqvDecimal>& voucherCash, const QMap<int, TqvDecimal>& assigned);
