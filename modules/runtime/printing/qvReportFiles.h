#pragma once
// Paths below the folder of the report templates (GetReportsPath): Bill/ for the document
// templates, BillBak/ (ComBak/ for base-data lists) for their system defaults.
#include <QString>

QString qvReportsFolder();
// A path below the reports folder ("Bill/进货单(标准).grf").
QString qvReportsPath(const QString& relative);
