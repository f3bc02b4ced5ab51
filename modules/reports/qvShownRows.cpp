/*
 * Logs and opens a report's final select, turning a database error into the failure that ends a
 * build, with the select as its text.
 */
#include "qvShownRows.h"

#include "qvPagedRows.h"
#include "qvReportRunner.h"
#include "qvTextLog.h"

TqvReportData qvOpenShownRows(TqvConnection* connection, const QString& select, const TqvParams& binds) {
  if (GSqlLog) {
    try {
      WriteLogFile(select, GSqlLogName);
    } catch (...) {
      // The statement log never stops the statement.
    }
  }
  try {
    return TqvReportData::FromPagedRows(TqvPagedRows::Open(connection, select, binds));
  } catch (const EDatabaseError&) {
    throw TqvReportFailure(select);
  }
}
