// Product entry in the lines of a numbered document: the one product query, the look-up of a
// typed name or code, filling and pricing a line, picked and scanned products, the unit change,
// and the write-backs of the price history and batch pickers. Every typed text is bound.
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_BillBase_BillNo.h"

#include <QApplication>
#include <QTimer>

#include <QDate>

namespace {
// The product record: one row per product, with its unit row, shelf life and prices; T4 is the
// client's own last price for the product and unit.
QString productQuery(bool baseUnit, const QString& condition) {
  // The condition goes into the text as it stands, so callers put placeholders in it and bind the
  // values; :client is in the text for each caller and has to be bound every time. The base unit
  // test sits in the join, not in the where part, so a product without such a unit row is still
  // found, with its unit and price fields null. Without that test a product gives one row per
  // unit, and the condition must name the unit.
  return QStringLiteral(
             "select T1.FID,T1.FNo,T1.FName,T3.FUnitID,T2.FName as FUnitName,IfNull(T1.FIsBatchNo,0) as FIsBatchNo,"
             "IfNull(T1.FEffectiveDate,0) as FFKPeroid,case when IfNull(T1.FEffectiveDate,0) = 0 then 0 else 1 end as "
             "FIsKF,case when IfNull(T1.FEffectiveDate,0) = 0 then null else concat('保质期[',T1.FEffectiveDate,']天') "
             "end as FEffectiveDate,T1.FRatio,T1.FCode,T1.FProductDefined1,T1.FProductDefined2,T1.FProductDefined3,"
             "T3.FBarCode,T3.FPosPrice,T3.FPrePrice1,T3.FPrePrice2,T3.FPrePrice3,T3.FlastInPrice,T3.FlastOutPrice,"
             "T3.FAtaSalePosPrice,T4.FPrice as FSalePrice from t_comProducts T1 left join t_comProductUnit T3 on "
             "T3.FProductID = T1.FID") +
         (baseUnit ? QStringLiteral(" and T3.FSID = 1") : QString()) +
         QStringLiteral(" left join t_comUnit T2 on T2.FID = T3.FUnitID left join t_comProductsPrice T4 on "
                        "T4.FProductID = T1.FID and T4.FUnitID = T3.FUnitID and T4.FClientID = :client where ") +
         condition;
}

TqvDecimal fieldDecimal(const TqvQuery* q, const char* name) {
  return q->FieldByName(QString::fromLatin1(name)).AsDecimal();
}

// The first price that is not 0 of the sale-side chain.
TqvDecimal salePrice(const TqvQuery* q, int clientID, int level, bool fallBackToRetail) {
  // The order of the chain is the order of preference, and a price of 0 counts as not set. For a
  // client of level 2 with FAtaSalePosPrice 0, FSalePrice 0 and FPrePrice2 18, the result is 18,
  // whatever FlastOutPrice holds.
  QList<TqvDecimal> chain{fieldDecimal(q, "FAtaSalePosPrice")};
  if (clientID == 0) {
    chain << fieldDecimal(q, "FPosPrice");
  } else {
    // The level is the index here: 0 reads the retail price, 1 to 3 the three preset prices.
    static const char* levels[] = {"FPosPrice", "FPrePrice1", "FPrePrice2", "FPrePrice3"};
    chain << fieldDecimal(q, "FSalePrice");
    // A level outside 0 to 3 adds no price, so the chain goes on with the last sale price instead
    // of reading past the array.
    if (level >= 0 && level <= 3) chain << fieldDecimal(q, levels[level]);
  }
  chain << fieldDecimal(q, "FlastOutPrice");
  // Picking a product asks for this last resort, a change of unit does not. Without a client the
  // retail price is in the chain already.
  if (clientID != 0 && fallBackToRetail) chain << fieldDecimal(q, "FPosPrice");
  for (const TqvDecimal& p : chain)
    if (!p.isZero()) return p;
  return {};
}
}  // namespace

// Both results are set to 0 first, so a blank or unknown client name leaves no client and level 0,
// which salePrice reads as a sale without a client. It runs a query on ToolQuery() itself, and the
// callers call it before they open their own product query.
void TFBaseForm_BillBase_BillNo::HeaderClient(int& clientID, int& priceLevel) {
  clientID = 0;
  priceLevel = 0;
  const QString name = FCbbClientName ? FCbbClientName->currentText().trimmed() : QString();
  if (name.isEmpty()) return;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FID, IfNull(FPrePriceID,0) as FPrePriceID from t_comClient where FName = :name"),
                {{QStringLiteral("name"), name}}) <= 0)
    return;
  clientID = q->FieldByName(QStringLiteral("FID")).AsInteger();
  priceLevel = q->FieldByName(QStringLiteral("FPrePriceID")).AsInteger();
}

// Empties a line in one of two ways. With keepName the typed name stays as a product not yet
// known, the product number is left alone and the line gets the document's discount rate;
// otherwise number and name go too.
void TFBaseForm_BillBase_BillNo::clearLine(int row, bool keepName, const QString& name) {
  FDC->SetValues(row, R_FProductID->Index(), QVariant());
  if (!keepName) FDC->SetValues(row, R_FProductNo->Index(), QVariant());
  FDC->SetValues(row, R_FProductName->Index(), keepName ? name : QString());
  FDC->SetValues(row, R_FUnitName->Index(), QString());
  for (TqvGridColumn* c : {R_FNumber, R_FPrice, R_FAmount, R_FDiscountRate, R_FDiscountPrice, R_FDiscountAmount,
                           R_FTaxPrice, R_FTotalAmount, R_FTaxAmount, R_FTaxRate, R_FKFDate, R_FKFPeriod, R_FPeriodDate})
    FDC->SetValues(row, c->Index(), QVariant());
  // This has to follow the loop, which blanks the discount rate along with the amounts.
  if (keepName) FDC->SetValues(row, R_FDiscountRate->Index(), QVariant::fromValue(FFormDiscountRate));
  FDC->SetValues(row, R_FNote->Index(), QString());
  FDC->SetValues(row, R_FIsBatchNo->Index(), true);
  FDC->SetValues(row, R_FIsKF->Index(), true);
}

// Finds a product by number (kind 1) or by name (kind 2) and fills the line from it. Text that
// matches nothing is kept in the cell it was typed in, while the product ID is blanked so that the
// line no longer points at the earlier product.
void TFBaseForm_BillBase_BillNo::LookupProductRow(const QString& text, int clientID, int priceLevel, int row, int kind) {
  if (row < 0 || row >= FDC->RecordCount()) return;
  if (text.isEmpty()) {
    clearLine(row, false, QString());
    // The unit list belongs to the column, not to one line; cbb_ProductsUnitPropertiesInitPopup
    // fills it again when the list is opened.
    R_FUnitName->SetComboItems({});
  } else {
    TqvQuery* q = ToolQuery();
    // For a product with number A01 and name Tea, both A01 and [A01]Tea match, but Tea alone does
    // not; a name by itself is searched with kind 2.
    const QString condition = kind == 1 ? QStringLiteral("(concat('[',T1.FNo,']',T1.FName) = :text or T1.FNo = :text)")
                                        : QStringLiteral("T1.FName = :text");
    if (OpenQuery(q, productQuery(true, condition), {{QStringLiteral("client"), clientID}, {QStringLiteral("text"), text}}) > 0) {
      // Several products can share a name or number; the first row is taken without asking.
      q->First();
      SetProductRow(clientID, priceLevel, row, q);
      FDC->SetValues(row, R_FDiscountRate->Index(), QVariant::fromValue(FFormDiscountRate));
      FocusQuantity(row);
    } else if (kind == 2) {
      // An unknown name is allowed to stay: the save looks the product up again by its name and
      // adds it when it is not found.
      clearLine(row, true, text);
    } else {
      FDC->SetValues(row, R_FProductID->Index(), QVariant());
      FDC->SetValues(row, R_FProductNo->Index(), text);
      FDC->SetValues(row, R_FUnitName->Index(), QVariant());
      FDC->SetValues(row, R_FPrice->Index(), QVariant());
      R_FUnitName->SetComboItems({});
    }
  }
  ShowStockBalance();
}

// Moves the input on to the quantity of a line, at once or, while a cell editor is open, after the
// current event.
void TFBaseForm_BillBase_BillNo::FocusQuantity(int row) {
  // The row is captured by value because the timer may run this after the method has returned. The
  // timer is tied to this window, so it does not fire once the window is destroyed.
  const auto open = [this, row] {
    // Checked when it runs, not when it is asked for: lines may have been removed in between.
    if (row < 0 || row >= FDC->RecordCount()) return;
    if (GTVList->IsEditing()) GTVList->HideEditor();
    GTVList->SetFocusedCell(row, R_Number);
    // A window open above this one (the scanner waits there for the next code) keeps the keyboard:
    // the cell is focused, its editor stays closed.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(this)) return;
    cxGrid1->setFocus();
    GTVList->setFocus();
    GTVList->ShowEditor();
  };
  // A product typed into its cell is handled while that cell's editor is still open, and a grid
  // opens no second editor: the quantity's opens once the event has been handled.
  if (GTVList->IsEditing())
    QTimer::singleShot(0, this, open);
  else
    open();
}

// Writes the current record of dataSet into the line without moving the record. The quantity is
// read from the line and never written here, so a caller that brings its own must set it first, as
// BarCodeAddProducts does.
void TFBaseForm_BillBase_BillNo::SetProductRow(int clientID, int priceLevel, int row, TqvQuery* dataSet) {
  const TqvLineColumns& rules = BillKind(FBillTypeID).lineColumns;
  const auto put = [&](TqvGridColumn* c, const QVariant& v) { FDC->SetValues(row, c->Index(), v); };
  const auto field = [&](const char* name) { return dataSet->FieldByName(QString::fromLatin1(name)).Value(); };
  put(R_FProductID, field("FID"));
  put(R_FProductNo, field("FNo"));
  put(R_FProductName, field("FName"));
  put(R_FUnitName, field("FUnitName"));
  put(R_FProductDefined1, field("FProductDefined1"));
  put(R_FProductDefined2, field("FProductDefined2"));
  put(R_FProductDefined3, field("FProductDefined3"));
  // The query builds this text from the shelf life: 30 days give 保质期[30]天, and 0 days give null,
  // which leaves the note empty. A note typed before is replaced either way.
  put(R_FNote, field("FEffectiveDate"));
  // Both must hold: the kind of document fills shelf life, and the product is kept by batch.
  // Otherwise the date and flag cells stay as they were.
  if (rules.fillsShelfLife && VarToIntDef0(field("FIsBatchNo")) == 1) {
    const int days = VarToIntDef0(field("FFKPeroid"));
    put(R_FKFDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    put(R_FKFPeriod, days);
    // The period runs from today: with 30 days the end date is 30 days after the start date, and
    // with 0 both are today.
    put(R_FPeriodDate, QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd")));
    put(R_FIsBatchNo, field("FIsBatchNo"));
    put(R_FIsKF, field("FIsKF"));
  }
  put(R_FDiscountRate, QVariant::fromValue(FFormDiscountRate));
  put(R_FTaxRate, QVariant::fromValue(TqvDecimal::fromDouble(qvDMBase ? qvDMBase->FTaxRate : 0.0)));
  // Kinds of document without a price side stop here, with their price and amount cells untouched.
  // Side 1 takes the last purchase price, any other side the chain in salePrice.
  if (rules.priceSide == 0) return;
  const TqvDecimal hundred(100);
  const bool purchase = rules.priceSide == 1;
  const TqvDecimal price = purchase ? fieldDecimal(dataSet, "FlastInPrice") : salePrice(dataSet, clientID, priceLevel, true);
  // The rate is a percentage of the price: 90 on a price of 20 gives 18, and 100 leaves the price
  // as it is.
  const TqvDecimal discounted = FFormDiscountRate * price / hundred;
  // The raw value is kept beside the number because a blank quantity is treated differently from a
  // typed 0 on the purchase side.
  const QVariant quantity = FDC->Values(row, R_FNumber->Index());
  const TqvDecimal n = TqvDecimal::fromVariant(quantity);
  put(R_FPrice, QVariant::fromValue(price));
  put(R_FDiscountPrice, QVariant::fromValue(discounted));
  // The price comes from the price chain, so the mark that SetHistoryPrice may have left on this
  // line is taken back.
  if (!purchase) put(R_FPriceIsChange, 0);
  // A purchase line without a quantity shows blank amounts rather than zeros.
  if (purchase && VarIsBlank(quantity)) {
    put(R_FAmount, QVariant());
    put(R_FDiscountAmount, QVariant());
  } else if (purchase) {
    // Purchase amounts stay unrounded in the grid, sale amounts are rounded at once; the save
    // rounds both to the amount decimals when it stores them.
    put(R_FAmount, QVariant::fromValue(price * n));
    put(R_FDiscountAmount, QVariant::fromValue(discounted * n));
  } else {
    put(R_FAmount, QVariant::fromValue((price * n).rounded(FAmountDecimalPlaces)));
    put(R_FDiscountAmount, QVariant::fromValue((discounted * n).rounded(FAmountDecimalPlaces)));
  }
  // Comes last because it reads the tax rate, discounted price and discounted amount written
  // above.
  applyTaxStep(row);
}

// Adds the tax to the discounted price: at a rate of 13 the factor is 1.13, so 20 becomes 22.6. A
// rate of 0 gives the factor 1.
void TFBaseForm_BillBase_BillNo::applyTaxPrice(int row) {
  const TqvDecimal t = cellDecimal(row, R_FTaxRate);
  const TqvDecimal k = t.isZero() ? TqvDecimal(1) : TqvDecimal(1) + t / TqvDecimal(100);
  FDC->SetValues(row, R_FTaxPrice->Index(),
                 QVariant::fromValue((cellDecimal(row, R_FDiscountPrice) * k).rounded(FPriceDecimalPlaces)));
}

// Does nothing unless prices include tax. For 10 pieces at a discounted price of 20 and a rate of
// 13, the taxed price is 22.6, the total 226 and the tax 226 - 200 = 26.
void TFBaseForm_BillBase_BillNo::applyTaxStep(int row) {
  if (!qvDMBase || !qvDMBase->FPriceIncludeTax) return;
  // The taxed price must be in its cell before the total is worked out, since the total is read
  // back from that cell.
  applyTaxPrice(row);
  const TqvDecimal ta = (cellDecimal(row, R_FNumber) * cellDecimal(row, R_FTaxPrice)).rounded(FAmountDecimalPlaces);
  FDC->SetValues(row, R_FTotalAmount->Index(), QVariant::fromValue(ta));
  // The tax is the difference of the two amounts, not a percentage of its own, so it takes up the
  // rounding of the taxed price.
  FDC->SetValues(row, R_FTaxAmount->Index(),
                 QVariant::fromValue((ta - cellDecimal(row, R_FDiscountAmount)).rounded(FAmountDecimalPlaces)));
}

bool TFBaseForm_BillBase_BillNo::AddProducts(const QString& idList, int) {
  int clientID = 0;
  int level = 0;
  HeaderClient(clientID, level);
  // The ids come from a pick; only whole numbers enter the statement.
  const QList<int> ids = KeyList(idList);
  if (ids.isEmpty()) return false;
  TqvQuery* q = ToolQuery();
  // The lines follow product number and name, not the order in which the products were picked.
  if (OpenQuery(q, productQuery(true, qvIdsIn(QStringLiteral("T1.FID"), ids) + QStringLiteral(" order by T1.FNo, T1.FName")),
                {{QStringLiteral("client"), clientID}}) <= 0)
    return false;
  // Filling starts at the focused line and overwrites what stands from there on; with no line
  // focused it starts at the first.
  const int start = qMax(0, GTVList->FocusedRecordIndex());
  int line = start;
  for (q->First(); !q->Eof(); q->Next(), ++line) {
    // Past the last line a new one is appended before it is written. With 3 lines, the last
    // focused and 3 products picked, the first goes into that line and two lines are added.
    if (line >= FDC->RecordCount()) actGridEndAddRecordExecute();
    SetProductRow(clientID, level, line, q);
  }
  // Focused only after all lines are filled, so the user goes on with the quantity of the first
  // product added.
  FocusQuantity(start);
  SetModified();
  return false;
}

// Puts a scanned product into the document: a line with the same product and unit gets a higher
// quantity, otherwise the first line without a product name is filled.
bool TFBaseForm_BillBase_BillNo::BarCodeAddProducts(int productID, int unitID, const TqvDecimal& number) {
  try {
    int clientID = 0;
    int level = 0;
    HeaderClient(clientID, level);
    TqvQuery* q = ToolQuery();
    QString unitName;
    // With no unit, or one not found, the name stays empty and only a line with a blank unit
    // counts as the same.
    if (unitID != 0 &&
        OpenQuery(q, QStringLiteral("select FName from t_comUnit where FID = :id"), {{QStringLiteral("id"), unitID}}) > 0)
      unitName = q->FieldByName(QStringLiteral("FName")).AsString();
    int target = -1;
    bool existing = false;
    // The test of target in the loop condition ends the search at the first match. It also skips
    // the search for an empty line below once a match is known.
    for (int r = 0; r < FDC->RecordCount() && target < 0; ++r)
      if (VarToIntDef0(FDC->Values(r, R_FProductID->Index())) == productID &&
          VarToTrimStr(FDC->Values(r, R_FUnitName->Index())) == unitName) {
        target = r;
        existing = true;
      }
    for (int r = 0; r < FDC->RecordCount() && target < 0; ++r)
      if (VarToTrimStr(FDC->Values(r, R_FProductName->Index())).isEmpty()) target = r;
    // The scanned unit is named in the condition, so the prices are those of that unit and not of
    // the base unit. A target still at -1 leaves the lines as they are.
    if (target >= 0 &&
        OpenQuery(q, productQuery(false, QStringLiteral("T1.FID = :product and T3.FUnitID = :unit")),
                  {{QStringLiteral("client"), clientID}, {QStringLiteral("product"), productID},
                   {QStringLiteral("unit"), unitID}}) > 0) {
      if (!existing) {
        // The quantity has to be in the cell before SetProductRow, which reads it for the amounts.
        FDC->SetValues(target, R_FNumber->Index(), QVariant::fromValue(number));
        SetProductRow(clientID, level, target, q);
        FocusQuantity(target);
      } else {
        // A line already there keeps its price, even one the user changed; only quantity and
        // amounts follow. A line of 2 at 15 scanned once more becomes 3 with an amount of 45.
        const TqvDecimal n = cellDecimal(target, R_FNumber) + number;
        const auto put = [&](TqvGridColumn* c, const TqvDecimal& v) { FDC->SetValues(target, c->Index(), QVariant::fromValue(v)); };
        put(R_FNumber, n);
        put(R_FAmount, n * cellDecimal(target, R_FPrice));
        put(R_FDiscountAmount, n * cellDecimal(target, R_FDiscountPrice));
        put(R_FTotalAmount, n * cellDecimal(target, R_FTaxPrice));
        put(R_FTaxAmount, cellDecimal(target, R_FTotalAmount) - cellDecimal(target, R_FDiscountAmount));
      }
    }
    ShowStockBalance();
    SetModified();
  } catch (...) {
  }
  return false;
}

// Writes a price chosen from the history into the line. Documents other than the four sale kinds
// are left untouched.
void TFBaseForm_BillBase_BillNo::SetHistoryPrice(int row, const QVariant& retPrice, const QVariant& retClientPrice) {
  const int type = FBillTypeID;
  if (type != qvBillType::SaleOrder && type != qvBillType::SaleOut && type != qvBillType::SaleFor &&
      type != qvBillType::SaleReturn)
    return;
  const auto put = [&](TqvGridColumn* c, const QVariant& v) { FDC->SetValues(row, c->Index(), v); };
  const TqvDecimal hundred(100);
  put(R_FPrice, retPrice);
  // Without a price, whatever is derived from it is blanked too, so no amounts of the earlier
  // price remain.
  if (VarIsBlank(retPrice)) {
    for (TqvGridColumn* c : {R_FAmount, R_FDiscountPrice, R_FDiscountAmount, R_FTaxPrice, R_FTotalAmount, R_FTaxAmount})
      put(c, QVariant());
  } else {
    const TqvDecimal p = TqvDecimal::fromVariant(retPrice);
    // The line's own discount rate counts here, not the document's.
    const TqvDecimal d = cellDecimal(row, R_FDiscountRate);
    put(R_FDiscountPrice, QVariant::fromValue((p * d / hundred).rounded(FPriceDecimalPlaces)));
    if (!cellDecimal(row, R_FNumber).isZero()) {
      const TqvDecimal n = cellDecimal(row, R_FNumber);
      put(R_FAmount, QVariant::fromValue((n * p).rounded(FAmountDecimalPlaces)));
      // Worked out from the full price, not from the rounded discounted price. With 100 pieces at
      // 9.99, a rate of 95 and two decimals, this gives 949.05, where the rounded price of 9.49
      // would give 949.
      put(R_FDiscountAmount, QVariant::fromValue((n * p * d / hundred).rounded(FAmountDecimalPlaces)));
      applyTaxStep(row);
    } else {
      put(R_FAmount, QVariant());
      put(R_FDiscountAmount, QVariant());
      // Without a quantity there are no amounts to tax, but the taxed price of one piece can still
      // be shown.
      if (qvDMBase && qvDMBase->FPriceIncludeTax) applyTaxPrice(row);
    }
  }
  // 1 marks a price that differs from the client price the picker returned, 0 one that equals it.
  put(R_FPriceIsChange, VarSameValue(retClientPrice, retPrice) ? 0 : 1);
}

// Turns the names in the line and in the history client box into IDs for the picker. An unknown
// product or client ends it; an unknown unit goes on as 0.
void TFBaseForm_BillBase_BillNo::SelectRowHistoryPrice() {
  const int row = GTVList->FocusedRecordIndex();
  const QString client = FCbbHistoryPriceClientName ? FCbbHistoryPriceClientName->currentText().trimmed() : QString();
  if (row < 0 || client.isEmpty() || !hasProduct(row)) return;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FID from t_comProducts where FName = :name"),
                {{QStringLiteral("name"), VarToTrimStr(FDC->Values(row, R_FProductName->Index()))}}) <= 0)
    return;
  // Copied out at once, because the same query is opened again for the unit and the client.
  const int productID = q->FieldByName(QStringLiteral("FID")).AsInteger();
  int unitID = 0;
  const QString unit = VarToTrimStr(FDC->Values(row, R_FUnitName->Index()));
  if (!unit.isEmpty() &&
      OpenQuery(q, QStringLiteral("select FID from t_comUnit where FName = :name"), {{QStringLiteral("name"), unit}}) > 0)
    unitID = q->FieldByName(QStringLiteral("FID")).AsInteger();
  if (OpenQuery(q, QStringLiteral("select FID, FName, FType from t_comClient where FName = :name"),
                {{QStringLiteral("name"), client}}) <= 0)
    return;
  QVariant retPrice;
  QVariant retClientPrice;
  if (!LinePickers().HistoryPrice(FBillTypeID, q->FieldByName(QStringLiteral("FID")).AsInteger(),
                                  q->FieldByName(QStringLiteral("FType")).AsInteger(), productID, unitID,
                                  q->FieldByName(QStringLiteral("FName")).AsString(), retPrice, retClientPrice))
    return;
  SetHistoryPrice(row, retPrice, retClientPrice);
}

// Offers the batches of the line's product. A blank or unknown storehouse is passed on as 0 and
// does not stop the pick.
void TFBaseForm_BillBase_BillNo::SelectRowBatchNo() {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || !hasProduct(row)) return;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FID from t_comProducts where FName = :name"),
                {{QStringLiteral("name"), VarToTrimStr(FDC->Values(row, R_FProductName->Index()))}}) <= 0)
    return;
  const int productID = q->FieldByName(QStringLiteral("FID")).AsInteger();
  int storehouseID = 0;
  const QString store = FCbbStorehouse ? FCbbStorehouse->currentText().trimmed() : QString();
  if (!store.isEmpty() &&
      OpenQuery(q, QStringLiteral("select FID from t_comStorehouse where FName = :name"), {{QStringLiteral("name"), store}}) > 0)
    storehouseID = q->FieldByName(QStringLiteral("FID")).AsInteger();
  int batchID = 0;
  if (LinePickers().BatchNo(productID, storehouseID, batchID)) SetBatchNoRow(row, batchID);
}

// Copies a stored batch into the line. Returns false, with nothing changed, when the batch is not
// found.
bool TFBaseForm_BillBase_BillNo::SetBatchNoRow(int row, int batchID) {
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q,
                QStringLiteral("select T1.FBatchNo1,T1.FKFPeriod,T1.FKFDate,T1.FPeriodDate,T1.FNumber,T3.FName as "
                               "FStorehouseName from t_comProductBatchNo T1 left join t_comStorehouse T3 on T3.FID = "
                               "T1.FStorehouseID where T1.FID = :id"),
                {{QStringLiteral("id"), batchID}}) <= 0)
    return false;
  const QString store = q->FieldByName(QStringLiteral("FStorehouseName")).AsString().trimmed();
  // The header's storehouse follows the batch, but a batch without one leaves the user's choice
  // alone.
  if (FCbbStorehouse && !store.isEmpty()) {
    // The flag is up only around this one change of text and has to be down again before the rest
    // of the line is written.
    InitType = true;
    FCbbStorehouse->SetText(store);
    InitType = false;
  }
  const auto put = [&](TqvGridColumn* c, const QVariant& v) { FDC->SetValues(row, c->Index(), v); };
  const auto date = [&](const char* name) {
    const QDate d = q->FieldByName(QString::fromLatin1(name)).AsDate();
    // An invalid date becomes a blank cell.
    return d.isValid() ? QVariant(d) : QVariant();
  };
  put(R_FBatchNo1, q->FieldByName(QStringLiteral("FBatchNo1")).Value());
  put(R_FKFPeriod, q->FieldByName(QStringLiteral("FKFPeriod")).Value());
  put(R_FKFDate, date("FKFDate"));
  put(R_FPeriodDate, date("FPeriodDate"));
  // Only some kinds of document take the batch's quantity as the line's; the others keep what was
  // typed.
  if (BillKind(FBillTypeID).lineColumns.batchSetsQuantity)
    ValidateCell(R_FNumber, row, QVariant::fromValue(q->FieldByName(QStringLiteral("FNumber")).AsDecimal()));
  SetModified();
  return true;
}

void TFBaseForm_BillBase_BillNo::R_FProductNamePropertiesEditValueChanged(int record, const QString& text) {
  int clientID = 0;
  int level = 0;
  HeaderClient(clientID, level);
  // The look-up by name leaves the line as far as it got when the database fails.
  try {
    // The focus is put on the edited line first; a product that is found then moves it on to the
    // quantity.
    GTVList->SetFocusedCell(record, R_FProductName);
    LookupProductRow(text, clientID, level, record, 2);
  } catch (...) {
  }
}

// Works like the look-up by name, but searches by number, and an exception from the look-up
// reaches the caller.
void TFBaseForm_BillBase_BillNo::R_FProductNoPropertiesEditValueChanged(int record, const QString& text) {
  int clientID = 0;
  int level = 0;
  HeaderClient(clientID, level);
  GTVList->SetFocusedCell(record, R_FProductNo);
  LookupProductRow(text, clientID, level, record, 1);
}

// Fills the unit list just before it opens: a known product offers its own units, a name not yet
// known offers every unit.
void TFBaseForm_BillBase_BillNo::cbb_ProductsUnitPropertiesInitPopup(int record) {
  if (record < 0 || record >= FDC->RecordCount()) return;
  const QString product = VarToTrimStr(FDC->Values(record, R_FProductName->Index()));
  if (product.isEmpty()) return;
  // The filter is lifted so that the search is not limited to the products it lets through.
  qryProducts->SetFiltered(false);
  const bool known = qryProducts->Locate({QStringLiteral("FName")}, {product});
  if (known)
    OpenQuery(qryUnit.get(),
              QStringLiteral("select T2.FID,T2.FNo,T2.FName,T2.FCode from t_comProductUnit T1 left join t_comUnit T2 on "
                             "T1.FUnitID = T2.FID where T1.FProductId = :product"),
              {{QStringLiteral("product"), qryProducts->FieldByName(QStringLiteral("FID")).AsInteger()}});
  else
    OpenQuery(qryUnit.get(), QStringLiteral("select FNo,FName,FCode from t_comUnit where 1=1"));
  // For a known product a unit can only be chosen. For a new name it may be typed freely, since
  // the save hands both texts on when it adds the product.
  R_FUnitName->SetComboEditable(!known);
  QStringList units;
  for (int r = 0; r < qryUnit->RecordCount(); ++r)
    units << qryUnit->FieldValue(r, qryUnit->FieldIndex(QStringLiteral("FName"))).toString();
  R_FUnitName->SetComboItems(units);
}

// Prices the line again for the new unit. A product that is not in the product list keeps its
// prices, and the focus stays on its name.
void TFBaseForm_BillBase_BillNo::R_FUnitNamePropertiesEditValueChanged(int record, const QString& text) {
  int clientID = 0;
  int level = 0;
  HeaderClient(clientID, level);
  try {
    GTVList->SetFocusedCell(record, R_FProductName);
    qryProducts->SetFiltered(false);
    if (!qryProducts->Locate({QStringLiteral("FName")}, {FDC->Values(record, R_FProductName->Index()).toString()})) return;
    const int productID = qryProducts->FieldByName(QStringLiteral("FID")).AsInteger();
    if (productID == 0) return;
    TqvQuery* q = ToolQuery();
    // A unit that is not found stays 0 and then matches no price row, so the prices are blanked
    // below.
    int unitID = 0;
    if (OpenQuery(q, QStringLiteral("select FID from t_comUnit where FName = :name"), {{QStringLiteral("name"), text}}) > 0)
      unitID = q->FieldByName(QStringLiteral("FID")).AsInteger();
    const auto put = [&](TqvGridColumn* c, const QVariant& v) { FDC->SetValues(record, c->Index(), v); };
    const int side = BillKind(FBillTypeID).lineColumns.priceSide;
    const bool tax = qvDMBase && qvDMBase->FPriceIncludeTax;
    const TqvDecimal hundred(100);
    // The fields carry the same names as in productQuery because salePrice reads them by name.
    if (OpenQuery(q,
                  QStringLiteral("select T1.FBarCode,T1.FPosPrice,T1.FPrePrice1,T1.FPrePrice2,T1.FPrePrice3,T1.FlastInPrice,"
                                 "T1.FlastOutPrice,T1.FAtaSalePosPrice,T4.FPrice as FSalePrice from t_comProductUnit T1 "
                                 "left join t_comProductsPrice T4 on T4.FProductID = T1.FProductID and T4.FUnitID = "
                                 "T1.FUnitID and T4.FClientID = :client where T1.FProductID = :product and T1.FUnitID = :unit"),
                  {{QStringLiteral("client"), clientID}, {QStringLiteral("product"), productID},
                   {QStringLiteral("unit"), unitID}}) <= 0) {
      // No price row for this product and unit: the cells are blanked so that the old unit's
      // prices do not stand beside the new unit.
      for (TqvGridColumn* c : {R_FPrice, R_FAmount, R_FDiscountPrice, R_FDiscountAmount, R_FTotalAmount, R_FTaxAmount, R_FTaxPrice})
        put(c, QVariant());
    } else if (side != 0) {
      // The discount rate already in the line is kept, where picking a product would set the
      // document's.
      const TqvDecimal d = cellDecimal(record, R_FDiscountRate);
      // For a client with no price of its own, no level price and no last sale price, this gives
      // 0; the retail price is not used in their place.
      const TqvDecimal price = side == 1 ? fieldDecimal(q, "FlastInPrice") : salePrice(q, clientID, level, false);
      put(R_FPrice, QVariant::fromValue(price));
      put(R_FDiscountPrice, QVariant::fromValue(price * d / hundred));
      const TqvDecimal n = cellDecimal(record, R_FNumber);
      if (!n.isZero()) {
        put(R_FAmount, QVariant::fromValue(n * price));
        put(R_FDiscountAmount, QVariant::fromValue(n * price * d / hundred));
        if (tax) applyTaxStep(record);
      } else {
        // With no quantity only the prices per piece are shown, and amounts left from before are
        // removed.
        for (TqvGridColumn* c : {R_FAmount, R_FDiscountAmount, R_FTotalAmount, R_FTaxAmount}) put(c, QVariant());
        if (tax) applyTaxPrice(record);
      }
    }
    FocusQuantity(record);
  } catch (...) {
  }
}
