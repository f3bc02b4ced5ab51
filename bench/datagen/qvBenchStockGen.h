#pragma once
// Fills an account set made from db/qvdata.bak with generated stock books, the same for the same
// seed: products (a third first-in-first-out, some of those with batches, half with a second unit
// of 12), storehouses, openings, and about `lines` document lines over the 12 months from
// 2026-01 in every stock family (purchases and their returns, sales, returns stored as 3016 with
// FBillTypeID 2, retail, consignment, stocktakes, other receipts and issues, transfers, gains and
// losses, assembly and disassembly, finished-goods receipts, material picking, cost adjustments),
// the batch issue rows a check writes, and the marker that asks for a full cost recalculation.
#include "qvConnection.h"

struct TqvStockGenOptions {
  quint32 seed = 20260101;
  int lines = 100000;
  int products = 900;
};

struct TqvStockGenSummary {
  int products = 0;
  int documents = 0;
  int lines = 0;
  int batchRows = 0;
};

// Throws std::runtime_error when a statement fails.
TqvStockGenSummary GenerateStockBooks(TqvConnection& connection, const TqvStockGenOptions& options);
