/*
 * Builds paths below the folder GetReportsPath returns, without checking that they exist.
 */
#include "qvReportFiles.h"

#include "qvReportsPath.h"

#include <QDir>

QString qvReportsFolder() { return QDir(GetReportsPath()).absolutePath(); }

QString qvReportsPath(const QString& relative) { return QDir(GetReportsPath()).filePath(relative); }
