#include "qvBaseForm_BillBase.h"

#include "qvBillType.h"
#include "controls/qvComboHelpers.h"
#include "controls/qvControlValue.h"
#include "windows/qvCopyData.h"
#include "values/qvDateUtils.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridLayout.h"
#include "windows/qvHelp.h"
#include "values/qvVariantHelpers.h"
#include "loading/qvCallComm.h"
#include "qvBillCreateVoucher.h"
#include "qvBillGridTableField.h"
#include "catalogue/qvBillKinds.h"
#include "qvBillToolStates.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "windows/qvFBaseForm_SetDefined.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QAction* makeAction(QObject* owner, const char* name, const QString& caption = QString(),
                    const QString& hint = QString()) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) a->setToolTip(hint);
  return a;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The kit editors of the window, in component order.
QList<QWidget*> kitEditors(const QWidget* form) {
  QList<QWidget*> editors;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (IsKitEditor(w)) editors << w;
  return editors;
}
}  // namespace

TFBaseForm_BillBase::TFBaseForm_BillBase(QWidget* owner) : TFBaseForm(owner) { buildForm(); }

TFBaseForm_BillBase::TFBaseForm_BillBase(QWidget* owner, HWND parentHandle) : TFBaseForm(owner, parentHandle) {
  buildForm();
}

TFBaseForm_BillBase::~TFBaseForm_BillBase() = default;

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

void TFBaseForm_BillBase::buildForm() {
  qvInstallEditorFocusTracker();
  qApp->installEventFilter(this);
  resize(900, 600);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(2);

  // Actions of actlstList.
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
  actSet = makeAction(this, "actSet", QStringLiteral("设置"));
  actExit = makeAction(this, "actExit", QStringLiteral("退出"));
  actRefresh = makeAction(this, "actRefresh", QStringLiteral("预览"));
  actFieldSet = makeAction(this, "actFieldSet");
  actCopy = makeAction(this, "actCopy", QStringLiteral("复制"));
  actButtonEditEnter = makeAction(this, "actButtonEditEnter");
  actButtonEditExit = makeAction(this, "actButtonEditExit");
  actButonEditDblClick = makeAction(this, "actButonEditDblClick");
  actButtonValue = makeAction(this, "actButtonValue");

  // Menus.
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

  // Toolbar.
  pnl_ToolBar = new QWidget(this);
  pnl_ToolBar->setObjectName(QStringLiteral("pnl_ToolBar"));
  new QHBoxLayout(pnl_ToolBar);
  AdvToolBar1 = new QWidget(pnl_ToolBar);
  AdvToolBar1->setObjectName(QStringLiteral("AdvToolBar1"));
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
  advBtn_Print->setPopupMode(QToolButton::MenuButtonPopup);
  advBtn_Preview = toolButton(AdvToolBar1, "advBtn_Preview", QStringLiteral("预览"), actPreview);
  advBtn_BillList = toolButton(AdvToolBar1, "advBtn_BillList", QStringLiteral("全部单据"), act_BillList);
  advbtn_Voucher = toolButton(AdvToolBar1, "advbtn_Voucher", QStringLiteral("凭证"), nullptr);
  advbtn_Voucher->setMenu(popVoucher);
  advbtn_Voucher->setPopupMode(QToolButton::InstantPopup);
  advbtn_Voucher->setVisible(false);
  advbtn_Help = toolButton(AdvToolBar1, "advbtn_Help", QStringLiteral("帮助"), act_Help);
  advBtn_Close = toolButton(AdvToolBar1, "advBtn_Close", QStringLiteral("退出"), act_Close);
  bar->addStretch(1);
  root->addWidget(pnl_ToolBar);

  // Header panel.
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
  for (QLabel* red : {lbl_FIsCloseAcc, lbl_FIsCreateVoucher}) {
    red->setFont(bold);
    red->setStyleSheet(QStringLiteral("color: red"));
    red->setVisible(false);
  }
  top->addStretch(1);
  top->addWidget(lblBillCaption);
  top->addStretch(1);
  top->addWidget(lbl_FIsCloseAcc);
  top->addWidget(lbl_FIsCreateVoucher);
  header->addWidget(pnlTop);
  HeaderFields = new QWidget(Panel1);
  HeaderFields->setObjectName(QStringLiteral("HeaderFields"));
  new QGridLayout(HeaderFields);
  header->addWidget(HeaderFields);
  auto* defined = new QHBoxLayout();
  header->addLayout(defined);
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
    AttachEditor(*edits[i]);
  }
  root->addWidget(Panel1);

  // Row tool strip and grid.
  auto* middle = new QHBoxLayout();
  root->addLayout(middle, 1);
  pnl_Tool = new QWidget(this);
  pnl_Tool->setObjectName(QStringLiteral("pnl_Tool"));
  new QVBoxLayout(pnl_Tool);
  pnlTool1 = new QWidget(pnl_Tool);
  pnlTool1->setObjectName(QStringLiteral("pnlTool1"));
  new QVBoxLayout(pnlTool1);
  pnl_Tool->layout()->addWidget(pnlTool1);
  advBtnTool_SetField = toolButton(pnlTool1, "advBtnTool_SetField", QStringLiteral("字段设置"), act_SetField);
  advBtnTool_NewRecord = toolButton(pnlTool1, "advBtnTool_NewRecord", QStringLiteral("增加空白行"), actGridEndAddRecord);
  advBtnTool_AddRecord = toolButton(pnlTool1, "advBtnTool_AddRecord", QStringLiteral("插入空白行"), actAddRecord);
  advBtnTool_DeleteRecord = toolButton(pnlTool1, "advBtnTool_DeleteRecord", QStringLiteral("删除当前行"), actDeleteRecord);
  advBtnTool_ClearRecord = toolButton(pnlTool1, "advBtnTool_ClearRecord", QStringLiteral("清空当前行"), actClearRecord);
  middle->addWidget(pnl_Tool);
  cxGrid1 = new QWidget(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  auto* gridBox = new QVBoxLayout(cxGrid1);
  gridBox->setContentsMargins(0, 0, 0, 0);
  GTVList = new TqvGridView(cxGrid1);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  gridBox->addWidget(GTVList);
  middle->addWidget(cxGrid1, 1);
  R_FSID = GTVList->CreateColumn(QStringLiteral("R_FSID"));
  R_FSID->SetCaption(QStringLiteral("行号"));
  R_FSID->SetValueType(TqvValueType::Integer);
  R_FSID->SetWidth(40);
  R_FSID->SetEditable(false);
  R_FSID->SetFocusable(false);
  R_FID = GTVList->CreateColumn(QStringLiteral("R_FID"));
  R_FID->SetValueType(TqvValueType::Integer);
  R_FID->SetVisible(false);
  FDC = GTVList->DataController();
  GTVList->Table()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(GTVList->Table(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { GridPopupMenu->popup(GTVList->Table()->viewport()->mapToGlobal(p)); });

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  root->addWidget(Panel2);
  RzPanel1 = new QWidget(this);
  RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
  new QHBoxLayout(RzPanel1);
  toolButton(RzPanel1, "RzButton5", QStringLiteral("查看历史单据"), nullptr);
  toolButton(RzPanel1, "btnSave", QStringLiteral("保存并新增"), actSaveAndInsert);
  toolButton(RzPanel1, "RzButton7", QString(), nullptr);
  toolButton(RzPanel1, "RzButton3", QStringLiteral("预览"), actPreview);
  toolButton(RzPanel1, "RzButton2", QStringLiteral("打印"), actPrint);
  QToolButton* printMenu = toolButton(RzPanel1, "btn_PrintMenu", QStringLiteral("选择纸张大小"), nullptr);
  printMenu->setMenu(PopPrint);
  printMenu->setPopupMode(QToolButton::InstantPopup);
  RzPanel1->setVisible(false);
  root->addWidget(RzPanel1);

  qryForm = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  qryList = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  bindActions();
}

void TFBaseForm_BillBase::bindActions() {
  // Each action runs its (virtual) handler under the guard: an error is shown, never thrown on.
  auto bind = [this](QAction* action, void (TFBaseForm_BillBase::*handler)()) {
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
  connect(N1, &QAction::triggered, actAddRecord, &QAction::trigger);
  connect(N2, &QAction::triggered, actDeleteRecord, &QAction::trigger);
  connect(N3, &QAction::triggered, actClearRecord, &QAction::trigger);
  connect(N4, &QAction::triggered, this, [this] { qvGuard([&] { actGridEndAddRecordExecute(); }); });
  QAction* styles[] = {FPrintStyle1, FPrintStyle2, FPrintStyle3};
  for (int i = 0; i < 3; ++i)
    connect(styles[i], &QAction::triggered, this, [this, i] { qvGuard([&] { FPrintStyleClick(i + 1); }); });
  connect(GTVList, &TqvGridView::EditValueChanged, this,
          [this](int record, TqvGridColumn* column) { qvGuard([&] { GTVListEditValueChanged(record, column); }); });
  connect(GTVList, &TqvGridView::ColumnPosChanged, this,
          [this](TqvGridColumn* column) { qvGuard([&] { GTVListColumnPosChanged(column); }); });
  connect(GTVList, &TqvGridView::ColumnSizeChanged, this,
          [this](TqvGridColumn* column) { qvGuard([&] { GTVListColumnSizeChanged(column); }); });
}

void TFBaseForm_BillBase::bindGridValidation() {
  for (TqvGridColumn* column : GTVList->Columns()) {
    if (column->property("qvBillBaseValidation").toBool()) continue;
    column->setProperty("qvBillBaseValidation", true);
    QPointer<TqvGridColumn> guarded(column);
    // A validation the column already had runs first; the window's own member then sees the call.
    auto previous = column->OnValidate;
    column->OnValidate = [this, guarded, previous](int row, QVariant& value, QString& errorText, bool& error) {
      if (previous) previous(row, value, errorText, error);
      if (guarded && !error) GTVListValidate(guarded, row, value, errorText, error);
    };
  }
}

void TFBaseForm_BillBase::GTVListValidate(TqvGridColumn*, int, QVariant&, QString&, bool&) {}

// ---- numbered steps ----

bool TFBaseForm_BillBase::CheckFormFields() {
  try {
    for (QWidget* w : kitEditors(this)) {
      if (!TagHasBit(ControlTag(w), qvEditorTag::Required)) continue;
      bool blank = false;
      if (auto* e = qobject_cast<TqvTextEdit*>(w)) blank = e->text().isEmpty();
      else if (auto* e = qobject_cast<TqvComboBox*>(w)) blank = e->currentText().isEmpty();
      else if (auto* e = qobject_cast<TqvMemo*>(w)) blank = e->toPlainText().isEmpty();
      else if (auto* e = qobject_cast<TqvButtonEdit*>(w)) blank = e->text().trimmed().isEmpty();
      else if (auto* e = qobject_cast<TqvDateEdit*>(w)) blank = e->Text().trimmed().isEmpty();
      else if (auto* e = qobject_cast<TqvCurrencyEdit*>(w)) {
        e->EditValue();  // takes what was typed
        blank = e->Value().isZero();
      }
      if (!blank) continue;
      auto* label = findChild<QLabel*>(QStringLiteral("lbl_") + w->objectName().mid(4));
      if (!label) continue;  // a required editor without its label is not checked
      const QString caption = label->text();
      MessageDlg(caption.left(qMax(0, int(caption.size()) - 5)) + QStringLiteral("不能为空"), mtInformation, mbOK);
      w->setFocus();
      return false;
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool TFBaseForm_BillBase::CheckFormData() { return true; }

bool TFBaseForm_BillBase::CheckListData() {
  if (GTVListIsNoNull && (!R_KeyID || !ColumnHasValue(GTVList, R_KeyID->Index()))) {
    MessageDlg(QStringLiteral("请输入单据商品明细,请检查"), mtInformation, mbOK);
    EditFirstLine();
    return false;
  }
  return CheckGridRows(GTVList, GTVList, R_KeyID ? R_KeyID->Index() : 0);
}

void TFBaseForm_BillBase::EditFirstLine() {
  GTVList->setFocus();
  // Column 1 of what the user sees: the first column after the row number.
  const QList<TqvGridColumn*> visible = GTVList->VisibleColumns();
  if (FDC->RecordCount() > 0 && visible.size() > 1) {
    GTVList->SetFocusedCell(0, visible.at(1));
    GTVList->ShowEditor();
  }
}

void TFBaseForm_BillBase::LoadFormData() {
  if (FBillStatusID == 1 || FSQLForm.trimmed().isEmpty()) return;
  qryForm->Close();
  qryForm->SetSQL(FSQLForm);
  qryForm->Open();
  if (qryForm->IsEmpty()) return;
  // A column an editor names but the query lacks raises here: the document is misconfigured.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!w->objectName().startsWith(QStringLiteral("edt_")) || !IsKitEditor(w)) continue;
    const TqvField f = qryForm->FieldByName(w->objectName().mid(4));
    if (auto* e = qobject_cast<TqvDateEdit*>(w)) {
      if (!f.IsNull() && !f.AsString().trimmed().isEmpty()) e->SetDate(f.AsDate());
    } else if (auto* e = qobject_cast<TqvDateTimePicker*>(w)) {
      if (!f.IsNull() && !f.AsString().trimmed().isEmpty()) e->SetDate(f.AsDate());
    } else if (auto* e = qobject_cast<TqvTextEdit*>(w)) {
      e->setText(f.AsString());
    } else if (auto* e = qobject_cast<TqvButtonEdit*>(w)) {
      e->setText(f.AsString());
    } else if (auto* e = qobject_cast<TqvComboBox*>(w)) {
      e->SetText(f.AsString());
    } else if (auto* e = qobject_cast<TqvMemo*>(w)) {
      e->setPlainText(f.AsString());
    } else if (auto* e = qobject_cast<TqvCheckBox*>(w)) {
      e->setChecked(f.AsBoolean());
    } else if (auto* e = qobject_cast<TqvCurrencyEdit*>(w)) {
      e->SetValue(f.AsDecimal());
    }
  }
  FBillTableTypeID = qryForm->FieldByName(QStringLiteral("FTypeID")).AsInteger();
  AfterLoadForm();
  qryForm->Close();
}

void TFBaseForm_BillBase::AfterLoadForm() {}

void TFBaseForm_BillBase::LoadListData() {
  if (FBillStatusID == 1 || !GTVListIsNoNull || FSQLList.trimmed().isEmpty()) return;
  qryList->Close();
  qryList->SetSQL(FSQLList);
  qryList->Open();
  if (qryList->IsEmpty()) return;
  int row = 0;
  for (qryList->First(); !qryList->Eof(); qryList->Next(), ++row) {
    if (row >= FDC->RecordCount()) appendEmptyRow();
    DataSetToGridRow(GTVList, QStringLiteral("R_"), row, *qryList);
  }
  qryList->Close();
}

void TFBaseForm_BillBase::SetBillSQL() {}
void TFBaseForm_BillBase::InitBillForm() {}
void TFBaseForm_BillBase::InitListColumns() {}
void TFBaseForm_BillBase::SetButtonState(int) {}
void TFBaseForm_BillBase::SetFieldCaptions() {}

// ---- operations ----

bool TFBaseForm_BillBase::CheckBill() {
  FCanSaveType = false;
  FCanSaveType = CheckFormFields();
  if (FCanSaveType) FCanSaveType = CheckFormData();
  if (FCanSaveType) FCanSaveType = CheckListData();
  return FCanSaveType;
}

void TFBaseForm_BillBase::SetModified() {
  FSave = true;
  SetToolState(qvToolState::Modified);
}

void TFBaseForm_BillBase::EnableSave() {
  actSave->setEnabled(true);
  actSaveAndInsert->setEnabled(true);
}

bool TFBaseForm_BillBase::LoadBillType() {
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select * from t_billtype where FBillTypeNo = :no"),
                {{QStringLiteral("no"), FBillTypeNo}}) <= 0)
    return false;
  FBillCaption = q->FieldByName(QStringLiteral("FBillName")).AsString();
  FBillPrintStyle = q->FieldByName(QStringLiteral("FPrintStyle")).AsInteger();
  return true;
}

bool TFBaseForm_BillBase::ForceLoadData(int) {
  InitType = true;
  actFormShowExecute();
  SetBillSQL();
  LoadFormData();
  LoadListData();
  GTVList->setFocus();
  FSave = false;
  InitBillForm();
  SetBillState();
  InitType = false;
  return true;
}

int TFBaseForm_BillBase::PickComRecord(TqvComboBox* box, int listType, const QString& filter) {
  if (!qvDMBase) return 0;
  qvDMBase->FSelectCount = 0;
  qvDMBase->FSelectIDs.clear();
  qvDMBase->FSelectNo.clear();
  qvDMBase->FSelectName.clear();
  if (!PickFromCommonModule(listType, qvPickOne, filter, QStringLiteral("Sorvanta.dll"))) return 0;
  ShowPickedName(box, listType);
  return 1;
}

bool TFBaseForm_BillBase::ShowPickedName(TqvComboBox* box, int listType) {
  static const QMap<int, QString> tables = {
      {qvBillType::Unit, QStringLiteral("t_comUnit")},
      {qvBillType::Product, QStringLiteral("t_comProducts")},
      {qvBillType::Customer, QStringLiteral("t_comClient")},
      {qvBillType::Supplier, QStringLiteral("t_comClient")},
      {qvBillType::Employee, QStringLiteral("t_comEmployee")},
      {qvBillType::Storehouse, QStringLiteral("t_comStorehouse")},
      {qvBillType::Item, QStringLiteral("t_comItem")},
      {qvBillType::Dept, QStringLiteral("t_comdepartment")},
      {qvBillType::Vip, QStringLiteral("t_comVIP")}};
  if (!qvDMBase || !tables.contains(listType)) return false;
  // Exactly one positive id; anything else (a list, an expression) reads nothing.
  bool ok = false;
  const QString ids = qvDMBase->FSelectIDs.trimmed();
  const qint64 id = ids.toLongLong(&ok);
  if (!ok || id <= 0 || ids.startsWith(QLatin1Char('+'))) return false;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FID,FNo,FName from %1 where FID = :id").arg(tables.value(listType)),
                {{QStringLiteral("id"), id}}) <= 0)
    return false;
  if (box) box->SetText(q->FieldByName(QStringLiteral("FName")).AsString());
  return true;
}

void TFBaseForm_BillBase::ShowComRecord(int listType, int recordID) {
  ShowCommonRecord(listType, recordID, QStringLiteral("Sorvanta.dll"));
}

int TFBaseForm_BillBase::GetClientID(int clientType, TqvComboBox* box) {
  TqvQuery* q = ToolQuery();
  const int n = OpenQuery(q, QStringLiteral("select FID from t_comClient where FType = :type and FName = :name"),
                          {{QStringLiteral("type"), clientType},
                           {QStringLiteral("name"), box ? box->currentText().trimmed() : QString()}});
  if (n <= 0) {
    MessageDlg(clientType == 1 ? QStringLiteral("客户不存在！") : QStringLiteral("供应商不存在！"), mtInformation, mbOK);
    return -1;
  }
  return q->FieldByName(QStringLiteral("FID")).AsInteger();
}

void TFBaseForm_BillBase::SendClientReport(int, int clientID, int reportType, TqvComboBox* box) {
  const bool receivable = reportType == qvBillType::ReportSupplierPurList || reportType == qvBillType::ReportCustomerSaleList;
  const bool clientList = reportType == qvBillType::ReportPayList || reportType == qvBillType::ReportReceivelist;
  if (!receivable && !clientList) return;
  const QString name = box ? box->currentText() : QString();
  // The shell reads the text as ";"-separated name=value pairs: a name holding either would
  // change the conditions of the report.
  if (name.contains(QLatin1Char(';')) || name.contains(QLatin1Char('='))) {
    MessageDlg(QStringLiteral("名称中含有\";\"或\"=\",不能打开对应的报表"), mtInformation, mbOK);
    return;
  }
  const QDate today = QDate::currentDate();
  QString text = QStringLiteral(";FDateTypeID=自定义;FBeginDate=") + ShortDateText(MonthFirstDay(today)) +
                 QStringLiteral(";FEndDate=") + ShortDateText(MonthLastDay(today));
  if (receivable)
    text += QStringLiteral(";src_FClientID=%1;src_FClientName=").arg(clientID) + name;
  else
    text += QStringLiteral(";FClientID=%1;FClientName=").arg(clientID) + name;
  SendCopyData(FMainHandle, reportType, text, 10);
}

void TFBaseForm_BillBase::EditEnter(QWidget* control) {
  if (FBillStatusID != 3) GetControlValue(control, FOldValue);
}

void TFBaseForm_BillBase::EditExit(QWidget* control) {
  if (FBillStatusID != 3 && !SameControlValue(control, FOldValue)) SetModified();
}

void TFBaseForm_BillBase::ButtonEditEnter(TqvButtonEdit* control) {
  if (!control->text().isEmpty()) control->SetHint(control->text());
  EditEnter(control);
}

void TFBaseForm_BillBase::ButtonEditExit(TqvButtonEdit* control) {
  EditExit(control);
  const QString text = control->text().trimmed();
  if (text.isEmpty()) {
    control->setText(QString());
    control->SetHint(QString());
    control->SetButtonCaption(0, QString());
    control->SetButtonCaption(1, QStringLiteral("0"));
  } else if (text == control->Hint().trimmed()) {
    control->setText(control->ButtonCaption(0));
  }
}

void TFBaseForm_BillBase::ButtonEditDblClick(TqvButtonEdit* control) {
  if (FBillStatusID != 3) control->ClickButton(0);
}

void TFBaseForm_BillBase::AttachEditor(QWidget* control) {
  if (auto* b = qobject_cast<TqvButtonEdit*>(control)) {
    connect(b, &TqvButtonEdit::Entered, this, [this, b] { qvGuard([&] { ButtonEditEnter(b); }); });
    connect(b, &TqvButtonEdit::Exited, this, [this, b] { qvGuard([&] { ButtonEditExit(b); }); });
    connect(b, &TqvButtonEdit::DblClick, this, [this, b] { qvGuard([&] { ButtonEditDblClick(b); }); });
    return;
  }
  // Every kit editor announces Entered() and Exited().
  connect(control, SIGNAL(Entered()), this, SLOT(editorEntered()));
  connect(control, SIGNAL(Exited()), this, SLOT(editorExited()));
}

void TFBaseForm_BillBase::editorEntered() {
  if (auto* w = qobject_cast<QWidget*>(sender())) qvGuard([&] { EditEnter(w); });
}

void TFBaseForm_BillBase::editorExited() {
  if (auto* w = qobject_cast<QWidget*>(sender())) qvGuard([&] { EditExit(w); });
}

void TFBaseForm_BillBase::ClearEditors() {
  for (QWidget* w : kitEditors(this)) {
    if (auto* e = qobject_cast<TqvTextEdit*>(w)) e->clear();
    else if (auto* e = qobject_cast<TqvMemo*>(w)) e->clear();
    else if (auto* e = qobject_cast<TqvButtonEdit*>(w)) {
      e->clear();
      e->SetHint(QStringLiteral("0"));
      for (int i = 0; i < e->ButtonCount(); ++i) {
        if (e->Button(i).Kind == TqvButtonKind::Down) e->SetButtonCaption(i, QString());
        else if (e->Button(i).Kind == TqvButtonKind::Ellipsis) e->SetButtonCaption(i, QStringLiteral("0"));
      }
    } else if (auto* e = qobject_cast<TqvComboBox*>(w)) {
      e->setCurrentIndex(-1);
      e->SetText(QString());
    } else if (auto* e = qobject_cast<TqvCheckBox*>(w)) e->setChecked(false);
    else if (auto* e = qobject_cast<TqvCurrencyEdit*>(w)) e->SetValue(TqvDecimal(0));
    else if (auto* e = qobject_cast<TqvDateEdit*>(w)) e->Clear();
  }
}

void TFBaseForm_BillBase::MarkRequiredLabels() {
  for (QWidget* w : kitEditors(this)) {
    if (!TagHasBit(ControlTag(w), qvEditorTag::Required) || w->objectName().trimmed().isEmpty()) continue;
    if (auto* label = findChild<QLabel*>(QStringLiteral("lbl_") + w->objectName().mid(4))) {
      QPalette p = label->palette();
      p.setColor(QPalette::WindowText, Qt::red);
      label->setPalette(p);
    }
  }
}

void TFBaseForm_BillBase::ShowPrintStyle(int style) {
  QAction* items[] = {FPrintStyle1, FPrintStyle2, FPrintStyle3};
  for (int i = 0; i < 3; ++i)
    items[i]->setIcon(i + 1 == style ? this->style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
}

bool TFBaseForm_BillBase::SavePrintStyle() {
  return ExecQuery(ToolQuery(), QStringLiteral("update t_billtype set FPrintStyle = :style where FBillTypeNo = :no"),
                   {{QStringLiteral("style"), FBillPrintStyle}, {QStringLiteral("no"), FBillTypeNo}});
}

// ---- handlers ----

void TFBaseForm_BillBase::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (event->spontaneous() || m_opened) return;
  m_opened = true;
  qvGuard([this] { FormShow(); });
}

void TFBaseForm_BillBase::FormShow() {
  SetRightButtons();
  SetReadOnlyState(0);
  MarkRequiredLabels();
  actFormShowExecute();
  LoadFormData();
  LoadListData();
  ShowPrintStyle(FBillPrintStyle);
  SetBillState();
}

void TFBaseForm_BillBase::actFormShowExecute() {
  FSave = false;
  setWindowTitle(FBillCaption);
  lblBillCaption->setText(FBillCaption);
  FDC = GTVList->DataController();
  FAmountDecimalPlaces = 2;
  FAmountDisplayFormat = QStringLiteral(",0.00;-,0.00");
  ClearEditors();
  InitGridRows(GTVList, R_FID->Index(), BillKind(FBillTypeID).extendedEmptyRows ? S_LineEx : 20);
  ClearGridChecks(GTVList, -1);
  LoadGridLayout(GTVList, FBillCaption);
  bindGridValidation();
  GTVListIsNoNull = true;
  EnableSave();
}

bool TFBaseForm_BillBase::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  QAction* action = nullptr;
  if (key == Qt::Key_F1 && !ctrl) action = act_Help;
  else if (ctrl && key == Qt::Key_Q) action = act_Close;
  else if (ctrl && key == Qt::Key_N) action = act_Add;
  else if (ctrl && key == Qt::Key_S) action = actSaveAndInsert;
  else if (ctrl && key == Qt::Key_P) action = actPrint;
  else if (ctrl && key == Qt::Key_L) action = actPreview;
  else if (ctrl && key == Qt::Key_A) action = act_BillList;
  if (!action) return false;
  // A key runs its action only while the action is enabled.
  if (action->isEnabled()) action->trigger();
  return true;
}

bool TFBaseForm_BillBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Only the first delivery, to the control with the focus inside this window (a modal picker
    // is a window of its own).
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (widget && widget != this && (!focus || widget == focus) && isAncestorOf(widget)) {
      auto* key = static_cast<QKeyEvent*>(event);
      bool taken = false;
      qvGuard([&] { taken = FormKeyDown(key->key(), key->modifiers()); });
      if (taken) return true;
    }
  }
  return TFBaseForm::eventFilter(watched, event);
}

void TFBaseForm_BillBase::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  TFBaseForm::keyPressEvent(event);
}

void TFBaseForm_BillBase::actSaveExecute() { CheckBill(); }
void TFBaseForm_BillBase::actSaveAndInsertExecute() {}
void TFBaseForm_BillBase::actCheckedExecute() {}
void TFBaseForm_BillBase::actUnCheckedExecute() {}
void TFBaseForm_BillBase::act_AddExecute() {}

void TFBaseForm_BillBase::act_BillListExecute() { SendMessage(FMainHandle, qvMsg::OpenList, FBillTypeID, 0); }

void TFBaseForm_BillBase::act_CloseExecute() { PostMessage(FMainHandle, qvMsg::CloseWindow, FBillTypeID, 0); }

void TFBaseForm_BillBase::act_HelpExecute() { ShowHelp(FBillCaption); }

void TFBaseForm_BillBase::act_SetFieldExecute() {
  InitBillFieldNames(FBillTypeID, FBillCaption);
  if (ShowSetDefined(FBillTypeID)) SetFieldCaptions();
}

void TFBaseForm_BillBase::act_CreateVoucherExecute() {
  if (FBillID == 0) {
    MessageDlg(QStringLiteral("该单据未保存,不能生成凭证！"), mtInformation, mbOK);
    return;
  }
  TBillCreateVoucher creator;
  TqvVoucherRun run;
  run.billTypeID = FBillTypeID;
  run.voucherModelID = 0;
  run.billIDs = QString::number(FBillID);
  run.formTableName = FFormTableName;
  run.listTableName = FListTableName;
  if (creator.CreateVoucherMain(run)) SetBillState();
}

void TFBaseForm_BillBase::act_DisplayVoucherExecute() {
  if (FBillID == 0 || !qvIsPlainIdentifier(FFormTableName)) return;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("desc `%1` FIsCreateVoucher").arg(FFormTableName)) <= 0) return;
  if (OpenQuery(q,
                QStringLiteral("select IfNull(FIsCreateVoucher,0) as FIsCreateVoucher, FVoucherID from `%1` where "
                               "IfNull(FIsCreateVoucher,0) = 1 and FID = :id")
                    .arg(FFormTableName),
                {{QStringLiteral("id"), FBillID}}) <= 0) {
    MessageDlg(QStringLiteral("该单据未生成凭证,不能进行查看"), mtInformation, mbOK);
    return;
  }
  SendMessage(FMainHandle, qvMsg::EditRecord, qvBillType::Voucher, q->FieldByName(QStringLiteral("FVoucherID")).AsInteger());
}

void TFBaseForm_BillBase::appendEmptyRow() {
  const int row = FDC->AppendRecord();
  ClearGridChecks(GTVList, row);
  RenumberGridRows(GTVList);
}

void TFBaseForm_BillBase::actAddRecordExecute() {
  if (FDC->RecordCount() == 0) return;
  const int at = qMax(0, GTVList->FocusedRecordIndex());
  FDC->InsertRecord(at);
  ClearGridChecks(GTVList, at);
  RenumberGridRows(GTVList);
}

void TFBaseForm_BillBase::actGridEndAddRecordExecute() { appendEmptyRow(); }

void TFBaseForm_BillBase::actDeleteRecordExecute() {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || row >= FDC->RecordCount()) return;
  FDC->DeleteRecord(row);
  RenumberGridRows(GTVList);
  SetModified();
}

void TFBaseForm_BillBase::actClearRecordExecute() {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || row >= FDC->RecordCount()) return;
  for (int item = 0; item < FDC->ItemCount(); ++item) FDC->SetValues(row, item, QVariant());
  ClearGridChecks(GTVList, row);
  RenumberGridRows(GTVList);
  SetModified();
}

void TFBaseForm_BillBase::GTVListEditValueChanged(int, TqvGridColumn*) { SetModified(); }

void TFBaseForm_BillBase::GTVListColumnPosChanged(TqvGridColumn*) { SaveGridLayout(GTVList, FBillCaption); }

void TFBaseForm_BillBase::GTVListColumnSizeChanged(TqvGridColumn*) { SaveGridLayout(GTVList, FBillCaption); }

void TFBaseForm_BillBase::FPrintStyleClick(int style) {
  FBillPrintStyle = style;
  ShowPrintStyle(style);
  SavePrintStyle();
}
