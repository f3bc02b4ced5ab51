#include "qvUpdateData.h"

#include "qvBillKinds.h"
#include "qvCostFlags.h"
#include "qvDMBase.h"
#include "qvEffectInterpreter.h"
#include "qvEffectSql.h"

namespace {
constexpr int kMarkFailed = 7;
constexpr int kNoTable = 8;
constexpr int kCostFlagsFailed = 9;

bool setMark(const QString& table, int billId, bool checked) {
  if (!IsPlainIdentifier(table)) return false;
  if (checked)
    return qvEffectSql::Exec(QStringLiteral("UPDATE `%1` SET FIsChecked = 1, FCheckerID = :user, FCheckerDate = now() WHERE FID = :id")
                                 .arg(table),
                             {{QStringLiteral("user"), qvDMBase ? qvDMBase->FUserID : 0}, {QStringLiteral("id"), billId}});
  return qvEffectSql::Exec(QStringLiteral("UPDATE `%1` SET FIsChecked = 0, FCheckerID = NULL, FCheckerDate = NULL WHERE FID = :id")
                               .arg(table),
                           {{QStringLiteral("id"), billId}});
}

bool update(bool check, int billType, int billId, const QString& headerTable, int& errorCode) {
  errorCode = check ? 0 : -1;
  try {
    if (!check && billId == 0) return true;  // nothing was ever applied
    if (!SetCostCalcFlag(billType, billId)) {
      errorCode = kCostFlagsFailed;
      return false;
    }
    const TqvEffectFacts& effects = BillKind(billType).effects;
    if (effects.skipsCheck) return true;
    TqvEffectRun run{billType, billId, headerTable.trimmed(), 0};
    if (!RunEffectChain(check ? effects.check : effects.uncheck, run, errorCode)) return false;
    if (check && run.headerTable.isEmpty()) {
      errorCode = kNoTable;
      return false;
    }
    if (!setMark(run.headerTable, billId, check)) {
      errorCode = kMarkFailed;
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

bool UpdateDataOnCheck(int billType, int billId, const QString& headerTable, int& errorCode) {
  return update(true, billType, billId, headerTable, errorCode);
}

bool UpdateDataOnUnCheck(int billType, int billId, const QString& headerTable, int& errorCode) {
  return update(false, billType, billId, headerTable, errorCode);
}
