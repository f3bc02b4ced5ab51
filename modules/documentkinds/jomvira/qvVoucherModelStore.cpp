/*
 * Writes and reads voucher templates through ToolQuery(). The two writers hand their statements to
 * one helper, which opens a transaction guard, commits only when the body returned true and the
 * guard did not fail, and turns a missing connection or an exception into false. The two readers
 * share one select over the active sources of a bill type and take an open result of zero or less
 * as no rows.
 */
#include "qvVoucherModelStore.h"

#include "qvConnection.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvTextLog.h"

#include <exception>
#include <functional>

namespace {
// Runs the statements in one guard: commits only when every one ran.
bool inOneTransaction(const std::function<bool()>& body) {
  if (!qvDMBase || !qvDMBase->UniConnection1) return false;
  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    if (!body() || guard.failed()) {
      guard.rollback();
      return false;
    }
    guard.commit();
    return true;
  } catch (const std::exception& e) {
    WriteLogFile(QStringLiteral("[凭证模板] ") + QString::fromUtf8(e.what()));
  }
  return false;
}

const QString kActiveSources = QStringLiteral(
    "select FAmountFromFieldCNName, FAmountFromFieldName from t_VoucherModelField where FIsActive = 1 and "
    "FBillTypeID = :type");
}  // namespace

bool SetDefaultVoucherModel(int billTypeID, int modelID) {
  return inOneTransaction([&] {
    // The comparison yields 1 or 0, so one update both sets and clears: with rows 71 and 72 in the
    // type, modelID 72 leaves 71 at 0 and 72 at 1.
    return ExecQuery(ToolQuery(),
                     QStringLiteral("update t_VoucherModelForm set FIsDefault = (FID = :id) where FBillTypeID = :type"),
                     {{QStringLiteral("id"), modelID}, {QStringLiteral("type"), billTypeID}});
  });
}

bool DeleteVoucherModel(int modelID) {
  return inOneTransaction([&] {
    const TqvParams id = {{QStringLiteral("id"), modelID}};
    // When the first delete fails, && skips the second and the false result makes the helper roll
    // back.
    return ExecQuery(ToolQuery(), QStringLiteral("delete from t_VoucherModelList where FFormID = :id"), id) &&
           ExecQuery(ToolQuery(), QStringLiteral("delete from t_VoucherModelForm where FID = :id"), id);
  });
}

QStringList VoucherModelSources(int billTypeID) {
  QStringList names;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, kActiveSources, {{QStringLiteral("type"), billTypeID}}) <= 0) return names;
  for (q->First(); !q->Eof(); q->Next()) names << q->FieldByName(QStringLiteral("FAmountFromFieldCNName")).AsString();
  return names;
}

QString VoucherModelSourceField(int billTypeID, const QString& displayName) {
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, kActiveSources + QStringLiteral(" and FAmountFromFieldCNName = :name"),
                {{QStringLiteral("type"), billTypeID}, {QStringLiteral("name"), displayName}}) <= 0)
    return {};
  return q->FieldByName(QStringLiteral("FAmountFromFieldName")).AsString();
}
