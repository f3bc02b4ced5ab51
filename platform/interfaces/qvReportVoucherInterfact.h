#pragma once
// The interface of the ledger module. Operations in their fixed order; every one answers a
// command result (0 or 1, not a status code).
#include "qvInterfacedObject.h"
#include "qvWindows.h"

#include <QString>

class IReportVoucherInterface : public virtual IqvUnknown {
public:
  static QUuid IID() { return QUuid(); }

  // IsPenetrate: build at once from the name=value pairs of FilterSQL, without the condition dialog.
  virtual qint32 ReportList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, bool IsPenetrate,
                            const QString& FilterSQL, const QString& FilterSQLEx) = 0;
  virtual qint32 ReportLoadData(qint32 BillTypeID, bool IsPenetrate, const QString& FilterSQL,
                                const QString& FilterSQLEx) = 0;
  virtual qint32 ReportCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) = 0;

protected:
  ~IReportVoucherInterface() = default;
};

// The export "GetReportInts".
using TGetReportInts = void (*)(IReportVoucherInterface** intf);
