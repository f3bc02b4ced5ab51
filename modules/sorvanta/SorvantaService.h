#pragma once
// The common module's service: the upkeep windows of its lists (comList: 1001 open, 1010 is open,
// 1020 close, 1021 answers 0: nothing is unsaved; one window per list type), pickers of its lists (comSelect,
// qvPickCommand), the edit window of a new record (comAdd) and the read-only display of one record
// (CommDisplay). CommEdit does nothing and answers 1.
#include "qvCommInterfact.h"
#include "qvInterfacedObject.h"

class TSorvantaService : public TqvServiceObject<ICommInterface> {
public:
  qint32 comList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                 qint32 BillID) override;
  // Picks in mode 22 (one record) or 23 (several); writes the ids, codes and names joined by ","
  // and their count into the pick results; 0 exactly when something was picked.
  qint32 comSelect(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                   bool MultiSelect, const QString& InFilter, const QString& InFilter2) override;
  // Opens the edit window for a new record; when it saved one, writes its id, code and name into
  // the pick results (count 1) and answers 0.
  qint32 comAdd(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override;
  // The list window of the type gets the focus in its find box and reads the list again.
  qint32 CommCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override;
  qint32 CommEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                  qint32 BillID, qint32 ParamTypeID, const QString& ParamValue, qint32 ListID) override;
  // Shows the record in a window of its own (one at a time); 0 when shown.
  qint32 CommDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString& InFilter,
                     qint32 ParamTypeID, const QString& ParamValue) override;
};
