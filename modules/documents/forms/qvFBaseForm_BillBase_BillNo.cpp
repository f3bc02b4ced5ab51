/*
 * Drives a document window with numbered bills and product lines: it prepares the form, starts new
 * documents, keeps the pick lists and stock label current, and computes lines and the header
 * total. FormShow sets tables and number formats before the base class shows the form, and
 * captions after it. A cell under validation goes through GTVListValidate to RunLineRule, which
 * writes the dependent cells; a changed cell goes through GTVListEditValueChanged, which ends in
 * CalcFormAmount. FBillID 0 with FBillStatusID 1 marks a new document, and the shared queries feed
 * both the combo lists and the stock look-ups.
 */
#include "qvFBaseForm_BillBase_BillNo.h"

#include "qvBillType.h"
#include "controls/qvComboHelpers.h"
#include "values/qvDecimalFormat.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "loading/qvCallComm.h"
#include "printing/qvFBaseForm_BillReport.h"
#include "catalogue/qvBillKinds.h"
#include "qvBillToolStates.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvFBaseForm_ProductBatchNo.h"
#include "qvFBaseForm_ProductHistoryPrice.h"
#include "qvMessageDlg.h"
#include "qvSettings.h"
#include "qvSysLog.h"
#include "qvSysParam.h"
#include "windows/qvFBaseForm_ImageHelp.h"
#include "windows/qvHelp.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace {
// The real picker windows, which every document opens unless a test replaced them.
TqvLinePickers realPickers() {
  // The price window takes one argument more than the picker signature offers, so the lambda fills
  // it with 0; the batch picker fits as it is.
  return {[](int billType, int clientID, int clientType, int productID, int unitID, const QString& clientName,
             QVariant& retPrice, QVariant& retClientPrice) {
            return ShowProductHistoryPrice(billType, clientID, clientType, productID, unitID, 0, clientName, retPrice,
                                           retClientPrice);
          },
          SelectProductBatchNo};
}

// Built on first use, so the pickers can be replaced before any document exists, whatever the
// order of static initialisation.
TqvLinePickers& pickers() {
  static TqvLinePickers p = realPickers();
  return p;
}

}  // namespace

void SetLinePickers(TqvLinePickers p) {
  // An empty member falls back to the real window, so a test may replace just one picker, and
  // passing an empty record restores both.
  const TqvLinePickers real = realPickers();
  if (!p.HistoryPrice) p.HistoryPrice = real.HistoryPrice;
  if (!p.BatchNo) p.BatchNo = real.BatchNo;
  pickers() = std::move(p);
}
const TqvLinePickers& LinePickers() { return pickers(); }

TFBaseForm_BillBase_BillNo::TFBaseForm_BillBase_BillNo(QWidget* owner) : TFBaseForm_BillBase(owner) {
  buildBillNoForm();
}

TFBaseForm_BillBase_BillNo::TFBaseForm_BillBase_BillNo(QWidget* owner, HWND parentHandle)
    : TFBaseForm_BillBase(owner, parentHandle) {
  buildBillNoForm();
}

TFBaseForm_BillBase_BillNo::~TFBaseForm_BillBase_BillNo() = default;

// ---- showing ----

void TFBaseForm_BillBase_BillNo::FormShow() {
  // A described document names its tables, letter code and queries itself.
  const TqvDocumentLayout* layout = Layout();
  // InitType stays true from here to the end of the method, and only for a described document.
  // Table names of the bill kind win over those of the layout, which serve only a kind without
  // tables.
  if (layout) {
    BuildLayout();
    InitType = true;
    const TqvBillKind& kind = BillKind(FBillTypeID);
    FBillTypeNo = kind.letterCode;
    LoadBillType();
    FFormTableName = kind.hasTables() ? kind.headerTable : layout->headerTable;
    FListTableName = kind.hasTables() ? kind.lineTable : layout->lineTable;
    SetBillSQL();
  }
  // R_KeyID is what hasProduct looks at, so a row counts as filled by its product name and not by
  // an ID.
  R_KeyID = R_ProductName = R_FProductName;
  R_Number = R_FNumber;
  R_Price = R_FPrice;
  R_UnitName = R_FUnitName;
  R_DiscountPrice = R_FDiscountPrice;
  R_DiscountAmount = R_FDiscountAmount;
  FCurFocusRecordIndex = -1;
  GTVListIsNoNull = true;

  // The formats and decimal places have to be read first, because the column calls below use them,
  // and so does LineSettings later.
  GetDecimalFormat(FNumberDisplayFormat, FPriceDisplayFormat, FNumberDecimalPlaces, FPriceDecimalPlaces);
  SetColumnFormat(R_Number, FNumberDecimalPlaces, FNumberDisplayFormat);
  for (TqvGridColumn* c : {R_Price, R_DiscountPrice, R_FTobeDiscountPrice})
    SetColumnFormat(c, FPriceDecimalPlaces, FPriceDisplayFormat);
  QVariant whl;
  // A parameter that cannot be read counts as 0. Mode 2 gives the four size columns the price
  // format; every other value gives them the quantity format.
  FWidthHeightLength = GetSysParam(QStringLiteral("FWidthHeightLength"), whl) ? VarToIntDef0(whl) : 0;
  for (TqvGridColumn* c : {R_FWidth, R_FHeight, R_FLength, R_FSquare}) {
    if (FWidthHeightLength == 2) SetColumnFormat(c, FPriceDecimalPlaces, FPriceDisplayFormat);
    else SetColumnFormat(c, FNumberDecimalPlaces, FNumberDisplayFormat);
  }

  TFBaseForm_BillBase::FormShow();

  if (FReturn == 0) FReturn = 1;
  // Remembers the number an existing document was opened with, read after the base FormShow so
  // that it is the text that call left in the editor.
  if (FBillID != 0) FInitBillNo = edt_FBillNo->text();

  // Order matters from here on: these columns are hidden first, the tax columns may come back
  // below, and SetFieldCaptions runs last of the three, so a catalogue row for one of these
  // columns overrides both.
  for (TqvGridColumn* c : {R_FProductDefined1, R_FProductDefined2, R_FProductDefined3, R_FListDefined1, R_FListDefined2,
                           R_FListDefined3, R_FTaxRate, R_FTaxPrice, R_FTaxAmount, R_FTotalAmount})
    c->SetVisible(false);
  advBtnTool_SetField->setVisible(true);
  for (QWidget* w : {static_cast<QWidget*>(lbl_FFormDefined1), static_cast<QWidget*>(lbl_FFormDefined2),
                     static_cast<QWidget*>(lbl_FFormDefined3), static_cast<QWidget*>(edt_FFormDefined1),
                     static_cast<QWidget*>(edt_FFormDefined2), static_cast<QWidget*>(edt_FFormDefined3)})
    w->setVisible(true);
  // Tax columns need both the global setting and a bill kind that carries tax on its lines.
  if (qvDMBase && qvDMBase->FPriceIncludeTax && BillKind(FBillTypeID).lineColumns.tax)
    for (TqvGridColumn* c : {R_FTaxRate, R_FTaxPrice, R_FTaxAmount, R_FTotalAmount}) c->SetVisible(true);

  SetFieldCaptions();
  InitBillForm();
  InitListColumns();
  WriteSysLog(FBillID != 0 ? QStringLiteral("修改操作 - 单据号:") + edt_FBillNo->text() : QStringLiteral("新建操作"),
              FBillCaption);
  if (layout) InitType = false;
}

void TFBaseForm_BillBase_BillNo::actFormShowExecute() {
  TFBaseForm_BillBase::actFormShowExecute();
  NoLength = 5;
  DefNo = QStringLiteral("00001");
  // Status 1 is what the new-document actions set, so an existing document in another status keeps
  // its own number.
  if (FBillStatusID == 1) ProposeBillNo();
  LoadPickLists();
  LoadLayoutLists();
}

// Applies the names, visibility and order kept in t_comFieldName in two passes: rows with
// FFormOrListID 0 label the header fields, rows with 1 shape the grid columns. An empty user
// setting falls back to the default stored in the same row.
void TFBaseForm_BillBase_BillNo::SetFieldCaptions() {
  TqvQuery* q = ToolQuery();
  const TqvParams type = {{QStringLiteral("type"), FBillTypeID}};
  if (OpenQuery(q,
                QStringLiteral("select FFieldName,case when IfNull(FSetName,'') = '' then FDefaultName else FSetName end "
                               "as FSetname from t_comFieldName where FFormOrListID = 0 and FBillTypeID = :type"),
                type) > 0) {
    QLabel* labels[] = {lbl_FFormDefined1, lbl_FFormDefined2, lbl_FFormDefined3};
    for (q->First(); !q->Eof(); q->Next()) {
      const QString field = q->FieldByName(QStringLiteral("FFieldName")).AsString();
      // The array index is one below the number in the field name: FFormDefined2 matches at i = 1
      // and sets labels[1]. Other header rows match nothing and are ignored.
      for (int i = 0; i < 3; ++i)
        if (field.compare(QStringLiteral("FFormDefined%1").arg(i + 1), Qt::CaseInsensitive) == 0)
          labels[i]->setText(q->FieldByName(QStringLiteral("FSetname")).AsString() + QStringLiteral("："));
    }
  }
  // The ordering repeats the expression that yields FSID, so the columns are placed from the
  // lowest position upwards. Without any rows the grid keeps its present captions and order.
  if (OpenQuery(q,
                QStringLiteral("select FID,FFieldName,case when IfNull(FSetName,'') = '' then FDefaultName else FSetName "
                               "end as FSetname, case when IfNull(FIsShow,'') = '' then FDefaultIsShow else FIsShow end "
                               "as FIsShow, case when IfNull(FSID,'') = '' then FSystemSID else FSID end as FSID from "
                               "t_comFieldName where FFormOrListID = 1 and FBillTypeID = :type order by case when "
                               "IfNull(FSID,'') = '' then FSystemSID else FSID end"),
                type) <= 0)
    return;
  for (q->First(); !q->Eof(); q->Next()) {
    TqvGridColumn* c = GTVList->ColumnByName(q->FieldByName(QStringLiteral("FFieldName")).AsString());
    // The catalogue may name a column this grid does not have; such a row is skipped.
    if (!c) continue;
    c->SetCaption(q->FieldByName(QStringLiteral("FSetname")).AsString());
    c->SetVisible(q->FieldByName(QStringLiteral("FIsShow")).AsBoolean());
    c->SetPosition(q->FieldByName(QStringLiteral("FSID")).AsInteger());
  }
}

void TFBaseForm_BillBase_BillNo::InitListColumns() {
  if (BillKind(FBillTypeID).lineColumns.shelfLifeReadOnly)
    for (TqvGridColumn* c : {R_FKFDate, R_FKFPeriod, R_FPeriodDate}) c->SetEditable(false);
  QVariant whl;
  // Read again because the line rules take the mode from this field through LineSettings. The
  // column formats chosen in FormShow are not touched here.
  FWidthHeightLength = GetSysParam(QStringLiteral("FWidthHeightLength"), whl) ? VarToIntDef0(whl) : 0;
  // Comes last, so what the layout sets on a column is applied on top of the user's settings from
  // SetFieldCaptions.
  ApplyLayoutColumns();
}

void TFBaseForm_BillBase_BillNo::SetCursorFocus() {
  activateWindow();
  setFocus();
}

bool TFBaseForm_BillBase_BillNo::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // isHidden reports only a widget's own state, not that of its parent, so the panel and the
  // button are both asked. If either is hidden, F2 goes to the base class like any other key.
  if (key == Qt::Key_F2 && !Panel2->isHidden() && !btn_BarCode->isHidden()) {
    btn_BarCodeClick();
    return true;
  }
  return TFBaseForm_BillBase::FormKeyDown(key, modifiers);
}

// ---- new document, print, help ----

void TFBaseForm_BillBase_BillNo::actClearExecute() {
  // Asked only when there are unsaved changes; any answer but Yes goes on and drops them.
  if (FSave && MessageDlg(QStringLiteral("数据未保存,是否保存?"), mtConfirmation, mbYesNo) == mrYes) {
    // Cleared first, so that only a save completed now can set it. A value left over from an
    // earlier save would let the clearing below wipe a document whose save was refused.
    FSaveIsFinish = false;
    actSaveExecute();
    // A refused save keeps the document and its changes.
    if (!FSaveIsFinish) return;
  }
  // With the Add button hidden the method ends here: the save above may have run, but the document
  // stays in the window.
  if (advBtn_Add->isHidden()) return;
  // The identity of the old document is reset before the editors, number and lists are rebuilt, so
  // that those steps already work on a new document.
  FSave = false;
  FBillStatusID = 1;
  FParamTypeID = 0;
  FParamValue.clear();
  FBillID = 0;
  ClearEditors();
  InitGridRows(GTVList, R_FID->Index(), 20);
  ClearGridChecks(GTVList, -1);
  ProposeBillNo();
  LoadPickLists();
  InitBillForm();
  SetBillState();
  // Applied last; for the New state this also runs the follow-up steps of its row, such as
  // SaveOff.
  SetToolState(qvToolState::New);
  WriteSysLog(QStringLiteral("新增操作"), FBillCaption);
}

void TFBaseForm_BillBase_BillNo::act_AddExecute() {
  // The flag is raised and dropped around the call rather than inside it, so it is also lowered
  // when actClearExecute returns early.
  InitType = true;
  actClearExecute();
  InitType = false;
}

// Unlike actClearExecute, this asks no question about unsaved changes and rebuilds the window
// through actFormShowExecute.
void TFBaseForm_BillBase_BillNo::actInsertExecute() {
  if (advBtn_Add->isHidden()) return;
  InitType = true;
  FParamTypeID = 0;
  FParamValue.clear();
  FBillID = 0;
  // Must be set before actFormShowExecute, which proposes a number only in status 1.
  FBillStatusID = 1;
  actFormShowExecute();
  InitBillForm();
  InitType = false;
  SetToolState(qvToolState::New);
  WriteSysLog(QStringLiteral("新增操作"), FBillCaption);
}

// Shared by both actions: 1 prints and 2 previews. The value is handed on to the report and also
// picks the log text.
void TFBaseForm_BillBase_BillNo::showReport(int printOrPreview) {
  ShowBillReport({.MainHandle = FMainHandle, .BillTypeID = FBillTypeID, .BillID = FBillID, .PrintOrPreview = printOrPreview,
                  .PrintStyle = FBillPrintStyle});
  WriteSysLog((printOrPreview == 1 ? QStringLiteral("打印操作 - 单据号:") : QStringLiteral("预览操作 - 单据号:")) +
                  edt_FBillNo->text(),
              FBillCaption);
}

void TFBaseForm_BillBase_BillNo::actPrintExecute() { showReport(1); }
void TFBaseForm_BillBase_BillNo::actPreviewExecute() { showReport(2); }

void TFBaseForm_BillBase_BillNo::act_HelpExecute() { actHelpExecute(); }

void TFBaseForm_BillBase_BillNo::actHelpExecute() {
  // A described document shows its picture help.
  if (const TqvDocumentLayout* layout = Layout(); layout && !layout->help.isEmpty()) {
    QStringList files, captions;
    // ShowImageHelp takes exactly four pictures, so missing ones are padded with empty strings. A
    // layout with two entries fills slots 0 and 1 and leaves 2 and 3 empty; entries beyond the
    // fourth are not shown.
    for (int i = 0; i < 4; ++i) {
      const bool has = i < layout->help.size();
      files << (has ? QDir(qvProgramPath(QStringLiteral("Help"))).filePath(layout->help.at(i).file) : QString());
      captions << (has ? layout->help.at(i).caption : QString());
    }
    ShowImageHelp(0, files[0], files[1], files[2], files[3], captions[0], captions[1], captions[2], captions[3]);
    return;
  }
  ShowVideoHelp(FBillCaption, this);
}

void TFBaseForm_BillBase_BillNo::btn_BarCodeClick() {}

void TFBaseForm_BillBase_BillNo::RzButton5Click() { SendMessage(FMainHandle, qvMsg::OpenList, FBillTypeID, 0); }

// ---- line aids ----

void TFBaseForm_BillBase_BillNo::LoadPickLists() {
  openStockLists();
  // The condition is never true, so the query opens with its columns but without rows, and the
  // unit list starts empty.
  OpenQuery(qryUnit.get(), QStringLiteral("select FNo,FName,FCode from t_comUnit where 1=2"));
  OpenQuery(qryCash.get(), QStringLiteral("select FNo,FName,FCode from t_comCash where 1=1"));
  QStringList cash;
  for (int r = 0; r < qryCash->RecordCount(); ++r)
    cash << qryCash->FieldValue(r, qryCash->FieldIndex(QStringLiteral("FName"))).toString();
  edt_FCashName->SetItems(cash);
}

// Reopens the product and balance queries that the combo lists and ShowStockBalance read. FCNo
// joins number and name, so number A1 with name Bolt gives "[A1]Bolt", while a product without a
// number gives an empty text. A product whose FIsActive is null counts as active.
void TFBaseForm_BillBase_BillNo::openStockLists() {
  OpenQuery(qryProducts.get(),
            QStringLiteral("select FID,FNo,FName,FCode,FCurStock, FStdUnitID,FUnitID,case when IfNull(FNo,'') = '' then '' "
                           "else concat('[',FNo,']',FName) end as FCNo from t_comProducts where IfNull(FIsActive,1) = 1 "
                           "order by FNo"));
  // The two close-up handlers are reused to fill the name and number combos from the fresh rows.
  cbb_ProductsPropertiesCloseUp();
  cbb_ProductsNoPropertiesCloseUp();
  OpenQuery(qryStockBalance.get(),
            QStringLiteral("select T1.FStorehouseID,T1.FProductID,T1.FNumber,T2.FName as FProductName,T3.FName as "
                           "FStorehouseName from t_balance T1 left join t_comProducts T2 on T1.FProductID = T2.FID left "
                           "join t_comStorehouse T3 on T1.FStorehouseID = T3.FID"));
}

// The label is refreshed after the queries, because it is looked up in them.
void TFBaseForm_BillBase_BillNo::ReloadStock() {
  openStockLists();
  ShowStockBalance();
}

void TFBaseForm_BillBase_BillNo::cbb_ProductsPropertiesChange(const QString& text) {
  FilterComboItem(qryProducts.get(), R_FProductName, QStringLiteral("FName"), text, QStringLiteral("FCode"),
                  QStringLiteral("FName"), QStringLiteral("FNo"));
}

void TFBaseForm_BillBase_BillNo::cbb_ProductsNoPropertiesChange(const QString& text) {
  FilterComboItem1(qryProducts.get(), R_FProductNo, QStringLiteral("FCNo"), text, QStringLiteral("FNo"));
}

void TFBaseForm_BillBase_BillNo::cbb_ProductsUnitPropertiesChange(const QString& text) {
  FilterComboItem(qryUnit.get(), R_FUnitName, QStringLiteral("FName"), text, QStringLiteral("FCode"),
                  QStringLiteral("FName"), QStringLiteral("FNo"));
}

void TFBaseForm_BillBase_BillNo::cbb_ProductsPropertiesCloseUp() {
  // Typing may have left a filter on the query; it has to go first, or the combo would keep only
  // the narrowed names.
  qryProducts->SetFiltered(false);
  FillComboItem(R_FProductName, QStringLiteral("FName"), qryProducts.get());
}

void TFBaseForm_BillBase_BillNo::cbb_ProductsNoPropertiesCloseUp() {
  qryProducts->SetFiltered(false);
  QStringList codes;
  for (int r = 0; r < qryProducts->RecordCount(); ++r) {
    const QString code = qryProducts->FieldValue(r, qryProducts->FieldIndex(QStringLiteral("FCNo"))).toString();
    // Products without a number have an empty FCNo and are left out of this list, though they can
    // still be chosen by name.
    if (!code.isEmpty()) codes << code;
  }
  R_FProductNo->SetComboItems(codes);
}

// Has to be called before the column's editor is bound, since bindListEditor looks the list up at
// that moment. Only the pointer is kept, so the query must outlive the editors using it.
void TFBaseForm_BillBase_BillNo::NarrowColumnFrom(TqvGridColumn* column, TqvQuery* list) { FColumnLists.insert(column, list); }

// Makes a combo editor narrow its list while the user types and restores the full list when it
// closes. A list registered through NarrowColumnFrom takes precedence over the built-in product
// and unit lists; columns with neither, and editors that are not combo boxes, are left alone.
void TFBaseForm_BillBase_BillNo::bindListEditor(TqvGridColumn* column, QWidget* editor) {
  auto* box = qobject_cast<TqvComboBox*>(editor);
  TqvQuery* ownList = FColumnLists.value(column);
  if (!box || (!ownList && column != R_FProductName && column != R_FProductNo && column != R_FUnitName)) return;
  connect(box, &QComboBox::editTextChanged, this, [this, column, box, ownList](const QString& text) {
    qvGuard([&] {
      if (ownList)
        FilterComboItem(ownList, column, QStringLiteral("FName"), text, QStringLiteral("FCode"), QStringLiteral("FName"),
                        QStringLiteral("FNo"));
      else if (column == R_FProductName) cbb_ProductsPropertiesChange(text);
      else if (column == R_FProductNo) cbb_ProductsNoPropertiesChange(text);
      else cbb_ProductsUnitPropertiesChange(text);
      // The open list shows the narrowed items and keeps what is typed.
      const QSignalBlocker block(box);
      // Clearing and refilling the box change its edit text. With signals blocked this does not
      // start the handler again with a text the user never typed, and the last step puts the typed
      // text back.
      box->clear();
      box->addItems(column->ComboItems());
      box->setEditText(text);
    });
  });
  // The editor is going away, so only the column and its list are used here, not the box. The full
  // items are refilled for the next editor; a unit column without a list of its own is not
  // refilled.
  connect(box, &QObject::destroyed, this, [this, column, ownList] {
    if (ownList) qvGuard([&] { FillComboItem(column, QStringLiteral("FName"), ownList); });
    else if (column == R_FProductName) qvGuard([&] { cbb_ProductsPropertiesCloseUp(); });
    else if (column == R_FProductNo) qvGuard([&] { cbb_ProductsNoPropertiesCloseUp(); });
  });
}

void TFBaseForm_BillBase_BillNo::showEvent(QShowEvent* event) {
  TFBaseForm_BillBase::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored, and are left to the activation handling in event().
  if (event->spontaneous()) return;
  // The first show only sets the flag; later ones ask for fresh stock, which may have changed
  // while the window was hidden.
  if (FStockShown) rereadStockLater();
  FStockShown = true;
}

bool TFBaseForm_BillBase_BillNo::event(QEvent* event) {
  // Activations before the first show are ignored through FStockShown. Showing and activating in
  // one go still cause a single reread, because rereadStockLater queues only one.
  if (event->type() == QEvent::WindowActivate && FStockShown) rereadStockLater();
  return TFBaseForm_BillBase::event(event);
}

// Queues one reread for the next turn of the event loop, however many events ask for it meanwhile.
// Inventory and return documents never reread this way.
void TFBaseForm_BillBase_BillNo::rereadStockLater() {
  if (FStockRereadPending || FBillTypeID == qvBillType::Inventory || FBillTypeID == qvBillType::Return) return;
  FStockRereadPending = true;
  // With this window as the timer's context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // Lowered before the checks below, so that a skipped reread does not block the next request.
    FStockRereadPending = false;
    // Not under a dialog (a save's question, a picker): what runs there may be reading the lists.
    // Its closing activates the window again.
    if (QApplication::activeModalWidget() || !isVisible()) return;
    qvGuard([&] { ReloadStock(); });
  });
}

// Shows the stock of the focused row's product: in the chosen storehouse if there is one,
// otherwise the total over all of them. An empty row clears the label.
void TFBaseForm_BillBase_BillNo::ShowStockBalance() {
  QPalette p = lbl_StockBalance->palette();
  // Back to black first, since a negative total shown earlier may have left the label red.
  p.setColor(QPalette::WindowText, Qt::black);
  lbl_StockBalance->setPalette(p);
  const int record = GTVList->FocusedRecordIndex();
  const QString product = record < 0 ? QString() : VarToTrimStr(FDC->Values(record, R_FProductName->Index()));
  if (product.isEmpty()) {
    lbl_StockBalance->clear();
    return;
  }
  // FCbbStorehouse may be null, which counts like an empty choice and leads to the total below.
  const QString store = FCbbStorehouse ? FCbbStorehouse->currentText().trimmed() : QString();
  if (FCbbStorehouse && !store.isEmpty()) {
    // A filter could hide the wanted row from Locate. A product without a balance row in that
    // storehouse is shown as 0, so with storehouse Main and no row the label reads "Main:0".
    qryStockBalance->SetFiltered(false);
    const bool found = qryStockBalance->Locate({QStringLiteral("FProductName"), QStringLiteral("FStorehouseName")},
                                               {product, store});
    lbl_StockBalance->setText(found ? store + QStringLiteral(": ") +
                                          qryStockBalance->FieldByName(QStringLiteral("FNumber")).AsDecimal().toShortString()
                                    : store + QStringLiteral(":0"));
    return;
  }
  // Typing in a product combo filters this same query, so the filter is lifted before the search.
  qryProducts->SetFiltered(false);
  if (!qryProducts->Locate({QStringLiteral("FName")}, {product})) {
    lbl_StockBalance->setText(QStringLiteral("无库存"));
    return;
  }
  const TqvDecimal stock = qryProducts->FieldByName(QStringLiteral("FCurStock")).AsDecimal();
  lbl_StockBalance->setText(QStringLiteral("总库存数: ") + stock.toShortString());
  // Only the total turns red when negative, for example at -3; a storehouse balance stays black.
  if (stock.isNegative()) {
    p.setColor(QPalette::WindowText, Qt::red);
    lbl_StockBalance->setPalette(p);
  }
}

// A blank cell, or one whose content is not a number, counts as zero, so a single odd cell does
// not spoil the total.
TqvDecimal TFBaseForm_BillBase_BillNo::cellDecimal(int record, TqvGridColumn* column) const {
  const QVariant v = FDC->Values(record, column->Index());
  if (VarIsBlank(v)) return {};
  bool ok = false;
  const TqvDecimal d = TqvDecimal::fromVariant(v, &ok);
  return ok ? d : TqvDecimal();
}

bool TFBaseForm_BillBase_BillNo::isGift(int record) const {
  return CellIsTrue(FDC->Values(record, R_FIsPresent->Index()));
}

bool TFBaseForm_BillBase_BillNo::hasProduct(int record) const {
  // R_KeyID is set in FormShow; should it still be null, the product name column is used directly,
  // which is the same column.
  return !VarIsBlank(FDC->Values(record, R_KeyID ? R_KeyID->Index() : R_FProductName->Index()));
}

// Header total = discount amount plus tax amount of every product line that is not a gift, less
// the header discount. Lines of 100 + 13 and 50 + 6.5, a gift of 20 and a discount of 9.5 give
// 169.5 - 9.5 = 160. A document without an FAmount field skips the whole method, stock label
// included.
void TFBaseForm_BillBase_BillNo::CalcFormAmount() {
  if (!FAmount) return;
  // Posts the value still in the open editor, so that the sum below reads it from the data.
  GTVList->PostEditor();
  ShowStockBalance();
  const TqvDecimal discount = FDiscountAmount ? FDiscountAmount->Value() : TqvDecimal();
  TqvDecimal sum;
  for (int r = 0; r < FDC->RecordCount(); ++r)
    if (hasProduct(r) && !isGift(r)) sum += cellDecimal(r, R_FDiscountAmount) + cellDecimal(r, R_FTaxAmount);
  FAmount->SetValue(sum - discount);
  AfterCalcAmount();
}

void TFBaseForm_BillBase_BillNo::actDeleteRecordExecute() {
  // The base class removes the row first; summing earlier would still count it.
  TFBaseForm_BillBase::actDeleteRecordExecute();
  CalcFormAmount();
}

void TFBaseForm_BillBase_BillNo::GTVListEditValueChanged(int record, TqvGridColumn* column) {
  const QString text = VarToTrimStr(FDC->Values(record, column->Index()));
  // The product and unit handlers run before the base class and the total, so that the amounts are
  // summed after the row has been filled in.
  if (column == R_FProductName) R_FProductNamePropertiesEditValueChanged(record, text);
  else if (column == R_FProductNo) R_FProductNoPropertiesEditValueChanged(record, text);
  else if (column == R_FUnitName) R_FUnitNamePropertiesEditValueChanged(record, text);
  TFBaseForm_BillBase::GTVListEditValueChanged(record, column);
  CalcFormAmount();
}

void TFBaseForm_BillBase_BillNo::actSelectProductExecute() {
  if (FBillTypeID == qvBillType::Inventory) {
    SelectInventoryProducts();
    return;
  }
  if (!qvDMBase) return;
  // These lists are shared through qvDMBase, so they are emptied first; otherwise products of an
  // earlier pick could be added to this document.
  qvDMBase->FSelectIDs.clear();
  qvDMBase->FSelectNo.clear();
  qvDMBase->FSelectName.clear();
  // A SalePos document picks a single product for the focused row, while the other types pick
  // several and pass -1 instead of a row.
  const bool one = FBillTypeID == qvBillType::SalePos;
  const int list = one ? qvBillType::ProductPick : qvBillType::Product;
  if (!PickFromCommonModule(list, one ? qvPickOne : qvPickSeveral, QString(), QStringLiteral("Sorvanta.dll")))
    return;
  AddProducts(qvDMBase->FSelectIDs, one ? GTVList->FocusedRecordIndex() : -1);
  CalcFormAmount();
}

void TFBaseForm_BillBase_BillNo::GTVListDblClick(int, TqvGridColumn* column) {
  // Pickers stay closed in status 3, for inventory and return documents, and for a click outside
  // any column.
  if (FBillStatusID == 3 || FBillTypeID == qvBillType::Inventory || FBillTypeID == qvBillType::Return || !column) return;
  const bool price = column == R_FPrice || column == R_FDiscountPrice;
  const bool batch = column == R_FKFDate || column == R_FBatchNo1;
  // A cell editor the click opened would write its old value over the picked one when it closes.
  if (price || batch) GTVList->HideEditor();
  if (column == R_FProductName || column == R_FProductNo) actSelectProduct->trigger();
  else if (price) SelectRowHistoryPrice();
  else if (batch) SelectRowBatchNo();
}

void TFBaseForm_BillBase_BillNo::lbl_SetFSalePriceVariationHintClick() {
  // The flag in memory and the panel follow only a successful update, so after a failed one the
  // hint stays visible.
  if (!ExecQuery(ToolQuery(), QStringLiteral("update t_comParameters SET FBoolValue = 1 WHERE FName = 'FSalePriceVariationHint'")))
    return;
  if (qvDMBase) qvDMBase->FHideSalePriceHint = true;
  pnl_FSalePriceVariationHint->setVisible(false);
}

namespace {
// The client kind of a link for a bill type: 1 customer, 2 supplier, 0 none.
int linkClientKind(int billType, bool receivePay) {
  using namespace qvBillType;
  // The two return types count only for the receive and pay link: PurReturn gives 2 with
  // receivePay set and 0 without it.
  if (billType == PurOrder || billType == InPurchase || (receivePay && billType == PurReturn)) return 2;
  if (billType == SaleOrder || billType == SaleOut || billType == SalePos || (receivePay && billType == SaleReturn))
    return 1;
  return 0;
}
}  // namespace

void TFBaseForm_BillBase_BillNo::lbl_ClientInfoClick() {
  const int kind = linkClientKind(FBillTypeID, false);
  if (!FCbbClientName || kind == 0) return;
  // A name that yields no positive ID opens nothing, so free text in the client box is harmless
  // here.
  const int id = GetClientID(kind, FCbbClientName);
  if (id > 0) ShowComRecord(kind == 2 ? qvBillType::Supplier : qvBillType::Customer, id);
}

void TFBaseForm_BillBase_BillNo::lbl_ClientReceivePayInfoClick() {
  // Passing true admits the purchase and sale returns as well, which lbl_ClientInfoClick ignores.
  const int kind = linkClientKind(FBillTypeID, true);
  if (!FCbbClientName || kind == 0) return;
  const int id = GetClientID(kind, FCbbClientName);
  if (id > 0) SendClientReport(kind, id, kind == 2 ? qvBillType::ReportPayList : qvBillType::ReportReceivelist, FCbbClientName);
}

void TFBaseForm_BillBase_BillNo::lbl_FClientInOutListInfoClick() {
  const int kind = linkClientKind(FBillTypeID, false);
  if (!FCbbClientName || kind == 0) return;
  const int id = GetClientID(kind, FCbbClientName);
  if (id > 0) SendClientReport(kind, id, kind == 2 ? qvBillType::ReportPayList : qvBillType::ReportReceivelist, FCbbClientName);
}

// ---- line arithmetic through the grid ----

TqvLineSettings TFBaseForm_BillBase_BillNo::LineSettings() const {
  // Collected anew for each rule, so a changed tax setting, discount rate or size mode applies
  // from the next cell on. Without qvDMBase prices count as not including tax.
  TqvLineSettings s;
  s.priceDecimals = FPriceDecimalPlaces;
  s.numberDecimals = FNumberDecimalPlaces;
  s.amountDecimals = FAmountDecimalPlaces;
  s.priceIncludeTax = qvDMBase && qvDMBase->FPriceIncludeTax;
  s.formDiscountRate = FFormDiscountRate;
  s.widthHeightLength = FWidthHeightLength;
  return s;
}

// The one place that ties a rule's cell to a grid column. TA is the total column and TX the tax
// amount, which are easy to mix up. RunLineRule uses the result without a null test, so a cell
// added to the enum needs a case here.
TqvGridColumn* TFBaseForm_BillBase_BillNo::lineColumn(TqvLineCell cell) const {
  switch (cell) {
    case TqvLineCell::N: return R_FNumber;
    case TqvLineCell::P: return R_FPrice;
    case TqvLineCell::D: return R_FDiscountRate;
    case TqvLineCell::A: return R_FAmount;
    case TqvLineCell::DP: return R_FDiscountPrice;
    case TqvLineCell::DA: return R_FDiscountAmount;
    case TqvLineCell::T: return R_FTaxRate;
    case TqvLineCell::TP: return R_FTaxPrice;
    case TqvLineCell::TA: return R_FTotalAmount;
    case TqvLineCell::TX: return R_FTaxAmount;
    case TqvLineCell::W: return R_FWidth;
    case TqvLineCell::H: return R_FHeight;
    case TqvLineCell::L: return R_FLength;
    case TqvLineCell::S: return R_FSquare;
    case TqvLineCell::KFDate: return R_FKFDate;
    case TqvLineCell::KFPeriod: return R_FKFPeriod;
    case TqvLineCell::PeriodDate: return R_FPeriodDate;
  }
  return nullptr;
}

// Applies the arithmetic of one cell to its row: it copies the row's values, lets LineValueTyped
// work out the consequences, and writes them back. The caller's value is changed in place, which
// is how a rule alters what was typed.
void TFBaseForm_BillBase_BillNo::RunLineRule(TqvLineCell cell, int record, QVariant& value) {
  if (record < 0 || record >= FDC->RecordCount()) return;
  TqvLineValues line;
  // Relies on the enum running from 0 without gaps and on PeriodDate being its last member; a cell
  // added after it would be missing from the copied line.
  for (int c = 0; c <= int(TqvLineCell::PeriodDate); ++c)
    line.insert(TqvLineCell(c), FDC->Values(record, lineColumn(TqvLineCell(c))->Index()));
  const TqvLineOutcome out = LineValueTyped(cell, value, line, hasProduct(record), LineSettings());
  // Dependent cells are stored directly, without calling their OnValidate here. Otherwise a
  // changed price could set off the amount rule, and that the price rule again.
  for (const auto& [target, v] : out.writes) FDC->SetValues(record, lineColumn(target)->Index(), v);
  // Emptied leaves an empty string and Null an invalid variant; the two are kept apart for whoever
  // stores the value.
  switch (out.fate) {
    case TqvTypedFate::Kept: break;
    case TqvTypedFate::Emptied: value = QString(); break;
    case TqvTypedFate::Null: value = QVariant(); break;
    case TqvTypedFate::Replaced: value = out.typed; break;
  }
  if (out.follow) {
    // The quantity or price handler runs as if the value had been typed there.
    TqvGridColumn* next = lineColumn(*out.follow);
    // A copy, because the handler may replace it. The writes above are already in the grid by
    // then, so the followed rule calculates with them, and a value it refuses is not stored.
    QVariant followed = out.followValue;
    QString errorText;
    bool error = false;
    if (next->OnValidate) next->OnValidate(record, followed, errorText, error);
    if (!error) FDC->SetValues(record, next->Index(), followed);
  }
}

// Lets code set a cell as if the user had typed it: the column's rule runs first and may change
// the value, and only an accepted one is stored. A plain SetValues would leave out the rule called
// here.
void TFBaseForm_BillBase_BillNo::ValidateCell(TqvGridColumn* column, int record, const QVariant& value) {
  QVariant v = value;
  QString errorText;
  bool error = false;
  if (column->OnValidate) column->OnValidate(record, v, errorText, error);
  if (!error) FDC->SetValues(record, column->Index(), v);
}

void TFBaseForm_BillBase_BillNo::GTVListValidate(TqvGridColumn* column, int record, QVariant& value, QString& errorText,
                                                 bool& error) {
  // The base class checks first. The handlers below receive no error flag, so they can change the
  // value but not refuse it.
  TFBaseForm_BillBase::GTVListValidate(column, record, value, errorText, error);
  using Handler = void (TFBaseForm_BillBase_BillNo::*)(int, QVariant&);
  // Built on each call because the column pointers belong to this window. A column missing from
  // the table gets no line rule.
  const std::pair<TqvGridColumn*, Handler> handlers[] = {
      {R_FAmount, &TFBaseForm_BillBase_BillNo::R_FAmountPropertiesValidate},
      {R_FNumber, &TFBaseForm_BillBase_BillNo::R_FNumberPropertiesValidate},
      {R_FPrice, &TFBaseForm_BillBase_BillNo::R_FPricePropertiesValidate},
      {R_FDiscountRate, &TFBaseForm_BillBase_BillNo::R_FDiscountRatePropertiesValidate},
      {R_FDiscountPrice, &TFBaseForm_BillBase_BillNo::R_FDiscountPricePropertiesValidate},
      {R_FDiscountAmount, &TFBaseForm_BillBase_BillNo::R_FDiscountAmountPropertiesValidate},
      {R_FTaxRate, &TFBaseForm_BillBase_BillNo::R_FTaxRatePropertiesValidate},
      {R_FTaxPrice, &TFBaseForm_BillBase_BillNo::R_FTaxPricePropertiesValidate},
      {R_FTotalAmount, &TFBaseForm_BillBase_BillNo::R_FTotalAmountPropertiesValidate},
      {R_FWidth, &TFBaseForm_BillBase_BillNo::R_FWidthPropertiesValidate},
      {R_FHeight, &TFBaseForm_BillBase_BillNo::R_FHeightPropertiesValidate},
      {R_FLength, &TFBaseForm_BillBase_BillNo::R_FLengthPropertiesValidate},
      {R_FSquare, &TFBaseForm_BillBase_BillNo::R_FSquarePropertiesValidate},
      {R_FKFDate, &TFBaseForm_BillBase_BillNo::R_FKFDatePropertiesValidate},
      {R_FKFPeriod, &TFBaseForm_BillBase_BillNo::R_FKFPeriodPropertiesValidate},
      {R_FIsPresent, &TFBaseForm_BillBase_BillNo::R_FIsPresentPropertiesValidate}};
  for (const auto& [c, handler] : handlers)
    if (c == column) (this->*handler)(record, value);
}

// Each of these handlers must name the cell that lineColumn maps to its own column; otherwise the
// typed value would be calculated as that of another cell.
void TFBaseForm_BillBase_BillNo::R_FAmountPropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::A, r, v); }
void TFBaseForm_BillBase_BillNo::R_FNumberPropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::N, r, v); }
void TFBaseForm_BillBase_BillNo::R_FPricePropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::P, r, v); }
void TFBaseForm_BillBase_BillNo::R_FDiscountRatePropertiesValidate(int r, QVariant& v) {
  RunLineRule(TqvLineCell::D, r, v);
}
void TFBaseForm_BillBase_BillNo::R_FDiscountPricePropertiesValidate(int r, QVariant& v) {
  RunLineRule(TqvLineCell::DP, r, v);
}
void TFBaseForm_BillBase_BillNo::R_FDiscountAmountPropertiesValidate(int r, QVariant& v) {
  RunLineRule(TqvLineCell::DA, r, v);
}
void TFBaseForm_BillBase_BillNo::R_FTaxRatePropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::T, r, v); }
void TFBaseForm_BillBase_BillNo::R_FTaxPricePropertiesValidate(int r, QVariant& v) {
  RunLineRule(TqvLineCell::TP, r, v);
}
void TFBaseForm_BillBase_BillNo::R_FTotalAmountPropertiesValidate(int r, QVariant& v) {
  RunLineRule(TqvLineCell::TA, r, v);
}
void TFBaseForm_BillBase_BillNo::R_FWidthPropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::W, r, v); }
void TFBaseForm_BillBase_BillNo::R_FHeightPropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::H, r, v); }
void TFBaseForm_BillBase_BillNo::R_FLengthPropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::L, r, v); }
void TFBaseForm_BillBase_BillNo::R_FSquarePropertiesValidate(int r, QVariant& v) { RunLineRule(TqvLineCell::S, r, v); }
void TFBaseForm_BillBase_BillNo::R_FKFDatePropertiesValidate(int r, QVariant& v) {
  RunLineRule(TqvLineCell::KFDate, r, v);
}
void TFBaseForm_BillBase_BillNo::R_FKFPeriodPropertiesValidate(int r, QVariant& v) {
  RunLineRule(TqvLineCell::KFPeriod, r, v);
}
// Ticking the gift cell changes no other cell; CalcFormAmount reads the flag and leaves the row
// out of the total.
void TFBaseForm_BillBase_BillNo::R_FIsPresentPropertiesValidate(int, QVariant&) {}

// ---- the steps a document replaces ----

bool TFBaseForm_BillBase_BillNo::CheckBeforeSave() { return true; }
bool TFBaseForm_BillBase_BillNo::AfterSaveData(int, int&) { return true; }
// Called by actSelectProductExecute for inventory documents only, in place of the common product
// picker.
void TFBaseForm_BillBase_BillNo::SelectInventoryProducts() {}
// CalcFormAmount calls this once FAmount holds the new total, so a replacement can derive further
// amounts from it. It is not reached in a document without FAmount.
void TFBaseForm_BillBase_BillNo::AfterCalcAmount() {}
