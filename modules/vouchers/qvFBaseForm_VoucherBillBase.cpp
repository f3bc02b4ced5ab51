/*
 * Builds and runs the common voucher window: toolbar, header boxes, line grid and footer names,
 * filled from a stored bill or left blank for a new one. FBillStatusID steers everything: 1 skips
 * loading, 2 is an editable stored bill and 3 is read-only. Opening runs actFormShow,
 * BeforeLoadData, LoadFormData and LoadListData in that order, and ApplyBillStatus last, so the
 * buttons reflect the loaded bill. Edits go through SetModified, which sets FSave and tool state
 * 5; SetToolState clears FSave again for the other states. CheckBill gathers the checks on header
 * and lines and keeps the verdict in FCanSaveType.
 */
#include "qvFBaseForm_VoucherBillBase.h"

#include "controls/qvControlValue.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridLayout.h"
#include "windows/qvHelp.h"
#include "values/qvVariantHelpers.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

// Builds the widgets and connects them, but reads no data. FDC stays unassigned until actFormShow,
// so the row handlers connected below count on the window having been shown or ForceLoadData
// having run.
TFBaseForm_VoucherBillBase::TFBaseForm_VoucherBillBase(QWidget* owner, HWND parentHandle)
    : TFBaseForm(owner, parentHandle) {
  m_layout = new QVBoxLayout(this);
  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  m_layout->addWidget(ToolBar);

  act_Add = addTool(QStringLiteral("act_Add"), QStringLiteral("新增"), QStringLiteral("新增(Ctrl +N)"));
  actSave = addTool(QStringLiteral("actSave"), QStringLiteral("保存"));
  // Created without addTool, so it has no toolbar button of its own; FormKeyDown reaches it
  // through Ctrl+S.
  actSaveAndInsert = new QAction(QStringLiteral("保存并新增"), this);
  actSaveAndInsert->setObjectName(QStringLiteral("actSaveAndInsert"));
  actChecked = addTool(QStringLiteral("actChecked"), QStringLiteral("审核"));
  actUnChecked = addTool(QStringLiteral("actUnChecked"), QStringLiteral("反审核"));
  PopPrint = new QMenu(this);
  PopPrint->setObjectName(QStringLiteral("PopPrint"));
  FPrintStyle1 = PopPrint->addAction(QStringLiteral("210 * 297 规格"));
  FPrintStyle2 = PopPrint->addAction(QStringLiteral("240 * 139 规格"));
  FPrintStyle3 = PopPrint->addAction(QStringLiteral("240 * 93 规格"));
  int style = 1;
  for (QAction* a : {FPrintStyle1, FPrintStyle2, FPrintStyle3}) {
    a->setObjectName(QStringLiteral("FPrintStyle%1").arg(style));
    a->setCheckable(true);
    // The lambda copies style, so each action keeps its own number 1, 2 or 3 although the loop
    // goes on counting.
    connect(a, &QAction::triggered, this, [this, style] { choosePrintStyle(style); });
    ++style;
  }
  actPrint = addTool(QStringLiteral("actPrint"), QStringLiteral("  打印  "), QStringLiteral("打印(Ctrl + P)"));
  actPrint->setMenu(PopPrint);
  actPreview = addTool(QStringLiteral("actPreview"), QStringLiteral("预览"), QStringLiteral("打印预览(Ctrl + L)"));
  act_First = addTool(QStringLiteral("act_First"), QStringLiteral("第一"));
  act_Prior = addTool(QStringLiteral("act_Prior"), QStringLiteral("上一"));
  act_Next = addTool(QStringLiteral("act_Next"), QStringLiteral("下一"));
  act_Last = addTool(QStringLiteral("act_Last"), QStringLiteral("最后"));
  act_compute = addTool(QStringLiteral("act_compute"), QStringLiteral("计算器"));
  act_Cash = addTool(QStringLiteral("act_Cash"), QStringLiteral("现金流量"));
  act_Goto = addTool(QStringLiteral("act_Goto"), QStringLiteral("跳转"));
  act_BillList = addTool(QStringLiteral("act_BillList"), QStringLiteral("全部凭证"), QStringLiteral("全部凭证(Ctrl + A)"));
  act_Help = addTool(QStringLiteral("act_Help"), QStringLiteral("帮助"), QStringLiteral("帮助查看(F1)"));
  act_Close = addTool(QStringLiteral("act_Close"), QStringLiteral("退出"), QStringLiteral("退出(Ctrl + Q)"));

  actAddRecord = new QAction(QStringLiteral("增加空白行"), this);
  actAddRecord->setObjectName(QStringLiteral("actAddRecord"));
  actDeleteRecord = new QAction(QStringLiteral("删除当前行"), this);
  actDeleteRecord->setObjectName(QStringLiteral("actDeleteRecord"));
  actClearRecord = new QAction(QStringLiteral("清空当前行"), this);
  actClearRecord->setObjectName(QStringLiteral("actClearRecord"));

  m_captionLayout = new QHBoxLayout;
  lblBillCaption = new QLabel(this);
  lblBillCaption->setObjectName(QStringLiteral("lblBillCaption"));
  m_captionLayout->addWidget(lblBillCaption);
  m_layout->addLayout(m_captionLayout);

  auto* header = new QGridLayout;
  // Each editor takes two grid columns, label then box: column 1 fills grid columns 2 and 3. The
  // label's name swaps the first three letters, edt_FNumber giving lbl_FNumber, and both FormShow
  // and CheckFormFields find labels by that shared rest, so a renamed editor must keep the
  // pattern.
  auto addEditor = [this, header](QWidget* editor, const QString& name, const QString& label, int column) {
    editor->setObjectName(name);
    auto* l = new QLabel(label, this);
    l->setObjectName(QStringLiteral("lbl") + name.mid(3));
    header->addWidget(l, 0, column * 2);
    header->addWidget(editor, 0, column * 2 + 1);
  };
  edt_VoucherTypeName = new TqvComboBox(this);
  edt_VoucherTypeName->setEditable(false);
  addEditor(edt_VoucherTypeName, QStringLiteral("edt_VoucherTypeName"), QStringLiteral("凭证字："), 0);
  edt_FNumber = new TqvTextEdit(this);
  edt_FNumber->setValidator(new QIntValidator(0, 99999, edt_FNumber));
  addEditor(edt_FNumber, QStringLiteral("edt_FNumber"), QStringLiteral("凭证号："), 1);
  edt_FDate = new TqvDateTimePicker(this);
  addEditor(edt_FDate, QStringLiteral("edt_FDate"), QStringLiteral("日期："), 2);
  lbl_FPeriod = new QLabel(this);
  lbl_FPeriod->setObjectName(QStringLiteral("lbl_FPeriod"));
  // The period label sits alone in grid column 6, the first half of the pair that addEditor would
  // use for column 3; this is why the next editor passes 4.
  header->addWidget(lbl_FPeriod, 0, 6);
  edt_FAttachmentNumber = new TqvSpinEdit(this);
  edt_FAttachmentNumber->setDecimals(0);
  edt_FAttachmentNumber->setMaximum(99999);
  addEditor(edt_FAttachmentNumber, QStringLiteral("edt_FAttachmentNumber"), QStringLiteral("附件数："), 4);
  edt_FSID = new TqvSpinEdit(this);
  edt_FSID->setDecimals(0);
  edt_FSID->setMaximum(99999999);
  addEditor(edt_FSID, QStringLiteral("edt_FSID"), QStringLiteral("序 号："), 5);
  m_layout->addLayout(header);

  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->setContextMenuPolicy(Qt::ActionsContextMenu);
  // With ActionsContextMenu set, the grid's right-click menu is exactly this list of actions.
  // setEditorsReadOnly disables the same three for a read-only bill.
  GTVList->addActions({actAddRecord, actDeleteRecord, actClearRecord});
  TqvGridColumn* sid = GTVList->CreateColumn(QStringLiteral("R_FSID"));
  sid->SetCaption(QStringLiteral("行号"));
  // The row number is neither editable nor focusable; its values come from RenumberGridRows, which
  // the handlers call after rows are added, deleted or cleared.
  sid->SetEditable(false);
  sid->SetFocusable(false);
  sid->SetValueType(TqvValueType::Integer);
  TqvGridColumn* id = GTVList->CreateColumn(QStringLiteral("R_FID"));
  id->SetVisible(false);
  id->SetValueType(TqvValueType::Integer);
  m_layout->addWidget(GTVList, 1);

  m_footerLayout = new QHBoxLayout;
  auto footerEditor = [this](const QString& name, const QString& label) {
    auto* l = new QLabel(label, this);
    l->setObjectName(QStringLiteral("lbl") + name.mid(3));
    auto* e = new TqvTextEdit(this);
    e->setObjectName(name);
    e->setReadOnly(true);
    m_footerLayout->addWidget(l);
    m_footerLayout->addWidget(e);
    return e;
  };
  edt_FBillerName = footerEditor(QStringLiteral("edt_FBillerName"), QStringLiteral("制单："));
  // The value 8 sets bit 3, the bit setEditorsReadOnly tests to keep a box read-only even while
  // the bill is editable.
  edt_FBillerName->Tag = 8;
  edt_FCheckerName = footerEditor(QStringLiteral("edt_FCheckerName"), QStringLiteral("审核："));
  edt_FPostName = footerEditor(QStringLiteral("edt_FPostName"), QStringLiteral("过帐："));
  m_layout->addLayout(m_footerLayout);

  // Both queries are created without a Qt parent, so the destructor has to delete them. qryForm
  // serves the header and the print style update, qryList the lines.
  qryForm = new TqvQuery(&Connection());
  qryList = new TqvQuery(&Connection());

  connect(act_BillList, &QAction::triggered, this,
          [this] { SendMessage(FMainHandle, qvMsg::OpenList, FBillTypeID, 0); });
  // Posted rather than sent: the message waits in the queue and this handler returns first, so the
  // window is not closed from inside its own action. The list message above is sent and finishes
  // before its handler goes on.
  connect(act_Close, &QAction::triggered, this,
          [this] { PostMessage(FMainHandle, qvMsg::CloseWindow, FBillTypeID, 0); });
  connect(act_Help, &QAction::triggered, this, [] { ShowHelp(QStringLiteral("目录")); });
  connect(actPrint, &QAction::triggered, this, [this] { PrintBill(1); });
  connect(actPreview, &QAction::triggered, this, [this] { PrintBill(2); });
  connect(actAddRecord, &QAction::triggered, this, [this] {
    if (FDC->RecordCount() > 0) addBlankRow();
  });
  connect(actDeleteRecord, &QAction::triggered, this, [this] {
    const int row = GTVList->FocusedRecordIndex();
    if (row < 0) return;
    // The row index is tested first because it is negative when no row has focus. Numbers are
    // rebuilt after the delete, since the later rows move up by one.
    FDC->DeleteRecord(row);
    RenumberGridRows(GTVList);
    SetModified();
  });
  connect(actClearRecord, &QAction::triggered, this, [this] {
    const int row = GTVList->FocusedRecordIndex();
    if (row < 0) return;
    // Empties every item of the row but keeps the row itself, so the row count stays the same; the
    // grid checks of that row are cleared separately.
    for (int i = 0; i < FDC->ItemCount(); ++i) FDC->SetValues(row, i, QVariant());
    ClearGridChecks(GTVList, row);
    RenumberGridRows(GTVList);
    SetModified();
  });
  connect(GTVList, &TqvGridView::EditValueChanged, this, [this] { SetModified(); });
  // Each column move or resize stores the layout under FBillCaption, the same key actFormShow
  // loads it with, so windows sharing a caption share a layout.
  auto storeLayout = [this] { SaveGridLayout(GTVList, FBillCaption); };
  connect(GTVList, &TqvGridView::ColumnPosChanged, this, storeLayout);
  connect(GTVList, &TqvGridView::ColumnSizeChanged, this, storeLayout);
}

TFBaseForm_VoucherBillBase::~TFBaseForm_VoucherBillBase() {
  delete qryForm;
  delete qryList;
}

TqvConnection& TFBaseForm_VoucherBillBase::Connection() const { return *qvDMBase->UniConnection1; }

// The line table, tied to the header by FFormID. ReadStoredRows digests these parts together with
// the header row, so a table left out here is not covered by the comparison of stored and loaded
// rows.
QList<TqvDocumentPart> TFBaseForm_VoucherBillBase::StoredParts() const {
  return {{FListTableName, QStringLiteral("FFormID")}};
}

QByteArray TFBaseForm_VoucherBillBase::ReadStoredRows(int billID, bool lock) const {
  return ReadDocumentDigest(Connection(), FFormTableName, StoredParts(), billID, lock);
}

TqvGridColumn* TFBaseForm_VoucherBillBase::Col(const QString& name) const { return GTVList->ColumnByName(name); }

QAction* TFBaseForm_VoucherBillBase::addTool(const QString& name, const QString& caption, const QString& hint) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  if (!hint.isEmpty()) a->setToolTip(hint);
  ToolBar->addAction(a);
  return a;
}

// Qt sends a show event each time the window reappears, for instance after being hidden. m_shown
// limits the loading to the first one; otherwise a later show would reload the bill over unsaved
// input.
void TFBaseForm_VoucherBillBase::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (m_shown) return;
  m_shown = true;
  FormShow();
}

void TFBaseForm_VoucherBillBase::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(event->key(), event->modifiers())) return;
  TFBaseForm::keyPressEvent(event);
}

// Returns true when the key belongs to an action, even a disabled one, so the key is used up and
// does not travel on to the base class. Ctrl is tested as a flag, so Ctrl+Shift+S also counts as
// Ctrl+S.
bool TFBaseForm_VoucherBillBase::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  QAction* action = nullptr;
  if (key == Qt::Key_F1) action = act_Help;
  if (modifiers & Qt::ControlModifier) switch (key) {
      case Qt::Key_Q: action = act_Close; break;
      case Qt::Key_N: action = act_Add; break;
      case Qt::Key_S: action = actSaveAndInsert; break;
      case Qt::Key_P: action = actPrint; break;
      case Qt::Key_L: action = actPreview; break;
      case Qt::Key_A: action = act_BillList; break;
      default: break;
    }
  if (!action) return false;
  if (action->isEnabled()) action->trigger();
  return true;
}

void TFBaseForm_VoucherBillBase::FormKeyPress(QObject* sender, QChar& key) {
  // Ctrl+letter arrives as the control character (Ctrl+A is 1).
  const ushort c = key.unicode();
  // Control characters 1 to 26 map to A to Z: 14 gives Key_A + 13, which is Key_N. 13 is left out
  // because Enter arrives with that code. Codes without a shortcut, such as 8 for Backspace, make
  // FormKeyDown return false and go on to the base class.
  if (c >= 1 && c <= 26 && c != 13 && FormKeyDown(Qt::Key_A + c - 1, Qt::ControlModifier)) {
    key = QChar();
    return;
  }
  TFBaseForm::FormKeyPress(sender, key);
}

// The first-show path. ApplyReadOnlyState runs early, but actFormShow switches the save actions on
// again, so the closing ApplyBillStatus is what settles the buttons. Moving it before the loads
// would leave it working on an unloaded window.
void TFBaseForm_VoucherBillBase::FormShow() {
  actChecked->setVisible(true);
  actUnChecked->setVisible(true);
  ApplyReadOnlyState();
  for (QObject* o : findChildren<QObject*>()) {
    // Tag bit 0 marks a required editor; its label turns red here, and CheckFormFields refuses a
    // blank value for the same bit. Names under four characters have no part left to match a label
    // with.
    if (!TagHasBit(ControlTag(o), 0) || o->objectName().size() < 4) continue;
    if (auto* l = findChild<QLabel*>(QStringLiteral("lbl") + o->objectName().mid(3)))
      l->setStyleSheet(QStringLiteral("color: red"));
  }
  actFormShow();
  BeforeLoadData();
  LoadFormData();
  LoadListData();
  readPrintStyle();
  ApplyBillStatus();
}

// Brings the window to an empty starting state and assigns FDC. It must run before anything
// touches grid rows, and before loading, since it clears the editors and the grid that the loads
// then fill.
void TFBaseForm_VoucherBillBase::actFormShow() {
  FSave = false;
  setWindowTitle(FBillCaption);
  lblBillCaption->setText(FBillCaption);
  FDC = GTVList->DataController();
  FAmountDisplayFormat = QStringLiteral(",0.00;-,0.00");
  ClearEditors();
  InitGridRows(GTVList, 1, F_Line);
  ClearGridChecks(GTVList, -1);
  LoadGridLayout(GTVList, FBillCaption);
  GTVListIsNoNull = true;
  actSave->setEnabled(true);
  actSaveAndInsert->setEnabled(true);
}

// Loads another bill into a window that may already show one. FBillID is set before SetBillSQL and
// before the digest is read, so both see the new bill. Unlike FormShow it leaves the print style
// as it is.
void TFBaseForm_VoucherBillBase::ForceLoadData(int BillID) {
  // While InitType is true SetModified returns at once, so filling editors and grid does not mark
  // the bill as changed. It must go back to false at the end, or later edits by the user would go
  // unnoticed.
  InitType = true;
  actFormShow();
  FBillID = BillID;
  BeforeLoadData();
  SetBillSQL();
  LoadFormData();
  LoadListData();
  GTVList->setFocus();
  FSave = false;
  InitBillForm();
  ApplyBillStatus();
  InitType = false;
}

void TFBaseForm_VoucherBillBase::LoadFormData() {
  // Emptied first, so a new bill or one without header SQL does not keep the digest of the bill
  // shown before.
  FLoadedRows.clear();
  if (FBillStatusID == 1 || FSQLForm.trimmed().isEmpty()) return;
  // Read before the header and lines are shown: a save between the two leaves the digest older
  // than what the window shows, and the window's save is refused rather than let through.
  try {
    FLoadedRows = ReadStoredRows(FBillID, false);
  } catch (...) {
    // An unread digest differs from any stored one: a save then refuses rather than trusting it.
    FLoadedRows = QByteArrayLiteral("unread");
  }
  // Zero rows and a failed query, which is negative, are treated alike: the editors stay cleared
  // and AfterLoadForm is not called.
  if (OpenQuery(qryForm, FSQLForm) <= 0) return;
  edt_VoucherTypeName->SetText(qryForm->FieldByName(QStringLiteral("FVoucherTypeName")).AsString());
  edt_FNumber->SetText(qryForm->FieldByName(QStringLiteral("Fnumber")).AsString());
  edt_FDate->SetDate(qryForm->FieldByName(QStringLiteral("FDate")).AsDate());
  edt_FAttachmentNumber->SetValue(qryForm->FieldByName(QStringLiteral("FAttachmentNumber")).AsInteger());
  edt_FSID->SetValue(qryForm->FieldByName(QStringLiteral("FSID")).AsInteger());
  edt_FBillerName->SetText(qryForm->FieldByName(QStringLiteral("FBillerName")).AsString());
  edt_FCheckerName->SetText(qryForm->FieldByName(QStringLiteral("FCheckerName")).AsString());
  edt_FPostName->SetText(qryForm->FieldByName(QStringLiteral("FPostName")).AsString());
  lbl_FPeriod->setText(qryForm->FieldByName(QStringLiteral("FYear")).AsString() + QStringLiteral(" 年 第 ") +
                       qryForm->FieldByName(QStringLiteral("Fperiod")).AsString() + QStringLiteral(" 期"));
  AfterLoadForm();
  qryForm->Close();
}

void TFBaseForm_VoucherBillBase::LoadListData() {
  if (FBillStatusID == 1 || !GTVListIsNoNull || FSQLList.trimmed().isEmpty()) return;
  if (OpenQuery(qryList, FSQLList) <= 0) return;
  FDC->BeginUpdate();
  int row = 0;
  for (qryList->First(); !qryList->Eof(); qryList->Next(), ++row) {
    if (row >= FDC->RecordCount()) addBlankRow();
    DataSetToGridRow(GTVList, QStringLiteral("R_"), row, *qryList);
  }
  FDC->EndUpdate();
  qryList->Close();
}

// Appends at the end and renumbers the grid. Used by the menu action and by LoadListData when the
// bill has more lines than the grid has rows.
void TFBaseForm_VoucherBillBase::addBlankRow() {
  const int row = FDC->AppendRecord();
  FDC->SetValue(row, QStringLiteral("R_FID"), 0);
  ClearGridChecks(GTVList, row);
  RenumberGridRows(GTVList);
}

// Clears the kit editors by type, including the footer names. The casts are tried in order and the
// first match wins, so a new editor type needs its own branch or it keeps the previous bill's
// value.
void TFBaseForm_VoucherBillBase::ClearEditors() {
  for (QObject* o : findChildren<QObject*>()) {
    if (auto* e = qobject_cast<TqvTextEdit*>(o)) e->clear();
    else if (auto* b = qobject_cast<TqvButtonEdit*>(o)) b->ClearRecord();
    else if (auto* m = qobject_cast<TqvMemo*>(o)) m->clear();
    else if (auto* c = qobject_cast<TqvComboBox*>(o)) { if (c->count() > 0) c->setCurrentIndex(-1); }
    else if (auto* k = qobject_cast<TqvCheckBox*>(o)) k->setChecked(false);
    else if (auto* v = qobject_cast<TqvCurrencyEdit*>(o)) v->SetValue(TqvDecimal());
    else if (auto* s = qobject_cast<TqvSpinEdit*>(o)) s->SetValue(0);
  }
}

// Stops at the first required editor whose text is blank after trimming and names it in a message,
// so the user sees one problem at a time.
bool TFBaseForm_VoucherBillBase::CheckFormFields() {
  for (QObject* o : findChildren<QObject*>()) {
    if (!TagHasBit(ControlTag(o), 0)) continue;
    QString text;
    GetControlValue(qobject_cast<QWidget*>(o), text);
    if (!text.trimmed().isEmpty()) continue;
    const QString name = o->objectName();
    QString caption = name;
    for (QLabel* l : findChildren<QLabel*>())
      if (l->objectName().mid(4) == name.mid(4)) caption = l->text().left(l->text().size() - 5);
    MessageDlg(caption + QStringLiteral("不能为空"), mtInformation, mbOK);
    return false;
  }
  return true;
}

// Counts the rows whose key column is filled; empty rows do not count, so one filled row among ten
// is still refused. With at least two filled rows, CheckGridRows decides on their contents.
bool TFBaseForm_VoucherBillBase::CheckListData() {
  const int key = R_KeyID ? R_KeyID->Index() : -1;
  int filled = 0;
  for (int r = 0; r < FDC->RecordCount(); ++r)
    if (!VarIsBlank(FDC->Values(r, key))) ++filled;
  auto refuse = [this](const QString& text) {
    MessageDlg(text, mtInformation, mbOK);
    // Puts the cursor in the first row at the second visible column, because the row number column
    // is created first and cannot take focus. The size test guards the access to index 1.
    if (GTVList->VisibleColumns().size() > 1) FocusGridCell(0, GTVList->VisibleColumns().at(1), true);
    return false;
  };
  if (GTVListIsNoNull && filled == 0) return refuse(QStringLiteral("请输入科目明细,请检查"));
  if (filled < 2) return refuse(QStringLiteral("凭证必须要有二条以上的分录"));
  return CheckGridRows(GTVList, GTVList, key);
}

// The lines are checked only after the header passes, so at most one of the two checks shows its
// message.
bool TFBaseForm_VoucherBillBase::CheckBill() {
  FCanSaveType = CheckFormFields();
  if (FCanSaveType) FCanSaveType = CheckListData();
  return FCanSaveType;
}

// State 5 enables saving and disables checking and printing until the bill leaves that state.
void TFBaseForm_VoucherBillBase::SetModified() {
  if (InitType) return;
  FSave = true;
  SetToolState(5);
}

// Remembers the value on entry for EditExit to compare with. One FOldValue serves all editors, so
// each enter must be followed by its own exit before the next editor is entered.
void TFBaseForm_VoucherBillBase::EditEnter(QWidget* editor) {
  if (FBillStatusID == 3) return;
  GetControlValue(editor, FOldValue);
}

void TFBaseForm_VoucherBillBase::EditExit(QWidget* editor) {
  // A read-only bill must not get past this point: SetModified would set state 5, which makes the
  // editors writable again.
  if (FBillStatusID == 3) return;
  if (!SameControlValue(editor, FOldValue)) SetModified();
}

// Reads the checked flag from the database: 3 when checked, 2 when not, -1 when the bill no longer
// exists and -2 when the query fails.
int TFBaseForm_VoucherBillBase::StoredBillMode() {
  TqvQuery q(&Connection());
  const int found = OpenQuery(&q, QStringLiteral("SELECT FIsChecked FROM %1 WHERE FID=:id").arg(FFormTableName),
                              {{QStringLiteral("id"), FBillID}});
  if (found <= 0) return found == 0 ? -1 : -2;
  return q.FieldByName(QStringLiteral("FIsChecked")).AsInteger() == 1 ? 3 : 2;
}

void TFBaseForm_VoucherBillBase::ApplyBillStatus() {
  if (FBillStatusID == 1) {
    SetToolState(1);
    return;
  }
  if (FBillStatusID == 2) {
    // The stored flag is read again because the bill may have been checked elsewhere since
    // FBillStatusID was set; it then opens read-only. On -1 or -2 the tool state is left as it
    // was.
    const int mode = StoredBillMode();
    if (mode == 3) FBillStatusID = 3;
    else if (mode == 2) SetToolState(2);
  }
  if (FBillStatusID == 3) SetToolState(3);
}

// Sets every kit editor except the three footer names, which stay read-only from the constructor.
// Text and spin boxes get setReadOnly, so their text can still be selected and copied; other
// editors, such as combo boxes, are disabled instead.
void TFBaseForm_VoucherBillBase::setEditorsReadOnly(bool readOnly) {
  for (QObject* o : findChildren<QObject*>()) {
    if (!IsKitEditor(o) || o == edt_FBillerName || o == edt_FCheckerName || o == edt_FPostName) continue;
    const bool ro = readOnly || TagHasBit(ControlTag(o), 3);
    if (auto* l = qobject_cast<QLineEdit*>(o)) l->setReadOnly(ro);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) s->setReadOnly(ro);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(o)) m->setReadOnly(ro);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(!ro);
  }
  GTVList->SetEditing(!readOnly);
  for (QAction* a : {actAddRecord, actDeleteRecord, actClearRecord, actSaveAndInsert}) a->setEnabled(!readOnly);
}

void TFBaseForm_VoucherBillBase::ApplyReadOnlyState() {
  setEditorsReadOnly(FBillStatusID == 3);
  if (FBillStatusID == 3) actSave->setEnabled(false);
}

// States 2 and 4 allow checking and printing, 3 allows unchecking and printing, 5 allows saving,
// and 1 turns all five of these buttons off. States 3 and 4 also write FBillStatusID, 4 turning it
// back to 2, so a call here can change the bill's mode as well as its buttons.
void TFBaseForm_VoucherBillBase::SetToolState(int state) {
  m_toolState = state;
  auto set = [](QAction* a, bool on) {
    if (a->isVisible()) a->setEnabled(on);
  };
  set(actSave, state == 5);
  set(actChecked, state == 2 || state == 4);
  set(actUnChecked, state == 3);
  set(actPrint, state >= 2 && state <= 4);
  set(actPreview, state >= 2 && state <= 4);
  setEditorsReadOnly(state == 3);
  if (state == 3) FBillStatusID = 3;
  if (state == 4) FBillStatusID = 2;
  if (state != 5) FSave = false;
}

void TFBaseForm_VoucherBillBase::FocusGridCell(int row, TqvGridColumn* column, bool edit) {
  GTVList->SetFocusedCell(row, column);
  // The editor opens only if the grid is in editing mode, so on a read-only bill the cell gets the
  // focus and nothing more.
  if (edit && GTVList->Editing()) GTVList->ShowEditor();
}

void TFBaseForm_VoucherBillBase::choosePrintStyle(int style) {
  FBillPrintStyle = style;
  // A click on a checkable action toggles it, so choosing the current style again would untick it.
  // Setting all three puts the tick back and keeps just one; setChecked does not emit triggered,
  // so this does not call itself.
  FPrintStyle1->setChecked(style == 1);
  FPrintStyle2->setChecked(style == 2);
  FPrintStyle3->setChecked(style == 3);
  // Stored on the bill type row, so the choice applies to every bill with this FBillTypeNo and not
  // only to the open one.
  ExecQuery(qryForm, QStringLiteral("UPDATE t_billtype SET FPrintStyle=:s WHERE FBillTypeNo=:no"),
            {{QStringLiteral("s"), style}, {QStringLiteral("no"), FBillTypeNo}});
}

void TFBaseForm_VoucherBillBase::readPrintStyle() {
  TqvQuery q(&Connection());
  // Stays 0 when the type has no row or the query fails, and then none of the three styles is
  // ticked.
  FBillPrintStyle = 0;
  if (OpenQuery(&q, QStringLiteral("SELECT FPrintStyle FROM t_billtype WHERE FBillTypeNo=:no"),
                {{QStringLiteral("no"), FBillTypeNo}}) > 0)
    FBillPrintStyle = q.FieldByName(QStringLiteral("FPrintStyle")).AsInteger();
  FPrintStyle1->setChecked(FBillPrintStyle == 1);
  FPrintStyle2->setChecked(FBillPrintStyle == 2);
  FPrintStyle3->setChecked(FBillPrintStyle == 3);
}
