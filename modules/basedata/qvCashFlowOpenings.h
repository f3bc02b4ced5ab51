#pragma once
// The cash-flow openings as the rows of a cash-flow statement: sections 01 to 04 with their
// inflow and outflow subtotals and net rows, 06 and 07, then the supplementary sections 05.01 to
// 05.03. Layout and totals work on rows in memory; amounts are exact.
#include "qvDecimal.h"

#include <QString>
#include <QVector>

// A cash-flow category (code = its statement code) or item (code = its FNo) with its stored amount.
struct TqvCashSource {
  QString Code;
  QString Name;
  int CashID = 0;
  bool IsDetail = false;  // an item
  TqvDecimal Amount;
};

struct TqvCashRow {
  int Key = 0;       // display order
  QString Line;      // "行次", empty on heading and spacer rows
  int CashID = 0;
  bool IsDetail = false;
  int Level = 0;     // dots in the code
  bool IsSave = false;
  QString Name;
  QString No;        // the code, on stored rows only
  TqvDecimal Amount;
};

// The statement's rows for the sources (any order) down to the level setting (codes with at most
// levelSetting - 1 dots), ordered by key.
QVector<TqvCashRow> CashFlowLayout(const QVector<TqvCashSource>& sources, int levelSetting);

// After the amount of rows[edited] changed: subtotals up its code, the section's net row (.01 less
// .02; a missing one counts 0), the 05.03 balance lines with 06.01, and 06 and 07. A total whose
// row is missing is skipped.
void CashFlowTotals(QVector<TqvCashRow>& rows, int edited);

// The check of the main table against the supplementary one: empty when both agree, else the
// message of the first difference.
QString CashFlowCheck(const QVector<TqvCashRow>& rows);

// Reads the categories with a statement code and the items with their stored amounts.
bool ReadCashSources(QVector<TqvCashSource>& sources);
// Stores every stored row's amount (a zero amount deletes its row), inside the caller's
// transaction; throws EDatabaseError on failure.
void WriteCashOpenings(const QVector<TqvCashRow>& rows);
