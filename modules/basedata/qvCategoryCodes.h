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

// Both readers run inside the save's transaction that stores the code: they lock the parent
// category's row FOR UPDATE, so two workstations adding under one parent draw one after the
// other, and read the codes below it as committed, so the second sees the first one's code.

// The next tree code under the category of that id in the category table (the program's own
// name). Empty when the parent is missing or the read fails.
QString ReadNextTreeCode(const QString& table, int parentID);
// The next statement code of a cash-flow item or category under the statement code of the
// cash-flow category of that id, among the categories and items below it. Empty when the parent
// is missing or the read fails.
QString ReadNextStatementCode(int parentID);
