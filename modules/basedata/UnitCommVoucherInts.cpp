#include "UnitCommVoucherInts.h"

#include "qvCommListForm.h"
#include "qvCommLists.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "qvTextLog.h"

#include <QMap>
#include <QPointer>

#include <memory>

namespace {

constexpr qint32 kOpen = 1001;
constexpr qint32 kIsOpen = 1010;
constexpr qint32 kClose = 1020;
constexpr qint32 kHasUnsaved = 1021;
constexpr qint32 kPick = qvPickCommand;

// The maintenance windows by list type, and the pickers by slot.
QMap<int, QPointer<TqvCommListForm>>& maintenanceWindows() {
  static QMap<int, QPointer<TqvCommListForm>> windows;
  return windows;
}
QPointer<TqvCommListForm> pickers[kCommPickerSlots];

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
  if (OperationTypeID == qvPickOne || OperationTypeID == qvPickSeveral)
    return comSelect(CmdIndex, MainHandle, SheelHandle, BillTypeID, OperationTypeID, false, QString(), QString());
  return qvGuardCall(qint32(0), [&]() -> qint32 {
    const TqvCommListKind* kind = CommListKind(BillTypeID);
    if (!kind || !kind->MakeForm) return 0;
    QPointer<TqvCommListForm>& window = maintenanceWindows()[BillTypeID];
    switch (CmdIndex) {
      case kOpen:
        if (window) return 0;
        window = kind->MakeForm(nullptr, SheelHandle);
        window->BillType = BillTypeID;
        window->OperationTypeID = OperationTypeID;
        window->FMainHandle = MainHandle;
        window->show();
        return 0;
      case kIsOpen:
        return window ? 1 : 0;
      case kClose:
        if (window && window->kwClose()) window = nullptr;
        return 0;
      case kHasUnsaved:
        return window && window->Modified() ? 1 : 0;
      default:
        return 0;
    }
  });
}

qint32 TCommVoucherService::comSelect(qint32 CmdIndex, HWND MainHandle, HWND, qint32 BillTypeID,
                                      qint32 OperationTypeID, bool, const QString& InFilter, const QString&) {
  return qvGuardCall(qint32(1), [&]() -> qint32 {
    const TqvCommListKind* kind = CommListKind(BillTypeID);
    if (CmdIndex != kPick || !kind || !kind->MakeForm || kind->PickerSlot < 0) return 1;
    if (OperationTypeID != qvPickOne && OperationTypeID != qvPickSeveral) return 1;
    if (!CommFilterAccepted(*kind, InFilter)) {
      logRefusedFilter(BillTypeID, InFilter);
      return 1;
    }
    QPointer<TqvCommListForm>& slot = pickers[kind->PickerSlot];
    if (slot) return 1;
    // Freed, and the slot emptied, before the pick answers.
    std::unique_ptr<TqvCommListForm> picker(kind->MakeForm(nullptr, NullHWND));
    slot = picker.get();
    picker->BillType = BillTypeID;
    picker->OperationTypeID = OperationTypeID;
    picker->FMainHandle = MainHandle;
    picker->FormFilterValue = InFilter;
    return picker->ShowModal() == mrOk ? 0 : 1;
  });
}

qint32 TCommVoucherService::comAdd(qint32, HWND, HWND, qint32) { return 0; }

qint32 TCommVoucherService::CommCursorFocus(HWND, HWND, qint32 BillTypeID) {
  return qvGuardCall(qint32(0), [&]() -> qint32 {
    if (BillTypeID != 2033 && BillTypeID != 2034) return 0;
    if (TqvCommListForm* window = maintenanceWindows().value(BillTypeID)) window->SetCursorFocus();
    return 0;
  });
}

qint32 TCommVoucherService::CommEdit(qint32, HWND, HWND, qint32, qint32, qint32, qint32, const QString&, qint32) {
  return 0;
}

qint32 TCommVoucherService::CommDisplay(qint32, qint32, qint32, const QString&, qint32, const QString&) { return 0; }
