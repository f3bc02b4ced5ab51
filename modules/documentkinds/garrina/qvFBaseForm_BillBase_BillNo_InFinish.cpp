/*
 * Extends the numbered document window with the receipt's amount payable and its settlement
 * account rule. Grid edits, the three line rules, the rounding-off box and the taking of tasks all
 * end in UpdateAmountPayable, which sums the lines again rather than adjusting the old total.
 * InitType is the shared guard: while it is set, RoundingOffChanged returns at once. A payment
 * without an account is refused twice, from the header at save and from the stored row at check.
 */
#include "qvFBaseForm_BillBase_BillNo_InFinish.h"

#include "qvBillType.h"
#include "controls/qvEditors.h"
#include "qvConnection.h"
#include "qvDMBase.h"
#include "controls/qvGridDataController.h"
#include "values/qvVariantHelpers.h"
#include "qvDBHelpers.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"

namespace {
const QString kNoAccount = QStringLiteral("付款金额不为零时必须选择结算帐户");
}

TFBaseForm_BillBase_BillNo_InFinish::TFBaseForm_BillBase_BillNo_InFinish(QWidget* owner)
    : TFBaseForm_BillBase_BillNo(owner) {
  FBillTypeID = qvBillType::Infinish;
  BuildLayout();
  // Comes after BuildLayout because it looks up a header box; one that is not found is silently
  // left unconnected.
  connectHeader();
}

TFBaseForm_BillBase_BillNo_InFinish::TFBaseForm_BillBase_BillNo_InFinish(QWidget* owner, HWND parentHandle)
    : TFBaseForm_BillBase_BillNo(owner, parentHandle) {
  FBillTypeID = qvBillType::Infinish;
  BuildLayout();
  connectHeader();
}

void TFBaseForm_BillBase_BillNo_InFinish::connectHeader() {
  if (auto* rounding = qobject_cast<TqvCurrencyEdit*>(HeaderBox(QStringLiteral("FDiscountAmount"))))
    connect(rounding, &TqvCurrencyEdit::ValueChanged, this, [this] { qvGuard([&] { RoundingOffChanged(); }); });
}

void TFBaseForm_BillBase_BillNo_InFinish::actFormShowExecute() {
  TFBaseForm_BillBase_BillNo::actFormShowExecute();
  // The system account is the default; a loaded receipt then shows its own.
  TqvQuery* q = ToolQuery();
  // Without a system account the header is left as the base class set it.
  if (OpenQuery(q, QStringLiteral("select FName from t_comCash where FIsSystem = 1")) > 0)
    SetHeaderText(QStringLiteral("FCashName"), q->FieldByName(QStringLiteral("FName")).AsString());
}

void TFBaseForm_BillBase_BillNo_InFinish::InitBillForm() {
  TFBaseForm_BillBase_BillNo::InitBillForm();
  UpdateAmountPayable();
}

bool TFBaseForm_BillBase_BillNo_InFinish::CheckBeforeSave() {
  if (!TFBaseForm_BillBase_BillNo::CheckBeforeSave()) return false;
  // Any non-zero payment counts, so a negative one needs an account too.
  if (!HeaderNumber(QStringLiteral("FPayAmount")).isZero() && HeaderText(QStringLiteral("FCashName")).isEmpty()) {
    MessageDlg(kNoAccount, mtWarning, mbOK);
    return false;
  }
  return true;
}

void TFBaseForm_BillBase_BillNo_InFinish::actCheckedExecute() {
  // A stored payment without an account (older data) would be booked against none.
  TqvQuery* q = ToolQuery();
  // Reads the stored row, not the header, so edits not yet saved play no part; an unsaved receipt
  // (FBillID 0) goes straight to the base class.
  if (FBillID != 0 &&
      OpenQuery(q, QStringLiteral("select FPayAmount, FCashID from t_infinishform where FID = :id"),
                {{QStringLiteral("id"), FBillID}}) > 0 &&
      !q->FieldByName(QStringLiteral("FPayAmount")).AsDecimal().isZero() &&
      q->FieldByName(QStringLiteral("FCashID")).AsInteger() == 0) {
    MessageDlg(kNoAccount, mtWarning, mbOK);
    return;
  }
  TFBaseForm_BillBase_BillNo::actCheckedExecute();
}

void TFBaseForm_BillBase_BillNo_InFinish::UpdateAmountPayable(int record, const QVariant* typedAmount) {
  TqvDecimal sum;
  bool any = false;
  for (int r = 0; r < FDC->RecordCount(); ++r) {
    const QVariant amount = r == record && typedAmount ? *typedAmount : Cell(r, QStringLiteral("FAmount"));
    // A line without a product or with a blank amount is skipped, while an amount of 0 still
    // counts and makes the total 0 rather than blank.
    if (!LineHasProduct(r) || VarIsBlank(amount)) continue;
    sum += TqvDecimal::fromVariant(amount);
    any = true;
  }
  // The earlier InitType is put back rather than cleared, so a caller that is already initialising
  // stays so. Amounts 20 and 12.5 less a rounding-off of 5 give 27.5.
  const bool wasInit = InitType;
  InitType = true;
  SetHeaderText(QStringLiteral("FAmount"),
                any ? (sum - HeaderNumber(QStringLiteral("FDiscountAmount"))).toShortString() : QString());
  InitType = wasInit;
}

void TFBaseForm_BillBase_BillNo_InFinish::RoundingOffChanged() {
  if (InitType) return;
  auto* rounding = qobject_cast<TqvCurrencyEdit*>(HeaderBox(QStringLiteral("FDiscountAmount")));
  if (rounding && rounding->IsNull()) {
    // SetValue may raise ValueChanged again; with InitType set that nested call returns at the
    // top, and the total is worked out once, below.
    InitType = true;
    rounding->SetValue(TqvDecimal());
    InitType = false;
  }
  UpdateAmountPayable();
}

void TFBaseForm_BillBase_BillNo_InFinish::GTVListEditValueChanged(int record, TqvGridColumn* column) {
  TFBaseForm_BillBase_BillNo::GTVListEditValueChanged(record, column);
  UpdateAmountPayable();
}

void TFBaseForm_BillBase_BillNo_InFinish::R_FNumberPropertiesValidate(int r, QVariant& v) {
  // The rule runs before the total, which reads the line's amount back from the grid.
  RunProductionRule(TqvLineCell::N, r, v);
  UpdateAmountPayable();
}

void TFBaseForm_BillBase_BillNo_InFinish::R_FPricePropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::P, r, v);
  UpdateAmountPayable();
}

void TFBaseForm_BillBase_BillNo_InFinish::R_FAmountPropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::A, r, v);
  // The typed amount is not in the grid yet, so it is handed over; otherwise the total would use
  // the old one.
  UpdateAmountPayable(r, &v);
}

bool TFBaseForm_BillBase_BillNo_InFinish::FillFromTasks(const QString& taskIDs) {
  const QList<int> ids = KeyList(taskIDs);
  if (ids.isEmpty()) return false;
  TqvQuery q(qvDMBase->UniConnection1);
  // A missing quantity counts as 0: 10 ordered with 4 finished leaves 6, at price 2 an amount of
  // 12. A task whose product row is missing drops out through the inner join, and one without a
  // price gets a null amount. Rows come in id order, not in the order picked.
  q.SetSQL(QStringLiteral(
               "select T1.FtypeID as FFromBillTypeID,T1.FID,T1.FproductID,T1.FUnitID,IfNull(T1.FNumber,0) - "
               "IfNull(T1.FFinishNumber,0) as FNumber,T1.FPrice,(IfNull(T1.FNumber,0) - IfNull(T1.FFinishNumber,0)) * "
               "T1.FPrice as FAmount,T1.FNote,T1.FFormDefined1,T1.FFormDefined2,T1.FFormDefined3,T1.FBatchNo,T2.FNo as "
               "FProductNo, T2.FName as FProductName, T2.FProductDefined1,T2.FProductDefined2,T2.FProductDefined3, "
               "T3.FName as FUnitName,T1.FBillNo,T6.FName as FdepartName, T7.FName as FReceiveEmpName from "
               "t_ProTaskForm T1 inner join t_comProducts T2 on T1.FproductID = T2.FID left join t_comUnit T3 on "
               "T1.FUnitID = T3.FID left join t_comdepartment T6 on T1.FDeptID = T6.FID left join t_comEmployee T7 on "
               "T1.FManagerID = T7.FID where %1 order by FID")
               .arg(qvIdsIn(QStringLiteral("T1.FID"), ids)));
  q.Open();
  if (q.IsEmpty()) return false;
  // Each pair names the receipt's field first and the query's column second.
  WriteSourceRows(q, PickedLineFields() + TqvFieldMap{{"FFromBillID", "FID"},
                                                    {"FListDefined1", "FFormDefined1"},
                                                    {"FListDefined2", "FFormDefined2"},
                                                    {"FListDefined3", "FFormDefined3"},
                                                    {"FBatchNo1", "FBatchNo"}});
  DefaultHeaderFrom(q, {{"FManager", "FReceiveEmpName"}, {"FDeptName", "FdepartName"}});
  UpdateAmountPayable();
  return true;
}

// The result is dropped, so keys that match no task leave the receipt unchanged without a message.
void TFBaseForm_BillBase_BillNo_InFinish::TakeSources(const QString& keys) { FillFromTasks(keys); }
