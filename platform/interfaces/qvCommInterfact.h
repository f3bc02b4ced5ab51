#pragma once
// The common interface of the base-data module and of the common module: lists, pickers,
// new records, focus, editing and showing one record. Operations in their fixed order; every one
// answers a command result (0 or 1, not a status code).
#include "qvInterfacedObject.h"
#include "qvWindows.h"

#include <QString>

// comSelect's command that picks, and its pick modes (OperationTypeID).
constexpr qint32 qvPickCommand = 1025;
constexpr qint32 qvPickOne = 22;
constexpr qint32 qvPickSeveral = 23;

class ICommInterface : public virtual IqvUnknown {
public:
  // Service interfaces carry the all-zero identifier.
  static QUuid IID() { return QUuid(); }

  virtual qint32 comList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                         qint32 OperationTypeID, qint32 BillID) = 0;
  // qvPickCommand picks: OperationTypeID qvPickOne or qvPickSeveral; 0 when something was picked.
  virtual qint32 comSelect(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                           qint32 OperationTypeID, bool MultiSelect, const QString& InFilter,
                           const QString& InFilter2) = 0;
  virtual qint32 comAdd(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) = 0;
  virtual qint32 CommCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) = 0;
  virtual qint32 CommEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                          qint32 OperationTypeID, qint32 BillID, qint32 ParamTypeID, const QString& ParamValue,
                          qint32 ListID) = 0;
  // Shows the record BillID of the list type BillTypeID read-only.
  virtual qint32 CommDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString& InFilter,
                             qint32 ParamTypeID, const QString& ParamValue) = 0;

protected:
  ~ICommInterface() = default;
};

// The export "GetCommInts": stores a new service object's interface, holding one reference, in
// *intf (nullptr when the object could not be made).
using TGetCommInts = void (*)(ICommInterface** intf);
