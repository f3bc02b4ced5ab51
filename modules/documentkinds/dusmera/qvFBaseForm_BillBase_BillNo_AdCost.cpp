/*
 * Keeps the lines of a cost adjustment in step with the stock behind them. A changed product,
 * storehouse, batch or bill date leads to RefreshRowCost or RefreshAllRows, which turn the typed
 * names into ids with costKeys, run the pending recalculation and then let refreshLine fill the
 * stock and value columns. The validate handlers work within a line: they build a
 * TqvCostAdjustLine from its cells, have the entered value worked into it and put the results
 * back. A failed cost run leaves the lines as they stand, and FShownCostFailure remembers the
 * reason already told.
 */
#include "qvFBaseForm_BillBase_BillNo_AdCost.h"

#include "controls/qvComboHelpers.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "qvBillType.h"
#include "qvCostAdjustLine.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBarCode.h"
#include "qvMessageDlg.h"

#include <QKeyEvent>
#include <QToolButton>

// The columns are added in this constructor's body, after the base constructor: buildAdCostForm
// uses GTVList, R_FNumber and edt_FBillDate, which must exist by then.
TFBaseForm_BillBase_BillNo_AdCost::TFBaseForm_BillBase_BillNo_AdCost(QWidget* owner, HWND parentHandle)
    : TFBaseForm_BillBase_BillNo(owner, parentHandle) {
  FBillTypeID = qvBillType::ADCost;
  buildAdCostForm();
}

void TFBaseForm_BillBase_BillNo_AdCost::buildAdCostForm() {
  // The layout names these columns too; they are made here so that the handlers hold them.
  const auto column = [&](const char* name, const QString& caption, bool editable) {
    TqvGridColumn* c = GTVList->CreateColumn(QString::fromLatin1(name));
    c->SetCaption(caption);
    c->SetValueType(TqvValueType::Float);
    c->SetEditorKind(TqvEditorKind::Currency);
    c->SetEditable(editable);
    SetColumnFormat(c, 2, QStringLiteral(",0.00;-,0.00"));
    return c;
  };
  R_FStorehouseName = GTVList->CreateColumn(QStringLiteral("R_FStorehouseName"));
  R_FStorehouseName->SetCaption(QStringLiteral("仓库"));
  R_FStorehouseName->SetEditorKind(TqvEditorKind::Combo);
  R_FStorehouseName->SetComboEditable(true);
  R_FStorehouseName->Tag = 1;  // required
  R_FAdjustPriceBefore = column("R_FAdjustPriceBefore", QStringLiteral("调前单价"), false);
  R_FAdjustAmountBefore = column("R_FAdjustAmountBefore", QStringLiteral("调前金额"), false);
  R_FAdjustAmount = column("R_FAdjustAmount", QStringLiteral("调价金额"), true);
  R_FAdjustAmount->Tag = 1;  // required and not 0
  R_FNumber->SetEditable(false);
  qryStorehouse = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  NarrowColumnFrom(R_FStorehouseName, qryStorehouse.get());
  // A new bill date means the stock of another day for the whole document. InitType holds this
  // back while FormShow prepares the form.
  connect(edt_FBillDate, &QDateEdit::dateChanged, this, [this] {
    if (!InitType) RefreshAllRows();
  });
}

void TFBaseForm_BillBase_BillNo_AdCost::FormShow() {
  FCurFocusRecordIndex = -1;
  // No discount, amount, client, storehouse or price-history editors in the header.
  FDiscountAmount = nullptr;
  FAmount = nullptr;
  FCbbClientName = nullptr;
  FCbbStorehouse = nullptr;
  FCbbHistoryPriceClientName = nullptr;
  TFBaseForm_BillBase_BillNo::FormShow();
  // While InitType is set, a bill date changed by the initialization does not start a refresh of
  // the lines; it must be cleared again or later date edits would be ignored.
  InitType = true;
  InitBillForm();
  InitType = false;
  if (QWidget* note = HeaderBox(QStringLiteral("FNote"))) note->installEventFilter(this);
}

bool TFBaseForm_BillBase_BillNo_AdCost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == HeaderBox(QStringLiteral("FNote")) &&
      edt_FNoteKeyPress(static_cast<QKeyEvent*>(event)))
    return true;
  return TFBaseForm_BillBase_BillNo::eventFilter(watched, event);
}

bool TFBaseForm_BillBase_BillNo_AdCost::edt_FNoteKeyPress(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  EditFirstLine();
  return true;
}

void TFBaseForm_BillBase_BillNo_AdCost::actFormShowExecute() {
  TFBaseForm_BillBase_BillNo::actFormShowExecute();
  LoadStorehouseList();
}

void TFBaseForm_BillBase_BillNo_AdCost::LoadStorehouseList() {
  OpenQuery(qryStorehouse.get(), QStringLiteral("select FNo,FName,FCode from t_comStorehouse where 1 = 1 order by FNo"));
  FillComboItem(R_FStorehouseName, QStringLiteral("FName"), qryStorehouse.get());
}

void TFBaseForm_BillBase_BillNo_AdCost::InitBillForm() {
  // Lines entered through the product handlers get no discount; a line may have no stock.
  FFormDiscountRate = TqvDecimal(100);
  R_FNumber->Tag = 0;
}

TqvDecimal TFBaseForm_BillBase_BillNo_AdCost::cell(int row, TqvGridColumn* column) const {
  return TqvDecimal::fromVariant(FDC->Values(row, column->Index()));
}

void TFBaseForm_BillBase_BillNo_AdCost::put(int row, TqvGridColumn* column, const TqvDecimal& value) {
  FDC->SetValues(row, column->Index(), QVariant::fromValue(value));
}

// Gives the ids by which the cost engine knows the line's goods. A missing name, a name not found
// or a row out of range gives false, and then store and product must not be used: the product may
// already be filled when the storehouse lookup fails.
bool TFBaseForm_BillBase_BillNo_AdCost::costKeys(int row, int& store, int& product) const {
  if (row < 0 || row >= FDC->RecordCount()) return false;
  const QString productName = VarToTrimStr(FDC->Values(row, R_KeyID ? R_KeyID->Index() : R_FProductName->Index()));
  const QString storeName = VarToTrimStr(FDC->Values(row, R_FStorehouseName->Index()));
  if (productName.isEmpty() || storeName.isEmpty()) return false;
  // Names are looked up as the user typed them, trimmed and bound.
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FID from t_comProducts where FName=:name"), {{QStringLiteral("name"), productName}}) <= 0) return false;
  product = q->FieldByName(QStringLiteral("FID")).AsInteger();
  if (OpenQuery(q, QStringLiteral("select FID from t_comStorehouse where FName=:name"), {{QStringLiteral("name"), storeName}}) <= 0) return false;
  store = q->FieldByName(QStringLiteral("FID")).AsInteger();
  return true;
}

// A success forgets the last reason shown, so the same failure is told again if it returns after a
// good run.
bool TFBaseForm_BillBase_BillNo_AdCost::runPendingCost() {
  QString failure;
  if (RunPendingCost(failure, FCostOptions)) {
    FShownCostFailure.clear();
    return true;
  }
  showCostFailure(failure);
  return false;
}

void TFBaseForm_BillBase_BillNo_AdCost::showCostFailure(const QString& failure) {
  // A reason is told once; until a run succeeds the lines just stay as they were.
  if (failure == FShownCostFailure) return;
  FShownCostFailure = failure;
  MessageDlg(QStringLiteral("成本计算失败：") + failure, mtWarning, mbOK);
}

// Expects that the pending recalculation has just been run by the caller. The stock is read first
// and the cells are written after it succeeded, so a failure leaves the old figures together
// instead of a mixture.
void TFBaseForm_BillBase_BillNo_AdCost::refreshLine(int row, int store, int product) {
  const QVariant kf = FDC->Values(row, R_FKFDate->Index());
  const QString kfText = kf.isNull() || !kf.toDate().isValid() ? QString() : kf.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  TqvCostOptions options = FCostOptions;
  // The callers ran the pending recalculation already; leaving this on would have the stock query
  // look for pending work again for each line of RefreshAllRows.
  options.runPending = false;
  TqvStockAtDate stock;
  QString failure;
  if (!GetStockAtDate(store, product, edt_FBillDate->Date(), VarToTrimStr(FDC->Values(row, R_FBatchNo1->Index())), kfText, stock,
                      options, &failure)) {
    showCostFailure(failure);
    return;
  }
  put(row, R_FNumber, stock.number);
  put(row, R_FAdjustPriceBefore, stock.price);
  put(row, R_FAdjustAmountBefore, stock.amount);
  const TqvDecimal adjust = cell(row, R_FAdjustAmount);
  // Without an adjustment the line shows the new stock and value before, while its amount and
  // price stay as they are.
  if (adjust.isZero()) return;
  const TqvDecimal amount = stock.amount + adjust;
  put(row, R_FAmount, amount);
  // Stock of 10 worth 200 with an adjustment of 50 becomes 250, a price of 25. A stock of zero
  // gets price 0, which also avoids the division.
  put(row, R_FPrice, stock.number.isZero() ? TqvDecimal() : (amount / stock.number).rounded(FPriceDecimalPlaces));
}

// The names are resolved first, so a half-filled line does not start a recalculation.
void TFBaseForm_BillBase_BillNo_AdCost::RefreshRowCost(int row) {
  int store = 0, product = 0;
  if (costKeys(row, store, product) && runPendingCost()) refreshLine(row, store, product);
}

void TFBaseForm_BillBase_BillNo_AdCost::RefreshAllRows() {
  struct Keys {
    int row, store, product;
  };
  // Lines with a known product and storehouse are gathered before anything is calculated; a
  // document without such lines starts no recalculation.
  QList<Keys> lines;
  for (int row = 0; row < FDC->RecordCount(); ++row) {
    Keys k{row, 0, 0};
    if (costKeys(row, k.store, k.product)) lines << k;
  }
  // What recalculation is pending runs once for all lines; when it stops, every line stays.
  if (lines.isEmpty() || !runPendingCost()) return;
  for (const Keys& k : lines) refreshLine(k.row, k.store, k.product);
}

// The base handler goes first, so that costKeys reads the row as that handler leaves it.
void TFBaseForm_BillBase_BillNo_AdCost::R_FProductNamePropertiesEditValueChanged(int record, const QString& text) {
  TFBaseForm_BillBase_BillNo::R_FProductNamePropertiesEditValueChanged(record, text);
  RefreshRowCost(record);
}

void TFBaseForm_BillBase_BillNo_AdCost::R_FProductNoPropertiesEditValueChanged(int record, const QString& text) {
  TFBaseForm_BillBase_BillNo::R_FProductNoPropertiesEditValueChanged(record, text);
  RefreshRowCost(record);
}

// Storehouse and batch are the remaining grid cells that choose which stock a line stands for;
// edits of other columns do not need the stock read again.
void TFBaseForm_BillBase_BillNo_AdCost::GTVListEditValueChanged(int record, TqvGridColumn* column) {
  TFBaseForm_BillBase_BillNo::GTVListEditValueChanged(record, column);
  if (column == R_FStorehouseName || column == R_FBatchNo1) RefreshRowCost(record);
}

void TFBaseForm_BillBase_BillNo_AdCost::GTVListValidate(TqvGridColumn* column, int record, QVariant& value, QString& errorText,
                                                        bool& error) {
  TFBaseForm_BillBase_BillNo::GTVListValidate(column, record, value, errorText, error);
  if (column == R_FAdjustAmount) R_FAdjustAmountPropertiesValidate(record, value);
}

namespace {
TqvCostAdjustLine lineOf(const TqvDecimal& n, const TqvDecimal& b, const TqvDecimal& a, const TqvDecimal& p, const TqvDecimal& m) {
  return {.number = n, .amountBefore = b, .adjustAmount = a, .price = p, .amount = m};
}
}  // namespace

// The adjustment goes in as an empty value because the new one is still in `value`: the cell is
// not read, as it may hold the figure from before the edit. The derived cells are written, the
// edited one is left to the grid.
void TFBaseForm_BillBase_BillNo_AdCost::R_FAdjustAmountPropertiesValidate(int r, QVariant& value) {
  TqvCostAdjustLine l = lineOf(cell(r, R_FNumber), cell(r, R_FAdjustAmountBefore), {}, cell(r, R_FPrice), cell(r, R_FAmount));
  EnterAdjustAmount(l, TqvDecimal::fromVariant(value));
  put(r, R_FAmount, l.amount);
  put(r, R_FPrice, l.price);
  put(r, R_FNumber, l.number);
}

// Same pattern with the price as the entered figure: its slot stays empty, and amount and
// adjustment are written back from the result.
void TFBaseForm_BillBase_BillNo_AdCost::R_FPricePropertiesValidate(int r, QVariant& value) {
  TqvCostAdjustLine l = lineOf(cell(r, R_FNumber), cell(r, R_FAdjustAmountBefore), cell(r, R_FAdjustAmount), {}, cell(r, R_FAmount));
  EnterAdjustedPrice(l, TqvDecimal::fromVariant(value));
  put(r, R_FAmount, l.amount);
  put(r, R_FAdjustAmount, l.adjustAmount);
}

// Here the amount is the entered figure, so the adjustment and the price are the cells that follow
// it.
void TFBaseForm_BillBase_BillNo_AdCost::R_FAmountPropertiesValidate(int r, QVariant& value) {
  TqvCostAdjustLine l = lineOf(cell(r, R_FNumber), cell(r, R_FAdjustAmountBefore), cell(r, R_FAdjustAmount), cell(r, R_FPrice), {});
  EnterAdjustedAmount(l, TqvDecimal::fromVariant(value));
  put(r, R_FAdjustAmount, l.adjustAmount);
  put(r, R_FPrice, l.price);
}

// Without the workflow scans are open. With it, the uncheck button stands for the document's
// state: it must be visible and disabled, since an enabled one means there is a check to take
// back.
bool TFBaseForm_BillBase_BillNo_AdCost::BarCodeAllowed() const {
  // Under the approval workflow only an unchecked document takes scans.
  return !(qvDMBase && qvDMBase->FUseCheck) || (!advBtn_UnCheck->isHidden() && !advBtn_UnCheck->isEnabled());
}

void TFBaseForm_BillBase_BillNo_AdCost::btn_BarCodeClick() {
  TFBaseForm_BillBase_BillNo::btn_BarCodeClick();
  if (!BarCodeAllowed()) return;
  // The window lives on the stack and ShowModal returns when it closes, so the document pointer it
  // holds cannot outlast this call. Its rectangle is in screen coordinates because the strip is a
  // window of its own, without an owner.
  TFBarCode_AdCost window(this);
  window.FBaseForm_Rect = QRect(mapToGlobal(QPoint(0, 0)), size());
  window.FBaseForm_Height = height();
  window.ShowModal();
}
