#include "qvReportsPath.h"

#include "qvSettings.h"

QString GetReportsPath() { return qvProgramPath(QStringLiteral("Reports/")); }
