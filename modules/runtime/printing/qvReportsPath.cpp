/*
 * Places the reports folder under the program path; both helpers build on GetReportsPath, so the
 * location is set once.
 */
#include "qvReportsPath.h"

#include "qvSettings.h"

#include <QDir>

QString GetReportsPath() { return qvProgramPath(QStringLiteral("Reports/")); }

QString qvReportsFolder() { return QDir(GetReportsPath()).absolutePath(); }

QString qvReportsPath(const QString& relative) { return QDir(GetReportsPath()).filePath(relative); }
