#pragma once
// The rows a report window shows: the build's final select run into rows kept on the server
// (qvPagedRows.h), so that a ledger of millions of rows is read a page at a time.
#include "qvConnection.h"
#include "qvReportData.h"
#include "qvSqlText.h"

// Throws TqvReportFailure when the select fails.
TqvReportData qvOpenShownRows(TqvConnection* connection, const QString& select, const TqvParams& binds);
