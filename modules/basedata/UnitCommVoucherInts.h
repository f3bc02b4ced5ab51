#pragma once
// The module's service: the shell's window commands for the base-data lists (comList) and the
// modal pickers every module picks accounts, cash-flow items, summary texts and multi-column
// ledger definitions with (comSelect, command 1025). It keeps no state: the windows live in
// module-level variables, at most one maintenance window per list type and one picker per slot.
// 1021 answers whether a window holds unsaved edits (the opening windows); 1020 then asks.
#include "qvCommInterfact.h"
#include "qvInterfacedObject.h"

class TCommVoucherService : public TqvServiceObject<ICommInterface> {
public:
  qint32 comList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                 qint32 BillID) override;
  qint32 comSelect(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                   bool MultiSelect, const QString& InFilter, const QString& InFilter2) override;
  qint32 comAdd(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override;
  qint32 CommCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override;
  qint32 CommEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                  qint32 BillID, qint32 ParamTypeID, const QString& ParamValue, qint32 ListID) override;
  qint32 CommDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString& InFilter,
                     qint32 ParamTypeID, const QString& ParamValue) override;
};
