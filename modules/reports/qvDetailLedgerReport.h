#pragma once
// The detail ledger: for one ledger row at a time (an account with its descendants, an item
// combination of an account, or a customer or supplier group of an account) every voucher line
// of the periods with its running balance, framed by an opening per year, period totals, year
// totals and, for cash and bank accounts, day totals. The row lists (tmp_dl_Acount and the one
// built beside it) and the results (tmp_table_VocherList, alltmp_table_VocherList) belong to this
// report alone.
#include "qvItemKinds.h"
#include "qvReportPeriods.h"
#include "qvReportResult.h"
#include "qvReportRunner.h"

// Beside the kinds' numbers: all kinds, none chosen.
namespace qvItemKind {
inline constexpr int All = 0;
}

struct TqvDetailLedgerConditions {
  int startPeriod = 0, endPeriod = 0;
  int levelFrom = 1, levelTo = 1;
  QString codeFrom, codeTo;
  bool unposted = false;
  bool onlyWithMovement = false;  // "无发额不显示"
  bool detailOnly = false;        // "只显示明细科目"
  bool splitOpposite = false;     // "按对方科目多条显示"
  bool itemDetail = false;        // "显示核算项目明细"
  int itemKind = qvItemKind::All;
  bool allItemLevels = false;     // "显示核算项目所有级次" (customers and suppliers)
  QString itemFrom, itemTo;
  int itemLevel = 2;
};

// One ledger row given by a drill-down.
struct TqvLedgerRowKey {
  int accountId = 0;
  int customerId = 0, supplierId = 0, deptId = 0, employeeId = 0;
  bool isSub = false, isGroup = false;
  int groupId = 0;
  int groupKind = qvItemKind::Customer;
  QString groupNo;
};

// The row list's work table; a window builds a new list beside the one it shows (rowsName) and
// switches to it only when the new ledger is shown.
inline const QString kqvDetailRows = QStringLiteral("tmp_dl_Acount");

// The rows the user steps through, from the conditions.
void qvBuildDetailLedgerRows(TqvReportRunner& runner, const TqvDetailLedgerConditions& c, const QString& rowsName = kqvDetailRows);
// The row list holding only the drilled-down row.
void qvBuildDetailLedgerRow(TqvReportRunner& runner, const TqvLedgerRowKey& key, const QString& rowsName = kqvDetailRows);
// The ledger of one row of the list (rowId) or of all rows (rowId 0); an empty list gives an empty
// ledger (rowId -1).
TqvReportResult qvBuildDetailLedger(TqvReportRunner& runner, const TqvDetailLedgerConditions& c, const TqvReportPeriods& periods,
                                    int rowId, const QString& rowsName = kqvDetailRows);
