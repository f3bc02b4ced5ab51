#pragma once
// The line source of the stock cost engine: one SELECT per document family and direction, built
// from the family's record. Every statement yields the same columns:
//   FBillDate, FSID (tag), FType (the header's FTypeID), FFormID, FListID, FStorehouseID,
//   FProductID, FUnitID, FBatchNo1, FKFDate (text, "" for none), FKFPeriod, FPeriodDate,
//   FNumber (document units), FBaseNumber (base units), FAmount, FIsInPrice, FCostPrice.
#include "qvCostRun.h"
#include "qvStockFamilies.h"

// Balance: the lines the stock balance counts; Layers: those that form or take first-in-first-out
// layers; Month: the lines of either, with the conditions they differ in as columns (qvMonthLines.h).
enum class TqvCostLayout { Balance, Layers, Month };

struct TqvLineSource {
  const TqvStockFamily* family = nullptr;
  bool in = true;  // receipts, else issues
  TqvCostLayout layout = TqvCostLayout::Balance;
  TqvCountMethod method = TqvCountMethod::All;
};

// The statement for the source under the condition; the bound values go to params.
QString LineSourceSelect(const TqvLineSource& source, const TqvCostCondition& c, const TqvCostRun& run, TqvParams& params);

// The quantity in base units: times the line unit's ratio when that is neither 1 nor empty.
QString BaseUnitExpr(const QString& quantity);

// Sets a column of the family's lines in the run's month, checked or not: `assignment` is the SET
// text over l (the line) and f, with %1 standing for the line's base quantity; `join` adds tables.
void UpdateMonthLines(TqvCostRun& run, const TqvStockFamily& family, const QString& assignment, const QString& join = QString());
