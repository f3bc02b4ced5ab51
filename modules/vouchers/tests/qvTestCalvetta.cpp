// Stands in for the base-data module in the voucher tests: its picker answers what the test put
// in the application's property "calvettaPick" ({id, code, name}; empty: the user cancels) and
// notes the list type asked for in "calvettaAsked".
#include "qvCommInterfact.h"
#include "qvDMBase.h"
#include "qvServiceExport.h"
#include <QApplication>
#include <QStringList>

namespace {
class TTestCalvettaService : public TqvServiceObject<ICommInterface> {
public:
  qint32 comList(qint32, HWND, HWND, qint32, qint32, qint32) override { return 1; }
  qint32 comSelect(qint32, HWND, HWND, qint32 BillTypeID, qint32, bool, const QString&, const QString&) override {
    qApp->setProperty("calvettaAsked", BillTypeID);
    const QStringList pick = qApp->property("calvettaPick").toStringList();
    if (pick.size() != 3) return 1;
    qvDMBase->FSelectIDs = pick[0];
    qvDMBase->FSelectNo = pick[1];
    qvDMBase->FSelectName = pick[2];
    return 0;
  }
  qint32 comAdd(qint32, HWND, HWND, qint32) override { return 1; }
  qint32 CommCursorFocus(HWND, HWND, qint32) override { return 1; }
  qint32 CommEdit(qint32, HWND, HWND, qint32, qint32, qint32, qint32, const QString&, qint32) override { return 1; }
  qint32 CommDisplay(qint32, qint32, qint32, const QString&, qint32, const QString&) override { return 1; }
};
}  // namespace

QV_MODULE_EXPORT void GetCommInts(ICommInterface** intf) { qvExportService<TTestCalvettaService>(intf); }
