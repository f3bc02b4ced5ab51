#pragma once
// Fills an account set made from db/qvdata.bak with purchases for the document benchmarks: its own
// suppliers, storehouses and products, then `purchases` purchases of `lines` lines each spread over
// one year, every `returnEvery`-th a purchase return (negative quantities), most of them checked.
// The same seed makes the same documents.
#include "qvConnection.h"

#include <QDate>

struct TqvPurchaseGenOptions {
  quint32 seed = 20260101;
  int purchases = 100000;
  int lines = 5;
  int returnEvery = 10;
  QDate firstDay = QDate(2026, 1, 1);
};

// Answers the number of documents written; throws std::runtime_error when a statement fails.
int GeneratePurchases(TqvConnection& connection, const TqvPurchaseGenOptions& options);
