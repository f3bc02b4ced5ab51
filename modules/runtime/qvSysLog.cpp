/*
 * Adds one row to the operation log for the signed-in user; without qvDMBase there is no user or
 * host to record, so it answers false at once and leaves the reaction to the caller.
 */
#include "qvSysLog.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"

bool WriteSysLog(const QString& message, const QString& window) {
  if (!qvDMBase) return false;
  return ExecQuery(ToolQuery(),
                   QStringLiteral("insert into zzsyslog (FDateTime, FUserId, FHostName, FIpAddr, FMsgCont, FWindow) "
                                  "values (now(), :userId, :hostName, :ipAddr, :message, :window)"),
                   {{QStringLiteral("userId"), qvDMBase->FUserID},
                    {QStringLiteral("hostName"), qvDMBase->FHostName},
                    {QStringLiteral("ipAddr"), qvDMBase->FIpAddr},
                    {QStringLiteral("message"), message},
                    {QStringLiteral("window"), window}});
}
