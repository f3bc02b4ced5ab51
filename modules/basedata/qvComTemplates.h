#pragma once
// The system's default templates of the base-data lists that ship one (the cash-flow items,
// Reports/commVoucher/现金流量信息.grf), with their backups in Reports/ComBak/.
#include "qvReportTemplate.h"

#include <QString>

TqvReportTemplate qvDefaultCashItemTemplate();
// Writes the defaults under the reports folder by the rule of the document templates (missing
// files always; with refresh, a template still equal to its backup). The files written, -1 when
// one could not be written.
int qvWriteComTemplates(const QString& reportsFolder, bool refresh);
