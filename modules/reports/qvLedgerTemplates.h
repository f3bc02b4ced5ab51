#pragma once
// The report templates of the ledgers, one table per report: the header with "Title",
// "CompanyName" and the condition line "MainCondition" showing "Condition", and the detail grid
// whose columns are named after the builder's result columns. The build writes them into
// Reports/ReportVocher/ (qvMakeLedgerReports); a new report is one more table.
#include "qvReportTemplate.h"

#include <QList>
#include <QString>

struct TqvLedgerColumn {
  const char* field;
  const char* caption;
  double width;  // centimetres
  char kind;     // 't' text, 'c' centred, 'm' money
  const char* group = nullptr;  // caption of the column group it sits under
};

struct TqvLedgerTemplate {
  QString name;                     // the report's name, the file's stem
  QList<TqvLedgerColumn> columns;
  QString headerField;              // a field shown under the condition ("[#FActName#]"), or empty
  QList<QPair<QString, QString>> totals;  // footer: caption, parameter
  bool landscape = false;
};

const QList<TqvLedgerTemplate>& qvLedgerTemplates();
TqvReportTemplate qvMakeLedgerTemplate(const TqvLedgerTemplate& table);
// Writes every ledger template into the folder ("<Reports>/ReportVocher"); the number written, -1
// when the folder cannot be written.
int qvWriteLedgerTemplates(const QString& folder);
