#pragma once
// The general ledger: per account of a level and code range its opening, then per period the
// period's totals and the year's totals with the closing balance, from the balance tables (or the
// rebuilt unposted months); on request the same per item combination and per customer or supplier
// group of the account.
#include "qvReportPeriods.h"
#include "qvReportResult.h"
#include "qvReportRunner.h"

struct TqvGeneralLedgerConditions {
  int startPeriod = 0, endPeriod = 0;
  int levelFrom = 1, levelTo = 1;
  QString codeFrom, codeTo;
  bool onlyWithMovement = false;  // "无发额不显示"
  bool unposted = false;          // "包括未过账凭证"
  bool itemDetail = false;        // "显示核算项目明细"
  bool allItemLevels = false;     // "显示核算项目所有级次"
};

// Builds into tmp_table. itemLevel: raised to the deepest group level met (sent with a drill-down).
TqvReportResult qvBuildGeneralLedger(TqvReportRunner& runner, const TqvGeneralLedgerConditions& c, const TqvReportPeriods& periods,
                                     int& itemLevel);
