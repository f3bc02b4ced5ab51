/*
 * Keeps a production task's header and its material lines in step: the header quantity times a
 * line's consumption per unit gives the line's total, and total times price its amount. Changes in
 * header boxes and the grid's validation end in cell writes worked out by the shared task rules,
 * while a settled product or a sales-order line brings in the materials of an earlier task.
 * InitType is raised around the form's own writes, because the change handlers and line rules here
 * return while it is set. FMaterialsOf remembers the product last settled, so that settling it
 * again leaves lines edited since then alone.
 */
#include "qvFBaseForm_BillBase_BillNo_Protask.h"

#include "qvBillType.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "qvDBHelpers.h"
#include "qvExceptionGuard.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The parameter type whose value lists the products to enter ("StorehouseID=…ProductsID=1,2").
constexpr int kParamProducts = 11;
// The ids run from here to the end of the parameter, so this entry has to come last:
// "StorehouseID=1ProductsID=5,7" leaves "5,7".
const QString kProductsKey = QStringLiteral("ProductsID=");
}  // namespace

// connectHeader comes last because it looks the header boxes up by column and skips one it doesn't
// find; a box not yet built would stay unconnected without an error.
TFBaseForm_BillBase_BillNo_Protask::TFBaseForm_BillBase_BillNo_Protask(QWidget* owner)
    : TFBaseForm_BillBase_BillNo(owner) {
  FBillTypeID = qvBillType::Protask;
  BuildLayout();
  connectHeader();
}

TFBaseForm_BillBase_BillNo_Protask::TFBaseForm_BillBase_BillNo_Protask(QWidget* owner, HWND parentHandle)
    : TFBaseForm_BillBase_BillNo(owner, parentHandle) {
  FBillTypeID = qvBillType::Protask;
  BuildLayout();
  connectHeader();
}

// Qt doesn't support exceptions leaving a slot, so each handler runs inside qvGuard.
void TFBaseForm_BillBase_BillNo_Protask::connectHeader() {
  if (auto* quantity = qobject_cast<TqvCurrencyEdit*>(HeaderBox(QStringLiteral("Fnumber"))))
    connect(quantity, &TqvCurrencyEdit::ValueChanged, this, [this] { qvGuard([&] { ProductionQuantityChanged(); }); });
  if (auto* price = qobject_cast<TqvCurrencyEdit*>(HeaderBox(QStringLiteral("Fprice"))))
    connect(price, &TqvCurrencyEdit::ValueChanged, this, [this] { qvGuard([&] { ProcessingPriceChanged(); }); });
  if (auto* unit = qobject_cast<TqvComboBox*>(HeaderBox(QStringLiteral("FUnitName"))))
    connect(unit, &TqvComboBox::Entered, this, [this] { qvGuard([&] { UnitBoxEntered(); }); });
  // The product counts once it is settled, never while it is being typed: chosen from the list,
  // left, Enter (below) or picked (PickHeaderBox).
  if (auto* product = qobject_cast<TqvComboBox*>(HeaderBox(QStringLiteral("FProductName")))) {
    // Qt emits activated when the user chooses an entry, not when code sets the index, so filling
    // the box from code doesn't settle the product.
    connect(product, &QComboBox::activated, this, [this] { qvGuard([&] { ProductSettled(); }); });
    connect(product, &TqvComboBox::Exited, this, [this] { qvGuard([&] { ProductSettled(); }); });
    // Enter may arrive at the box or at its line edit, so both are watched; lineEdit() is null
    // while a box isn't editable.
    product->installEventFilter(this);
    if (product->lineEdit()) product->lineEdit()->installEventFilter(this);
  }
}

// Enter settles the product but isn't consumed: the event still goes on to the base filter.
bool TFBaseForm_BillBase_BillNo_Protask::eventFilter(QObject* watched, QEvent* event) {
  auto* product = qobject_cast<TqvComboBox*>(HeaderBox(QStringLiteral("FProductName")));
  if (event->type() == QEvent::KeyPress && product && (watched == product || watched == product->lineEdit())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) qvGuard([&] { ProductSettled(); });
  }
  return TFBaseForm_BillBase_BillNo::eventFilter(watched, event);
}

// The base runs first so that ProductSettled reads the name just picked; a result of 0 leaves the
// lines alone.
int TFBaseForm_BillBase_BillNo_Protask::PickHeaderBox(const TqvHeaderBox& box) {
  const int picked = TFBaseForm_BillBase_BillNo::PickHeaderBox(box);
  if (picked && box.column == QStringLiteral("FProductName")) ProductSettled();
  return picked;
}

void TFBaseForm_BillBase_BillNo_Protask::ProductSettled() {
  const QString product = HeaderText(QStringLiteral("FProductName"));
  if (InitType || product == FMaterialsOf) return;
  // Recorded before the copy and whatever its outcome, so the exit that follows Enter or a list
  // choice does nothing more. Settling A, then B, then A again does copy A's materials a second
  // time.
  FMaterialsOf = product;
  ShowProductUnit();
  CopyBillOfMaterials();
}

void TFBaseForm_BillBase_BillNo_Protask::InitBillForm() {
  TFBaseForm_BillBase_BillNo::InitBillForm();
  const std::pair<const char*, TqvNumberClass> formats[] = {
      {"Fnumber", TqvNumberClass::Quantity}, {"Fprice", TqvNumberClass::Price}, {"Famount", TqvNumberClass::Amount}};
  for (const auto& [column, number] : formats)
    if (auto* e = qobject_cast<TqvCurrencyEdit*>(HeaderBox(QString::fromLatin1(column))))
      e->SetDecimalPlaces(NumberDecimals(number));
  // The starting quantity of a new task is not a user's change, so it must not rescale lines. The
  // old InitType is put back rather than cleared, because a caller may have raised it already.
  const bool wasInit = InitType;
  InitType = true;
  if (FBillID == 0) SetHeaderText(QStringLiteral("Fnumber"), QStringLiteral("1"));
  InitType = wasInit;
  const int at = FParamValue.indexOf(kProductsKey);
  if (FParamTypeID == kParamProducts && at >= 0) AddProducts(FParamValue.mid(at + kProductsKey.size()), 0);
  // A product loaded with the task counts as settled; otherwise merely leaving its box would
  // replace the stored lines.
  FMaterialsOf = HeaderText(QStringLiteral("FProductName"));
}

// ---- header ----

void TFBaseForm_BillBase_BillNo_Protask::ProductionQuantityChanged() {
  if (InitType) return;
  const TqvDecimal quantity = ProductionQuantity();
  SetHeaderText(QStringLiteral("Famount"), (quantity * HeaderNumber(QStringLiteral("Fprice"))).toShortString());
  GTVList->BeginUpdate();
  // With quantity 3, a line using 2.5 per unit at price 3 gets total 7.5 and amount 22.5. A line
  // with a blank consumption gets no writes, so a total typed by hand survives the change.
  for (int r = 0; r < FDC->RecordCount(); ++r)
    if (LineHasProduct(r))
      ApplyCellWrites(r, TaskLineRescaled(Cell(r, QStringLiteral("FSingleNumber")), Cell(r, QStringLiteral("FPrice")),
                                          quantity));
  GTVList->EndUpdate();
}

// This price is the one for processing the product, so the material lines keep theirs: 3 pieces at
// 4 give a header amount of 12.
void TFBaseForm_BillBase_BillNo_Protask::ProcessingPriceChanged() {
  if (InitType) return;
  SetHeaderText(QStringLiteral("Famount"), (ProductionQuantity() * HeaderNumber(QStringLiteral("Fprice"))).toShortString());
}

bool TFBaseForm_BillBase_BillNo_Protask::CopyBillOfMaterials() {
  const QString product = HeaderText(QStringLiteral("FProductName"));
  if (product.isEmpty()) return false;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q,
                QStringLiteral("select T1.FID from t_protaskform T1 join t_comproducts T2 on T2.FID = T1.FProductID "
                               "where T2.Fname = :name order by T1.FbillNo desc limit 1"),
                {{QStringLiteral("name"), product}}) <= 0)
    return false;
  // q is opened again for the lines, so the id has to be read first. Up to that second query's
  // success nothing in the grid has been touched, which is what lets the early returns keep the
  // lines.
  const int task = q->FieldByName(QStringLiteral("FID")).AsInteger();
  if (OpenQuery(q,
                QStringLiteral("select T1.FProductID,T1.FUnitID,T1.FSingleNumber,T1.FPrice,T1.FNote,T2.FNo as "
                               "FProductNo,T2.FName as FProductName,T3.FName as FUnitName from t_ProTasklist T1 inner "
                               "join t_comProducts T2 on T1.FProductID = T2.FID left join t_comUnit T3 on T1.FUnitID "
                               "= T3.FID where T1.FFormID = :task order by T1.FSID"),
                {{QStringLiteral("task"), task}}) <= 0)
    return false;
  const TqvDecimal quantity = ProductionQuantity();
  const bool wasInit = InitType;
  InitType = true;
  // At least 20 rows are laid out, and more when the earlier task has more materials, so each
  // record below has a row to go to.
  InitGridRows(GTVList, R_FID->Index(), std::max(20, q->RecordCount()));
  ClearGridChecks(GTVList, -1);
  int row = 0;
  for (q->First(); !q->Eof(); q->Next(), ++row) {
    DataSetToGridRow(GTVList, QStringLiteral("R_"), row, *q);
    // The query brings no total or amount, since those belonged to the earlier task's quantity.
    // They are worked out afresh: 2 per unit at price 30 and quantity 2 give 4 and 120.
    ApplyCellWrites(row, TaskLineRescaled(Cell(row, QStringLiteral("FSingleNumber")), Cell(row, QStringLiteral("FPrice")),
                                          quantity));
  }
  RenumberGridRows(GTVList);
  InitType = wasInit;
  SetModified();
  return true;
}

bool TFBaseForm_BillBase_BillNo_Protask::FillFromSalesOrderLine(int orderLineID) {
  TqvQuery* q = ToolQuery();
  // An id of 0 or less is refused before any query. The left joins keep an order line whose
  // customer, product or unit is missing, and the quantity is what is still open: 10 ordered less
  // 4 finished gives 6.
  if (orderLineID <= 0 ||
      OpenQuery(q,
                QStringLiteral("select T1.FID,T1.FBillNo,T1.FTypeID,T7.FID as FListID,T7.FBatchNo1,C.FName as "
                               "FClientName,P.FName as FProductName,U.FName as FUnitName,IfNull(T7.FNumber,0) - "
                               "IfNull(T7.FProtaskFinishNumber,0) as FUnFinishNumber from t_SaleOrderList T7 join "
                               "t_SaleOrderForm T1 on T1.FID = T7.FFormID left join t_comClient C on C.FID = "
                               "T1.FClientID left join t_comProducts P on P.FID = T7.FProductID left join t_comUnit U "
                               "on U.FID = T7.FUnitID where T7.FID = :line"),
                {{QStringLiteral("line"), orderLineID}}) <= 0)
    return false;
  const auto field = [&](const char* name) { return q->FieldByName(QString::fromLatin1(name)).AsString(); };
  const QList<std::pair<const char*, QString>> header = {
      {"FClientName", field("FClientName")}, {"Fnumber", field("FUnFinishNumber")},
      {"FProductName", field("FProductName")}, {"FBatchNo", field("FBatchNo1")},
      {"FUnitName", field("FUnitName")},     {"FFromBillNo", field("FBillNo")},
      {"FFromBillID", field("FID")},         {"FFromListID", field("FListID")},
      {"FFromBillTypeID", field("FTypeID")}};
  const bool wasInit = InitType;
  InitType = true;
  for (const auto& [column, text] : header) SetHeaderText(QString::fromLatin1(column), text);
  InitType = wasInit;
  // Set by hand because the fill bypasses ProductSettled; without it, leaving the product box
  // later would copy the materials over the user's edits.
  FMaterialsOf = HeaderText(QStringLiteral("FProductName"));
  // The result is ignored on purpose of the return value: a product without an earlier task still
  // has its header filled, and that counts as success.
  CopyBillOfMaterials();
  SetModified();
  return true;
}

void TFBaseForm_BillBase_BillNo_Protask::UnitBoxEntered() {
  auto* unit = qobject_cast<TqvComboBox*>(HeaderBox(QStringLiteral("FUnitName")));
  if (!unit) return;
  const QString product = HeaderText(QStringLiteral("FProductName"));
  TqvQuery* q = ToolQuery();
  // Known means that at least one unit is stored for the product. An empty name skips this query
  // and goes straight to the full unit list.
  const bool known =
      !product.isEmpty() &&
      OpenQuery(q,
                QStringLiteral("select T2.FName from t_comProductUnit T1 join t_comUnit T2 on T1.FUnitID = T2.FID join "
                               "t_comProducts P on P.FID = T1.FProductID where P.FName = :name order by T1.FSID"),
                {{QStringLiteral("name"), product}}) > 0;
  // Only a negative result gives up here; an empty unit table still leads to an empty list with
  // free text.
  if (!known && OpenQuery(q, QStringLiteral("select FName from t_comUnit where 1=1")) < 0) return;
  QStringList names;
  for (q->First(); !q->Eof(); q->Next()) names << q->FieldByName(QStringLiteral("FName")).AsString();
  const bool wasInit = InitType;
  InitType = true;
  // Taken before the list is replaced, which may change the text. It is put back unless the
  // product is known and doesn't have that unit.
  const QString shown = unit->currentText();
  unit->setEditable(!known);
  unit->SetItems(names);
  if (!known || names.contains(shown)) unit->SetText(shown);
  InitType = wasInit;
}

void TFBaseForm_BillBase_BillNo_Protask::ShowProductUnit() {
  auto* unit = qobject_cast<TqvComboBox*>(HeaderBox(QStringLiteral("FUnitName")));
  if (!unit) return;
  // This leaves the box not editable for a known product, which is what the test below relies on;
  // the order by FSID there decides which unit stands at index 0.
  UnitBoxEntered();
  // Only a known product's own units are listed, the base unit first.
  if (unit->isEditable() || unit->count() == 0) return;
  const bool wasInit = InitType;
  InitType = true;
  unit->setCurrentIndex(0);
  InitType = wasInit;
}

// ---- material lines ----

void TFBaseForm_BillBase_BillNo_Protask::GTVListValidate(TqvGridColumn* column, int record, QVariant& value,
                                                          QString& errorText, bool& error) {
  // R_FSingleNumberPropertiesValidate is not an override, so the base classes can't reach it and
  // this branch calls it. The other three line rules are overrides.
  if (column == LineColumn(QStringLiteral("FSingleNumber"))) {
    TFBaseForm_BillBase::GTVListValidate(column, record, value, errorText, error);
    R_FSingleNumberPropertiesValidate(record, value);
    return;
  }
  TFBaseForm_BillBase_BillNo::GTVListValidate(column, record, value, errorText, error);
}

void TFBaseForm_BillBase_BillNo_Protask::R_FProductNamePropertiesEditValueChanged(int record, const QString& text) {
  // The base goes first because editConsumptionPerUnit opens nothing on a line that has no product
  // yet.
  TFBaseForm_BillBase_BillNo::R_FProductNamePropertiesEditValueChanged(record, text);
  editConsumptionPerUnit(record);
}

void TFBaseForm_BillBase_BillNo_Protask::R_FProductNoPropertiesEditValueChanged(int record, const QString& text) {
  TFBaseForm_BillBase_BillNo::R_FProductNoPropertiesEditValueChanged(record, text);
  editConsumptionPerUnit(record);
}

void TFBaseForm_BillBase_BillNo_Protask::editConsumptionPerUnit(int record) {
  if (record < 0 || record >= FDC->RecordCount() || !LineHasProduct(record)) return;
  // Queued: the material's own editor is still being closed when its value arrives.
  QMetaObject::invokeMethod(
      this,
      [this, record] {
        // Rows may have gone between queueing and running, so the index is checked again.
        if (record >= FDC->RecordCount()) return;
        GTVList->setFocus();
        GTVList->SetFocusedCell(record, LineColumn(QStringLiteral("FSingleNumber")));
        GTVList->ShowEditor();
      },
      Qt::QueuedConnection);
}

// The rule is passed as a function so that it reads other cells only after the record is known to
// be valid. On a line without a material the typed value itself is blanked; otherwise the rule's
// writes go to the neighbouring cells.
void TFBaseForm_BillBase_BillNo_Protask::runTaskRule(int record, QVariant& value,
                                                      const std::function<TqvCellWrites()>& rule) {
  if (InitType || record < 0 || record >= FDC->RecordCount()) return;
  if (!LineHasProduct(record)) {
    value = QVariant();
    return;
  }
  ApplyCellWrites(record, rule());
}

// At 2 decimals, 1.255 per unit for 3 pieces gives total 3.77, and price 2 makes the amount 7.54.
void TFBaseForm_BillBase_BillNo_Protask::R_FSingleNumberPropertiesValidate(int r, QVariant& v) {
  runTaskRule(r, v, [&] { return TaskSingleTyped(v, Cell(r, QStringLiteral("FPrice")), ProductionQuantity(), LineSettings()); });
}

// Works backwards: a total of 10 for 3 pieces gives 3.33 per unit, and a quantity of 0 leaves it
// blank.
void TFBaseForm_BillBase_BillNo_Protask::R_FNumberPropertiesValidate(int r, QVariant& v) {
  runTaskRule(r, v, [&] { return TaskTotalTyped(v, Cell(r, QStringLiteral("FPrice")), ProductionQuantity(), LineSettings()); });
}

void TFBaseForm_BillBase_BillNo_Protask::R_FPricePropertiesValidate(int r, QVariant& v) {
  runTaskRule(r, v, [&] { return TaskPriceTyped(v, Cell(r, QStringLiteral("FNumber")), LineSettings()); });
}

// With a total the price follows, 10 / 3 = 3.333; without one the price gives the total, 10 / 3 =
// 3.33, and from it the consumption per unit.
void TFBaseForm_BillBase_BillNo_Protask::R_FAmountPropertiesValidate(int r, QVariant& v) {
  runTaskRule(r, v, [&] {
    return TaskAmountTyped(v, Cell(r, QStringLiteral("FNumber")), Cell(r, QStringLiteral("FPrice")), ProductionQuantity(),
                           LineSettings());
  });
}

// The picker takes one order line; should several come, the first is the task's source.
void TFBaseForm_BillBase_BillNo_Protask::TakeSources(const QString& keys) {
  // For "12,15" this takes 12; if that line isn't found, the form stays as it was.
  FillFromSalesOrderLine(ParseKey(keys.section(QLatin1Char(','), 0, 0)));
}
