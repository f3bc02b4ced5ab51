#pragma once
// Reads every remaining row of an executed select into a dataset's rows.
//
// Qt's MySQL driver makes a string of every value before it converts it, which for a report of a
// million rows is most of the wait. For a plain-text result of the MariaDB driver the values of a
// column are converted here from the client library's row instead, into exactly the value the
// driver gives: each column's first value is read both ways and the column keeps this conversion
// only when the two agree (integers and texts); any other column, a NULL and a value the fast
// conversion cannot read go through the driver. A column's repeated texts share one copy.
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

// `plainText`: the query ran as text, not as a prepared statement (whose rows the driver keeps in its
// own buffers). Answers how many rows were read.
qsizetype qvReadResultRows(QSqlQuery& q, bool plainText, QVector<QVector<QVariant>>& rows);
