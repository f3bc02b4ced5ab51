#pragma once
// Pieces shared by the effect statements: checked names, the base-quantity and batch-key
// expressions, and running a statement on the shared query without letting anything escape.
#include "qvDBHelpers.h"

#include <QString>
#include <initializer_list>

namespace qvEffectSql {

// The names trimmed; false when any is not a plain identifier (it never reaches a statement).
bool Names(std::initializer_list<QString*> names);

// The base quantity of a row `r` whose quantity is `qty` and product `product`, given a left join
// `u` of t_comProductUnit on its product and FUnitID: no unit row counts unconverted, an empty
// ratio counts 0, an empty quantity 0.
QString BaseQuantity(const QString& r, const QString& qty, const QString& u);
// "left join t_comProductUnit u on u.FProductID = r.product and u.FUnitID = r.FUnitID"
QString UnitJoin(const QString& r, const QString& product, const QString& u);

// A nullable text or date column compared as text, null as empty.
QString AsText(const QString& column);

// Runs a statement on the shared tool query; false on any failure, never raises.
bool Exec(const QString& sql, const TqvParams& params = {});

}  // namespace qvEffectSql
