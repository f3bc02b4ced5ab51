#pragma once
// The list a list window shows and maintains: the statement is Select, then " where "
// Condition, the caller's fragment and Order (the fragment begins with " and ").
#include "upkeep/qvRecordDelete.h"

#include <QList>
#include <QString>

struct TqvCommListQuery {
  QString Title;      // window title and print caption
  QString FindLabel;  // label of the search box
  QString Table;      // the table delete works on
  QString Select;
  QString Condition;
  QString Order;
  QString DependentTable;  // rows deleted with a record (its columns), by DependentKey = FID
  QString DependentKey;
  QList<TqvReference> References;  // rows elsewhere that keep a record from being deleted
};
