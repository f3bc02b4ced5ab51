// A module library for the loader's tests: it exports "GetBillInts" (and a count of its live
// service objects), but no "GetCommInts".
#include "qvBillInterfact.h"
#include "qvServiceExport.h"

namespace {
int g_liveServices = 0;

class TTestBillService : public TqvServiceObject<IBillInterface> {
public:
  TTestBillService() { ++g_liveServices; }
  ~TTestBillService() override { --g_liveServices; }
  qint32 BillEdit(qint32 CmdIndex, HWND, HWND, qint32 BillTypeID, qint32, qint32, qint32, const QString&, qint32) override {
    return CmdIndex == qvCmd::IsOpen ? BillTypeID : 1;
  }
  qint32 BillDisplay(qint32, qint32, qint32, const QString&, qint32, const QString&) override { return 1; }
  qint32 BillList(qint32, HWND, HWND, qint32) override { return 1; }
  qint32 BillDetailList(qint32, HWND, HWND, qint32, const QString&) override { return 1; }
  qint32 BillCursorFocus(HWND, HWND, qint32, const QString& BillGridTypeID) override {
    return BillGridTypeID.compare(QLatin1String("BillList"), Qt::CaseInsensitive) == 0 ? 0 : 1;
  }
};
}  // namespace

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TTestBillService>(intf); }
QV_MODULE_EXPORT int LiveBillServices() { return g_liveServices; }
