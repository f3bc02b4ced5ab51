#pragma once
// The cash-flow detail list without widgets: the vouchers of a period or date range chosen by
// their cash-flow assignments, whether they touch a cash account (cash, bank or cash equivalent),
// and by account, item and cash-flow item ranges on their lines; listed line by line with the
// assignments of each line's account.
#include "qvReportRunner.h"

#include <QDate>
#include <QString>

struct TqvCashFlowDetailConditions {
  enum Choice { Any, With, Without };
  bool byDate = false;
  int startPeriod = 0, endPeriod = 0;
  QDate startDate, endDate;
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
// "期间:" and the periods, or the dates "YYYY-MM-DD 至YYYY-MM-DD".
QString qvCashFlowConditionText(bool byDate, int startPeriod, int endPeriod, const QDate& startDate, const QDate& endDate);
