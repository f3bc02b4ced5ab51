#pragma once
// The accounting-item detail ledger without widgets: for one item-accounted account and one kind
// of items, per item its opening, every voucher line of the range with the running balance, day
// totals on cash and bank accounts, period and year totals. By periods or by dates; in date mode
// the opening at the start date takes the lines of its month dated before it.
#include "qvReportRange.h"
#include "qvReportRunner.h"
#include "qvUnpostedCopy.h"

#include <QDate>
#include <QString>

class TqvQuery;

struct TqvItemDetailConditions {
  int kind = 0;
  QString itemFrom, itemTo;
  QString accountNo;  // the one account, required
  bool unposted = false;
  TqvReportRange range;
  QDate accDate, voucherStartDate;  // FVoucherAccDate, FVoucherStartDate
};

struct TqvItemDetailAccount {
  int id = 0;
  QString no, name;
  int side = 1;
  bool byDay = false;  // cash or bank: day totals
};

class TqvItemDetailLedger {
public:
  explicit TqvItemDetailLedger(TqvReportRunner& runner) : m_runner(runner) {}

  // Reads the account (id 0 when the code names no item-accounted account), lists the items that
  // have balances, or with unposted vouchers lines, on it in the range, and opens items on them
  // ordered by group level and code; answers the number of items.
  int CollectItems(const TqvItemDetailConditions& c, TqvQuery* items, TqvItemDetailAccount* account);
  // Builds the rows of one item (itemId > 0) or of every listed item (0); answers the final select.
  TqvSqlFragment Build(const TqvItemDetailConditions& c, const TqvItemDetailAccount& account, int itemId);
  // "科目:[code] - name", a line break, "期间:" and the range.
  static QString ConditionCaption(const TqvItemDetailConditions& c, const TqvItemDetailAccount& account);

private:
  // The books and the copy of the account's unposted lines, made by the first of them in the read.
  QList<TqvVoucherSource> Sources(const TqvItemDetailConditions& c, int accountId);

  TqvReportRunner& m_runner;
};
