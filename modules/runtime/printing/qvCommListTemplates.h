#pragma once
// The default print templates of the common module's lists (their list types' templates in the
// folder "Com/", qvBillKinds.h): the columns each list window shows.
#include "qvReportTemplate.h"

#include <QString>

// The default template of a list of the common module: the columns its window shows (the list
// preset's shown columns, with their captions, in their order and relative widths) on a page that
// fits them, numbers and dates in the list's formats by the field's kind.
TqvReportTemplate qvDefaultCommListTemplate(int listType);
// Writes the default templates of the "Com/" lists into <reports>/Com/ with their backups in
// <reports>/ComBak/, by the rule of qvWriteDefaultTemplate; the files written, -1 on failure.
int qvWriteCommListTemplates(const QString& reportsFolder, bool refresh);
