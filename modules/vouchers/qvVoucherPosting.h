#pragma once
// Posting: adds a checked voucher of the open month into the account balances t_voucherbalance
// (its own account and every ancestor up to the root) and into the item balances
// t_VoucherBalanceItem (one row per account and item combination, no roll-up), or takes it out
// again. Each voucher is one unit: its flags are re-read FOR UPDATE, and its balances, end
// amounts and FIsPost/FPostID/FPostDate are written in its own transaction, or in a savepoint
// when the caller holds one, so a failure undoes that voucher alone.
#include "qvConnection.h"
#include "qvDecimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// Answers of PostVoucher.
enum TqvPostAnswer : int {
  PostDone = 0,
  PostNotInPeriod = 1,       // no voucher of that FID in the open month
  PostWrongState = 2,        // posting: already posted; unposting: not posted
  PostClosed = 3,            // unposting: the month is closed
  PostUnchecked = -3,        // also: the item balances or the flags could not be written
  PostLinesFailed = -5,      // the voucher's lines could not be read
  PostRollUpFailed = -6,     // an account's parents run in a cycle
  PostBalancesFailed = -8,   // the account balances could not be written
};

// One voucher handled by a run, as the result texts list it.
struct TqvPostResult {
  int id = 0;
  QDate date;
  int year = 0;
  int period = 0;
  QString typeName;  // the voucher word of t_VoucherType ("记")
  int number = 0;
  bool checked = false;
  bool error = false;  // true: refused ("单据未审核"), false: done ("成功过帐")
  QString info;
};

// The posting period locked for the open transaction: reads the FVoucherAccDate row of
// t_comParameters FOR UPDATE, so no other workstation posts, closes or reopens until it ends,
// and sets PostYear/PostMonth. False when no guard is open or the period cannot be read.
bool LockPostPeriod(TqvConnection& connection);

// A run of one mode (1 post, 0 unpost) over any number of vouchers of the open month. The chart's
// parents and directions are read once per run.
class TqvVoucherPosting {
public:
  TqvVoucherPosting(TqvConnection& connection, int mode);

  // Posts (or unposts) one voucher and answers a TqvPostAnswer. Outside a guard the voucher runs
  // in a transaction of its own that first locks the period; inside one the caller must have
  // called LockPostPeriod in it, and the voucher runs in a savepoint.
  int PostVoucher(int voucherId);

  // The vouchers handled so far in order: refused unchecked ones (posting only) and done ones.
  const QList<TqvPostResult>& Results() const { return m_results; }
  QList<TqvPostResult> Results(bool errors) const;
  int Mode() const { return m_mode; }

  // The failing voucher's statement or reason of the last answer below 0, for the text log.
  QString LastFailure() const { return m_failure; }

private:
  struct Account {
    int parent = 0;
    int dc = 1;
  };
  struct Sums {
    TqvDecimal debit, credit;
  };
  bool loadChart();
  int postLocked(int voucherId);
  // Adds sign × the voucher's account sums, rolled up to every ancestor, to t_voucherbalance.
  int PostAccountBalances(const QHash<int, Sums>& own, int sign);
  // Adds sign × the voucher's item sums to t_VoucherBalanceItem (posting inserts missing rows).
  bool PostVoucherItems(int voucherId, int sign);
  bool setPostedFlag(int voucherId);
  int accountDC(int account) const { return m_chart.value(account).dc; }

  TqvConnection& m_connection;
  int m_mode;
  bool m_chartLoaded = false;
  QHash<int, Account> m_chart;
  QHash<int, QString> m_typeNames;
  QList<TqvPostResult> m_results;
  QString m_failure;
};

// The end-amount rule for every row of a month of t_voucherbalance and t_VoucherBalanceItem:
// FEndAmount = FBeginAmount + (FDebitAmount − FCreditAmount) × the account's FDC.
bool ApplyEndAmounts(TqvConnection& connection, int year, int month);

// Leaves "action：reason" in the daily text log; a log that cannot be written changes nothing.
void LogPostingFailure(const QString& action, const QString& reason);

// The first column of the first row of a count query as an integer; -1 when it fails.
int QueryCount(TqvConnection& connection, const QString& sql, const QList<QPair<QString, QVariant>>& params);
