#pragma once
// The numbered stock document: a header with date, bill number and biller over a grid of product
// lines with units, quantities, prices, discounts, tax, batches and shelf life. Every document
// window of the document modules derives from it, adds its own header editors and overrides the
// numbered steps. The window's panels (qvFBaseForm_BillBase_BillNo_Build.cpp), bill numbers
// (qvFBaseForm_BillBase_BillNo_Numbers.cpp), the save, check and stock test
// (qvFBaseForm_BillBase_BillNo_Save.cpp) and the line arithmetic (qvLineArithmetic) live in their
// own files.
#include "controls/qvGridColumn.h"
#include "qvBaseForm_BillBase.h"
#include "qvDecimal.h"
#include "catalogue/qvDocumentLayout.h"
#include "qvLineArithmetic.h"
#include "qvProductionArithmetic.h"
#include "qvUpdateData.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <memory>
#include <functional>

class QLabel;
class TqvComboBox;
class TqvCurrencyEdit;
class TqvDateEdit;
class TqvTextEdit;

// The windows a line calls: the price history and the batch picker (ShowProductHistoryPrice,
// SelectProductBatchNo) unless a test replaced them; a picker left empty is the real one.
struct TqvLinePickers {
  // Answers true with the returned price and the client's preset price.
  std::function<bool(int billType, int clientID, int clientType, int productID, int unitID, const QString& clientName,
                     QVariant& retPrice, QVariant& retClientPrice)>
      HistoryPrice;
  // Answers true with the picked batch row.
  std::function<bool(int productID, int storehouseID, int& batchID)> BatchNo;
};
void SetLinePickers(TqvLinePickers pickers);

// A key that arrives as text (a picker's answer, a hidden editor): the positive integer it holds,
// 0 for anything else.
int ParseKey(const QVariant& value);
const TqvLinePickers& LinePickers();

class TFBaseForm_BillBase_BillNo : public TFBaseForm_BillBase {
  Q_OBJECT

public:
  explicit TFBaseForm_BillBase_BillNo(QWidget* owner = nullptr);
  TFBaseForm_BillBase_BillNo(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_BillBase_BillNo() override;

  bool FSaveIsFinish = false;
  int FCurFocusRecordIndex = -1;
  TqvGridColumn* R_ProductName = nullptr;
  TqvGridColumn* R_UnitName = nullptr;
  TqvGridColumn* R_DiscountPrice = nullptr;
  TqvGridColumn* R_DiscountAmount = nullptr;
  TqvDecimal FFormDiscountRate;  // percent; 0 when the document has none
  // The document's optional header editors; a document without one clears it before the show.
  TqvCurrencyEdit* FDiscountAmount = nullptr;
  TqvCurrencyEdit* FAmount = nullptr;
  TqvCurrencyEdit* FFreightAmount = nullptr;
  TqvComboBox* FCbbClientName = nullptr;
  TqvComboBox* FCbbStorehouse = nullptr;
  TqvComboBox* FCbbHistoryPriceClientName = nullptr;
  int FWidthHeightLength = 0;

  // Components.
  QWidget* pnlTop2;
  QLabel* lbl_FBillerName;
  TqvTextEdit* edt_FBillerName;
  QLabel* lbl_FBillDate;
  TqvDateEdit* edt_FBillDate;
  QLabel* lbl_FBillNo;
  TqvTextEdit* edt_FBillNo;
  TqvGridColumn* R_FProductID;
  TqvGridColumn* R_FIsPresent;
  TqvGridColumn* R_FProductNo;
  TqvGridColumn* R_FProductName;
  TqvGridColumn* R_FUnitName;
  TqvGridColumn* R_FBatchNo1;
  TqvGridColumn* R_FKFDate;
  TqvGridColumn* R_FKFPeriod;
  TqvGridColumn* R_FPeriodDate;
  TqvGridColumn* R_FBatchNo2;
  TqvGridColumn* R_FBatchNo3;
  TqvGridColumn* R_FUnitID;
  TqvGridColumn* R_FNumber;
  TqvGridColumn* R_FPrice;
  TqvGridColumn* R_FDiscountRate;
  TqvGridColumn* R_FAmount;
  TqvGridColumn* R_FDiscountPrice;
  TqvGridColumn* R_FTaxRate;
  TqvGridColumn* R_FTaxPrice;
  TqvGridColumn* R_FDiscountAmount;
  TqvGridColumn* R_FTaxAmount;
  TqvGridColumn* R_FTotalAmount;
  TqvGridColumn* R_FNote;
  TqvGridColumn* R_FTobeDiscountPrice;
  TqvGridColumn* R_FTobeDiscountAmount;
  TqvGridColumn* R_FPriceIsChange;
  TqvGridColumn* R_FProductDefined1;
  TqvGridColumn* R_FProductDefined2;
  TqvGridColumn* R_FProductDefined3;
  TqvGridColumn* R_FListDefined1;
  TqvGridColumn* R_FListDefined2;
  TqvGridColumn* R_FListDefined3;
  TqvGridColumn* R_FIsBatchNo;
  TqvGridColumn* R_FIsKF;
  TqvGridColumn* R_FWidth;
  TqvGridColumn* R_FHeight;
  TqvGridColumn* R_FLength;
  TqvGridColumn* R_FSquare;
  QToolButton* btn_BarCode;
  QLabel* lbl_FCashName;
  TqvComboBox* edt_FCashName;
  QWidget* pnl_ShowInfo;
  QWidget* pnl_Balance;
  QLabel* lbl_StockBalance;
  QWidget* pnl_FSalePriceVariationHint;
  QLabel* lbl_SetFSalePriceVariationHint;
  QToolButton* advbtn_Set;
  QToolButton* btnHelp;
  QToolButton* RzButton5;
  QAction* actClear;
  QAction* actSelectProduct;
  QAction* actHelp;
  std::unique_ptr<TqvQuery> qryCash;
  std::unique_ptr<TqvQuery> qryStockBalance;
  std::unique_ptr<TqvQuery> qryProducts;
  std::unique_ptr<TqvQuery> qryUnit;

  // The numbered steps of this layer, in slot order after those of the base.
  virtual void CalcBillTotal();
  virtual bool CheckBeforeSave();
  // Writes the header inside the save's transaction and answers its id; -1 on failure.
  virtual int SaveFormData();
  virtual bool SaveListData(int formID);
  virtual bool SaveListRow(int formID, int row);
  // Takes back the stored document's effects; by default only where its stored mark says they
  // were applied (a save), Refuse for the user's uncheck.
  virtual bool UnCheckUpdate(int& errorCode, TqvNotChecked notChecked = TqvNotChecked::Skip);
  virtual bool CheckUpdate(int billID, int& errorCode);
  virtual bool AfterSaveData(int billID, int& errorCode);
  virtual void SelectInventoryProducts();
  virtual bool AddProducts(const QString& idList, int row);
  virtual void SetProductRow(int clientID, int priceLevel, int row, TqvQuery* dataSet);
  virtual bool CheckStock();
  virtual void AfterCalcAmount();

  // Bill numbers.
  QDate ServerBillDate(QString& yearMonth);
  void ProposeBillNo();
  QString ProposedBillNo(const QString& yearMonth);
  // The number to store: drawn for a document never stored whose editor still shows the
  // proposal; empty when the draw failed (the save must fail).
  QString MakeBillNo(const QString& number);
  bool CheckBillNo(const QString& number);
  bool ConfirmBillDate();
  QString InitBillNo() const { return FInitBillNo; }

  // Product entry.
  // The header client's id and price level (0 and 0 without one).
  void HeaderClient(int& clientID, int& priceLevel);
  // kind 1: a code (bare or "[code]name"), 2: a name.
  void LookupProductRow(const QString& text, int clientID, int priceLevel, int row, int kind);
  // Line `row`'s quantity cell focused, the grid focused, and the cell's editor open: where a
  // product that came into a line leaves the user.
  void FocusQuantity(int row);
  bool BarCodeAddProducts(int productID, int unitID, const TqvDecimal& number);
  void SelectRowHistoryPrice();
  void SelectRowBatchNo();
  // The write-backs of the two pickers.
  void SetHistoryPrice(int row, const QVariant& retPrice, const QVariant& retClientPrice);
  bool SetBatchNoRow(int row, int batchID);

  // Line aids.
  void LoadPickLists();
  void ShowStockBalance();
  // The products with their stock and the stock per storehouse read again, and the focused line's
  // stock shown: after a save, check or uncheck has moved it.
  void ReloadStock();
  void CalcFormAmount();
  void SpreadFreight();
  bool IsBillChecked();
  void SetCursorFocus();

  // Handlers.
  void FormShow() override;
  void actFormShowExecute() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
  void SetFieldCaptions() override;
  void InitListColumns() override;
  void actSaveExecute() override;
  void actSaveAndInsertExecute() override;
  void actCheckedExecute() override;
  void actUnCheckedExecute() override;
  void act_AddExecute() override;
  void act_HelpExecute() override;
  void actDeleteRecordExecute() override;
  void GTVListEditValueChanged(int record, TqvGridColumn* column) override;
  void GTVListValidate(TqvGridColumn* column, int record, QVariant& value, QString& errorText, bool& error) override;
  virtual void actClearExecute();
  virtual void actInsertExecute();
  virtual void actPrintExecute();
  virtual void actPreviewExecute();
  virtual void actHelpExecute();
  virtual void actSelectProductExecute();
  virtual void btn_BarCodeClick();
  virtual void RzButton5Click();
  // A product name, code or unit typed or picked in a line (a document may run these first and
  // then do its own work).
  virtual void R_FProductNamePropertiesEditValueChanged(int record, const QString& text);
  virtual void R_FProductNoPropertiesEditValueChanged(int record, const QString& text);
  void R_FUnitNamePropertiesEditValueChanged(int record, const QString& text);
  // Typing in the product, code and unit lists narrows them; a closed product or code list
  // offers everything again.
  void cbb_ProductsPropertiesChange(const QString& text);
  void cbb_ProductsNoPropertiesChange(const QString& text);
  void cbb_ProductsUnitPropertiesChange(const QString& text);
  void cbb_ProductsPropertiesCloseUp();
  void cbb_ProductsNoPropertiesCloseUp();
  // A document's own list column (its names in FName) narrows from the query as the user types,
  // by code, name or number, and offers every row again when its editor closes.
  void NarrowColumnFrom(TqvGridColumn* column, TqvQuery* list);
  // The unit list of a line opens: only the product's units, or every unit and free text.
  void cbb_ProductsUnitPropertiesInitPopup(int record);
  void GTVListDblClick(int record, TqvGridColumn* column);
  // The sale-price hint dismissed for good; the client strip's links.
  void lbl_SetFSalePriceVariationHintClick();
  void lbl_ClientInfoClick();
  void lbl_ClientReceivePayInfoClick();
  void lbl_FClientInOutListInfoClick();
  // The column validations (every call, also from code, comes through the column's OnValidate).
  virtual void R_FAmountPropertiesValidate(int record, QVariant& value);
  virtual void R_FNumberPropertiesValidate(int record, QVariant& value);
  virtual void R_FPricePropertiesValidate(int record, QVariant& value);
  virtual void R_FDiscountRatePropertiesValidate(int record, QVariant& value);
  virtual void R_FDiscountPricePropertiesValidate(int record, QVariant& value);
  virtual void R_FDiscountAmountPropertiesValidate(int record, QVariant& value);
  virtual void R_FTaxRatePropertiesValidate(int record, QVariant& value);
  virtual void R_FTaxPricePropertiesValidate(int record, QVariant& value);
  virtual void R_FTotalAmountPropertiesValidate(int record, QVariant& value);
  virtual void R_FWidthPropertiesValidate(int record, QVariant& value);
  virtual void R_FHeightPropertiesValidate(int record, QVariant& value);
  virtual void R_FLengthPropertiesValidate(int record, QVariant& value);
  virtual void R_FSquarePropertiesValidate(int record, QVariant& value);
  virtual void R_FKFDatePropertiesValidate(int record, QVariant& value);
  virtual void R_FKFPeriodPropertiesValidate(int record, QVariant& value);
  virtual void R_FIsPresentPropertiesValidate(int record, QVariant& value);
  // Runs a column's validation as if the value had been typed, then stores the value.
  void ValidateCell(TqvGridColumn* column, int record, const QVariant& value);

  // The settings the line arithmetic uses, from the window's decimals and the shared data.
  TqvLineSettings LineSettings() const;

  // A document described by its kind's layout: the layout (null for a coded one), its header
  // boxes by query column, its grid columns by table column, and the toolbar's pick button.
  const TqvDocumentLayout* Layout() const;
  QWidget* HeaderBox(const QString& column) const;
  QString HeaderText(const QString& column) const;  // trimmed; empty for a blank value
  TqvDecimal HeaderNumber(const QString& column) const;
  void SetHeaderText(const QString& column, const QString& text);
  TqvGridColumn* LineColumn(const QString& column) const;
  int NumberDecimals(TqvNumberClass number) const;  // -1 for None
  QToolButton* btn_PickSource = nullptr;
  void SetBillSQL() override;
  // Under the approval workflow the pick button follows the tool state: on while new, saved,
  // unchecked or changed, off while checked; other states leave it.
  void SetButtonState(int state) override;
  QVariant Cell(int record, const QString& column) const;
  // Writes the cells by their line column.
  void ApplyCellWrites(int record, const TqvCellWrites& writes);
  // The quantity, price and amount rule of receipts and pickings (N, P or A typed); a line
  // without a product has the typed value cleared.
  void RunProductionRule(TqvLineCell cell, int record, QVariant& value);
  bool LineHasProduct(int record) const { return hasProduct(record); }
  // Source rows picked into the grid: one row per record of the open query from the focused row
  // on (the first when none), overwriting, adding rows past the end and renumbering; each pair
  // names a line column and the query's field. Marks the document changed.
  using TqvFieldMap = QList<QPair<QString, QString>>;
  void WriteSourceRows(TqvQuery& source, const TqvFieldMap& fields);
  // The product, unit, quantity, price, amount, source type and number, product and line user
  // fields and remark every picked source line writes (the query's field names as the pickers
  // read them).
  static TqvFieldMap PickedLineFields();
  // The keys of a picker's answer ("1,2,3"); anything but whole numbers above 0 dropped.
  static QList<int> KeyList(const QString& text);
  // A header box's double-click, F7 and Enter (not in view mode): picks through the box's list
  // type, or moves on to the box Enter leads to; true when the event was taken.
  bool HeaderBoxEvent(const TqvHeaderBox& box, QEvent* event);
  // Picks a record into the box through the common module; 1 when one was picked.
  virtual int PickHeaderBox(const TqvHeaderBox& box);
  // The pick button (not in view mode): the layout's source picker, limited to the customer or
  // department named in its filter box (found by name, never created), and the keys picked
  // taken into the document.
  void actPickSourceExecute();
  // Opens the source picker modally; the keys of the picked rows joined by "," ("" for none).
  virtual QString PickSources(int pickerKind, int clientID, bool multiple);
  // Takes picked source keys into the document; the base takes none.
  virtual void TakeSources(const QString& keys);
  // For a new document only and under the initialising mark: each empty header box takes the
  // text of the query's first row field.
  void DefaultHeaderFrom(TqvQuery& source, const TqvFieldMap& boxes);

protected:
  // A window left open shows the stock as others moved it meanwhile: the stock lists are read
  // again when the window shows again (its tab) or its window is activated.
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

  // The layout's header boxes, columns and button (once); its column settings after the base's;
  // its boxes' pick lists.
  void BuildLayout();
  void ApplyLayoutColumns();
  void LoadLayoutLists();
  void LoadLayoutList(const TqvHeaderBox& box, TqvComboBox* combo);
  void reloadBoxList(const TqvHeaderBox& box);
  // The described save: the header in the layout's column order (its id, -1 on failure, logged
  // as "[caption] 保存表头失败：…"), and the document's own columns of one line (false on
  // failure, logged as "[caption] 保存明细扩展失败：…").
  int SaveLayoutHeader(const TqvDocumentLayout& layout);
  bool SaveLayoutRow(const TqvDocumentLayout& layout, int row);

  // Applies the line rule of `cell` to the record for the typed value.
  void RunLineRule(TqvLineCell cell, int record, QVariant& value);

private:
  void rereadStockLater();
  bool FStockShown = false;          // shown once: later shows and activations re-read the stock
  bool FStockRereadPending = false;
  bool FLayoutBuilt = false;
  int FLayoutSlots = 0;
  // The pick list of each described box with a list statement, kept for typing to narrow.
  QHash<QString, std::shared_ptr<TqvQuery>> FBoxLists;
  QSet<QString> FListsOnDropDown;  // header boxes whose list is read afresh when it drops down
  QSet<QString> FNarrowedBoxes;    // header boxes whose list the typed text narrowed
  QHash<TqvGridColumn*, TqvQuery*> FColumnLists;
  bool FFilteringBox = false;
  void narrowBox(const TqvHeaderBox& box, const QString& text);
  // The products (with their stock) of the line lists and the stock per storehouse.
  void openStockLists();
  void refillBox(const TqvHeaderBox& box);
  int NoLength = 5;
  QString DefNo = QStringLiteral("00001");
  QString FInitBillNo;
  // Set inside the save: the number MakeBillNo answered, and a failure's own message.
  QString FMadeBillNo;
  // Set by SaveListData: whether it wrote, added or deleted a line.
  bool FLinesChanged = true;
  QString FSaveFailure;
  // Set by the effects when they refuse for lack of stock: the short products' names.
  QStringList FShortProducts;
  // With negative stock allowed and asked about: the shortfalls the user agreed to (set by the
  // quick test's question), which the check under the lock holds the stock to (qvUpdateData.h).
  TqvStockConsent FStockConsent;
  // After a check under the lock found the stock short beyond FStockConsent and rolled back: asks
  // again, naming the short rows; on yes the shortfalls found are agreed to for the next try.
  bool agreeToFurtherShortfall();
  // The last save looked a typed product up one by one (it may have added it): the pick lists
  // are read again.
  bool FProductsLookedUp = false;
  // What a stock refusal of the effects shows, in this window's terms (its rows).
  QString stockRefusalText(int errorCode) const;

  // The window, panel by panel (qvFBaseForm_BillBase_BillNo_Build.cpp).
  void buildBillNoForm();
  void buildHeaderStrip();
  void buildLineColumns();
  void buildGridFooter();
  void bindCellColours();
  void buildUnderGridPanel();
  void buildSalePriceHint();
  void adjustToolBars();
  void createBillNoActions();
  void adjustBottomBar();
  void bindGridEvents();
  TqvGridColumn* addColumn(const char* name, const QString& caption, TqvValueType type);
  TqvGridColumn* lineColumn(TqvLineCell cell) const;
  bool hasProduct(int record) const;
  bool saveDocument();
  // Every line's product name, code and unit name fit their columns; else refused with a message.
  bool checkLineTextLengths();
  // Narrows an open list editor of the column as its text is typed.
  void bindListEditor(TqvGridColumn* column, QWidget* editor);
  // Prints (1) or previews (2) the document and logs it.
  void showReport(int printOrPreview);
  void clearLine(int row, bool keepName, const QString& name);
  // TP from the line's discounted price and tax rate; the tax step adds TA and TX.
  void applyTaxPrice(int row);
  void applyTaxStep(int row);
  TqvDecimal cellDecimal(int record, TqvGridColumn* column) const;
  bool isGift(int record) const;
};
