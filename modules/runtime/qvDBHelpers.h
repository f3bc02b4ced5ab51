#pragma once
// Query and statement helpers on a given dataset of the shared connection. They never raise and
// show nothing: OpenQuery answers the record count or -1, ExecQuery true or false, leaving the
// failing statement text (never its values) in the daily text log. Routines that take no dataset
// use qvDMBase->qryTool, so none of them may run while a caller is still reading qryTool.
#include "qvQuery.h"
#include "qvSqlText.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Record count of the result (0 when empty); -1 for a text that is blank after trimming (the
// dataset is not touched) or any failure. Nothing is logged on failure.
int OpenQuery(TqvQuery* query, const QString& sql, const TqvParams& params = {});
// True when the text ran; a text without parameters may hold several statements separated by
// ";" and fails when any of them fails. On failure the text is appended to the daily log and the
// answer is false; a log that cannot be written is ignored.
bool ExecQuery(TqvQuery* query, const QString& sql, const TqvParams& params = {});
// The first column of the first row of a count query ("select count(*) …") as an integer, read
// on a dataset of its own on the connection; -1 when it fails.
int QueryCount(TqvConnection& connection, const QString& sql, const TqvParams& params = {});

// The next key of a table's key column: at least its largest key plus one (1 for an empty
// table), as seen by the query's connection and as committed by everyone. Keys are drawn from the
// table's row of t_KeyCounter by one statement on the connection's autocommit connection, so
// workstations drawing keys inside their transactions at once never wait on each other and never
// draw one key twice; every call draws a key of its own, and a key drawn by a save that is rolled
// back or not used is simply a gap. A table only
// this session sees (a temporary work table) answers its largest key plus one. The read runs on
// the query (qvDMBase->qryTool when null; its result column is FID). 0 when a name is not a plain
// identifier, the key would pass the 32-bit range, or a statement fails; inside a transaction
// guard the guard is then failed.
int GetNextID(const QString& table, const QString& keyColumn, TqvQuery* query = nullptr);
// `count` keys drawn at once as GetNextID draws one (a document's new lines): the first of them,
// the others following it one by one; 0 as for GetNextID, and for a count below 1.
int GetNextIDs(const QString& table, const QString& keyColumn, int count, TqvQuery* query = nullptr);

// Whether the account set's table `table` has the column: 1 yes, 0 no, -1 when it cannot be told
// (the names are no plain identifiers, the table is missing, the read fails). Asked on the query's
// connection (qvDMBase->qryTool when null), which remembers a column found
// (TqvConnection::NoteColumn); a column not found is asked for again every time.
int HasColumn(const QString& table, const QString& column, TqvQuery* query = nullptr);

// Drops a work table when it exists. Inside a transaction only a temporary table is dropped (a
// plain DROP TABLE would commit the transaction); outside one, a plain table of that name too.
// False when the statement failed or the name is not a plain identifier.
bool DropTempTable(const QString& table);

// qvDMBase->qryTool for the helpers' own reads and writes, with any local filter a caller left
// on it switched off (a filtered maximum would hand out a key in use); null without qvDMBase.
TqvQuery* ToolQuery();

