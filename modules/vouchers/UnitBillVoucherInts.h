#pragma once
// The voucher module's service: opens, queries, reloads, focuses and closes the module's windows
// through a dispatch table of window kinds (entry form 3027, posting 3044, closing 3045,
// profit-and-loss transfer 3046, voucher list 3027). A kind without a factory is not served yet.
#include "qvBillInterfact.h"
#include "qvFBaseForm.h"
#include <QPointer>

// The arguments of command 1001, for the factories.
struct TqvVoucherOpenArgs {
  HWND MainHandle = NullHWND;
  HWND SheelHandle = NullHWND;
  int BillTypeID = 0;
  int OperationTypeID = 0;
  int BillID = 0;
  int ParamTypeID = 0;
  QString ParamValue;
};

struct TqvVoucherWindowKind {
  const char* operation;  // "BillEdit" or "BillList"
  int billType;
  bool asksOnClose;      // 1020 asks about unsaved changes (FSave) first
  bool servesUnsaved;    // answers 1021
  // Creates the window as a child of SheelHandle and sets its members; null: not served.
  TFBaseForm* (*create)(const TqvVoucherOpenArgs& args);
};

// The dispatch table (rows in the order above) and the open window of each row.
const QList<TqvVoucherWindowKind>& VoucherWindowKinds();
QPointer<TFBaseForm>& VoucherWindow(int kindIndex);

class TVoucherService : public TqvServiceObject<IBillInterface> {
public:
  qint32 BillEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                  qint32 BillID, qint32 ParamTypeID, const QString& ParamValue, qint32 ListID) override;
  qint32 BillDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString& InFilter,
                     qint32 ParamTypeID, const QString& ParamValue) override;
  qint32 BillList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override;
  qint32 BillDetailList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                        const QString& InFilter) override;
  qint32 BillCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, const QString& BillGridTypeID) override;

private:
  qint32 dispatch(const char* operation, qint32 CmdIndex, const TqvVoucherOpenArgs& args);
};
