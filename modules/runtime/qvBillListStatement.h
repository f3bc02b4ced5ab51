#pragma once
// Composes a list or picker statement from its catalogue parts and the window's filter: the period,
// the find text, the checked state and the counterparty. Every user value is a bound parameter.
#include "catalogue/qvBillListQuery.h"
#include "qvDBHelpers.h"

#include <QDate>

struct TqvListFilter {
  bool period = false;  // the period applies (both days included whole)
  QDate begin, end;
  QString findText;   // trimmed here; ASCII letters upper-cased; matched anywhere in each find column
  int checked = 0;    // 0 all, 1 checked only, 2 unchecked only
  int clientId = 0;   // pickers: 0 every counterparty
  int rowId = 0;      // the rows of this one document (T1.FID) only; 0 every document
};

struct TqvListStatement {
  QString sql;
  TqvParams params;
  bool isEmpty() const { return sql.isEmpty(); }
};

// The parenthesised OR of like terms over the find columns, " AND (...)", and its values named
// <prefix>0, <prefix>1 ...; empty for a blank text or no columns.
QString ListFindCondition(const QString& findColumns, const QString& text, const QString& prefix, TqvParams& params);

// The whole statement; empty for a query without halves.
TqvListStatement ComposeListStatement(const TqvBillListQuery& query, const TqvListFilter& filter);
