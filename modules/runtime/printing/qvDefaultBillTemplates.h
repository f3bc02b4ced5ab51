#pragma once
// The system's own default templates of every document and list that prints: a header with the
// title, the company and the document's main fields, a detail grid of the print data set's
// columns with sums, the biller and checker below, page numbers at the foot.
#include "qvReportTemplate.h"

#include <QString>

TqvReportTemplate qvDefaultBillTemplate(int billType, int printStyle);
TqvReportTemplate qvDefaultListTemplate(int billType);
// Writes the defaults into <reports>/Bill/ with a copy in <reports>/BillBak/ (the restore path's
// system default). Existing files are replaced only when overwrite; answers the files written,
// -1 when a folder or a file could not be written.
int qvWriteDefaultBillTemplates(const QString& reportsFolder, bool overwrite);
