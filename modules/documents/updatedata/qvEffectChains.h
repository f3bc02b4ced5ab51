#pragma once
// The effect facts of every bill kind (qvEffectSteps.h), looked up by bill type.
#include "qvEffectSteps.h"

#include <span>

// The kind's record; null for a bill type without one (no chain, no flags, no batch test).
const TqvEffectKind* EffectKindOf(int billType);
// Every record, in bill-type order.
std::span<const TqvEffectKind> EffectKinds();
// Whether a step of a shared chain runs for this bill type (its onlyFor list, when it has one).
bool StepRunsFor(const TqvEffectStep& step, int billType);
