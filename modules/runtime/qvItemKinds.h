#pragma once
// The four kinds of accounting items (customer, supplier, department, employee) and the table
// each is kept in. The base-data and ledger modules share this one list. The table names carry
// blanks on both sides and the filters begin with " and ", so callers splice them into
// statements as they stand.
#include <QList>
#include <QString>

struct TqvItemKind {
  int Kind;
  QString Name;    // the kind's caption
  QString Table;   // " t_comclient " ...
  QString Filter;  // extra condition, empty for none
};

const QList<TqvItemKind>& qvItemKinds();

// 1 to 4 for the exact captions "客户", "供应商", "部门", "职员"; 0 for any other name.
int ItemKindOf(const QString& name);
// The table and filter of the kind; any other kind names the chart of accounts, without filter.
void GetItemTable(int kind, QString& table, QString& filter);
