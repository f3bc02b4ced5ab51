/*
 * Carries the shell's window commands to the module libraries. A route names the module, export,
 * type and window kind; service() turns the first two into an interface object, loading the
 * library on first use and keeping it for later calls. The public calls then switch on the export
 * and pick the interface method that fits the window kind. Failures to load are thrown, so callers
 * must be ready for an exception from any of these calls.
 */
#include "qvModuleServices.h"

#include "qvCallDLL.h"

#include <QLibrary>

// Fits the wanted kind to what the export can open. A Report entry always becomes Report; a Bill
// or Comm entry asked for Report becomes List, since those interfaces have no report window here.
TqvWindowRoute TqvWindowRoute::Of(const TqvMenuEntry& entry, TqvWindowKind kind) {
  // A report module has only its report windows.
  if (entry.exportKind == TqvModuleExport::Report) kind = TqvWindowKind::Report;
  else if (kind == TqvWindowKind::Report) kind = TqvWindowKind::List;
  return {entry.module, entry.exportKind, entry.type, kind};
}

// One of the three references is set, the one for the export it was loaded with. The library is
// declared first so that it is destroyed last: the interface objects run code from it and have to
// be released before it goes.
struct TqvModuleServices::Service {
  std::unique_ptr<TCallDLL> library;
  TqvInterfaceRef<IBillInterface> bill;
  TqvInterfaceRef<ICommInterface> comm;
  TqvInterfaceRef<IReportVoucherInterface> report;
};

TqvModuleServices::TqvModuleServices() = default;
TqvModuleServices::~TqvModuleServices() = default;

// The reference stays good while m_services holds the entry, because the map stores shared
// pointers and not the records themselves.
TqvModuleServices::Service& TqvModuleServices::service(const QString& module, TqvModuleExport exportKind) {
  // The export is part of the key, as in "Kolmeta.dll/GetBillInts", so one module used through two
  // exports gets two records.
  const QString key = module + QLatin1Char('/') + QLatin1String(qvExportName(exportKind));
  if (auto found = m_services.value(key)) return *found;
  auto s = std::make_shared<Service>();
  s->library = std::make_unique<TCallDLL>(module);  // throws "不存在的DLL文件"
  QFunctionPointer entry = s->library->DLLHandle()->resolve(qvExportName(exportKind));
  if (!entry) throw EqvDLLError(QStringLiteral("未能找到该DLL文件"));
  switch (exportKind) {
    case TqvModuleExport::Bill: {
      // Starts as null so that an export that fills in nothing is noticed after the switch.
      IBillInterface* intf = nullptr;
      // The cast is unchecked: the export kind that chose the symbol's name must also choose the
      // function type.
      reinterpret_cast<TGetBillInts>(entry)(&intf);
      s->bill = TqvInterfaceRef<IBillInterface>::Adopt(intf);
      break;
    }
    case TqvModuleExport::Comm: {
      ICommInterface* intf = nullptr;
      reinterpret_cast<TGetCommInts>(entry)(&intf);
      s->comm = TqvInterfaceRef<ICommInterface>::Adopt(intf);
      break;
    }
    case TqvModuleExport::Report: {
      IReportVoucherInterface* intf = nullptr;
      reinterpret_cast<TGetReportInts>(entry)(&intf);
      s->report = TqvInterfaceRef<IReportVoucherInterface>::Adopt(intf);
      break;
    }
  }
  // The export has shown why it made no object; a later call tries again.
  if (!s->bill && !s->comm && !s->report) throw EqvDLLError(QStringLiteral("模块 %1 没有提供服务").arg(module));
  // Stored only once an object exists, so a failed attempt leaves nothing behind.
  m_services.insert(key, s);
  return *s;
}

qint32 TqvModuleServices::Open(const TqvWindowRoute& route, HWND main, HWND sheel, const TqvOpenRequest& r) {
  Service& s = service(route.module, route.exportKind);
  switch (route.exportKind) {
    case TqvModuleExport::Bill:
      if (route.kind == TqvWindowKind::List) {
        // A list with parameters goes to the detail list; a module that has none opens its list.
        if (!r.filter.isEmpty()) {
          // The result alone does not tell whether a detail list exists, so the module is asked if
          // a list is now open. If not, the plain list opens below, without the filter.
          const qint32 result = s.bill->BillDetailList(qvCmd::Open, main, sheel, route.type, r.filter);
          if (s.bill->BillList(qvCmd::IsOpen, main, sheel, route.type) == 1) return result;
        }
        return s.bill->BillList(qvCmd::Open, main, sheel, route.type);
      }
      return s.bill->BillEdit(qvCmd::Open, main, sheel, route.type, r.operation, r.id, r.paramType, r.paramValue, 0);
    case TqvModuleExport::Comm:
      if (route.kind == TqvWindowKind::List)
        return s.comm->comList(qvCmd::Open, main, sheel, route.type, qvOperation::Maintain, r.id);
      return s.comm->CommEdit(qvCmd::Open, main, sheel, route.type, r.operation, r.id, r.paramType, r.paramValue, 0);
    case TqvModuleExport::Report:
      // Reports are opened by filter and penetrate flag alone; the request's id, operation and
      // parameter are not passed on.
      return s.report->ReportList(qvCmd::Open, main, sheel, route.type, r.penetrate, r.filter, QString());
  }
  return 0;
}

// Hands new data to the module by type, with no window handles. The route's window kind plays no
// part, so a list and an editor of one type take the same call.
qint32 TqvModuleServices::Reload(const TqvWindowRoute& route, const TqvOpenRequest& r) {
  Service& s = service(route.module, route.exportKind);
  switch (route.exportKind) {
    case TqvModuleExport::Bill:
      return s.bill->BillDisplay(r.id, route.type, r.operation, r.filter, r.paramType, r.paramValue);
    case TqvModuleExport::Comm:
      return s.comm->CommDisplay(r.id, route.type, r.operation, r.filter, r.paramType, r.paramValue);
    case TqvModuleExport::Report:
      return s.report->ReportLoadData(route.type, r.penetrate, r.filter, QString());
  }
  return 0;
}

// Sends a command other than opening, with neutral values for the document arguments. It also goes
// through service(), so even a question such as IsOpen loads a module that was not loaded yet.
qint32 TqvModuleServices::Command(const TqvWindowRoute& route, qint32 command, HWND main, HWND sheel) {
  Service& s = service(route.module, route.exportKind);
  switch (route.exportKind) {
    case TqvModuleExport::Bill:
      if (route.kind == TqvWindowKind::List)
        return command == qvCmd::HasUnsaved ? 0 : s.bill->BillList(command, main, sheel, route.type);
      return s.bill->BillEdit(command, main, sheel, route.type, 0, 0, 0, QString(), 0);
    case TqvModuleExport::Comm:
      // Of the base-data windows only the lists (the opening windows among them) hold edits.
      if (route.kind == TqvWindowKind::List)
        return s.comm->comList(command, main, sheel, route.type, qvOperation::Maintain, 0);
      // Answered here with 0, nothing unsaved, without asking the module's window.
      if (command == qvCmd::HasUnsaved) return 0;
      return s.comm->CommEdit(command, main, sheel, route.type, 0, 0, 0, QString(), 0);
    case TqvModuleExport::Report:
      if (command == qvCmd::HasUnsaved) return 0;
      return s.report->ReportList(command, main, sheel, route.type, false, QString(), QString());
  }
  return 0;
}

// Only the Bill interface is told which window to focus, by name; the other two get just the type.
void TqvModuleServices::Focus(const TqvWindowRoute& route, HWND main, HWND sheel) {
  Service& s = service(route.module, route.exportKind);
  switch (route.exportKind) {
    case TqvModuleExport::Bill:
      s.bill->BillCursorFocus(main, sheel, route.type,
                              route.kind == TqvWindowKind::List ? QStringLiteral("BillList") : QStringLiteral("BillEdit"));
      break;
    case TqvModuleExport::Comm:
      s.comm->CommCursorFocus(main, sheel, route.type);
      break;
    case TqvModuleExport::Report:
      s.report->ReportCursorFocus(main, sheel, route.type);
      break;
  }
}
