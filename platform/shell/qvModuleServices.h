#pragma once
// The modules' services as the shell holds them: each module library is loaded once, from the
// program folder, and its one service is kept while the shell runs. The commands of the protocol
// go to the operation that serves the window kind (BillEdit / BillList, CommEdit / comList,
// ReportList). A missing library or export throws EqvDLLError; callers guard.
#include "qvBillInterfact.h"
#include "qvCommInterfact.h"
#include "qvModuleMenu.h"
#include "qvReportVoucherInterfact.h"
#include "qvWindows.h"

#include <QHash>
#include <QString>
#include <memory>

class TCallDLL;

// One window of a module: which service, which type, which kind.
struct TqvWindowRoute {
  QString module;
  TqvModuleExport exportKind = TqvModuleExport::Bill;
  int type = 0;
  TqvWindowKind kind = TqvWindowKind::Edit;

  static TqvWindowRoute Of(const TqvMenuEntry& entry, TqvWindowKind kind);
  bool operator==(const TqvWindowRoute& other) const = default;
};

namespace qvOperation {
constexpr qint32 New = 1;
constexpr qint32 Edit = 2;
constexpr qint32 View = 3;
constexpr qint32 Maintain = 21;  // list mode of the common interface
}  // namespace qvOperation

// What an open command carries besides the route.
struct TqvOpenRequest {
  qint32 operation = qvOperation::New;
  qint32 id = 0;
  qint32 paramType = 0;
  QString paramValue;
  bool penetrate = false;  // reports: build from `filter` without the condition dialog
  QString filter;          // reports: ";name=value" pairs; lists: the detail filter
};

class TqvModuleServices {
public:
  TqvModuleServices();
  ~TqvModuleServices();
  TqvModuleServices(const TqvModuleServices&) = delete;
  TqvModuleServices& operator=(const TqvModuleServices&) = delete;

  // 1001 (or, for a report with a filter, 1001 with the drill-down flag).
  qint32 Open(const TqvWindowRoute& route, HWND main, HWND sheel, const TqvOpenRequest& request);
  // Reloads an open window with another record (BillDisplay / CommDisplay) or an open report with
  // another filter (ReportLoadData).
  qint32 Reload(const TqvWindowRoute& route, const TqvOpenRequest& request);
  // 1010, 1020, 1021 (1021 only where the kind has it; else 0).
  qint32 Command(const TqvWindowRoute& route, qint32 command, HWND main, HWND sheel);
  bool IsOpen(const TqvWindowRoute& route, HWND main, HWND sheel) { return Command(route, qvCmd::IsOpen, main, sheel) == 1; }
  // The module's focus command for the window.
  void Focus(const TqvWindowRoute& route, HWND main, HWND sheel);

private:
  struct Service;
  Service& service(const QString& module, TqvModuleExport exportKind);

  QHash<QString, std::shared_ptr<Service>> m_services;
};
