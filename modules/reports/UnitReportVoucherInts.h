#pragma once
// The module's service: opens the report window of a type (at most one per type, shared by every
// service object), answers whether it is open, closes it, reloads an open detail ledger with a
// new drill-down and gives a ledger the focus.
#include "qvInterfacedObject.h"
#include "qvReportVoucherInterfact.h"

class TFBaseForm_ReportVoucherList;

class TReportVoucherService : public TqvServiceObject<IReportVoucherInterface> {
public:
  qint32 ReportList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, bool IsPenetrate,
                    const QString& FilterSQL, const QString& FilterSQLEx) override;
  qint32 ReportLoadData(qint32 BillTypeID, bool IsPenetrate, const QString& FilterSQL, const QString& FilterSQLEx) override;
  qint32 ReportCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override;

  // The open window of the type, nullptr when none.
  static TFBaseForm_ReportVoucherList* OpenWindow(qint32 billTypeID);
};
