#pragma once
// The running balance of one ledger row (an account, an item combination, a group, a column set)
// over its rows in date order: opening 11, voucher line 21, day total 32, period total 42 and
// year total 43. One ordered pass in memory; the results go back to the work table as one set
// (qvWriteBackLedgerRows), never one UPDATE per row. The ledgers differ only through the hooks.
#include "qvDecimal.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace qvLedgerKind {
inline constexpr int Opening = 11;
inline constexpr int Line = 21;
inline constexpr int DayTotal = 32;
inline constexpr int PeriodTotal = 42;
inline constexpr int YearTotal = 43;
}  // namespace qvLedgerKind

struct TqvLedgerRow {
  qint64 id = 0;  // the work table's FID
  int kind = qvLedgerKind::Line;
  QDate date;
  TqvDecimal debit, credit;
  TqvDecimal end;  // opening: the opening balance; year total: its preset sums are in debit/credit
  QString dc;      // balance word
  std::vector<TqvDecimal> extra;  // a ledger's own amount columns (the multi-column ledger's)
};

struct TqvLedgerWalk {
  int side = 1;              // 1 debit-natured, -1 credit-natured
  int startPeriod = 0;       // S: the first row is dated its first day
  // Called for every row after its own values are set (extra columns of a ledger).
  std::function<void(TqvLedgerRow& row, const TqvDecimal& balance)> afterRow;
};

// Sets end, dc, the totals' debit and credit and the frame rows' dates. The rows are in ledger
// order (date, kind, voucher); the first is the opening.
void qvWalkLedger(std::vector<TqvLedgerRow>& rows, const TqvLedgerWalk& walk);

// "借" or "贷" by side, "平" for a zero balance.
QString qvBalanceWord(int side, const TqvDecimal& balance);
