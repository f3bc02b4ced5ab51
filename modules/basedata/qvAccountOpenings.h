#pragma once
// The account openings as rows in memory, one per account in code order: what the user edits in
// the openings window, rolled up to the parents as plain sums of their direct children, and
// stored in t_voucherbalance as the month before the first accounting period.
#include "qvDecimal.h"
#include "qvQuery.h"

#include <QDate>
#include <QString>
#include <QVector>

struct TqvOpeningRow {
  int AccountID = 0;
  QString No;
  QString Name;
  QString Code;
  int Level = 0;      // number of "." in the code: 0 for a top-level account
  bool Detail = false;
  int DetailID = 0;   // accounting items carried, 0 none
  int DC = 1;         // 1 debit-natured, -1 credit-natured
  TqvDecimal Debit;   // the year's debit total up to the start
  TqvDecimal Credit;  // the year's credit total up to the start
  TqvDecimal End;     // the balance at the start

  // Amounts are typed only on leaves without accounting items; the others are computed.
  bool Editable() const { return Detail && DetailID == 0; }
  bool IsZero() const { return Debit.isZero() && Credit.isZero() && End.isZero(); }
  bool SameAmounts(const TqvOpeningRow& other) const { return Debit == other.Debit && Credit == other.Credit && End == other.End; }
};

enum class TqvOpeningColumn { Debit, Credit, End };

TqvDecimal& OpeningValue(TqvOpeningRow& row, TqvOpeningColumn column);

// After an edit of one column of rows[edited]: each ancestor gets, in that column only, the sum of
// its direct children (accounts one dot deeper below its code). Answers the indexes changed.
QVector<int> RollUpOpeningColumn(QVector<TqvOpeningRow>& rows, int edited, TqvOpeningColumn column);

// Every account that has children gets, in all three columns, the sums of its direct children,
// computed from the deepest level up.
void RecomputeOpeningParents(QVector<TqvOpeningRow>& rows);

// The balance at the start of the year: for a debit account end - debit + credit, otherwise
// end - credit + debit.
TqvDecimal OpeningBeginAmount(int dc, const TqvDecimal& debit, const TqvDecimal& credit, const TqvDecimal& end);

// The first day of the opening period: the month before the system parameter FVoucherStartDate.
// Invalid when the parameter cannot be read.
QDate OpeningPeriod();

// The first step of an openings save, in its transaction, before anything else is read: locks the
// open month's row (FVoucherAccDate in t_comParameters) FOR UPDATE as posting and closing do, so
// no voucher is posted and no month closed until the save ends (waiting, as they do, for a report
// build at another workstation), then tests whether openings may still change. They may not once
// a voucher of the first accounting period is posted or the open month lies after it: then the
// transaction is rolled back, kOpeningsLockedText shown and the answer is false; the same with
// "等待另一工作站时已取消,初始数据没有保存" when the user cancelled the wait. Throws EDatabaseError when the row cannot be read or locked.
bool OpeningsMayChange(TqvTransaction& guard);
extern const QString kOpeningsLockedText;
extern const QString kOpeningsSaveFailedText;

// The statements of the openings grid and of the trial balance (":y" and ":m" the period).
QString AccountOpeningsSql();
QString TrialBalanceSql();

// Reads every account of the chart in code order with its stored openings of the period into the
// query (the grid's fields: FSID, FAccountID, FNo, Fname, Fcode, FDC as "借"/"贷", FDetail, FLevel,
// the three amounts, FDetailID, Fbtn) and into the rows, in the same order.
bool ReadAccountOpenings(const QDate& period, TqvQuery& query, QVector<TqvOpeningRow>& rows);

struct TqvTrialBalance {
  TqvDecimal EndDebit, EndCredit, YearDebit, YearCredit;
  bool Balanced() const { return EndDebit == EndCredit && YearDebit == YearCredit; }
};
// The stored openings of the top-level accounts: balances of debit accounts against the others,
// and the year's debit against credit totals. False when the read fails.
bool ReadTrialBalance(const QDate& period, TqvTrialBalance& result);

// The rows to store, read from the table inside the save's transaction (and so as another
// workstation left them), take the amounts of the leaves the user changed: `typed` are the
// window's rows, `loaded` the same rows as the window read them. Every other row keeps what is
// stored, so a leaf or an item account saved meanwhile elsewhere stays. Answers the typed row
// that cannot be taken, nullptr when all were: a leaf changed here whose stored amounts differ
// both from what was loaded and from what was typed (changed meanwhile elsewhere too), or whose
// account is gone or no longer a leaf without accounting items.
const TqvOpeningRow* TakeTypedOpenings(QVector<TqvOpeningRow>& stored, const QVector<TqvOpeningRow>& typed,
                                       const QVector<TqvOpeningRow>& loaded);
// The refusal of such a row: "数据已被其他用户修改或删除" with the account's code and name.
QString OpeningChangedElsewhereText(const TqvOpeningRow& row);

// Stores the rows as the period's t_voucherbalance rows (rows all zero are not kept) with both
// column sets, FCurrencyID 1 and the account's FDetail, and carries them into the next month,
// all inside the caller's transaction. Throws EDatabaseError on any failure.
void WriteAccountOpenings(const QDate& period, const QVector<TqvOpeningRow>& rows);
