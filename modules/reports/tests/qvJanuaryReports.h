#pragma once
// January 2013's reports on the golden book (qvLedgerGoldenBook.h), as the suites that compare
// whole reports before and after a write build them: the conditions of each report, which a test
// may change before the build, and the build of the conditions answering the report's rows.
#include "qvAccountBalanceReport.h"
#include "qvCashFlowDetail.h"
#include "qvCashFlowStatement.h"
#include "qvDetailLedgerReport.h"
#include "qvGeneralLedgerReport.h"
#include "qvItemDetailLedger.h"
#include "qvItemSummaryLedger.h"
#include "qvLedgerGoldenBook.h"
#include "qvMultiColumnLedger.h"

#include <functional>

namespace ledgerkit::january {

// January's period, as a range.
inline TqvReportRange January() { return {.startPeriod = 201301, .endPeriod = 201301}; }

// The accounts of the code range up to that level.
inline TqvDetailLedgerConditions DetailLedger(const QString& codeFrom, const QString& codeTo, int levelTo, bool unposted) {
  return {.startPeriod = 201301, .endPeriod = 201301, .levelTo = levelTo, .codeFrom = codeFrom, .codeTo = codeTo, .unposted = unposted};
}

// The accounts from cash to the fees.
inline TqvGeneralLedgerConditions GeneralLedger(bool unposted) {
  return {.startPeriod = 201301, .endPeriod = 201301, .codeFrom = QStringLiteral("1001"), .codeTo = QStringLiteral("6602"), .unposted = unposted};
}

// The customers' rows on the account.
inline TqvItemDetailConditions ItemDetailLedger(const QString& accountNo, bool unposted) {
  return {.accountNo = accountNo, .unposted = unposted, .range = January(), .accDate = GVoucherAccDate, .voucherStartDate = GVoucherStartDate};
}

// The customers on every account.
inline TqvItemLedgerConditions ItemSummaryLedger(bool unposted) {
  return {.unposted = unposted, .startPeriod = 201301, .endPeriod = 201301, .accDate = GVoucherAccDate};
}

// The receivables by customer (应收多栏 of BuildGoldenBookWithReportDefinitions).
inline TqvMultiColumnConditions MultiColumnLedger(bool unposted) {
  return {.definition = QStringLiteral("应收多栏"),
          .unposted = unposted,
          .startPeriod = 201301,
          .endPeriod = 201301,
          .accDate = GVoucherAccDate,
          .voucherStartDate = GVoucherStartDate};
}

inline TqvCashFlowConditions CashFlowStatement(bool unposted) {
  return {.range = January(), .unposted = unposted, .voucherStartDate = GVoucherStartDate};
}

inline TqvCashFlowDetailConditions CashFlowDetail(bool unposted) { return {.range = January(), .unposted = unposted}; }

inline TqvAccountBalanceConditions AccountBalance(int depth, bool itemDetail, bool unposted) {
  return {.startPeriod = 201301, .endPeriod = 201301, .depth = depth, .itemDetail = itemDetail, .unposted = unposted};
}

// The periods of the conditions, with the books' dates.
inline TqvReportPeriods Periods(int startPeriod, int endPeriod) {
  return TqvReportPeriods::From(startPeriod, endPeriod, GVoucherAccDate, GVoucherStartDate);
}

// The build of the conditions in the runner; answers its final select (and, for the balance
// sheet, its parameters when asked).
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvDetailLedgerConditions& c) {
  qvBuildDetailLedgerRows(runner, c);
  return qvBuildDetailLedger(runner, c, Periods(c.startPeriod, c.endPeriod), 0).select;
}
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvGeneralLedgerConditions& c) {
  int itemLevel = 0;
  return qvBuildGeneralLedger(runner, c, Periods(c.startPeriod, c.endPeriod), itemLevel).select;
}
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvItemDetailConditions& c) {
  TqvItemDetailLedger ledger(runner);
  TqvQuery items(qvDMBase->UniConnection1);
  TqvItemDetailAccount account;
  ledger.CollectItems(c, &items, &account);
  return ledger.Build(c, account, 0);
}
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvItemLedgerConditions& c) {
  TqvItemSummaryLedger ledger(runner);
  TqvQuery items(qvDMBase->UniConnection1);
  ledger.CollectItems(c, &items);
  return ledger.Build(c, 0);
}
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvMultiColumnConditions& c) {
  TqvMultiColumnLedger ledger(runner);
  return ledger.Build(c, ledger.Definition(c.definition));
}
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvCashFlowConditions& c) { return qvBuildCashFlowStatement(runner, c); }
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvCashFlowDetailConditions& c) { return qvBuildCashFlowDetail(runner, c); }
inline TqvSqlFragment Select(TqvReportRunner& runner, const TqvAccountBalanceConditions& c, QStringList* parameters = nullptr) {
  const TqvReportResult r = qvBuildAccountBalance(runner, c, Periods(c.startPeriod, c.endPeriod), GVoucherStartDate.year());
  if (parameters)
    for (const auto& [name, value] : r.parameters) *parameters << name + QLatin1Char('=') + value;
  return r.select;
}

// The rows the window shows of a build of the conditions on a runner of its own, opened as the
// window opens them while the build's read holds. Noted: the final select is told to the recorder
// first, and the end of the rows' opening after it, so that a hook runs when every statement of
// the build has run, and again when the rows are kept, while the read still holds.
inline QStringList ShownInRead(TqvReportRunner& runner, const TqvSqlFragment& select, bool noted) {
  if (noted) runner.Note(select);
  const QStringList rows = ShownRows(select);
  if (noted) runner.Note(TqvSqlFragment(QStringLiteral("-- the shown rows are kept")));
  return rows;
}
template <class Conditions>
QStringList Shown(const Conditions& c, bool noted = false) {
  TqvReportRunner runner;
  return ShownInRead(runner, Select(runner, c), noted);
}
// The balance sheet's rows, then its totals as name=value.
inline QStringList Shown(const TqvAccountBalanceConditions& c, bool noted = false) {
  TqvReportRunner runner;
  QStringList parameters;
  const TqvSqlFragment select = Select(runner, c, &parameters);
  return ShownInRead(runner, select, noted) + parameters;
}

// A build of the conditions to run as often as a test needs.
template <class Conditions>
std::function<QStringList()> Build(const Conditions& c, bool noted = false) {
  return [c, noted] { return Shown(c, noted); };
}

}  // namespace ledgerkit::january
