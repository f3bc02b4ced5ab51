/*
 * Pure calculations on voucher numbers, line amounts and balances: each function works from its
 * arguments alone, with no database access or shared state. The totals and the balancing amount
 * share signedOf, so a red line counts negatively in the same way in each.
 */
#include "qvVoucherRules.h"

#include <algorithm>

int ProposeVoucherNumber(QList<int> numbers, bool fillGaps) {
  if (numbers.isEmpty()) return 1;
  std::sort(numbers.begin(), numbers.end());
  if (!fillGaps) return numbers.last() + 1;
  // The search starts at the lowest stored number, so numbers below it are not proposed. 3, 3, 4,
  // 7 moves n to 4, stops at 7 and gives 5.
  int n = numbers.first();
  for (int v : numbers) {
    if (v > n + 1) break;
    n = std::max(n, v);
  }
  return n + 1;
}

qint64 VoucherNavigationKey(int year, int period, int number) {
  // 2026, 1, 15 gives 20260100015, too large for 32 bits. The order holds only while number stays
  // below 100000.
  return qint64(year) * 10000000 + qint64(period) * 100000 + number;
}

int VoucherLineSide(const TqvDecimal& debit, const TqvDecimal& credit) {
  int side = 1;
  if (!debit.isZero()) side = 1;
  if (!credit.isZero()) side = -1;
  return side;
}

QVariant NormalizeTypedAmount(const QVariant& typed) {
  const QString text = typed.toString().trimmed();
  if (text.isEmpty() || text == QLatin1String("-")) return QVariant();
  bool ok = false;
  const TqvDecimal d = TqvDecimal::fromVariant(typed, &ok);
  // Text that is no number is stored as null too, just like zero.
  if (!ok || d.isZero()) return QVariant();
  return QVariant::fromValue(d.abs());
}

namespace {
TqvDecimal signedOf(const TqvDecimal& amount, bool red) { return red ? -amount : amount; }
}  // namespace

TqvDecimal VoucherDebitTotal(const QList<TqvVoucherLineAmounts>& lines) {
  TqvDecimal total;
  for (const auto& l : lines) total += signedOf(l.debit, l.red);
  return total;
}

TqvDecimal VoucherCreditTotal(const QList<TqvVoucherLineAmounts>& lines) {
  TqvDecimal total;
  for (const auto& l : lines) total += signedOf(l.credit, l.red);
  return total;
}

TqvBalancingAmount BalancingAmount(const QList<TqvVoucherLineAmounts>& lines, int row, int side) {
  TqvBalancingAmount result;
  if (row < 0 || row >= lines.size()) return result;
  const TqvVoucherLineAmounts& self = lines[row];
  const TqvDecimal& other = side == 1 ? self.credit : self.debit;
  if (!self.hasAccount || !other.isZero()) return result;
  // The side being filled sums the other lines only; the opposite side sums every line.
  TqvDecimal same, opposite;
  for (int i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    if (!l.hasAccount) continue;
    opposite += signedOf(side == 1 ? l.credit : l.debit, l.red);
    if (i != row) same += signedOf(side == 1 ? l.debit : l.credit, l.red);
  }
  // Debits of 30 against another line's credit of 50, filling the credit side: 30 - 50 = -20, so
  // the amount is 20 and the line turns red.
  const TqvDecimal diff = opposite - same;
  result.applies = true;
  result.amount = diff.abs();
  result.makeRed = diff.isNegative();
  return result;
}

TqvDecimal AccountRunningBalance(const TqvDecimal& beginAmount, int accountSide, const TqvDecimal& debitSum,
                                 const TqvDecimal& creditSum) {
  // Opening 100 on a credit account with debit 30 and credit 50 gives 100 - (30 - 50) = 120. A
  // side of 0 counts as debit.
  return beginAmount + TqvDecimal(accountSide < 0 ? -1 : 1) * (debitSum - creditSum);
}

QList<int> CashFlowMismatches(const QMap<int, TqvDecimal>& voucherCash, const QMap<int, TqvDecimal>& assigned) {
  QList<int> result;
  // An account with nothing assigned is compared with a default TqvDecimal. The result follows the
  // map's ascending keys.
  for (auto it = voucherCash.cbegin(); it != voucherCash.cend(); ++it)
    if (it.value() != assigned.value(it.key())) result << it.key();
  return result;
}
