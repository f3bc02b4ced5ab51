#pragma once
// Posting: adds a checked voucher of the open month into the account balances t_voucherbalance
// (its own account and every ancestor up to the root) and into the item balances
// t_VoucherBalanceItem (one row per account and item combination, no roll-up), or takes it out
// again. Each voucher is one unit: its flags are re-read FOR UPDATE, and its balances, end
// amounts and FIsPost/FPostID/FPostDate are written in its own transaction, or in a savepoint
// when the caller holds one, so a failure undoes that voucher alone. The posting window and the
// voucher list's 全部过帐/全部反过帐 post many at once with TqvSetPosting, to the same amounts.
#include "qvConnection.h"
#include "qvSqlText.h"
#include "qvDecimal.h"
#include "qvOpenMonth.h"
#include "qvPostChart.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// Answers of PostVoucher, and of the runs that call it.
enum TqvPostAnswer : int {
  PostDone = 0,
  PostNotInPeriod = 1,       // no voucher of that FID in the open month
  PostWrongState = 2,        // posting: already posted; unposting: not posted
  PostClosed = 3,            // unposting: the month is closed
  PostUnchecked = -3,        // the voucher is not checked
  PostLinesFailed = -5,      // the voucher or its lines could not be read
  PostRollUpFailed = -6,     // an account's parents run in a cycle or name no account
  PostItemsFailed = -7,      // the item balances or the posted flag could not be written
  PostBalancesFailed = -8,   // the account balances could not be written
  PostFailed = -9,           // the voucher's transaction or savepoint failed (deadlock, lost connection)
  PostNoPeriod = -100,       // the open month could not be read: nothing handled
  PostPeriodBusy = -101,     // the open month's lock failed on another workstation's (a deadlock)
  PostRunFailed = -102,      // the run's commit failed: every voucher of it was rolled back
  PostStopped = -103,        // the user stopped the run (中止): every voucher of it was rolled back
  PostCancelled = -104,      // the user cancelled the wait for another workstation: nothing handled
};

// One voucher handled by a run, as the result texts list it.
struct TqvPostResult {
  int id = 0;
  QDate date;
  int year = 0;
  QString typeName;  // the voucher word of t_VoucherType ("记")
  int number = 0;
  bool checked = false;
  bool error = false;   // refused ("单据未审核") or failed; false: done ("成功过帐")
  bool failed = false;  // failed for another reason ("过帐失败：科目上级循环"), rolled back alone
  QString info;
};

// Fills the result row of a voucher that a run of `mode` (1 post, 0 unpost) answered: done
// ("成功过帐", "成功反过帐"), refused as unchecked (posting only: "单据未审核") or failed for its own
// reason ("过帐失败：" + reason), which also goes to the daily text log with `failure`, the reason
// and its detail. False when the answer lists no row (another month, a wrong state, a closed
// month, unposting an unchecked voucher).
bool FillPostResult(TqvPostResult& row, int mode, int answer, const QString& reason, const QString& failure);

// The posting period locked for the open transaction: reads the FVoucherAccDate row of
// t_comParameters FOR UPDATE, so no other workstation saves into, posts, closes or reopens the
// month until it ends, and sets PostYear/PostMonth when it is locked.
TqvOpenMonth LockPostPeriod(TqvConnection& connection);
// LockPostPeriod for a run: PostDone when the month is locked, else PostPeriodBusy, PostCancelled,
// PostRunFailed or PostNoPeriod.
int LockPostRun(TqvConnection& connection);

// A run of one mode (1 post, 0 unpost) over any number of vouchers of the open month. The chart's
// parents and directions are read once per run.
class TqvVoucherPosting {
public:
  TqvVoucherPosting(TqvConnection& connection, int mode);

  // Posts (or unposts) one voucher and answers a TqvPostAnswer. Outside a guard the voucher runs
  // in a transaction of its own that first locks the period; inside one the caller must have
  // called LockPostPeriod in it, and the voucher runs in a savepoint. A voucher that fails (an
  // answer below 0 other than PostUnchecked) gets a result row with the reason, and the reason
  // with its detail goes to the daily text log.
  int PostVoucher(int voucherId);

  // The vouchers handled so far in order: refused unchecked ones (posting only), failed ones and
  // done ones.
  const QList<TqvPostResult>& Results() const { return m_results; }
  QList<TqvPostResult> Results(bool errors) const;
  // Forgets the results (a run whose commit failed has done nothing).
  void ClearResults() { m_results.clear(); }

  // The reason and detail of the last answer below 0, for the text log.
  QString LastFailure() const { return m_failure; }

private:
  struct Sums {
    TqvDecimal debit, credit;
  };
  int postLocked(int voucherId, TqvPostResult& row);
  // Sets the short reason of a failure (the result row's) and its detail (the log's).
  void fail(const QString& reason, const QString& detail = QString());
  void record(TqvPostResult& row, int answer);
  // Adds sign × the voucher's account sums, rolled up to every ancestor, to t_voucherbalance.
  int PostAccountBalances(const QHash<int, Sums>& own, int sign);
  // Adds sign × the voucher's item sums to t_VoucherBalanceItem (posting inserts missing rows).
  bool PostVoucherItems(int voucherId, int sign);
  bool setPostedFlag(int voucherId);
  int accountDC(int account) const { return m_chart.Direction(account); }

  TqvConnection& m_connection;
  int m_mode;
  TqvPostChart m_chart;
  QList<TqvPostResult> m_results;
  QString m_reason;
  QString m_failure;
};

// The end-amount rule for every row of a month (:y, :m) of a balance table:
// FEndAmount = FBeginAmount + (FDebitAmount − FCreditAmount) × the account's direction.
QString EndAmountStatement(const QString& table);

// Leaves "action：reason" in the daily text log; a log that cannot be written changes nothing.
void LogPostingFailure(const QString& action, const QString& reason);

