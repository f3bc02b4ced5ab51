#pragma once
// The system's own default templates of every document and list that prints: a header with the
// title, the company and the document's main fields, a detail grid of the print data set's
// columns with sums, the biller and checker below, page numbers at the foot.
#include "qvReportTemplate.h"

#include <QString>

TqvReportTemplate qvDefaultBillTemplate(int billType, int printStyle);
TqvReportTemplate qvDefaultListTemplate(int billType);
// Writes the defaults into <reports>/Bill/ with a copy in <reports>/BillBak/ (the restore path's
// system default). Missing files are always written; with refresh, a template still equal to its
// backup is replaced by the current default, while a designed one (differing from its backup) and
// its backup stay. Answers the files written, -1 when a folder or a file could not be written.
int qvWriteDefaultBillTemplates(const QString& reportsFolder, bool refresh);
// Writes one default template and its backup by the same rule; the files written, -1 on failure.
int qvWriteDefaultTemplate(const QString& templatePath, const QString& backupPath, const TqvReportTemplate& t,
                           bool refresh);
