#pragma once
// Posting many vouchers of the open month at once, with a handful of set statements inside the
// run's one transaction (which holds the open month through LockPostPeriod):
//   Choose  reads and locks the vouchers in one statement and tests each: unchecked, in the
//           wrong state for the mode, or with a line on an account whose parents run in a cycle
//           (those are listed and left out);
//   Take    collects the line sums of the next vouchers that passed, per account and item
//           combination, into a work table and sets their posted flags; the posting window takes
//           a chunk per tick of its progress window, so the run can be followed and stopped;
//   Finish  rolls the collected sums up to every ancestor once, through a closure table made
//           from the chart read in memory, and upserts t_voucherbalance and t_VoucherBalanceItem
//           with their end amounts.
// The database sums the money in DECIMAL. Result rows and texts are those of the per-voucher
// posting (TqvVoucherPosting). A failing statement fails the whole run: the caller rolls it back.
#include "qvConnection.h"
#include "qvPostChart.h"
#include "qvVoucherPosting.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// How many vouchers a run takes at a time: the posting window a chunk per step of its progress,
// the voucher list through TakeAll.
constexpr int kPostChunk = 200;

class TqvSetPosting {
public:
  // mode 1 posts, 0 unposts.
  TqvSetPosting(TqvConnection& connection, int mode);
  // Drops the work tables.
  ~TqvSetPosting();
  TqvSetPosting(const TqvSetPosting&) = delete;
  TqvSetPosting& operator=(const TqvSetPosting&) = delete;

  // The run handles these vouchers of the open month, in this order; without it, the open
  // month's unposted vouchers in order of number.
  void ForVouchers(const QList<int>& ids) { m_ids = ids; }

  // Reads, locks and tests the vouchers of PostYear/PostMonth; answers how many were chosen
  // (refused ones included), -1 when a statement failed.
  int Choose();
  // The chosen vouchers in their order.
  const QList<int>& Chosen() const { return m_order; }
  // Takes chosen vouchers into the run: lists each, collects the lines of those that passed and
  // sets their posted flags. False when a statement failed: the run cannot go on.
  bool Take(const QList<int>& ids);
  // Adds what was taken to the balances. False when a statement failed.
  bool Finish();

  bool Failed() const { return !m_failure.isEmpty(); }
  // What failed the run, for the text log.
  QString LastFailure() const { return m_failure; }
  // Marks the run failed (an exception the caller caught).
  void Fail(const QString& failure) { m_failure = failure; }

  // The vouchers taken so far, in the order taken: refused unchecked ones (posting only), failed
  // ones and done ones.
  const QList<TqvPostResult>& Results() const { return m_results; }
  void ClearResults() { m_results.clear(); }
  int Mode() const { return m_mode; }

private:
  struct Voucher {
    TqvPostResult row;
    int answer = PostDone;
    QString reason, failure;
    bool taken = false;
  };
  bool exec(const QString& sql, const QString& failure, int expectedRows = -1);
  bool refuseBrokenChains(const QList<int>& candidates);
  bool buildClosure();
  // The join of an item balance row B of the run's month with its sums row S.
  QString sameItem() const;

  TqvConnection& m_connection;
  int m_mode;
  std::optional<QList<int>> m_ids;
  int m_year = 0, m_month = 0;
  TqvPostChart m_chart;
  QHash<int, Voucher> m_vouchers;
  QList<int> m_order;
  int m_collected = 0;
  bool m_tables = false;
  QList<TqvPostResult> m_results;
  QString m_failure;
};

// Takes every chosen voucher, kPostChunk at a time; false when a statement failed.
bool TakeAll(TqvSetPosting& posting);

// One run in one transaction: locks the open month, chooses, takes the chosen vouchers (through
// `drive`, which answers false when the user stopped the run; without it TakeAll), finishes
// and commits. Answers PostDone (the results stay in `posting`; none when nothing was chosen),
// PostStopped, PostNoPeriod, PostPeriodBusy, PostCancelled, or PostRunFailed (results dropped, the failure in the
// daily text log); on any answer but PostDone nothing of the run stands.
int RunSetPosting(TqvConnection& connection, TqvSetPosting& posting, const std::function<bool()>& drive = {});
