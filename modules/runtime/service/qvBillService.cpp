/*
 * Turns the shell's calls into work on one window per kind. A call first picks a kind from the
 * module's table by role and bill type, then asks the module for that kind's window, and then
 * opens, closes, reloads or focuses it. The table and the window slots share one index and belong
 * to the module, so a window opened through one service object is found by the next. The policy in
 * the table decides whether display and focus act and whether they insist on a matching type.
 */
#include "service/qvBillService.h"

#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"

#include <algorithm>

bool TqvWindowKind::Serves(qint32 billTypeID) const {
  return billTypes.empty() || std::find(billTypes.begin(), billTypes.end(), billTypeID) != billTypes.end();
}

TqvBillModule::TqvBillModule(TqvBillServiceTable table) : m_table(std::move(table)) {
  // One empty slot per kind. The size is read from m_table because the parameter has already been
  // moved from.
  m_windows.resize(m_table.kinds.size());
}

TqvServiceWindow* TqvBillModule::Window(size_t kind) {
  if (kind >= m_windows.size()) return nullptr;
  // A wrapper whose form is gone is dropped here, so the next Open finds a free slot and makes a
  // new window.
  if (m_windows[kind] && !m_windows[kind]->Form()) m_windows[kind].reset();
  return m_windows[kind].get();
}

TFBaseForm* TqvBillModule::FormFor(TqvWindowRole role, qint32 billTypeID) {
  const int kind = KindFor(role, billTypeID);
  TqvServiceWindow* w = kind < 0 ? nullptr : Window(size_t(kind));
  return w ? w->Form() : nullptr;
}

int TqvBillModule::KindFor(TqvWindowRole role, qint32 billTypeID) const {
  // The first match wins, so a kind with no bill types hides later kinds of the same role.
  for (size_t i = 0; i < m_table.kinds.size(); ++i)
    if (m_table.kinds[i].role == role && m_table.kinds[i].Serves(billTypeID)) return int(i);
  return -1;
}

int TqvBillModule::FirstKindOf(TqvWindowRole role) const {
  for (size_t i = 0; i < m_table.kinds.size(); ++i)
    if (m_table.kinds[i].role == role) return int(i);
  return -1;
}

TqvBillService::TqvBillService(TqvBillModule& module) : m_module(module) { ++m_module.m_liveServices; }

TqvBillService::~TqvBillService() { --m_module.m_liveServices; }

qint32 TqvBillService::Command(int kind, qint32 cmd, const TqvWindowOpening& opening, HWND sheelHandle,
                               bool askWhenUnsaved) {
  TqvServiceWindow* window = m_module.Window(size_t(kind));
  switch (cmd) {
    case qvCmd::Open: {
      if (window) return 0;  // an open window is neither reloaded nor brought forward
      auto made = m_module.m_table.kinds[size_t(kind)].create(sheelHandle, opening.BillTypeID);
      made->AssignOpening(opening);
      TFBaseForm* form = made->Form();
      // Stored before it is shown, so code that runs during show already finds the window in its
      // slot.
      m_module.m_windows[size_t(kind)] = std::move(made);
      try {
        form->show();
      } catch (...) {
        // A window that failed to show is not kept half-made.
        m_module.m_windows[size_t(kind)].reset();
        // The form adapter holds just a QPointer, so dropping it does not free the form; that
        // takes this separate call.
        form->deleteLater();
        throw;
      }
      return 0;
    }
    case qvCmd::IsOpen:
      return window ? 1 : 0;
    case qvCmd::Close:
      if (!window) return 0;
      if (askWhenUnsaved && window->Unsaved() &&
          MessageDlg(QStringLiteral("数据未保存,是否确认要关闭吗?"), mtConfirmation, mbYesNo, mbNo) != mrYes)
        return 1;
      // The form may still refuse, and 1 then tells the caller that the window stayed open.
      if (!window->Form()->kwClose()) return 1;
      m_module.m_windows[size_t(kind)].reset();
      return 0;
    case qvCmd::HasUnsaved:
      return askWhenUnsaved && window && window->Unsaved() ? 1 : 0;
  }
  return 0;
}

qint32 TqvBillService::BillEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                                qint32 OperationTypeID, qint32 BillID, qint32 ParamTypeID, const QString& ParamValue,
                                qint32) {
  return qvGuardCall<qint32>(0, [&]() -> qint32 {
    int kind = -1;
    // The roles are tried in this order and a later one is looked at when the earlier ones do not
    // serve the type.
    for (TqvWindowRole role : {TqvWindowRole::Document, TqvWindowRole::Statement, TqvWindowRole::Dialog})
      if (kind < 0) kind = m_module.KindFor(role, BillTypeID);
    if (kind < 0) return 0;
    const TqvWindowOpening opening{BillTypeID, OperationTypeID, MainHandle, BillID, ParamTypeID, ParamValue};
    return Command(kind, CmdIndex, opening, SheelHandle, true);
  });
}

qint32 TqvBillService::BillDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString&,
                                   qint32 ParamTypeID, const QString& ParamValue) {
  return qvGuardCall<qint32>(0, [&]() -> qint32 {
    const TqvServicePolicy& policy = m_module.m_table.policy;
    if (!policy.displays) return 0;
    int kind = m_module.KindFor(TqvWindowRole::Document, BillTypeID);
    // With the own-types policy a module serving 3043 still displays in its document window when
    // it is asked for 3049.
    if (kind < 0 && !policy.displayChecksType) kind = m_module.FirstKindOf(TqvWindowRole::Document);
    TqvServiceWindow* window = kind < 0 ? nullptr : m_module.Window(size_t(kind));
    if (!window) return 0;
    if (window->Unsaved() &&
        MessageDlg(QStringLiteral("数据未保存,确认不保存数据吗?"), mtConfirmation, mbYesNo, mbNo) != mrYes)
      return 0;
    // BillID 0 gives 1. BillID 12 with OperationTypeID 3 gives 2 under NewOrEdit and 3 under
    // NewOrOperation.
    qint32 status = BillID == 0 ? 1 : 2;
    if (BillID != 0 && policy.displayStatus == TqvDisplayStatus::NewOrOperation) status = OperationTypeID;
    window->Display({BillID, BillTypeID, ParamTypeID, ParamValue, status});
    return 0;
  });
}

qint32 TqvBillService::BillList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) {
  return qvGuardCall<qint32>(0, [&]() -> qint32 {
    const int kind = m_module.KindFor(TqvWindowRole::List, BillTypeID);
    if (kind < 0 || FormType == qvCmd::HasUnsaved) return 0;
    TqvWindowOpening opening;
    opening.BillTypeID = BillTypeID;
    opening.MainHandle = MainHandle;
    // Passing false means that closing a list does not ask about unsaved data.
    return Command(kind, FormType, opening, SheelHandle, false);
  });
}

qint32 TqvBillService::BillDetailList(qint32, HWND, HWND, qint32, const QString&) { return 0; }

qint32 TqvBillService::BillCursorFocus(HWND, HWND, qint32 BillTypeID, const QString& BillGridTypeID) {
  return qvGuardCall<qint32>(0, [&]() -> qint32 {
    const TqvServicePolicy& policy = m_module.m_table.policy;
    if (!policy.focuses) return 0;
    const QString grid = BillGridTypeID.toUpper();
    // The list is focused whatever BillTypeID says; the type matters in the "BillEdit" branch.
    if (grid == QStringLiteral("BILLLIST")) {
      const int kind = m_module.FirstKindOf(TqvWindowRole::List);
      if (TqvServiceWindow* w = kind < 0 ? nullptr : m_module.Window(size_t(kind))) w->CursorFocus();
    } else if (grid == QStringLiteral("BILLEDIT")) {
      for (TqvWindowRole role : {TqvWindowRole::Document, TqvWindowRole::Statement}) {
        int kind = m_module.KindFor(role, BillTypeID);
        if (kind < 0 && !policy.focusChecksType) kind = m_module.FirstKindOf(role);
        if (TqvServiceWindow* w = kind < 0 ? nullptr : m_module.Window(size_t(kind))) {
          w->CursorFocus();
          // One window at most takes the focus: a statement is tried when no document window is
          // open.
          break;
        }
      }
    }
    return 0;
  });
}
