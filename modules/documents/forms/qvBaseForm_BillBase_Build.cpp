// The window of the document entry base form, panel by panel: the actions and menus, the tool bar,
// the header panel, the row tool strip and the grid, the panels under the grid, and the actions
// bound to their handlers.
#include "qvBaseForm_BillBase.h"

#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The owner becomes the Qt parent and deletes the action with itself. A tool tip is set only when
// a hint is given, because QAction otherwise falls back to its text. Nothing is connected here;
// bindActions does that.
QAction* makeAction(QObject* owner, const char* name, const QString& caption = QString(),
                    const QString& hint = QString()) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) a->setToolTip(hint);
  return a;
}

// Returns a child of parent that is not yet in a layout, so the caller decides where it goes.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}
}  // namespace

// Builds one text button for the bars and the row strip. The parent needs its layout before this
// call, since the button is appended to it and the order of calls becomes the order on screen;
// without a layout the button stays unplaced. A null action gives a button whose click does
// nothing by itself, used where a menu is attached. The caption is passed separately, so later
// changes to the action's text do not reach the button.
QToolButton* TFBaseForm_BillBase::toolButton(QWidget* parent, const char* name, const QString& caption,
                                             QAction* action) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (parent->layout()) parent->layout()->addWidget(b);
  // The button keeps its own enabled state; a click runs the action only while that is enabled.
  if (action) connect(b, &QToolButton::clicked, this, [action] { action->trigger(); });
  return b;
}

// The steps depend on each other. The menus take actions made by createActions, the tool bar takes
// both, and bindActions connects menu entries and the grid, so it has to come last. The panels
// stack from top to bottom in the order in which they are added to root.
void TFBaseForm_BillBase::buildForm() {
  qvInstallEditorFocusTracker();
  // The filter sits on the application object, so eventFilter sees the events of every widget in
  // the program and has to pick out those of this window. Qt removes the filter when the window is
  // destroyed.
  qApp->installEventFilter(this);
  resize(900, 600);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(2);
  createActions();
  createMenus();
  buildToolBar(root);
  buildHeaderPanel(root);
  // The row tool strip beside the grid; the grid takes the width and height left.
  auto* middle = new QHBoxLayout();
  // Stretch 1 goes to this row alone; the rows added without a stretch keep their natural height,
  // so a taller window gives its extra height to the grid.
  root->addLayout(middle, 1);
  buildRowToolStrip(middle);
  buildGrid(middle);
  buildBottomPanels(root);
  // Both query objects are created even without a data module, with a null connection, so code
  // that only needs the objects need not test the pointers.
  qryForm = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  qryList = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  bindActions();
}

// The actions of actlstList.
void TFBaseForm_BillBase::createActions() {
  // The actions are children of the window and exist before any button or menu refers to them. Key
  // names in the hints are plain text; no shortcut is set on the actions here.
  actSave = makeAction(this, "actSave", QStringLiteral("保存"));
  actSaveAndInsert = makeAction(this, "actSaveAndInsert", QStringLiteral("保存并新增"), QStringLiteral("保存(Ctrl + S)"));
  actChecked = makeAction(this, "actChecked", QStringLiteral("审核"));
  actUnChecked = makeAction(this, "actUnChecked", QStringLiteral("反审核"));
  actPrint = makeAction(this, "actPrint", QStringLiteral("  打印  "), QStringLiteral("打印(Ctrl + P)"));
  actPreview = makeAction(this, "actPreview", QStringLiteral("预览"), QStringLiteral("打印预览(Ctrl + L)"));
  act_Add = makeAction(this, "act_Add", QStringLiteral("新增"), QStringLiteral("新增(Ctrl +N)"));
  act_Help = makeAction(this, "act_Help", QStringLiteral("帮助"), QStringLiteral("帮助查看(F1)"));
  act_BillList = makeAction(this, "act_BillList", QStringLiteral("全部单据"), QStringLiteral("全部单据(Ctrl + A)"));
  act_Close = makeAction(this, "act_Close", QStringLiteral("退出"), QStringLiteral("退出(Ctrl + Q)"));
  act_SetField = makeAction(this, "act_SetField");
  act_CreateVoucher = makeAction(this, "act_CreateVoucher", QStringLiteral("生成凭证"));
  act_DisplayVoucher = makeAction(this, "act_DisplayVoucher", QStringLiteral("查看凭证"));
  actAddRecord = makeAction(this, "actAddRecord", QStringLiteral("增加空白行"));
  actDeleteRecord = makeAction(this, "actDeleteRecord", QStringLiteral("删除当前行"));
  actClearRecord = makeAction(this, "actClearRecord", QStringLiteral("清空当前行"));
  actGridEndAddRecord = makeAction(this, "actGridEndAddRecord");
  actFormShow = makeAction(this, "actFormShow");
  actInsert = makeAction(this, "actInsert", QStringLiteral("新增"));
  actEdit = makeAction(this, "actEdit", QStringLiteral("修改"));
  actRefresh = makeAction(this, "actRefresh", QStringLiteral("预览"));
  actFieldSet = makeAction(this, "actFieldSet");
}

// The paper menu, the voucher menu and the grid's context menu.
void TFBaseForm_BillBase::createMenus() {
  // PopPrint belongs to the window, not to a button, because two buttons share it: advBtn_Print on
  // the tool bar and btn_PrintMenu in the bottom bar. QToolButton::setMenu takes no ownership.
  PopPrint = new QMenu(this);
  PopPrint->setObjectName(QStringLiteral("PopPrint"));
  FPrintStyle1 = PopPrint->addAction(QStringLiteral("210 * 297 规格"));
  FPrintStyle1->setObjectName(QStringLiteral("FPrintStyle1"));
  FPrintStyle2 = PopPrint->addAction(QStringLiteral("240 * 139 规格"));
  FPrintStyle2->setObjectName(QStringLiteral("FPrintStyle2"));
  FPrintStyle3 = PopPrint->addAction(QStringLiteral("240 * 93 规格"));
  FPrintStyle3->setObjectName(QStringLiteral("FPrintStyle3"));
  popVoucher = new QMenu(this);
  popVoucher->setObjectName(QStringLiteral("popVoucher"));
  // The voucher menu shows the shared actions themselves, so their captions and enabled states
  // appear in it directly. The grid menu below has actions of its own, N1 to N4, with separate
  // captions, which bindActions forwards.
  popVoucher->addAction(act_CreateVoucher);
  popVoucher->addAction(act_DisplayVoucher);
  GridPopupMenu = new QMenu(this);
  GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
  N1 = GridPopupMenu->addAction(QStringLiteral("插入空白行"));
  N1->setObjectName(QStringLiteral("N1"));
  N2 = GridPopupMenu->addAction(QStringLiteral("删除当前行"));
  N2->setObjectName(QStringLiteral("N2"));
  N3 = GridPopupMenu->addAction(QStringLiteral("清空当前行"));
  N3->setObjectName(QStringLiteral("N3"));
  N4 = GridPopupMenu->addAction(QStringLiteral("增加空白行"));
  N4->setObjectName(QStringLiteral("N4"));
}

// pnl_ToolBar: the document's buttons on AdvToolBar1.
void TFBaseForm_BillBase::buildToolBar(QBoxLayout* root) {
  pnl_ToolBar = new QWidget(this);
  pnl_ToolBar->setObjectName(QStringLiteral("pnl_ToolBar"));
  // The layout attaches itself to pnl_ToolBar through its parent argument; the layout() call below
  // relies on that.
  new QHBoxLayout(pnl_ToolBar);
  AdvToolBar1 = new QWidget(pnl_ToolBar);
  AdvToolBar1->setObjectName(QStringLiteral("AdvToolBar1"));
  // The bar's layout has to exist before the first toolButton call, which looks it up through the
  // parent.
  auto* bar = new QHBoxLayout(AdvToolBar1);
  bar->setContentsMargins(0, 0, 0, 0);
  pnl_ToolBar->layout()->addWidget(AdvToolBar1);
  advBtn_Add = toolButton(AdvToolBar1, "advBtn_Add", QStringLiteral("新增"), act_Add);
  advBtn_Save = toolButton(AdvToolBar1, "advBtn_Save", QStringLiteral("保存"), actSave);
  advBtn_SaveAndInsert = toolButton(AdvToolBar1, "advBtn_SaveAndInsert", QStringLiteral("保存并新增"), actSaveAndInsert);
  advBtn_Check = toolButton(AdvToolBar1, "advBtn_Check", QStringLiteral("审核"), actChecked);
  advBtn_UnCheck = toolButton(AdvToolBar1, "advBtn_UnCheck", QStringLiteral("反审核"), actUnChecked);
  advBtn_Print = toolButton(AdvToolBar1, "advBtn_Print", QStringLiteral("打印"), actPrint);
  advBtn_Print->setMenu(PopPrint);
  // With MenuButtonPopup a click on the button still runs actPrint, and only the arrow beside it
  // opens the paper menu. The voucher button has no action and uses InstantPopup, so pressing it
  // anywhere opens its menu.
  advBtn_Print->setPopupMode(QToolButton::MenuButtonPopup);
  advBtn_Preview = toolButton(AdvToolBar1, "advBtn_Preview", QStringLiteral("预览"), actPreview);
  advBtn_BillList = toolButton(AdvToolBar1, "advBtn_BillList", QStringLiteral("全部单据"), act_BillList);
  advbtn_Voucher = toolButton(AdvToolBar1, "advbtn_Voucher", QStringLiteral("凭证"), nullptr);
  advbtn_Voucher->setMenu(popVoucher);
  advbtn_Voucher->setPopupMode(QToolButton::InstantPopup);
  // Hidden from the start; SetRightButtons shows it for the document kinds that offer a voucher.
  advbtn_Voucher->setVisible(false);
  advbtn_Help = toolButton(AdvToolBar1, "advbtn_Help", QStringLiteral("帮助"), act_Help);
  advBtn_Close = toolButton(AdvToolBar1, "advBtn_Close", QStringLiteral("退出"), act_Close);
  // The stretch after the last button takes the spare width and keeps the buttons together at the
  // left.
  bar->addStretch(1);
  root->addWidget(pnl_ToolBar);
}

// Panel1: the caption strip pnlTop, the header fields and the three form-defined editors.
void TFBaseForm_BillBase::buildHeaderPanel(QBoxLayout* root) {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* header = new QVBoxLayout(Panel1);
  pnlTop = new QWidget(Panel1);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  auto* top = new QHBoxLayout(pnlTop);
  lblBillCaption = makeLabel(pnlTop, "lblBillCaption", QString());
  QFont bold = lblBillCaption->font();
  bold.setBold(true);
  lblBillCaption->setFont(bold);
  lbl_FIsCloseAcc = makeLabel(pnlTop, "lbl_FIsCloseAcc", QStringLiteral("已结帐"));
  lbl_FIsCreateVoucher = makeLabel(pnlTop, "lbl_FIsCreateVoucher", QStringLiteral("已生成凭证"));
  // The two marks stay hidden until SetBillState has found out whether the document is closed or
  // has a voucher.
  for (QLabel* red : {lbl_FIsCloseAcc, lbl_FIsCreateVoucher}) {
    red->setFont(bold);
    red->setStyleSheet(QStringLiteral("color: red"));
    red->setVisible(false);
  }
  // Equal stretches on both sides centre the caption in the width that the red marks leave free.
  top->addStretch(1);
  top->addWidget(lblBillCaption);
  top->addStretch(1);
  top->addWidget(lbl_FIsCloseAcc);
  top->addWidget(lbl_FIsCreateVoucher);
  header->addWidget(pnlTop);
  HeaderFields = new QWidget(Panel1);
  HeaderFields->setObjectName(QStringLiteral("HeaderFields"));
  // The grid layout is installed empty, so a document can place its header editors in rows and
  // columns at once.
  new QGridLayout(HeaderFields);
  header->addWidget(HeaderFields);
  auto* defined = new QHBoxLayout();
  header->addLayout(defined);
  // Arrays of pointers to the member pointers let one loop create the widgets and fill the
  // members. For i = 0 it makes the label 自定义1： and the names lbl_FFormDefined1 and
  // edt_FFormDefined1. The edt_ prefix matters: loading and the read-only modes find editors by
  // it.
  QLabel** labels[] = {&lbl_FFormDefined1, &lbl_FFormDefined2, &lbl_FFormDefined3};
  TqvTextEdit** edits[] = {&edt_FFormDefined1, &edt_FFormDefined2, &edt_FFormDefined3};
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    *labels[i] = new QLabel(QStringLiteral("自定义%1：").arg(n), Panel1);
    (*labels[i])->setObjectName(QStringLiteral("lbl_FFormDefined") + n);
    *edits[i] = new TqvTextEdit(Panel1);
    (*edits[i])->setObjectName(QStringLiteral("edt_FFormDefined") + n);
    defined->addWidget(*labels[i]);
    defined->addWidget(*edits[i]);
    // Without this call the editor's enter and exit would not reach EditEnter and EditExit.
    AttachEditor(*edits[i]);
  }
  root->addWidget(Panel1);
}

// pnl_Tool: the row buttons left of the grid.
void TFBaseForm_BillBase::buildRowToolStrip(QBoxLayout* middle) {
  pnl_Tool = new QWidget(this);
  pnl_Tool->setObjectName(QStringLiteral("pnl_Tool"));
  new QVBoxLayout(pnl_Tool);
  // The buttons sit on the inner panel pnlTool1, which SetEditable enables as a whole; a disabled
  // panel would keep its buttons disabled whatever their own state.
  pnlTool1 = new QWidget(pnl_Tool);
  pnlTool1->setObjectName(QStringLiteral("pnlTool1"));
  new QVBoxLayout(pnlTool1);
  pnl_Tool->layout()->addWidget(pnlTool1);
  advBtnTool_SetField = toolButton(pnlTool1, "advBtnTool_SetField", QStringLiteral("字段设置"), act_SetField);
  // Two buttons add rows through different actions: this one runs actGridEndAddRecord, the next
  // one, captioned as an insert, runs actAddRecord.
  advBtnTool_NewRecord = toolButton(pnlTool1, "advBtnTool_NewRecord", QStringLiteral("增加空白行"), actGridEndAddRecord);
  advBtnTool_AddRecord = toolButton(pnlTool1, "advBtnTool_AddRecord", QStringLiteral("插入空白行"), actAddRecord);
  advBtnTool_DeleteRecord = toolButton(pnlTool1, "advBtnTool_DeleteRecord", QStringLiteral("删除当前行"), actDeleteRecord);
  advBtnTool_ClearRecord = toolButton(pnlTool1, "advBtnTool_ClearRecord", QStringLiteral("清空当前行"), actClearRecord);
  middle->addWidget(pnl_Tool);
}

// cxGrid1: the line grid GTVList with its row number and key columns and its context menu.
void TFBaseForm_BillBase::buildGrid(QBoxLayout* middle) {
  cxGrid1 = new QWidget(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  auto* gridBox = new QVBoxLayout(cxGrid1);
  gridBox->setContentsMargins(0, 0, 0, 0);
  GTVList = new TqvGridView(cxGrid1);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  gridBox->addWidget(GTVList);
  // Stretch 1 gives the grid the spare width, while the strip to its left keeps its own.
  middle->addWidget(cxGrid1, 1);
  // The row number is created first, ahead of the columns a document adds later. It can be neither
  // edited nor focused, so the cursor passes over it to the first real column.
  R_FSID = GTVList->CreateColumn(QStringLiteral("R_FSID"));
  R_FSID->SetCaption(QStringLiteral("行号"));
  R_FSID->SetValueType(TqvValueType::Integer);
  R_FSID->SetWidth(40);
  R_FSID->SetEditable(false);
  R_FSID->SetFocusable(false);
  // This column stays in the grid but out of sight, so each line can carry its integer value
  // without the user seeing it.
  R_FID = GTVList->CreateColumn(QStringLiteral("R_FID"));
  R_FID->SetValueType(TqvValueType::Integer);
  R_FID->SetVisible(false);
  FDC = GTVList->DataController();
  // Qt emits customContextMenuRequested only under this policy. For a scroll area such as the
  // table the position is given in viewport coordinates, hence the mapping through viewport();
  // mapping through the table itself would shift the menu by the size of the headers.
  GTVList->Table()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(GTVList->Table(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { GridPopupMenu->popup(GTVList->Table()->viewport()->mapToGlobal(p)); });
}

// Under the grid: Panel2, which the numbered document fills, and the hidden bottom bar RzPanel1.
void TFBaseForm_BillBase::buildBottomPanels(QBoxLayout* root) {
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  root->addWidget(Panel2);
  RzPanel1 = new QWidget(this);
  RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
  // Needed before the toolButton calls below, as in the tool bar. The buttons of this bar are not
  // kept in members and can be reached only by object name.
  new QHBoxLayout(RzPanel1);
  toolButton(RzPanel1, "RzButton5", QStringLiteral("查看历史单据"), nullptr);
  // Despite its name this button runs save and insert, as its caption says.
  toolButton(RzPanel1, "btnSave", QStringLiteral("保存并新增"), actSaveAndInsert);
  toolButton(RzPanel1, "RzButton7", QString(), nullptr);
  toolButton(RzPanel1, "RzButton3", QStringLiteral("预览"), actPreview);
  toolButton(RzPanel1, "RzButton2", QStringLiteral("打印"), actPrint);
  QToolButton* printMenu = toolButton(RzPanel1, "btn_PrintMenu", QStringLiteral("选择纸张大小"), nullptr);
  printMenu->setMenu(PopPrint);
  printMenu->setPopupMode(QToolButton::InstantPopup);
  // Hiding the bar hides all its buttons without touching their own visibility, so showing it
  // again brings them back as they were.
  RzPanel1->setVisible(false);
  root->addWidget(RzPanel1);
}

// Connects every source of a command to its handler. A pointer to a virtual member still
// dispatches virtually, so a document's override runs although the base class is named here. Run
// it once per window: a second run would double the connections and each click would execute
// twice.
void TFBaseForm_BillBase::bindActions() {
  // Each action runs its (virtual) handler under the guard: an error is shown, never thrown on.
  auto bind = [this](QAction* action, void (TFBaseForm_BillBase::*handler)()) {
    // The handler is captured by value because the connection outlives this call of bind.
    connect(action, &QAction::triggered, this, [this, handler] { qvGuard([&] { (this->*handler)(); }); });
  };
  bind(actSave, &TFBaseForm_BillBase::actSaveExecute);
  bind(actSaveAndInsert, &TFBaseForm_BillBase::actSaveAndInsertExecute);
  bind(actChecked, &TFBaseForm_BillBase::actCheckedExecute);
  bind(actUnChecked, &TFBaseForm_BillBase::actUnCheckedExecute);
  bind(act_Add, &TFBaseForm_BillBase::act_AddExecute);
  bind(act_BillList, &TFBaseForm_BillBase::act_BillListExecute);
  bind(act_Close, &TFBaseForm_BillBase::act_CloseExecute);
  bind(act_Help, &TFBaseForm_BillBase::act_HelpExecute);
  bind(act_SetField, &TFBaseForm_BillBase::act_SetFieldExecute);
  bind(act_CreateVoucher, &TFBaseForm_BillBase::act_CreateVoucherExecute);
  bind(act_DisplayVoucher, &TFBaseForm_BillBase::act_DisplayVoucherExecute);
  bind(actAddRecord, &TFBaseForm_BillBase::actAddRecordExecute);
  bind(actGridEndAddRecord, &TFBaseForm_BillBase::actGridEndAddRecordExecute);
  bind(actDeleteRecord, &TFBaseForm_BillBase::actDeleteRecordExecute);
  bind(actClearRecord, &TFBaseForm_BillBase::actClearRecordExecute);
  bind(actFormShow, &TFBaseForm_BillBase::actFormShowExecute);
  // N1 to N3 trigger the shared actions, whose connections above already carry the guard. N4 calls
  // its handler directly and therefore brings a guard of its own.
  connect(N1, &QAction::triggered, actAddRecord, &QAction::trigger);
  connect(N2, &QAction::triggered, actDeleteRecord, &QAction::trigger);
  connect(N3, &QAction::triggered, actClearRecord, &QAction::trigger);
  connect(N4, &QAction::triggered, this, [this] { qvGuard([&] { actGridEndAddRecordExecute(); }); });
  // The array order fixes the style number: FPrintStyle2 has i = 1 and calls FPrintStyleClick(2).
  // i is captured by value, since the loop variable is gone when the click arrives.
  QAction* styles[] = {FPrintStyle1, FPrintStyle2, FPrintStyle3};
  for (int i = 0; i < 3; ++i)
    connect(styles[i], &QAction::triggered, this, [this, i] { qvGuard([&] { FPrintStyleClick(i + 1); }); });
  // The grid's signals are guarded too, because an exception must not travel through Qt's signal
  // delivery. Cell validation is connected separately, in bindGridValidation.
  connect(GTVList, &TqvGridView::EditValueChanged, this,
          [this](int record, TqvGridColumn* column) { qvGuard([&] { GTVListEditValueChanged(record, column); }); });
  connect(GTVList, &TqvGridView::ColumnPosChanged, this,
          [this](TqvGridColumn* column) { qvGuard([&] { GTVListColumnPosChanged(column); }); });
  connect(GTVList, &TqvGridView::ColumnSizeChanged, this,
          [this](TqvGridColumn* column) { qvGuard([&] { GTVListColumnSizeChanged(column); }); });
}
