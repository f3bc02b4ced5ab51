#pragma once
// Reading a ledger row's rows from a work table into the walker and writing the walked values
// back as one set: the values go into a keyed work table in a few multi-row inserts, then one
// joined UPDATE sets them.
#include "qvLedgerWalker.h"
#include "qvReportRunner.h"

#include <QStringList>

// The rows of the table (FID, Ftype, FDate, FDebitAmount, FCreditAmount, FEndAmount and the
// amount columns named in extra) that the condition selects, in the order given.
std::vector<TqvLedgerRow> qvReadLedgerRows(TqvReportRunner& runner, const QString& table, const TqvSqlFragment& where,
                                           const QString& orderBy, const QStringList& extra = {});
// Writes FDate, FDebitAmount, FCreditAmount, FEndAmount, FDC and the extra columns (program-made
// names) of the rows back by FID.
void qvWriteBackLedgerRows(TqvReportRunner& runner, const QString& table, const std::vector<TqvLedgerRow>& rows,
                           const QStringList& extra = {});
