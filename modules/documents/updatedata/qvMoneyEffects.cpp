/*
 * Books a document's amounts and quantities into client, cash and target rows. The source rows are
 * first summed per target and then added in one UPDATE, multiplied by the sign, so the same call
 * with the opposite sign takes a booking back as long as the source rows are unchanged. Nothing
 * here remembers what was booked: a repeated call books again, and the caller must prevent that.
 */
#include "qvMoneyEffects.h"

#include "qvEffectSql.h"

using namespace qvEffectSql;

namespace {
TqvParams idSign(int billId, int sign) { return {{QStringLiteral("id"), billId}, {QStringLiteral("sign"), sign}}; }

// The rows' amount summed per client: G.FClientID, G.A.
QString perClient(const QString& table, const QString& key, const QString& client, const QString& amount) {
  // The grouping is needed because a joined UPDATE changes a client row once even when several
  // source rows match it. Rows of 100 and 50 for one client arrive as a single 150; rows without a
  // client are left out.
  return QStringLiteral("SELECT `%3` AS FClientID, SUM(IFNULL(`%4`,0)) AS A FROM `%1` WHERE `%2` = :id "
                        "AND `%3` IS NOT NULL GROUP BY `%3`")
      .arg(table, key, client, amount);
}

bool addToClientColumn(QString table, QString key, int billId, int sign, QString client, QString amount,
                       const QString& column) {
  // The column argument is not checked because both callers pass a fixed literal; the other names
  // come from outside.
  if (!Names({&table, &key, &client, &amount})) return false;
  // An empty balance counts as 0, so 150 with sign -1 leaves -150. A client ID without a row in
  // t_comClient joins nothing and changes nothing.
  return Exec(QStringLiteral("UPDATE t_comClient C JOIN (%1) G ON C.FID = G.FClientID "
                             "SET C.FLastInOuDateTime = now(), C.%2 = IFNULL(C.%2,0) + G.A * :sign")
                  .arg(perClient(table, key, client, amount), column),
              idSign(billId, sign));
}
}  // namespace

bool UpdateClientPayAmount(QString table, QString keyColumn, int billId, int sign, QString clientColumn,
                           QString amountColumn) {
  return addToClientColumn(table, keyColumn, billId, sign, clientColumn, amountColumn, QStringLiteral("FPayAmount"));
}

bool UpdateClientUnPayAmount(QString table, QString keyColumn, int billId, int sign, QString clientColumn,
                             QString amountColumn) {
  return addToClientColumn(table, keyColumn, billId, sign, clientColumn, amountColumn, QStringLiteral("FUnPayAmount"));
}

bool UpdateClientTotalAmount(QString table, QString keyColumn, int billId, int sign, QString clientColumn,
                             QString amountColumn) {
  // The open amount is recomputed from total and paid, not moved by the difference. With total
  // 500, paid 200 and a new 100 at sign 1, the total becomes 600 and the open amount 400, whatever
  // FUnPayAmount held before.
  if (!Names({&table, &keyColumn, &clientColumn, &amountColumn})) return false;
  // The new total is worked out once in the derived table, so the open amount does not depend on
  // the order in which the server applies the assignments.
  return Exec(QStringLiteral("UPDATE t_comClient C JOIN (SELECT G.FClientID, IFNULL(C2.FTotalAmount,0) + G.A * :sign AS T "
                             "FROM (%1) G JOIN t_comClient C2 ON C2.FID = G.FClientID) N ON C.FID = N.FClientID "
                             "SET C.FLastInOuDateTime = now(), C.FTotalAmount = N.T, C.FUnPayAmount = N.T - IFNULL(C.FPayAmount,0)")
                  .arg(perClient(table, keyColumn, clientColumn, amountColumn)),
              idSign(billId, sign));
}

bool UpdateCashBalance(QString table, int billId, int sign, QString keyColumn, QString cashColumn,
                       QString amountColumn, bool accountRequired) {
  // With accountRequired, the comparison with 0 below refuses both a row that was found and a read
  // that failed. A zero or empty amount passes without an account.
  if (!Names({&table, &keyColumn, &cashColumn, &amountColumn})) return false;
  // An amount that names no existing account would be booked nowhere.
  if (accountRequired &&
      OpenQuery(ToolQuery(),
                QStringLiteral("SELECT 1 FROM `%1` H WHERE H.`%2` = :id AND IFNULL(H.`%4`,0) <> 0 "
                               "AND NOT EXISTS (SELECT 1 FROM t_comCash C WHERE C.FID = H.`%3`) LIMIT 1")
                    .arg(table, keyColumn, cashColumn, amountColumn),
                {{QStringLiteral("id"), billId}}) != 0)
    return false;
  // The sum per account lets several rows naming one account count in full. When accountRequired
  // is off, amounts without an existing account drop out of the join.
  return Exec(QStringLiteral("UPDATE t_comCash C JOIN (SELECT `%3` AS FCashID, SUM(IFNULL(`%4`,0)) AS A FROM `%1` "
                             "WHERE `%2` = :id AND `%3` IS NOT NULL GROUP BY `%3`) G ON C.FID = G.FCashID "
                             "SET C.FBalance = IFNULL(C.FBalance,0) + G.A * :sign")
                  .arg(table, keyColumn, cashColumn, amountColumn),
              idSign(billId, sign));
}

bool UpdateFinishQty(QString targetTable, QString targetColumn, QString sourceTable, QString sourceKeyColumn,
                     int billId, int sign, QString quantityColumn, QString linkColumn) {
  if (!Names({&targetTable, &targetColumn, &sourceTable, &sourceKeyColumn, &quantityColumn, &linkColumn})) return false;
  // Rows with link 0 or null refer to no target and are skipped. Two rows of 4 and 6 with the same
  // link raise the target by 10, and sign -1 lowers it by 10; no limit is applied to the result.
  return Exec(QStringLiteral("UPDATE `%1` T JOIN (SELECT `%6` AS FLink, SUM(IFNULL(`%5`,0)) AS Q FROM `%3` "
                             "WHERE `%4` = :id AND IFNULL(`%6`,0) <> 0 GROUP BY `%6`) G ON T.FID = G.FLink "
                             "SET T.`%2` = IFNULL(T.`%2`,0) + G.Q * :sign")
                  .arg(targetTable, targetColumn, sourceTable, sourceKeyColumn, quantityColumn, linkColumn),
              idSign(billId, sign));
}
