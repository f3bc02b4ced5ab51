#include "qvReportFiles.h"

#include "qvSettings.h"

#include <QDir>

QString qvReportsFolder() { return qvProgramPath(QStringLiteral("Reports")); }

QString qvReportsPath(const QString& relative) { return QDir(qvReportsFolder()).filePath(relative); }
