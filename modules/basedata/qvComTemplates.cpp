/*
 * Builds the default template of the cash-flow item list and writes it together with its backup
 * copy. Folder and file name come from the list's kind record, so a list type without one ends in
 * -1 before a file is touched.
 */
#include "qvComTemplates.h"

#include "qvCommLists.h"
#include "printing/qvDefaultBillTemplates.h"

#include <QDir>

TqvReportTemplate qvDefaultCashItemTemplate() {
  TqvReportTemplate t = qvDefaultListTemplate();
  // The columns of the general list template are dropped, so the grid consists of just the ones
  // appended below.
  t.grid.autoColumns = false;
  t.grid.columns.clear();
  struct Col { const char* field; const char* caption; double width; };
  const Col cols[] = {{"FNo", "现金流量编码", 4.0}, {"FName", "现金流名称", 9.0}, {"FCode", "助记码", 3.5},
                      {"FGroupName", "所属类别", 8.0}};
  for (const Col& c : cols) {
    TqvReportColumn col;
    col.name = QString::fromLatin1(c.field);
    col.caption = QString::fromUtf8(c.caption);
    col.width = c.width;
    t.grid.columns.append(col);
  }
  return t;
}

int qvWriteComTemplates(const QString& reportsFolder, bool refresh) {
  const TqvCommListKind* kind = CommListKind(2033);
  if (!kind) return -1;
  const QDir reports(reportsFolder);
  return qvWriteDefaultTemplate(reports.filePath(kind->TemplateFolder + kind->TemplateFile),
                                reports.filePath(QStringLiteral("ComBak/") + kind->TemplateFile),
                                qvDefaultCashItemTemplate(), refresh);
}
