#include "UnitBillVoucherInts.h"

#include "qvBillType.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"
#include "qvFBaseForm_VoucherBillList.h"
#include "qvFBaseForm_VoucherCloseAcc.h"
#include "qvFBaseForm_VoucherGainLoss.h"
#include "qvFBaseForm_VoucherPost.h"
#include "qvMessageDlg.h"

namespace {
TFBaseForm* createEntryForm(const TqvVoucherOpenArgs& args) {
  auto* form = new TFBaseForm_VoucherBillBase_BillNo_Voucher(nullptr, args.SheelHandle);
  form->FBillTypeID = args.BillTypeID;
  form->FBillStatusID = args.OperationTypeID;
  form->FMainHandle = args.MainHandle;
  form->FBillID = args.BillID;
  form->FParamTypeID = args.ParamTypeID;
  form->FParamValue = args.ParamValue;
  return form;
}

// The dialogs and the list get their bill type and the shell's handle only.
template <class Dialog>
TFBaseForm* createDialog(const TqvVoucherOpenArgs& args) {
  auto* form = new Dialog(nullptr, args.SheelHandle);
  form->FBillTypeID = args.BillTypeID;
  form->FMainHandle = args.MainHandle;
  return form;
}

constexpr int kEntryRow = 0;
constexpr int kListRow = 4;

TFBaseForm_VoucherBillBase_BillNo_Voucher* entryForm() {
  return qobject_cast<TFBaseForm_VoucherBillBase_BillNo_Voucher*>(VoucherWindow(kEntryRow).data());
}
}  // namespace

const QList<TqvVoucherWindowKind>& VoucherWindowKinds() {
  static const QList<TqvVoucherWindowKind> kinds = {
      {"BillEdit", qvBillType::Voucher, true, true, &createEntryForm},
      {"BillEdit", qvBillType::VoucherPost, true, true, &createDialog<TFBaseForm_VoucherPost>},
      {"BillEdit", qvBillType::VoucherCloseAcc, true, true, &createDialog<TFBaseForm_VoucherCloseAcc>},
      {"BillEdit", qvBillType::VoucherGainLoss, true, true, &createDialog<TFBaseForm_VoucherGainLoss>},
      {"BillList", qvBillType::Voucher, false, false, &createDialog<TFBaseForm_VoucherBillList>},
  };
  return kinds;
}

QPointer<TFBaseForm>& VoucherWindow(int kindIndex) {
  // One window per kind, shared by every service object.
  static QPointer<TFBaseForm> windows[5];
  return windows[kindIndex];
}

qint32 TVoucherService::dispatch(const char* operation, qint32 CmdIndex, const TqvVoucherOpenArgs& args) {
  const auto& kinds = VoucherWindowKinds();
  for (int i = 0; i < kinds.size(); ++i) {
    const TqvVoucherWindowKind& kind = kinds[i];
    if (qstrcmp(kind.operation, operation) != 0 || kind.billType != args.BillTypeID || !kind.create) continue;
    QPointer<TFBaseForm>& window = VoucherWindow(i);
    switch (CmdIndex) {
      case 1001:
        if (!window) {
          window = kind.create(args);
          window->show();
        }
        return 0;
      case 1010:
        return window ? 1 : 0;
      case 1020:
        if (!window) return 0;
        if (kind.asksOnClose && window->property("FSave").toBool() &&
            MessageDlg(QStringLiteral("数据未保存,是否确认要关闭吗?"), mtConfirmation, mbYesNo, mbNo) != mrYes)
          return 1;
        if (!window->kwClose()) return 1;
        window = nullptr;
        return 0;
      case 1021:
        return kind.servesUnsaved && window && window->property("FSave").toBool() ? 1 : 0;
      default:
        return 0;
    }
  }
  return 0;
}

qint32 TVoucherService::BillEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                                 qint32 OperationTypeID, qint32 BillID, qint32 ParamTypeID, const QString& ParamValue,
                                 qint32) {
  return dispatch("BillEdit", CmdIndex,
                  {MainHandle, SheelHandle, BillTypeID, OperationTypeID, BillID, ParamTypeID, ParamValue});
}

qint32 TVoucherService::BillList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) {
  return dispatch("BillList", FormType, {MainHandle, SheelHandle, BillTypeID, 0, 0, 0, QString()});
}

qint32 TVoucherService::BillDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString&,
                                    qint32 ParamTypeID, const QString& ParamValue) {
  auto* form = entryForm();
  if (!form) return 0;
  if (form->FSave &&
      MessageDlg(QStringLiteral("数据未保存,确认不保存数据吗?"), mtConfirmation, mbYesNo, mbNo) != mrYes)
    return 0;
  form->FBillID = BillID;
  form->FBillTypeID = BillTypeID;
  form->FParamTypeID = ParamTypeID;
  form->FParamValue = ParamValue;
  form->FBillStatusID = BillID == 0 ? 1 : OperationTypeID;
  form->ForceLoadData(BillID);
  return 0;
}

qint32 TVoucherService::BillDetailList(qint32, HWND, HWND, qint32, const QString&) { return 0; }

qint32 TVoucherService::BillCursorFocus(HWND, HWND, qint32, const QString& BillGridTypeID) {
  int row = -1;
  if (BillGridTypeID.compare(QLatin1String("BillList"), Qt::CaseInsensitive) == 0) row = kListRow;
  if (BillGridTypeID.compare(QLatin1String("BillEdit"), Qt::CaseInsensitive) == 0) row = kEntryRow;
  if (row < 0 || !VoucherWindow(row)) return 0;
  QMetaObject::invokeMethod(VoucherWindow(row).data(), "SetCursorFocus");
  return 0;
}
