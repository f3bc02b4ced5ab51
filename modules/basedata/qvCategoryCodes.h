#pragma once
// The two codes that number the cash-flow and summary categories. A tree code is the parent
// category's tree code, "." and three digits; a statement code is the parent's statement code,
// "." and two digits. Both take the numeric largest last segment among the siblings plus one,
// so 01.01.99 is followed by 01.01.100; a sibling whose last segment is not a number is passed
// over.
#include <QString>
#include <QStringList>

// The next tree code under the parent's tree code, given the tree codes of its child categories.
QString NextTreeCode(const QString& parentNo, const QStringList& childNos);

// The next statement code under the parent's statement code, given the statement codes found
// below it (categories and items); only codes one level below the parent count.
QString NextStatementCode(const QString& parentCode, const QStringList& codesBelow);

// The next tree code under the category of that id in the category table (the program's own
// name), read from the table. Empty when the parent is missing or the read fails.
QString ReadNextTreeCode(const QString& table, int parentID);
// The next statement code of a cash-flow item or category under the parent's statement code,
// read from the cash-flow categories and items. Empty when the read fails.
QString ReadNextStatementCode(const QString& parentCode);
