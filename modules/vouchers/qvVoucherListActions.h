#pragma once
// What the voucher list does to stored vouchers, apart from its window: delete, check and
// uncheck one voucher (each in one transaction that re-reads the flags FOR UPDATE and refuses a
// voucher another workstation checked, posted or closed meanwhile), check and uncheck many,
// post and unpost under the period lock, and renumber the open month under the numbering lock.
#include "qvConnection.h"
#include "qvVoucherPosting.h"

#include <QList>
#include <QString>

// Each answers an empty text when done, else the message to show (a warning).
QString DeleteListVoucher(TqvConnection& connection, int voucherId);
QString CheckListVoucher(TqvConnection& connection, int voucherId);
QString UncheckListVoucher(TqvConnection& connection, int voucherId);

// One statement each: checks the unchecked ones; unchecks the checked ones not posted nor closed.
bool BatchCheckVouchers(TqvConnection& connection, const QList<int>& ids);
bool BatchUncheckVouchers(TqvConnection& connection, const QList<int>& ids);

// Posts (mode 1) or unposts (0) the vouchers one by one in one transaction, a savepoint each,
// under the period lock: the list's 过帐 and 反过帐 of the focused voucher (全部过帐 and 全部反过帐
// run TqvSetPosting). Answers PostVoucher's answer of the last voucher; PostNoPeriod, PostPeriodBusy or
// PostCancelled when the period cannot be locked (nothing handled); PostRunFailed, the results dropped, when
// the commit fails. The run's results stay in `posting`.
int PostListVouchers(TqvConnection& connection, TqvVoucherPosting& posting, const QList<int>& ids);

// Renumbers the open month's unchecked vouchers to close the gaps (checked ones keep theirs).
// The count renumbered, -1 on failure (all rolled back).
int RenumberOpenMonth(TqvConnection& connection, int year, int month);
// The new numbers for the month's vouchers in order of number and id: (id, number, checked) in,
// (id, new number) out for those that change.
struct TqvNumbered {
  int id;
  int number;
  bool checked;
};
QList<QPair<int, int>> RenumberPlan(const QList<TqvNumbered>& vouchers);
