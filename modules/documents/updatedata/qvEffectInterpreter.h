#pragma once
// Runs the effect steps of a chain (qvEffectSteps.h) for one document.
#include "catalogue/qvEffectSteps.h"
#include "qvStockEffects.h"

#include <QString>

struct TqvEffectRun {
  int billType = 0;
  int billId = 0;
  QString headerTable;   // the table the caller marks (trimmed)
  int paymentBillId = 0;  // the payment bill a rebate step wrote or found
};

// Runs the steps that apply to the bill type in order; stops at the first failing one, writes its
// code (or leaves errorCode as it is for a step without one) and answers false. Nothing raises.
bool RunEffectChain(std::span<const TqvEffectStep> steps, TqvEffectRun& run, int& errorCode);
// One step; false when it failed. A step whose condition does not hold succeeds without work.
bool RunEffectStep(const TqvEffectStep& step, TqvEffectRun& run);
// Whether a step of a shared chain runs for this bill type (its onlyFor list, when it has one).
bool StepRunsFor(const TqvEffectStep& step, int billType);
// What the chain's t_Balance steps (those that run for the bill type and whose condition holds)
// move for the document, read without writing anything. False when a read failed.
bool ReadChainStoreMoves(std::span<const TqvEffectStep> steps, const TqvEffectRun& run, TqvStoreMoves& moves);
