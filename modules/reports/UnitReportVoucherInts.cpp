/*
 * Carries out commands on report windows, looked up by report type in one registry. ReportList
 * creates, queries or closes a window, while ReportLoadData and ReportCursorFocus act only on one
 * that is already open and otherwise do nothing. Each of these bodies runs inside qvGuardCall.
 */
#include "UnitReportVoucherInts.h"

#include "qvBillInterfact.h"
#include "qvExceptionGuard.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvReportKinds.h"

#include "service/qvOpenWindows.h"

#include <QApplication>

namespace {

// The open window of every report type; shared by all service objects.
TqvOpenWindows<TFBaseForm_ReportVoucherList>& windows() {
  // A function-local static, built on first use and then kept for the life of the process.
  static TqvOpenWindows<TFBaseForm_ReportVoucherList> open;
  return open;
}

bool reloads(qint32 type) { return type == qvBillType::ReportDetailLedger || type == qvBillType::ReportItemDetailLedger; }
bool focuses(qint32 type) { return type == qvBillType::ReportGeneralLedger || type == qvBillType::ReportDetailLedger; }

}  // namespace

TFBaseForm_ReportVoucherList* TReportVoucherService::OpenWindow(qint32 billTypeID) { return windows().Find(billTypeID); }

qint32 TReportVoucherService::ReportList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, bool IsPenetrate,
                                         const QString& FilterSQL, const QString&) {
  return qvGuardCall<qint32>(0, [&]() -> qint32 {
    // An unknown type gets 0 whatever the command.
    if (!FindReportKind(BillTypeID)) return 0;
    switch (CmdIndex) {
      case qvCmd::Open:
        // An open window keeps its own conditions.
        windows().Open(BillTypeID, [&] {
          auto* w = new TFBaseForm_ReportVoucherList(qApp->activeWindow(), SheelHandle);
          w->BillType = BillTypeID;
          w->FMainHandle = MainHandle;
          w->SheelHandle = SheelHandle;
          w->IsPenetrate = IsPenetrate;
          w->FilterSQL = FilterSQL;
          return w;
        });
        return 0;
      case qvCmd::IsOpen:
        return windows().IsOpen(BillTypeID) ? 1 : 0;
      case qvCmd::Close:
        // Here 0 means that the window was closed, the reverse of IsOpen, where 1 means yes.
        return windows().Close(BillTypeID) ? 0 : 1;
      default:
        return 0;
    }
  });
}

qint32 TReportVoucherService::ReportLoadData(qint32 BillTypeID, bool IsPenetrate, const QString& FilterSQL, const QString&) {
  return qvGuardCall<qint32>(0, [&]() -> qint32 {
    TFBaseForm_ReportVoucherList* open = reloads(BillTypeID) ? OpenWindow(BillTypeID) : nullptr;
    if (!open) return 0;
    open->FilterSQL = FilterSQL;
    open->IsPenetrate = IsPenetrate;
    // The new filter and flag must be set before this, because the trigger starts the search at
    // once.
    open->actFind->trigger();
    return 0;
  });
}

qint32 TReportVoucherService::ReportCursorFocus(HWND, HWND, qint32 BillTypeID) {
  return qvGuardCall<qint32>(0, [&]() -> qint32 {
    if (TFBaseForm_ReportVoucherList* open = focuses(BillTypeID) ? OpenWindow(BillTypeID) : nullptr) open->SetCursorFocus();
    return 0;
  });
}
