#pragma once
// The system's default templates of the base-data lists that ship one (the cash-flow items and
// both opening-data windows, in Reports/commVoucher/), with their backups in Reports/ComBak/.
#include "qvReportTemplate.h"

#include <QString>

TqvReportTemplate qvDefaultCashItemTemplate();
TqvReportTemplate qvDefaultAccountOpeningsTemplate();
TqvReportTemplate qvDefaultCashOpeningsTemplate();
// Writes the defaults under the reports folder by the rule of the document templates (missing
// files always; with refresh, a template still equal to its backup). The files written, -1 when
// one could not be written.
int qvWriteCommTemplates(const QString& reportsFolder, bool refresh);
