#pragma once
// What a report builder hands to its window: the final select, the condition caption, report
// parameters (totals) and the prefix of its drill-down texts.
#include "qvSqlFragment.h"

#include <QList>
#include <QPair>
#include <QString>

struct TqvReportResult {
  TqvSqlFragment select;
  QString condition;
  QList<QPair<QString, QString>> parameters;
  QString drillPrefix;
};

class TFBaseForm_ReportVoucherList;
// Shows the result in the window: parameters, condition caption, data, drill-down prefix.
void qvShowReportResult(TFBaseForm_ReportVoucherList* window, const TqvReportResult& result);
