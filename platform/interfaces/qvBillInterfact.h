#pragma once
// The interface of the document, voucher and statement modules. Operations in their fixed order;
// every one answers a command result (0 or 1, not a status code).
#include "qvInterfacedObject.h"
#include "qvWindows.h"

#include <QString>

// Command codes (CmdIndex, FormType).
namespace qvCmd {
constexpr qint32 Open = 1001;
constexpr qint32 IsOpen = 1010;
constexpr qint32 Close = 1020;
// 1 when the window holds unsaved edits: a document window (BillEdit) or a base-data list
// (comList) answers it; every other window holds none and answers 0.
constexpr qint32 HasUnsaved = 1021;
}  // namespace qvCmd

class IBillInterface : public virtual IqvUnknown {
public:
  static QUuid IID() { return QUuid(); }

  // CmdIndex: 1001 open, 1010 is open, 1020 close, 1021 has unsaved changes.
  virtual qint32 BillEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                          qint32 OperationTypeID, qint32 BillID, qint32 ParamTypeID, const QString& ParamValue,
                          qint32 ListID) = 0;
  virtual qint32 BillDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString& InFilter,
                             qint32 ParamTypeID, const QString& ParamValue) = 0;
  virtual qint32 BillList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) = 0;
  virtual qint32 BillDetailList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                                const QString& InFilter) = 0;
  // BillGridTypeID: "BillList" or "BillEdit", compared without regard to case.
  virtual qint32 BillCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                                 const QString& BillGridTypeID) = 0;

protected:
  ~IBillInterface() = default;
};

// The export "GetBillInts".
using TGetBillInts = void (*)(IBillInterface** intf);
