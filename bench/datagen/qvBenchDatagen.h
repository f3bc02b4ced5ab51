#pragma once
// Fills an account set made from db/qvdata.bak with generated books, the same for the same seed:
// a chart of about `accounts` accounts below the template's top-level ones (3 to 5 levels with
// consistent codes, levels, parents, roots, detail flags and full names), item accounts with one
// or two items, cash and bank sub-accounts, a few hundred customers, suppliers, departments and
// employees, openings for part of the chart in the month before FVoucherStartDate carried into
// the first month, and `vouchers` balanced, numbered, checked vouchers over the first 12 months
// (some red, items where the account needs them).
#include "qvConnection.h"

#include <QDate>

struct TqvGenOptions {
  quint32 seed = 20260101;
  int accounts = 2000;
  int vouchers = 20000;
  int items = 300;  // of each kind
  // Percent of the lines booked below one top-level account (the one with the most detail
  // accounts); 0 spreads the lines evenly.
  int focusPercent = 0;
};

struct TqvGenSummary {
  int accounts = 0;
  int leaves = 0;
  int vouchers = 0;
  int lines = 0;
  int openings = 0;
  QDate firstMonth;
  int focusRoot = 0;  // the top-level account of focusPercent
};

// Throws std::runtime_error when a statement fails.
TqvGenSummary GenerateBooks(TqvConnection& connection, const TqvGenOptions& options);
