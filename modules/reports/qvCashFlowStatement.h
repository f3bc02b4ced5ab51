#pragma once
// The cash-flow statement: its layout, a pure function from the cash-flow tree (groups and items
// with their report codes) and the summary level to the statement's rows, and its amounts from
// the vouchers' cash-flow assignments, the opening cash-flow amounts and the cash, bank and
// cash-equivalent accounts, computed by set statements on the statement's work table.
#include "qvReportRange.h"
#include "qvReportRunner.h"

#include <QDate>
#include <QString>

#include <vector>

struct TqvCashTreeRow {
  int id = 0;
  bool isDetail = false;  // an item, else a group
  QString code;
  QString name;
  int level = 0;  // dots in the code
};

struct TqvCashStatementRow {
  int id = 0;          // row order
  QString lineNo;      // printed line number, empty for headings and captions
  int cashId = 0;      // the group or item behind the row, 0 for headings and captions
  bool emphasised = false;
  bool isDetail = false;
  int level = 0;
  QString name;
  QString code;
};

// The tree rows must be ordered by code; rows of the summary level or deeper are left out.
std::vector<TqvCashStatementRow> qvCashStatementLayout(const std::vector<TqvCashTreeRow>& tree, int summaryLevel);

struct TqvCashFlowConditions {
  TqvReportRange range;
  bool unposted = false;
  int summaryLevel = 3;
  QDate voucherStartDate;  // FVoucherStartDate
};

// Builds the statement and answers its select.
TqvSqlFragment qvBuildCashFlowStatement(TqvReportRunner& runner, const TqvCashFlowConditions& c);
