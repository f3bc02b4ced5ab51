#pragma once
// The accounting-item summary ledger without widgets: for one kind of items, the items of a code
// range that have balances (or, with unposted vouchers, lines) on item-accounted accounts in the
// period range; per item and account one row a period with opening, movements, closing and the
// year-to-date movements. The work tables carry the report type in their names, so the item
// detail ledger keeps its own.
#include "qvReportRunner.h"

#include <QDate>
#include <QString>

class TqvQuery;

struct TqvItemLedgerConditions {
  int kind = 0;  // index into the item kinds
  QString itemFrom, itemTo;
  QString accountFrom, accountTo;
  bool unposted = false;
  bool noNull = true;  // handed on to the detail ledger only
  int startPeriod = 0, endPeriod = 0;
  QDate accDate;  // the open period's date (FVoucherAccDate)
};

class TqvItemSummaryLedger {
public:
  explicit TqvItemSummaryLedger(TqvReportRunner& runner) : m_runner(runner) {}

  // Makes the account and item lists of the conditions and opens items on them (FItemID, FNo,
  // FName, FGroupLevel) ordered by group level and code; answers the number of items. With the
  // unposted vouchers it rebuilds the unposted months' balances first and lists from them: Build
  // in the same read shows that rebuild, so the list and the figures are of one state.
  int CollectItems(const TqvItemLedgerConditions& c, TqvQuery* items);
  // Builds the rows of one item (itemId > 0) or of every listed item (0) and answers the final
  // select. The item list must have been collected with the same conditions.
  TqvSqlFragment Build(const TqvItemLedgerConditions& c, int itemId);
  // What a double click sends before the row's year, period and account.
  static QString DrillPrefix(const TqvItemLedgerConditions& c, const QString& itemNo);
  // "客户 - " …: the kind's prefix of an item's caption.
  static QString ItemPrefix(int kind);

private:
  // The work table of the range's items, made with the item list when it shows unposted vouchers.
  static QString RangeName();
  // The unposted months' item balances (tmp_balanceitem) of the items in the work table `items`
  // (their id in idColumn) on the listed accounts; true when a month was rebuilt.
  bool RebuildUnposted(const TqvItemLedgerConditions& c, const QString& items, const QString& idColumn);

  TqvReportRunner& m_runner;
};
