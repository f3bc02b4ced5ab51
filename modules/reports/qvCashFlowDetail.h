#pragma once
// The cash-flow detail list without widgets: the vouchers of a period or date range chosen by
// their cash-flow assignments, whether they touch a cash account (cash, bank or cash equivalent),
// and by account, item and cash-flow item ranges on their lines; listed line by line with the
// assignments of each line's account.
#include "qvReportRange.h"
#include "qvReportRunner.h"

#include <QDate>
#include <QString>

struct TqvCashFlowDetailConditions {
  enum Choice { Any, With, Without };
  TqvReportRange range;
  bool unposted = false;
  Choice cashAccount = Any;  // 包含 / 不包含 / 不限
  Choice assigned = Any;     // 已指定 / 未指定 / 不限
  QString accountFrom, accountTo;
  int itemKind = -1;  // -1 none, else the item kinds' index
  QString itemFrom, itemTo;
  QString mainFrom, mainTo;  // main cash-flow item codes
  QString subFrom, subTo;    // supplementary cash-flow item codes
};

// Builds the list and answers its select.
TqvSqlFragment qvBuildCashFlowDetail(TqvReportRunner& runner, const TqvCashFlowDetailConditions& c);
