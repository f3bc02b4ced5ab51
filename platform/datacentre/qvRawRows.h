#pragma once
// The rows of an executed plain-text select of the MariaDB driver as the bytes the server sent, for
// a reader that needs no values (a digest of them). Implemented beside the dataset's reader
// (qvResultRows.cpp), which tells such a result apart in the same way.
#include <QSqlQuery>

#include <functional>

// `row` gets each row's cells (null for NULL) and their lengths, in the order received, and no
// value is made. Answers false, reading nothing, for any other result (prepared, another driver,
// another client library at run time): the caller then reads the driver's values. The query is
// not to be read from afterwards.
bool qvReadRawRows(QSqlQuery& q, const std::function<void(const char* const* cells, const unsigned long* lengths)>& row);
