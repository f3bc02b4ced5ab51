/*
 * Turns the shell's numeric commands into list windows: the list type is looked up with
 * FindCommListKind, and the kind found supplies the factory that builds the form. comList works on
 * the maintenance windows and hands a picking operation on to comSelect, which runs a modal form
 * and answers with its result. The two registries are shared by every service object in the
 * process. Both methods run their bodies through qvGuardCall, giving it the same value they answer
 * when they refuse: 0 in comList, 1 in comSelect.
 */
#include "UnitCommVoucherInts.h"

#include "qvBillInterfact.h"
#include "qvBillType.h"
#include "upkeep/qvCommListForm.h"
#include "qvCommLists.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "qvTextLog.h"
#include "service/qvOpenWindows.h"

#include <memory>

namespace {

// The maintenance windows by list type, and the modal pickers by slot.
TqvOpenWindows<TqvCommListForm>& maintenanceWindows() {
  static TqvOpenWindows<TqvCommListForm> windows;
  return windows;
}
TqvOpenWindows<TqvCommListForm>& pickers() {
  static TqvOpenWindows<TqvCommListForm> open;
  return open;
}

void logRefusedFilter(int listType, const QString& filter) {
  try {
    WriteLogFile(QStringLiteral("comSelect %1: filter refused: %2").arg(listType).arg(filter));
  } catch (...) {
    // The refusal stands whether or not the log could be written.
  }
}

}  // namespace

qint32 TCommVoucherService::comList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                                    qint32 OperationTypeID, qint32) {
  // A pick asked for here gets comSelect's answers, where 0 means picked and 1 means not, and it
  // runs with an empty filter.
  if (OperationTypeID == qvPickOne || OperationTypeID == qvPickSeveral)
    return comSelect(CmdIndex, MainHandle, SheelHandle, BillTypeID, OperationTypeID, false, QString(), QString());
  return qvGuardCall(qint32(0), [&]() -> qint32 {
    const TqvCommListKind* kind = FindCommListKind(BillTypeID);
    if (!kind || !kind->MakeForm) return 0;
    switch (CmdIndex) {
      case qvCmd::Open:
        maintenanceWindows().Open(BillTypeID, [&] {
          TqvCommListForm* window = kind->MakeForm(nullptr, SheelHandle);
          window->BillType = BillTypeID;
          window->OperationTypeID = OperationTypeID;
          window->FMainHandle = MainHandle;
          return window;
        });
        return 0;
      case qvCmd::IsOpen:
        return maintenanceWindows().IsOpen(BillTypeID) ? 1 : 0;
      case qvCmd::Close:
        maintenanceWindows().Close(BillTypeID);
        return 0;
      case qvCmd::HasUnsaved: {
        const TqvCommListForm* window = maintenanceWindows().Find(BillTypeID);
        return window && window->Modified() ? 1 : 0;
      }
      default:
        return 0;
    }
  });
}

qint32 TCommVoucherService::comSelect(qint32 CmdIndex, HWND MainHandle, HWND, qint32 BillTypeID,
                                      qint32 OperationTypeID, bool, const QString& InFilter, const QString&) {
  return qvGuardCall(qint32(1), [&]() -> qint32 {
    const TqvCommListKind* kind = FindCommListKind(BillTypeID);
    if (CmdIndex != qvPickCommand || !kind || !kind->MakeForm || kind->PickerSlot < 0) return 1;
    if (OperationTypeID != qvPickOne && OperationTypeID != qvPickSeveral) return 1;
    // Tested before the form is built, so a refused filter never reaches FormFilterValue.
    if (!CommFilterAccepted(*kind, InFilter)) {
      logRefusedFilter(BillTypeID, InFilter);
      return 1;
    }
    // The key is the slot, not the list type, so two list types that share a slot shut each other
    // out. ShowModal keeps handling events, so a second request can arrive while the first picker
    // is still up.
    if (pickers().IsOpen(kind->PickerSlot)) return 1;
    // Freed, and so forgotten, before the pick answers.
    std::unique_ptr<TqvCommListForm> picker(kind->MakeForm(nullptr, NullHWND));
    pickers().Remember(kind->PickerSlot, picker.get());
    picker->BillType = BillTypeID;
    picker->OperationTypeID = OperationTypeID;
    picker->FMainHandle = MainHandle;
    picker->FormFilterValue = InFilter;
    // The filter and both types must be set before this call, which returns only when the user is
    // done. A cancelled pick answers 1 just like a refusal, so the caller cannot tell them apart.
    return picker->ShowModal() == mrOk ? 0 : 1;
  });
}

qint32 TCommVoucherService::comAdd(qint32, HWND, HWND, qint32) { return 0; }

qint32 TCommVoucherService::CommCursorFocus(HWND, HWND, qint32 BillTypeID) {
  return qvGuardCall(qint32(0), [&]() -> qint32 {
    if (BillTypeID != qvBillType::CashFlowItem && BillTypeID != qvBillType::VoucherNote) return 0;
    if (TqvCommListForm* window = maintenanceWindows().Find(BillTypeID)) window->SetCursorFocus();
    return 0;
  });
}

qint32 TCommVoucherService::CommEdit(qint32, HWND, HWND, qint32, qint32, qint32, qint32, const QString&, qint32) {
  return 0;
}

qint32 TCommVoucherService::CommDisplay(qint32, qint32, qint32, const QString&, qint32, const QString&) { return 0; }
