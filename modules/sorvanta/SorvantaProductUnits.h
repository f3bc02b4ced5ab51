#pragma once
// A product's units as its edit window keeps them: the base unit (its t_comProductUnit row with
// FSID 1, ratio 1, and the product's FStdUnitID) and an optional second unit (FSID 2) with the
// number of base units in one of it; each with its bar code and its four preset sale prices, which
// bar-code entry and the documents' price rules read. Units are named; a name not in t_comUnit is
// added there.
#include "qvDecimal.h"

#include <QString>

// What a unit row keeps besides its unit: the code a scanner reads (empty: none; unique over every
// product's units, as bar-code entry looks a code up among them all), the prices of the four
// price levels of a customer (0 retail, 1 to 3 sale price 1 to 3) and the unit's special price
// (FAtaSalePosPrice: when not 0, a sale line takes it before any level's price).
struct TSorvantaUnitPrices {
  QString barCode;
  TqvDecimal posPrice;
  TqvDecimal prePrice1;
  TqvDecimal prePrice2;
  TqvDecimal prePrice3;
  TqvDecimal specialPrice;
  bool operator==(const TSorvantaUnitPrices& other) const = default;
};

struct TSorvantaProductUnits {
  QString baseUnit;
  QString secondUnit;  // empty: none
  TqvDecimal ratio;    // base units in one second unit
  TSorvantaUnitPrices base;
  TSorvantaUnitPrices second;  // kept empty while there is no second unit
  bool operator==(const TSorvantaProductUnits& other) const = default;
};

// The refusal of units as typed; empty when they may be stored. What needs the database (a bar
// code another product holds) is refused by StoreProductUnits.
QString ProductUnitsProblem(const TSorvantaProductUnits& units);

// The stored units of the product; with lock its unit rows are locked for update until the
// caller's transaction ends. Throws EDatabaseError when the read fails.
TSorvantaProductUnits ReadProductUnits(int productID, bool lock);

// Inside the caller's transaction: stores the units of a new product (loaded null), or changes
// those of an existing one when they differ from the stored ones, read locked. Refused when a
// value the save would write was changed elsewhere since the window loaded it ("数据已被其他用户
// 修改或删除": it would be written over), when a bar code is held by another product's unit
// (naming it), and, for a product already used in documents, balances or batches, a change of its
// units or ratio (their quantities count in them); its bar codes and prices may still change.
// Answers the refusal, empty when stored; throws EDatabaseError when a statement fails.
QString StoreProductUnits(int productID, const TSorvantaProductUnits& units, const TSorvantaProductUnits* loaded);
