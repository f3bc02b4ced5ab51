#pragma once
// The report types of the module: one row each with the name (window caption, template file
// "Reports/ReportVocher/<name>.grf" and key of the column settings), the condition dialog that
// builds it, how its rows are coloured and what a double click on a row opens. A type without a
// row is outside the module.
#include "qvBillType.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TFBaseForm_ReportVoucherBase;

// A double click sends copy-data command 10 with the report's prefix (GReportStr), then
// ";name=value" for each name, the value being the clicked row's field of that name, then the
// dialog's own suffix; to the target type. onlyKind: only rows whose Ftype is that kind.
struct TqvReportDrill {
  int targetType = 0;  // 0: a double click sends nothing
  QStringList names;
  int onlyKind = 0;
};

struct TqvReportKind {
  int type;
  QString name;
  TFBaseForm_ReportVoucherBase* (*createDialog)();
  QString colourField;                // "Ftype", "FIsColor" or empty
  QMap<QString, QColor> colours;      // field value → background; others white
  TqvReportDrill drill;
  bool navigates = false;             // first, previous, next, last and continuous output
  bool refreshes = true;              // "刷新" rebuilds
};

// Every row.
const QList<TqvReportKind>& ReportKinds();
// The row of the type, nullptr when the type is outside the module.
const TqvReportKind* FindReportKind(int type);
// A colour written as the platform's 24-bit value with blue in the high byte ($ECEDE0).
QColor qvBgrColor(quint32 bgr);
