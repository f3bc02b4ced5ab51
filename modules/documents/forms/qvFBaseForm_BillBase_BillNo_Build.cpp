// The window of the numbered document, panel by panel: the header strip, the line columns, the
// grid's footer and cell colours, the panel under the grid, the sale-price hint, what the numbered
// document adds to the tool bars and the bottom bar, its actions and the grid's events.
#include "qvFBaseForm_BillBase_BillNo.h"

#include "qvBillType.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The caption joins the parent's layout only if one is already installed, so callers set the
// layout first; widgets then sit left to right or top to bottom in call order. With no layout the
// label is still created but left unplaced.
QLabel* label(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  if (parent->layout()) parent->layout()->addWidget(l);
  return l;
}

// The grey of read-only cells (BGR 15790320).
const QColor kReadOnlyGrey(0xF0, 0xF0, 0xF0);

// The amounts' display format, in the columns and in the footer.
const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00");
}  // namespace

// Creates the grid column and derives its cell editor from the value type: Currency and Float
// share the number editor, DateTime gets a date, Boolean a check box. Integer and String keep what
// CreateColumn gave them, so text columns that need a list or a button set that kind after this
// call.
TqvGridColumn* TFBaseForm_BillBase_BillNo::addColumn(const char* name, const QString& caption, TqvValueType type) {
  TqvGridColumn* c = GTVList->CreateColumn(QString::fromLatin1(name));
  c->SetCaption(caption);
  c->SetValueType(type);
  if (type == TqvValueType::Currency || type == TqvValueType::Float) c->SetEditorKind(TqvEditorKind::Currency);
  if (type == TqvValueType::DateTime) c->SetEditorKind(TqvEditorKind::Date);
  if (type == TqvValueType::Boolean) c->SetEditorKind(TqvEditorKind::CheckBox);
  return c;
}

// The order matters. The footer, colours and grid events use the R_ columns, so buildLineColumns
// runs before them, and adjustBottomBar connects buttons to actClear and actHelp, which
// createBillNoActions makes. The colour callback names the hint panel before buildSalePriceHint
// creates it, which works because the pointer is read only when a cell is drawn.
void TFBaseForm_BillBase_BillNo::buildBillNoForm() {
  buildHeaderStrip();
  buildLineColumns();
  buildGridFooter();
  bindCellColours();
  buildUnderGridPanel();
  buildSalePriceHint();
  adjustToolBars();
  createBillNoActions();
  adjustBottomBar();
  bindGridEvents();

  // Without the shared data module the queries are still created, on a null connection, so the
  // four pointers are set either way once the window is built.
  TqvConnection* connection = qvDMBase ? qvDMBase->UniConnection1 : nullptr;
  qryCash = std::make_unique<TqvQuery>(connection);
  qryStockBalance = std::make_unique<TqvQuery>(connection);
  qryProducts = std::make_unique<TqvQuery>(connection);
  qryUnit = std::make_unique<TqvQuery>(connection);
}

// pnlTop2 in the caption strip: biller, date and number, outside the tab order.
void TFBaseForm_BillBase_BillNo::buildHeaderStrip() {
  // The strip is nested in pnlTop, whose layout must already exist because it is used without a
  // test.
  pnlTop2 = new QWidget(pnlTop);
  pnlTop2->setObjectName(QStringLiteral("pnlTop2"));
  // Installed before the first label call, otherwise the captions would stay outside the strip's
  // layout.
  new QHBoxLayout(pnlTop2);
  pnlTop->layout()->addWidget(pnlTop2);
  lbl_FBillerName = label(pnlTop2, "lbl_FBillerName", QStringLiteral("制单人："));
  edt_FBillerName = new TqvTextEdit(pnlTop2);
  edt_FBillerName->setObjectName(QStringLiteral("edt_FBillerName"));
  edt_FBillerName->Tag = 8;
  pnlTop2->layout()->addWidget(edt_FBillerName);
  lbl_FBillDate = label(pnlTop2, "lbl_FBillDate", QStringLiteral("日期："));
  edt_FBillDate = new TqvDateEdit(pnlTop2);
  edt_FBillDate->setObjectName(QStringLiteral("edt_FBillDate"));
  pnlTop2->layout()->addWidget(edt_FBillDate);
  lbl_FBillNo = label(pnlTop2, "lbl_FBillNo", QStringLiteral("单据编号(必填)："));
  edt_FBillNo = new TqvTextEdit(pnlTop2);
  edt_FBillNo->setObjectName(QStringLiteral("edt_FBillNo"));
  edt_FBillNo->Tag = 1;
  pnlTop2->layout()->addWidget(edt_FBillNo);
  // The casts give the braced list one element type; the editors are of two different classes and
  // the loop would not compile without them.
  for (QWidget* w : {static_cast<QWidget*>(edt_FBillerName), static_cast<QWidget*>(edt_FBillDate),
                     static_cast<QWidget*>(edt_FBillNo)}) {
    // ClickFocus still lets the mouse reach these boxes, while Tab passes over them.
    w->setFocusPolicy(Qt::ClickFocus);
    AttachEditor(w);
  }
}

// The line columns after the base's row number and key, in order.
void TFBaseForm_BillBase_BillNo::buildLineColumns() {
  using V = TqvValueType;
  // This column comes from the base, so only its caption is set here.
  R_FID->SetCaption(QStringLiteral("FID"));
  // The key travels with the line in a hidden column, beside the code and name the user sees; the
  // unit's key in R_FUnitID is kept the same way.
  R_FProductID = addColumn("R_FProductID", QStringLiteral("FProductID"), V::Integer);
  R_FProductID->SetVisible(false);
  R_FIsPresent = addColumn("R_FIsPresent", QStringLiteral("是否赠品"), V::Boolean);
  R_FIsPresent->SetCheckValues(true, false);
  R_FProductNo = addColumn("R_FProductNo", QStringLiteral("商品编码"), V::String);
  // addColumn leaves text columns without a list, so code, name and unit ask for the combo editor
  // themselves; bindGridEvents later ties typing in an opened editor to the narrowing of its list.
  R_FProductNo->SetEditorKind(TqvEditorKind::Combo);
  R_FProductName = addColumn("R_FProductName", QStringLiteral("商品名称"), V::String);
  R_FProductName->SetEditorKind(TqvEditorKind::Combo);
  R_FUnitName = addColumn("R_FUnitName", QStringLiteral("单位"), V::String);
  R_FUnitName->SetEditorKind(TqvEditorKind::Combo);
  R_FBatchNo1 = addColumn("R_FBatchNo1", QStringLiteral("批次"), V::String);
  // The button's click is connected in bindGridEvents and takes the same path as a double click on
  // the cell.
  R_FBatchNo1->SetEditorKind(TqvEditorKind::Button);
  R_FKFDate = addColumn("R_FKFDate", QStringLiteral("生产日期"), V::DateTime);
  R_FKFPeriod = addColumn("R_FKFPeriod", QStringLiteral("保质期(天)"), V::Integer);
  // A plain count of days, without thousands separators or decimals.
  R_FKFPeriod->SetDisplayFormat(QStringLiteral("0"));
  R_FPeriodDate = addColumn("R_FPeriodDate", QStringLiteral("有效期至"), V::DateTime);
  // Being read-only also makes this column grey, since bindCellColours tests Editable. The
  // production date and the period start out editable and turn grey only if they are made
  // read-only later.
  R_FPeriodDate->SetEditable(false);
  R_FBatchNo2 = addColumn("R_FBatchNo2", QStringLiteral("批次2"), V::String);
  R_FBatchNo3 = addColumn("R_FBatchNo3", QStringLiteral("批次3"), V::String);
  R_FBatchNo2->SetVisible(false);
  R_FBatchNo3->SetVisible(false);
  R_FUnitID = addColumn("R_FUnitID", QStringLiteral("FUnitID"), V::Integer);
  R_FUnitID->SetVisible(false);
  R_FNumber = addColumn("R_FNumber", QStringLiteral("数量"), V::Float);
  R_FNumber->Tag = 1;
  R_FPrice = addColumn("R_FPrice", QStringLiteral("单价"), V::Currency);
  R_FDiscountRate = addColumn("R_FDiscountRate", QStringLiteral("折扣率(%)"), V::Currency);
  R_FDiscountRate->SetDecimalPlaces(2);
  R_FAmount = addColumn("R_FAmount", QStringLiteral("金额"), V::Currency);
  R_FDiscountPrice = addColumn("R_FDiscountPrice", QStringLiteral("折后单价"), V::Currency);
  R_FTaxRate = addColumn("R_FTaxRate", QStringLiteral("税率(%)"), V::Currency);
  R_FTaxPrice = addColumn("R_FTaxPrice", QStringLiteral("含税单价"), V::Currency);
  R_FDiscountAmount = addColumn("R_FDiscountAmount", QStringLiteral("折后金额"), V::Currency);
  R_FTaxAmount = addColumn("R_FTaxAmount", QStringLiteral("税额"), V::Currency);
  // The tax is a result: applyTaxStep writes it from the line's other values, so the user changes
  // it through those cells and not here.
  R_FTaxAmount->SetEditable(false);
  R_FTotalAmount = addColumn("R_FTotalAmount", QStringLiteral("价税合计"), V::Currency);
  R_FNote = addColumn("R_FNote", QStringLiteral("备注"), V::String);
  // The next three columns hold working values of the line and are hidden together below. Hidden
  // columns keep their values and index, which is how bindCellColours can read R_FPriceIsChange.
  R_FTobeDiscountPrice = addColumn("R_FTobeDiscountPrice", QString(), V::Currency);
  R_FTobeDiscountAmount = addColumn("R_FTobeDiscountAmount", QString(), V::Currency);
  R_FPriceIsChange = addColumn("R_FPriceIsChange", QStringLiteral("是否改变了进价"), V::Integer);
  for (TqvGridColumn* c : {R_FTobeDiscountPrice, R_FTobeDiscountAmount, R_FPriceIsChange}) c->SetVisible(false);
  R_FProductDefined1 = addColumn("R_FProductDefined1", QStringLiteral("商品自定义1"), V::String);
  R_FProductDefined2 = addColumn("R_FProductDefined2", QStringLiteral("商品自定义2"), V::String);
  R_FProductDefined3 = addColumn("R_FProductDefined3", QStringLiteral("商品自定义3"), V::String);
  R_FListDefined1 = addColumn("R_FListDefined1", QStringLiteral("单据自定义1"), V::String);
  R_FListDefined2 = addColumn("R_FListDefined2", QStringLiteral("单据自定义2"), V::String);
  R_FListDefined3 = addColumn("R_FListDefined3", QStringLiteral("单据自定义3"), V::String);
  R_FIsBatchNo = addColumn("R_FIsBatchNo", QStringLiteral("是否批号管理"), V::Boolean);
  R_FIsKF = addColumn("R_FIsKF", QStringLiteral("是否保质期管理"), V::Boolean);
  R_FIsBatchNo->SetVisible(false);
  R_FIsKF->SetVisible(false);
  R_FWidth = addColumn("R_FWidth", QStringLiteral("宽"), V::Float);
  R_FHeight = addColumn("R_FHeight", QStringLiteral("高"), V::Float);
  R_FLength = addColumn("R_FLength", QStringLiteral("长"), V::Float);
  R_FSquare = addColumn("R_FSquare", QStringLiteral("面积"), V::Float);
  R_FSquare->SetVisible(false);
  R_FSquare->SetDecimalPlaces(2);
  // Money shows thousands separators and two fixed decimals, so 1234.5 appears as 1,234.50 and its
  // negative as -1,234.50. The footer sums use the same format and therefore line up with their
  // columns.
  for (TqvGridColumn* c : {R_FAmount, R_FDiscountAmount, R_FTaxAmount, R_FTotalAmount, R_FTobeDiscountAmount})
    c->SetDisplayFormat(kMoneyFormat);
  for (TqvGridColumn* c : {R_FNumber, R_FPrice, R_FDiscountPrice, R_FTobeDiscountPrice})
    c->SetDisplayFormat(QStringLiteral(",0.;-,0."));
}

// Quantity, amount, the stock line's item on the product name, discounted amount.
void TFBaseForm_BillBase_BillNo::buildGridFooter() {
  GTVList->AddFooterSummary(R_FNumber, TqvSummaryKind::Sum, QString());
  GTVList->AddFooterSummary(R_FAmount, TqvSummaryKind::Sum, kMoneyFormat);
  // Kind None computes nothing; the item only reserves the footer place under the product name for
  // the stock text.
  GTVList->AddFooterSummary(R_FProductName, TqvSummaryKind::None, QString());
  GTVList->AddFooterSummary(R_FDiscountAmount, TqvSummaryKind::Sum, kMoneyFormat);
  // Gift lines count in the quantity sum, not in the amounts.
  GTVList->SetFooterRecordFilter([this](int record, const TqvGridColumn* column) {
    // For the quantity column the first test is already true and the gift mark is not read. A gift
    // line of 2 pieces with amount 10 thus adds 2 to the quantity sum and nothing to the amount
    // sum.
    return (column != R_FAmount && column != R_FDiscountAmount) || !isGift(record);
  });
}

// Read-only shelf-life cells are grey; lines whose sale price differs from the client's preset price
// are drawn blue.
void TFBaseForm_BillBase_BillNo::bindCellColours() {
  // The callback is asked cell by cell and reads the window's current state, so a changed bill
  // type, setting or mark shows at the next repaint. It runs while drawing and should stay cheap.
  GTVList->SetCellColours([this](int record, const TqvGridColumn* column) {
    TqvCellColours colours;
    if (column == R_FKFDate || column == R_FKFPeriod || column == R_FPeriodDate) {
      // Editable belongs to the column, not to the cell, so the grey covers the column on every
      // line.
      if (!column->Editable()) colours.Background = kReadOnlyGrey;
    }
    // The data module is tested before its setting is read, so a window without one simply draws
    // no blue lines. Only sale orders and sale deliveries use the mark.
    if ((FBillTypeID == qvBillType::SaleOrder || FBillTypeID == qvBillType::SaleOut) && qvDMBase &&
        !qvDMBase->FNoPriceChangeMark) {
      const QVariant mark = FDC->Values(record, R_FPriceIsChange->Index());
      // A blank mark, as on an empty line, and any value other than 1 leave the normal text
      // colour. The column being drawn is not tested, so a marked line turns blue across all its
      // cells.
      if (!VarIsBlank(mark) && VarToIntDef0(mark) == 1) {
        colours.Foreground = QColor(Qt::blue);
        // The show is queued because this runs during painting, where showing a panel would change
        // the layout under the grid. Several cells may queue it before the first call runs, which
        // does no harm since showing a visible widget changes nothing.
        if (!qvDMBase->FHideSalePriceHint && pnl_FSalePriceVariationHint->isHidden())
          QMetaObject::invokeMethod(pnl_FSalePriceVariationHint, "show", Qt::QueuedConnection);
      }
    }
    return colours;
  });
}

// Panel2 under the grid: bar code, cash account, stock line and the (hidden) info panel.
void TFBaseForm_BillBase_BillNo::buildUnderGridPanel() {
  // Panel2 gets its layout here and must not have one yet, as Qt refuses a second; the label call
  // below relies on it.
  auto* bottom = new QHBoxLayout(Panel2);
  btn_BarCode = new QToolButton(Panel2);
  btn_BarCode->setObjectName(QStringLiteral("btn_BarCode"));
  btn_BarCode->setText(QStringLiteral("条码扫描"));
  btn_BarCode->setToolTip(QStringLiteral("快捷键（F2）"));
  bottom->addWidget(btn_BarCode);
  // The click is resolved through the virtual handler when it happens, so a derived window's
  // override runs without connecting again. qvGuard wraps it because Qt does not support
  // exceptions leaving a slot.
  connect(btn_BarCode, &QToolButton::clicked, this, [this] { qvGuard([&] { btn_BarCodeClick(); }); });
  lbl_FCashName = label(Panel2, "lbl_FCashName", QStringLiteral("结算帐户："));
  edt_FCashName = new TqvComboBox(Panel2);
  edt_FCashName->setObjectName(QStringLiteral("edt_FCashName"));
  // The account can only be picked from the list, not typed.
  edt_FCashName->setEditable(false);
  bottom->addWidget(edt_FCashName);
  AttachEditor(edt_FCashName);
  pnl_Balance = new QWidget(Panel2);
  pnl_Balance->setObjectName(QStringLiteral("pnl_Balance"));
  new QHBoxLayout(pnl_Balance);
  lbl_StockBalance = label(pnl_Balance, "lbl_StockBalance", QString());
  // The stretch of 1 gives the stock line all spare width, so long stock texts do not squeeze the
  // buttons and the account box.
  bottom->addWidget(pnl_Balance, 1);
  pnl_ShowInfo = new QWidget(Panel2);
  pnl_ShowInfo->setObjectName(QStringLiteral("pnl_ShowInfo"));
  pnl_ShowInfo->setVisible(false);
  bottom->addWidget(pnl_ShowInfo);
}

// pnl_FSalePriceVariationHint at the foot of the window, shown when a blue line is drawn.
void TFBaseForm_BillBase_BillNo::buildSalePriceHint() {
  pnl_FSalePriceVariationHint = new QWidget(this);
  pnl_FSalePriceVariationHint->setObjectName(QStringLiteral("pnl_FSalePriceVariationHint"));
  auto* hint = new QVBoxLayout(pnl_FSalePriceVariationHint);
  auto* hintText = new QLabel(QStringLiteral("提示：蓝色字体的行说明当前客户设定的售价与最新出库价存在差异，对单价列双击可以查看商品的价格\n"
                                             "    如果要关闭蓝色字体提醒功能，设置：菜单的 基础资料->公司信息->系统参数->关闭销售单价..."),
                              pnl_FSalePriceVariationHint);
  hintText->setStyleSheet(QStringLiteral("color: blue"));
  hint->addWidget(hintText);
  // The link target is only a placeholder: a label needs an anchor to emit linkActivated, and the
  // handler below does the work.
  lbl_SetFSalePriceVariationHint = label(pnl_FSalePriceVariationHint, "lbl_SetFSalePriceVariationHint",
                                         QStringLiteral("<a href=\"#\">我知道了，下次不再提示</a>"));
  lbl_SetFSalePriceVariationHint->setCursor(Qt::PointingHandCursor);
  connect(lbl_SetFSalePriceVariationHint, &QLabel::linkActivated, this,
          [this] { qvGuard([&] { lbl_SetFSalePriceVariationHintClick(); }); });
  // Hidden explicitly, because Qt would otherwise show the child together with the window before
  // any line is marked. The colour callback tests this same hidden state.
  pnl_FSalePriceVariationHint->setVisible(false);
  // Needs the window's own layout; the panel lands at the foot because it is added after what the
  // layout already holds.
  layout()->addWidget(pnl_FSalePriceVariationHint);
}

// The tool bar's 设置 button and the row strip's column tip; a numbered document has no check buttons.
void TFBaseForm_BillBase_BillNo::adjustToolBars() {
  advbtn_Set = new QToolButton(AdvToolBar1);
  advbtn_Set->setObjectName(QStringLiteral("advbtn_Set"));
  advbtn_Set->setText(QStringLiteral("  设置  "));
  AdvToolBar1->layout()->addWidget(advbtn_Set);
  advBtnTool_SetField->setToolTip(QStringLiteral("列配置"));
  advBtn_Check->setVisible(false);
  advBtn_UnCheck->setVisible(false);
}

// The numbered document's own actions, and its handlers of the base's insert, print and preview.
void TFBaseForm_BillBase_BillNo::createBillNoActions() {
  // These actions are owned by the window and must exist before adjustBottomBar connects its
  // buttons to them.
  actClear = new QAction(QStringLiteral("新增"), this);
  actClear->setObjectName(QStringLiteral("actClear"));
  actSelectProduct = new QAction(QStringLiteral("选商品"), this);
  actSelectProduct->setObjectName(QStringLiteral("actSelectProduct"));
  actHelp = new QAction(QStringLiteral("帮助"), this);
  actHelp->setObjectName(QStringLiteral("actHelp"));
  connect(actClear, &QAction::triggered, this, [this] { qvGuard([&] { actClearExecute(); }); });
  connect(actSelectProduct, &QAction::triggered, this, [this] { qvGuard([&] { actSelectProductExecute(); }); });
  connect(actHelp, &QAction::triggered, this, [this] { qvGuard([&] { actHelpExecute(); }); });
  // actInsert, actPrint and actPreview are not created here and must exist by now; connecting a
  // null action would only log a warning and leave the command without effect.
  connect(actInsert, &QAction::triggered, this, [this] { qvGuard([&] { actInsertExecute(); }); });
  connect(actPrint, &QAction::triggered, this, [this] { qvGuard([&] { actPrintExecute(); }); });
  connect(actPreview, &QAction::triggered, this, [this] { qvGuard([&] { actPreviewExecute(); }); });
}

// RzPanel1: the help button, RzButton7 as 新增 and RzButton5 opening the history.
void TFBaseForm_BillBase_BillNo::adjustBottomBar() {
  btnHelp = new QToolButton(RzPanel1);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setText(QStringLiteral("帮助"));
  RzPanel1->layout()->addWidget(btnHelp);
  // The button goes through the action instead of calling the handler, so disabling actHelp also
  // stops the button; the same holds for the one connected to actClear.
  connect(btnHelp, &QToolButton::clicked, actHelp, &QAction::trigger);
  // Looked up by object name; a bottom bar without this button is accepted and the step skipped.
  if (auto* clear = RzPanel1->findChild<QToolButton*>(QStringLiteral("RzButton7"))) {
    clear->setText(QStringLiteral("新增"));
    connect(clear, &QToolButton::clicked, actClear, &QAction::trigger);
  }
  // Stays null when the bar has no such button, so code using the member has to test it.
  RzButton5 = RzPanel1->findChild<QToolButton*>(QStringLiteral("RzButton5"));
  if (RzButton5) connect(RzButton5, &QToolButton::clicked, this, [this] { qvGuard([&] { RzButton5Click(); }); });
}

void TFBaseForm_BillBase_BillNo::bindGridEvents() {
  // A newly focused line shows its stock (not for inventories and rebates).
  connect(GTVList, &TqvGridView::FocusedRecordChanged, this, [this](int record) {
    if (FBillTypeID == qvBillType::Inventory || FBillTypeID == qvBillType::Return || record == FCurFocusRecordIndex) return;
    // Stored before the lookup, so a lookup that fails is not repeated by further signals for the
    // same line.
    FCurFocusRecordIndex = record;
    qvGuard([&] { ShowStockBalance(); });
  });
  connect(GTVList, &TqvGridView::CellDblClick, this,
          [this](int record, TqvGridColumn* column) { qvGuard([&] { GTVListDblClick(record, column); }); });
  // A double click inside an open cell editor acts as one on the cell; the editor keeps what was
  // typed and closes first, so that what the picker brings is not overwritten by it.
  connect(GTVList, &TqvGridView::EditorDblClick, this, [this](int record, TqvGridColumn* column) {
    qvGuard([&] {
      GTVList->HideEditor();
      GTVListDblClick(record, column);
    });
  });
  // The batch cell's button picks as its double click does.
  connect(R_FBatchNo1, &TqvGridColumn::ButtonClick, this,
          [this](int record) { qvGuard([&] { GTVListDblClick(record, R_FBatchNo1); }); });
  connect(GTVList, &TqvGridView::InitEdit, this, [this](TqvGridColumn* column, QWidget* editor) {
    // The signal carries the column but no record, so the focused line is taken as the one being
    // edited. Its unit list is prepared first, and only then does bindListEditor attach the
    // narrowing to the editor.
    if (column == R_FUnitName) qvGuard([&] { cbb_ProductsUnitPropertiesInitPopup(GTVList->FocusedRecordIndex()); });
    bindListEditor(column, editor);
  });
}
