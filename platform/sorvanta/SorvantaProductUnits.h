#pragma once
// A product's units as its edit window keeps them: the base unit (its t_comProductUnit row with
// FSID 1, ratio 1, and the product's FStdUnitID) and an optional second unit (FSID 2) with the
// number of base units in one of it. Units are named; a name not in t_comUnit is added there.
#include "qvDecimal.h"

#include <QString>

struct TSorvantaProductUnits {
  QString baseUnit;
  QString secondUnit;  // empty: none
  TqvDecimal ratio;    // base units in one second unit
  bool operator==(const TSorvantaProductUnits& other) const = default;
};

// The refusal of units as typed; empty when they may be stored.
QString ProductUnitsProblem(const TSorvantaProductUnits& units);

// The stored units of the product; with lock its unit rows are locked for update until the
// caller's transaction ends. Throws EDatabaseError when the read fails.
TSorvantaProductUnits ReadProductUnits(int productID, bool lock);

// Inside the caller's transaction: stores the units of a new product (loaded null), or changes
// those of an existing one when they differ from the stored ones, read locked: refused when the
// stored ones are no longer the loaded ones the window showed ("数据已被其他用户修改或删除": they
// would be written over), and for a product already used in documents, balances or batches (their
// quantities count in its units). Answers the refusal, empty when stored; throws EDatabaseError
// when a statement fails.
QString StoreProductUnits(int productID, const TSorvantaProductUnits& units, const TSorvantaProductUnits* loaded);
