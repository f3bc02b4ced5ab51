#pragma once
// Where the report templates live: "Reports/" under the program folder, with Bill/ for the
// document templates and BillBak/ (ComBak/ for base-data lists) for their system defaults.
// Stands in for the shared GetReportsPath until the helpers are merged.
#include <QString>

QString qvReportsFolder();
// A path below the reports folder ("Bill/进货单(标准).grf").
QString qvReportsPath(const QString& relative);
