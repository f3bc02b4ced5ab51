/*
 * Turns numbered commands into list windows, modal pickers and edit windows, and a record display.
 * Picking and adding hand their result back through the FSelect fields of qvDMBase, written only
 * on the way to answering 0, so a caller reads them only after that answer. List windows are kept
 * by list type, while the record display has a single slot. The working bodies run inside
 * qvGuardCall, with kNotDone as the value for failure.
 */
#include "SorvantaService.h"

#include "SorvantaEditForm.h"
#include "SorvantaListForm.h"
#include "SorvantaLists.h"
#include "SorvantaPicker.h"
#include "SorvantaRecordView.h"
#include "qvBillInterfact.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "service/qvOpenWindows.h"

#include <QPointer>

namespace {
// Zero means success, except for the IsOpen command, which answers 1 for an open window and 0 for
// none.
constexpr qint32 kDone = 0;
constexpr qint32 kNotDone = 1;

// The record window on show; a new display replaces it.
QPointer<TFSorvantaRecordView> recordView;

// The upkeep windows by list type.
TqvOpenWindows<TFSorvantaListForm>& listWindows() {
  static TqvOpenWindows<TFSorvantaListForm> windows;
  return windows;
}
}  // namespace

qint32 TSorvantaService::comList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                                 qint32 OperationTypeID, qint32) {
  // A pick request is passed on with its CmdIndex unchanged, so here too it succeeds only with
  // qvPickCommand.
  if (OperationTypeID == qvPickOne || OperationTypeID == qvPickSeveral)
    return comSelect(CmdIndex, MainHandle, SheelHandle, BillTypeID, OperationTypeID, false, QString(), QString());
  return qvGuardCall(kNotDone, [&]() -> qint32 {
    const TSorvantaList* list = SorvantaList(BillTypeID);
    if (!list || !qvDMBase) return kNotDone;
    switch (CmdIndex) {
      case qvCmd::Open:
        listWindows().Open(BillTypeID, [&] {
          auto* window = SheelHandle == NullHWND ? new TFSorvantaListForm(*list) : new TFSorvantaListForm(*list, SheelHandle);
          window->FMainHandle = MainHandle;
          return window;
        });
        return kDone;
      case qvCmd::IsOpen: return listWindows().IsOpen(BillTypeID) ? 1 : 0;
      case qvCmd::Close: listWindows().Close(BillTypeID); return kDone;
      case qvCmd::HasUnsaved: return 0;  // the list edits nothing in place
      default: return kNotDone;
    }
  });
}

qint32 TSorvantaService::comSelect(qint32 CmdIndex, HWND, HWND, qint32 BillTypeID, qint32 OperationTypeID, bool,
                                   const QString&, const QString&) {
  return qvGuardCall(kNotDone, [&] {
    const TSorvantaList* list = SorvantaList(BillTypeID);
    if (CmdIndex != qvPickCommand || !list || !qvDMBase) return kNotDone;
    if (OperationTypeID != qvPickOne && OperationTypeID != qvPickSeveral) return kNotDone;
    // The operation type alone decides between one and several; the MultiSelect argument is not
    // read, and comList passes false even for several.
    TFSorvantaPicker picker(*list, OperationTypeID == qvPickSeveral);
    picker.LoadRecords();
    // OK with no row selected counts as not picked, and the earlier pick results stay as they
    // were.
    if (picker.ShowModal() != mrOk || picker.SelectedIDs().isEmpty()) return kNotDone;
    // Picking the records with ids 101 and 102 gives "101,102" and a count of 2.
    qvDMBase->FSelectIDs = picker.SelectedIDs().join(QLatin1Char(','));
    qvDMBase->FSelectNo = picker.SelectedNos().join(QLatin1Char(','));
    qvDMBase->FSelectName = picker.SelectedNames().join(QLatin1Char(','));
    qvDMBase->FSelectCount = int(picker.SelectedIDs().size());
    return kDone;
  });
}

qint32 TSorvantaService::comAdd(qint32, HWND, HWND, qint32 BillTypeID) {
  return qvGuardCall(kNotDone, [&] {
    const TSorvantaList* list = SorvantaList(BillTypeID);
    if (!list || !qvDMBase) return kNotDone;
    const int id = EditSorvantaRecord(*list, -1, true);
    // An id of 0 means that the edit window saved no record.
    if (id == 0) return kNotDone;
    TqvQuery q(qvDMBase->UniConnection1);
    // The edit window answers only the id, so code and name are read back from the table. If no
    // row comes back, the pick results are left alone.
    if (OpenQuery(&q, QStringLiteral("select FNo, FName from %1 where FID = :id").arg(list->table), {{QStringLiteral("id"), id}}) <= 0)
      return kNotDone;
    qvDMBase->FSelectIDs = QString::number(id);
    qvDMBase->FSelectNo = q.FieldByName(QStringLiteral("FNo")).AsString();
    qvDMBase->FSelectName = q.FieldByName(QStringLiteral("FName")).AsString();
    qvDMBase->FSelectCount = 1;
    return kDone;
  });
}

qint32 TSorvantaService::CommCursorFocus(HWND, HWND, qint32 BillTypeID) {
  return qvGuardCall(kNotDone, [&] {
    TFSorvantaListForm* window = listWindows().Find(BillTypeID);
    // Only a window already open is focused; none is opened here.
    if (!window) return kNotDone;
    window->SetCursorFocus();
    return kDone;
  });
}

qint32 TSorvantaService::CommEdit(qint32, HWND, HWND, qint32, qint32, qint32, qint32, const QString&, qint32) {
  return kNotDone;
}

qint32 TSorvantaService::CommDisplay(qint32 BillID, qint32 BillTypeID, qint32, const QString&, qint32, const QString&) {
  return qvGuardCall(kNotDone, [&] {
    const TSorvantaList* list = SorvantaList(BillTypeID);
    if (!list || !qvDMBase) return kNotDone;
    auto* view = new TFSorvantaRecordView(*list);
    try {
      // The new view is filled before the old one is closed, so a missing record or a failed query
      // leaves the current display standing. Until it is shown, the view has no parent and must be
      // deleted here on both failure paths.
      if (!view->LoadRecord(BillID)) {
        delete view;
        MessageDlg(QStringLiteral("该记录不存在"), mtInformation, mbOK);
        return kNotDone;
      }
    } catch (...) {
      delete view;
      throw;
    }
    // The QPointer turns null once its window is destroyed, so a display the user has closed and
    // freed is not touched again.
    if (recordView) recordView->kwClose();
    recordView = view;
    view->show();
    return kDone;
  });
}
