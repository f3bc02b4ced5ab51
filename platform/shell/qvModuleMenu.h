#pragma once
// The modules' menu as data: one entry per command, naming the module library, its export, the
// type and the window it opens, grouped by business area. An entry whose library is not in the
// program folder is shown disabled with the reason; it enables itself once the library is there.
#include "qvBillType.h"

#include <QList>
#include <QString>

// Which export a module has, and so which interface its service implements.
enum class TqvModuleExport { Bill, Comm, Report };  // GetBillInts, GetCommInts, GetReportInts

// The window an entry opens: a document or dialog (BillEdit/CommEdit), a list (BillList/comList)
// or a report (ReportList).
enum class TqvWindowKind { Edit, List, Report };

struct TqvMenuEntry {
  QString group;    // the menu of the business area
  QString caption;  // the command's text
  QString module;   // "Calvetta.dll"; empty for the shell's own windows (company, system parameters)
  TqvModuleExport exportKind = TqvModuleExport::Bill;
  int type = 0;
  TqvWindowKind kind = TqvWindowKind::Edit;
};

const char* qvExportName(TqvModuleExport exportKind);
// The menu of the delivered modules.
QList<TqvMenuEntry> qvModuleMenuEntries();
// Empty when the module's library is in the program folder, else why it cannot be used.
QString qvModuleProblem(const QString& module);
// The same for an entry (the shell's own window has no library).
QString qvMenuEntryProblem(const TqvMenuEntry& entry);

// The entry that serves a type for a window kind: the entry with that type and kind, else one
// with that type from the same module (its service takes the other command too). Nothing when no
// entry names the type.
const TqvMenuEntry* qvRouteFor(const QList<TqvMenuEntry>& entries, int type, TqvWindowKind kind);
