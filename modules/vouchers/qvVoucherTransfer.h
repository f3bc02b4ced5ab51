#pragma once
// The profit-and-loss transfer: one closing voucher of the open month (FFromBillTypeID 99) that
// reverses the month's sums of every account coded 5…, the difference going to the current-year
// profit account (FProfitAccount), and that of the prior-year adjustment account 5801 to a chosen
// detail account of profit distribution. Written checked and posted in one transaction.
#include "qvConnection.h"
#include "qvDecimal.h"

#include <QDate>
#include <QList>
#include <QString>

// The account the transfer sends to profit distribution instead of the profit account; the
// wizard flags its row by this code too.
inline const QString kPriorYearAdjustmentNo = QStringLiteral("5801");
constexpr int kTransferFromBillType = 99;

struct TqvTransferLine {
  int account = 0;
  TqvDecimal debit;
  TqvDecimal credit;
};

enum class TqvTransferResult { Done, NothingToTransfer, Refused, Failed };

// The voucher's lines for the month: first a credit line for every debit sum, then a debit line
// for every credit sum, in order of account code; then the profit line and the distribution line.
// False when a statement fails.
bool BuildTransferLines(TqvConnection& connection, int year, int month, int profitID, int profitAssignID,
                        QList<TqvTransferLine>& lines);

// Checks, builds, writes and posts the transfer voucher dated `date` under the period lock.
// Refused: the date outside the open month, a transfer already made in it, an unchecked voucher in
// it, or a profit account missing; message then holds the warning. Failed: all rolled back.
TqvTransferResult MakeTransferVoucher(TqvConnection& connection, const QDate& date, const QString& note, int profitAssignID,
                                      QString* message = nullptr, int* voucherId = nullptr);

// The account FID a system parameter names, 0 when it is missing or names no account.
int ParamAccountID(const QString& paramName);
