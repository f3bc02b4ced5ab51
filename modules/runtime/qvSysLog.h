#pragma once
// The operation log table zzsyslog: who did what where, stamped with the database server's time.
#include <QString>

// Inserts one row (FDateTime = the server's now(), FUserId, FHostName, FIpAddr of qvDMBase,
// FMsgCont = message, FWindow = window) on qvDMBase->qryTool; the texts are bound. False when the
// row was not written; nothing is shown.
bool WriteSysLog(const QString& message, const QString& window);
