#pragma once
// The folder of the report templates and the paths below it: Bill/ for the document templates,
// BillBak/ (ComBak/ for base-data lists) for their system defaults.
#include <QString>

// The folder of the report templates: the program folder followed by "Reports/".
QString GetReportsPath();
// The same folder as an absolute path without the trailing "/".
QString qvReportsFolder();
// A path below the reports folder ("Bill/进货单(标准).grf").
QString qvReportsPath(const QString& relative);
