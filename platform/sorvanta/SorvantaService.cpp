#include "SorvantaService.h"

#include "SorvantaLists.h"
#include "SorvantaPicker.h"
#include "SorvantaRecordView.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"

#include <QPointer>

namespace {
constexpr qint32 kDone = 0;
constexpr qint32 kNotDone = 1;

// The record window on show; a new display replaces it.
QPointer<TFSorvantaRecordView> recordView;
}  // namespace

qint32 TSorvantaService::comList(qint32, HWND, HWND, qint32, qint32, qint32) { return kNotDone; }

qint32 TSorvantaService::comSelect(qint32 CmdIndex, HWND, HWND, qint32 BillTypeID, qint32 OperationTypeID, bool,
                                   const QString&, const QString&) {
  return qvGuardCall(kNotDone, [&] {
    const TSorvantaList* list = SorvantaList(BillTypeID);
    if (CmdIndex != qvPickCommand || !list || !qvDMBase) return kNotDone;
    if (OperationTypeID != qvPickOne && OperationTypeID != qvPickSeveral) return kNotDone;
    TFSorvantaPicker picker(*list, OperationTypeID == qvPickSeveral);
    picker.LoadRecords();
    if (picker.ShowModal() != mrOk || picker.SelectedIDs().isEmpty()) return kNotDone;
    qvDMBase->FSelectIDs = picker.SelectedIDs().join(QLatin1Char(','));
    qvDMBase->FSelectNo = picker.SelectedNos().join(QLatin1Char(','));
    qvDMBase->FSelectName = picker.SelectedNames().join(QLatin1Char(','));
    qvDMBase->FSelectCount = int(picker.SelectedIDs().size());
    return kDone;
  });
}

qint32 TSorvantaService::comAdd(qint32, HWND, HWND, qint32) { return kNotDone; }

qint32 TSorvantaService::CommCursorFocus(HWND, HWND, qint32) { return kNotDone; }

qint32 TSorvantaService::CommEdit(qint32, HWND, HWND, qint32, qint32, qint32, qint32, const QString&, qint32) {
  return kNotDone;
}

qint32 TSorvantaService::CommDisplay(qint32 BillID, qint32 BillTypeID, qint32, const QString&, qint32, const QString&) {
  return qvGuardCall(kNotDone, [&] {
    const TSorvantaList* list = SorvantaList(BillTypeID);
    if (!list || !qvDMBase) return kNotDone;
    auto* view = new TFSorvantaRecordView(*list);
    try {
      if (!view->LoadRecord(BillID)) {
        delete view;
        MessageDlg(QStringLiteral("该记录不存在"), mtInformation, mbOK);
        return kNotDone;
      }
    } catch (...) {
      delete view;
      throw;
    }
    if (recordView) recordView->kwClose();
    recordView = view;
    view->show();
    return kDone;
  });
}
