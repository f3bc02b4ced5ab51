/*
 * A null window is ignored; otherwise parameters, caption and drill-down prefix are set first, so
 * they are in place when the select is loaded.
 */
#include "qvReportResult.h"

#include "qvFBaseForm_ReportVoucherList.h"
#include "qvReport.h"
#include "qvReportSupport.h"

void qvShowReportResult(TFBaseForm_ReportVoucherList* window, const TqvReportResult& result) {
  if (!window) return;
  for (const auto& [name, value] : result.parameters) window->GridppReportMain->SetParameter(name, value);
  SetReportCondition(window->GridppReportMain, result.condition);
  window->GReportStr = result.drillPrefix;
  window->LoadData(result.select.text, result.select.binds);
}
