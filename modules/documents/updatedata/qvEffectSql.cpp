/*
 * Checks names before they are put into SQL text, builds the shared quantity and unit expressions,
 * and runs statements with failures turned into false.
 */
#include "qvEffectSql.h"

namespace qvEffectSql {

bool Names(std::initializer_list<QString*> names) {
  for (QString* name : names) {
    *name = name->trimmed();
    // Stops at the first bad name, so later ones stay untrimmed.
    if (!qvIsPlainIdentifier(*name)) return false;
  }
  return true;
}

QString BaseQuantity(const QString& r, const QString& qty, const QString& u) {
  // A quantity of 3 with ratio 12 counts 36. Testing the joined FProductID tells a missing unit
  // row, factor 1, from one with an empty ratio, factor 0.
  return QStringLiteral("(IFNULL(%1.`%2`,0) * CASE WHEN %3.FProductID IS NULL THEN 1 ELSE IFNULL(%3.FRatio,0) END)")
      .arg(r, qty, u);
}

QString UnitJoin(const QString& r, const QString& product, const QString& u) {
  return QStringLiteral(" LEFT JOIN t_comProductUnit %3 ON %3.FProductID = %1.`%2` AND %3.FUnitID = %1.FUnitID ")
      .arg(r, product, u);
}

QString AsText(const QString& column) { return QStringLiteral("IFNULL(CAST(%1 AS CHAR),'')").arg(column); }

bool Exec(const QString& sql, const TqvParams& params) {
  try {
    return ExecQuery(ToolQuery(), sql, params);
  } catch (...) {
    return false;
  }
}

}  // namespace qvEffectSql
