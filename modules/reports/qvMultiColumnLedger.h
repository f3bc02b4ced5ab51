#pragma once
// The multi-column ledger without widgets: over a period range one row per voucher that touches
// the columns of a user's definition (accounts, or items of one kind on the definition's account),
// with its debit, credit and running balance and one amount per column, (debit − credit) × the
// column's side; openings for the total and each column; day (cash and bank), period and year
// totals. The amount columns are named "Mul" + the column's account or item id.
#include "qvReportRunner.h"

#include <QDate>
#include <QList>
#include <QString>

struct TqvMultiColumnConditions {
  QString definition;  // the definition's name
  bool unposted = true;
  QString itemFrom, itemTo;
  int startPeriod = 0, endPeriod = 0;
  QDate accDate, voucherStartDate;
};

struct TqvMultiColumn {
  int itemId = 0;
  QString title;
  int side = 1;  // 1 debit-side column, otherwise credit-side
  QString Name() const { return QStringLiteral("Mul") + QString::number(itemId); }
};

struct TqvMultiDefinition {
  int id = 0;  // 0: no such definition
  QString name;
  int accountId = 0, itemType = 0, side = 1;
  bool byDay = false;
  QList<TqvMultiColumn> columns;  // debit-side columns first
};

class TqvMultiColumnLedger {
public:
  explicit TqvMultiColumnLedger(TqvReportRunner& runner) : m_runner(runner) {}

  // The definition of that name with its columns (id 0 when there is none).
  TqvMultiDefinition Definition(const QString& name);
  // Builds the rows and answers the final select.
  TqvSqlFragment Build(const TqvMultiColumnConditions& c, const TqvMultiDefinition& d);

private:
  TqvReportRunner& m_runner;
};
