#pragma once
// First-in-first-out cost layers: receipts form layers that issues consume in order, per
// product and storehouse (batch products also per batch number and production date). The
// matching runs in memory, one product at a time; the prices go back in batched statements.
#include "qvCostRun.h"
#include "qvDecimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

struct TqvStockFamily;

struct TqvCostLayer {
  QDate date;
  int tag = 0;
  int type = 0;
  int formId = 0;
  int listId = 0;
  int id = 0;
  int storehouse = 0;
  int product = 0;
  QString batchNo;
  QString kfDate;  // "yyyy-MM-dd" or ""
  int kfPeriod = 0;
  QVariant periodDate;
  TqvDecimal number;
  TqvDecimal finished;
  TqvDecimal price;
  const TqvStockFamily* family = nullptr;  // null for openings
  bool removed = false;

  TqvDecimal remaining() const { return number - finished; }
};

struct TqvCostIssue {
  QDate date;
  int tag = 0;
  int formId = 0;
  int listId = 0;
  int id = 0;         // load order; the batch issue row's FID in batch mode
  int storehouse = 0;
  int product = 0;
  QString batchNo;
  QString kfDate;
  int kfPeriod = 0;
  QVariant periodDate;
  TqvDecimal number;  // base units, positive
  TqvDecimal price;
  bool priced = false;
  const TqvStockFamily* family = nullptr;
};

struct TqvCostAdjustment {
  QDate date;
  int formId = 0;
  int listId = 0;
  int storehouse = 0;
  int product = 0;
  QString batchNo;
  QString kfDate;
  TqvDecimal price;
  bool applied = false;
};

// The run's layers, pending adjustments and issues of the first-in-first-out products.
struct TqvFifoBook {
  QHash<int, int> products;  // product -> FIsBatchNo of temp_count
  QHash<int, QVector<TqvCostLayer>> layers;
  QHash<int, QVector<TqvCostAdjustment>> adjustments;
  QHash<int, QVector<TqvCostIssue>> issues;
  int layerCounter = 0;
  QHash<int, TqvDecimal> fallback;  // the month's fallback price per product, read before matching
  // A batch transfer's receipt, taken away and given again per batch it took.
  int carryListId = 0;
  int carryStorehouse = 0;
  TqvDecimal carryPrice;
};

// The month's flow of a recalculation (called by the weighted average).
void RunFifoCost(TqvCostRun& run);
// Openings and receipts of the run's condition into the book (the batch query uses them alone).
void CollectFifoReceipts(TqvCostRun& run, TqvFifoBook& book);
// Matches the issues of the book's products of the mode (0 without, 1 with batch numbers).
void MatchFifoIssues(TqvCostRun& run, TqvFifoBook& book, int mode);
// The month's remaining layers into temp_periodbatch.
void SaveFifoLayers(TqvCostRun& run);
