/*
 * Holds the shared behaviour of a bill window: a header of editors plus a grid of lines. The first
 * show event runs FormShow, which clears the window and then loads the header and the lines;
 * ForceLoadData does the same again for a window already open. Edits go through SetModified, which
 * raises FSave, and CheckBill runs the header, data and line checks in turn and keeps the outcome
 * in FCanSaveType. FBillStatusID steers much of this: 1 skips loading, 3 ignores changes made in
 * the editors. The empty methods are steps the base calls or offers without doing work of its own.
 */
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
#include "qvDocumentRows.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "windows/qvFBaseForm_SetDefined.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>

namespace {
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

// actFormShowExecute calls this on opening and on every reload, so a column may come by many
// times. The property marks a column already wrapped; without it each reload would nest one more
// wrapper and GTVListValidate would run several times for one entry.
void TFBaseForm_BillBase::bindGridValidation() {
  for (TqvGridColumn* column : GTVList->Columns()) {
    if (column->property("qvBillBaseValidation").toBool()) continue;
    column->setProperty("qvBillBaseValidation", true);
    // The handler is stored in the column and outlives this loop, so it holds a guarded pointer
    // that turns null if the column is destroyed.
    QPointer<TqvGridColumn> guarded(column);
    // A validation the column already had runs first; the window's own member then sees the call.
    auto previous = column->OnValidate;
    column->OnValidate = [this, guarded, previous](int row, QVariant& value, QString& errorText, bool& error) {
      // An error reported by the earlier validation ends the chain, so its text is not replaced by
      // a second one.
      if (previous) previous(row, value, errorText, error);
      if (guarded && !error) GTVListValidate(guarded, row, value, errorText, error);
    };
  }
}

// The base accepts every value unchanged.
void TFBaseForm_BillBase::GTVListValidate(TqvGridColumn*, int, QVariant&, QString&, bool&) {}

// ---- numbered steps ----

bool TFBaseForm_BillBase::CheckFormFields() {
  try {
    // Stops at the first blank editor, so the user gets one message at a time and the focus lands
    // on the field it names.
    for (QWidget* w : kitEditors(this)) {
      if (!TagHasBit(ControlTag(w), qvEditorTag::Required)) continue;
      // Stays false for a kit editor of a type not listed below, which therefore passes even when
      // tagged as required.
      bool blank = false;
      // Text, combo and memo editors count spaces as content, while button and date editors are
      // trimmed first: a single space passes in the former and fails in the latter.
      if (auto* e = qobject_cast<TqvTextEdit*>(w)) blank = e->text().isEmpty();
      else if (auto* e = qobject_cast<TqvComboBox*>(w)) blank = e->currentText().isEmpty();
      else if (auto* e = qobject_cast<TqvMemo*>(w)) blank = e->toPlainText().isEmpty();
      else if (auto* e = qobject_cast<TqvButtonEdit*>(w)) blank = e->text().trimmed().isEmpty();
      else if (auto* e = qobject_cast<TqvDateEdit*>(w)) blank = e->Text().trimmed().isEmpty();
      else if (auto* e = qobject_cast<TqvCurrencyEdit*>(w)) {
        e->EditValue();  // takes what was typed
        // For an amount, zero means missing, so a required currency editor cannot be left at 0.
        blank = e->Value().isZero();
      }
      if (!blank) continue;
      // Editor and label share a name after a four-character prefix: edt_FNo is paired with
      // lbl_FNo.
      auto* label = findChild<QLabel*>(QStringLiteral("lbl_") + w->objectName().mid(4));
      if (!label) continue;  // a required editor without its label is not checked
      const QString caption = label->text();
      // Cuts the last five characters of the label before adding the message text. A caption of
      // nine characters keeps four; one of five or fewer leaves only the message text.
      MessageDlg(caption.left(qMax(0, int(caption.size()) - 5)) + QStringLiteral("不能为空"), mtInformation, mbOK);
      w->setFocus();
      return false;
    }
  } catch (...) {
    // An exception in any test counts as a failed check, so CheckBill goes no further.
    return false;
  }
  return true;
}

bool TFBaseForm_BillBase::CheckFormData() { return true; }

bool TFBaseForm_BillBase::CheckListData() {
  // While GTVListIsNoNull is set, a window without an R_KeyID column fails here just as one whose
  // column holds no value. With the flag off, an empty grid goes straight to the row check.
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
  // With no rows, or only one visible column, the grid takes the focus but no cell is opened.
  if (FDC->RecordCount() > 0 && visible.size() > 1) {
    GTVList->SetFocusedCell(0, visible.at(1));
    GTVList->ShowEditor();
  }
}

void TFBaseForm_BillBase::LoadFormData() {
  // Cleared before the early return, so a bill in status 1 never carries the digest of the bill
  // shown before.
  FLoadedRows.clear();
  if (FBillStatusID == 1 || FSQLForm.trimmed().isEmpty()) return;
  // Read before the header and lines are shown: a save between the two leaves the digest older
  // than what the window shows, and the window's save is refused rather than let through.
  try {
    FLoadedRows = ReadStoredRows(false);
  } catch (...) {
    // An unread digest differs from any stored one: a save then refuses rather than trusting it.
    FLoadedRows = QByteArrayLiteral("unread");
  }
  qryForm->Close();
  qryForm->SetSQL(FSQLForm);
  qryForm->Open();
  // With no header row the editors stay as ClearEditors left them, and AfterLoadForm does not run.
  if (qryForm->IsEmpty()) return;
  // A column an editor names but the query lacks raises here: the document is misconfigured.
  for (QWidget* w : findChildren<QWidget*>()) {
    // Only editors named with edt_ are bound to data; edt_FNo reads the column FNo.
    if (!w->objectName().startsWith(QStringLiteral("edt_")) || !IsKitEditor(w)) continue;
    const TqvField f = qryForm->FieldByName(w->objectName().mid(4));
    if (auto* e = qobject_cast<TqvDateEdit*>(w)) {
      // A null or blank date is not converted; the editor keeps the state it had.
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
  // Read for every bill, with or without an editor for it, so the header query has to supply
  // FTypeID.
  FBillTableTypeID = qryForm->FieldByName(QStringLiteral("FTypeID")).AsInteger();
  // Runs before the query is closed, so an override can still read further columns of the header
  // row.
  AfterLoadForm();
  qryForm->Close();
}

void TFBaseForm_BillBase::AfterLoadForm() {}

QByteArray TFBaseForm_BillBase::ReadStoredRows(bool lock, TqvStoredFlags* flags) const {
  QList<TqvDocumentPart> parts;
  // The lines join the digest only when the window names a list table; they belong to the bill
  // through FFormID. A document with a header alone is compared on its header alone.
  if (!FListTableName.isEmpty()) parts.append({FListTableName, QStringLiteral("FFormID")});
  return ReadDocumentDigest(*qvDMBase->UniConnection1, FFormTableName, parts, FBillID, lock, flags);
}

QByteArray TFBaseForm_BillBase::ReadStoredHeader(TqvStoredFlags* flags) const {
  // Starts from the digest kept in FLoadedRows and names only the header table, so the result
  // depends on when LoadFormData last ran.
  return WithStoredHeader(FLoadedRows, *qvDMBase->UniConnection1, FFormTableName, FBillID, true, flags);
}

void TFBaseForm_BillBase::LoadListData() {
  if (FBillStatusID == 1 || !GTVListIsNoNull || FSQLList.trimmed().isEmpty()) return;
  qryList->Close();
  qryList->SetSQL(FSQLList);
  qryList->Open();
  if (qryList->IsEmpty()) return;
  int row = 0;
  for (qryList->First(); !qryList->Eof(); qryList->Next(), ++row) {
    // The grid already has blank rows, and stored lines fill them from the top. If 20 were
    // prepared, the 21st line arrives with row 20 and appends one; with 3 lines, the other 17 stay
    // blank for entry.
    if (row >= FDC->RecordCount()) appendEmptyRow();
    DataSetToGridRow(GTVList, QStringLiteral("R_"), row, *qryList);
  }
  qryList->Close();
}

// ForceLoadData calls this just before loading, the point at which FSQLForm and FSQLList can be
// renewed. While either is blank, its load returns without reading anything.
void TFBaseForm_BillBase::SetBillSQL() {}
// Called by ForceLoadData after FSave is reset, so a change marked from here stays marked.
void TFBaseForm_BillBase::InitBillForm() {}
void TFBaseForm_BillBase::InitListColumns() {}
void TFBaseForm_BillBase::SetButtonState(int) {}
void TFBaseForm_BillBase::SetFieldCaptions() {}

// ---- operations ----

bool TFBaseForm_BillBase::CheckBill() {
  // Reset first, so that an exception out of one of the checks cannot leave a true from an earlier
  // run. Each later check runs only if the one before it passed.
  FCanSaveType = false;
  FCanSaveType = CheckFormFields();
  if (FCanSaveType) FCanSaveType = CheckFormData();
  if (FCanSaveType) FCanSaveType = CheckListData();
  return FCanSaveType;
}

void TFBaseForm_BillBase::SetModified() {
  // FSave means there are changes waiting to be saved: edits set it, and loading sets it back to
  // false.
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
  // The caption is more than a title: the grid layout and the help page are looked up by it as
  // well, so it has to be in place before actFormShowExecute runs.
  FBillCaption = q->FieldByName(QStringLiteral("FBillName")).AsString();
  FBillPrintStyle = q->FieldByName(QStringLiteral("FPrintStyle")).AsInteger();
  return true;
}

bool TFBaseForm_BillBase::ForceLoadData(int) {
  InitType = true;
  // Empties editors and grid before anything is read. Otherwise a bill with fewer lines than the
  // previous one would keep the old lines below its own.
  actFormShowExecute();
  SetBillSQL();
  LoadFormData();
  LoadListData();
  GTVList->setFocus();
  // Reset once more after both loads, since a step of the loading may have marked the window as
  // changed.
  FSave = false;
  InitBillForm();
  SetBillState();
  InitType = false;
  return true;
}

int TFBaseForm_BillBase::PickComRecord(TqvComboBox* box, int listType, const QString& filter) {
  if (!qvDMBase) return 0;
  // The selection lives in qvDMBase and is shared, so the previous pick is wiped before the picker
  // opens and cannot be taken for the new one.
  qvDMBase->FSelectCount = 0;
  qvDMBase->FSelectIDs.clear();
  qvDMBase->FSelectNo.clear();
  qvDMBase->FSelectName.clear();
  if (!PickFromCommonModule(listType, qvPickOne, filter, QStringLiteral("Sorvanta.dll"))) return 0;
  // The result is not passed on: 1 means that something was picked, even if no name could be
  // shown.
  ShowPickedName(box, listType);
  return 1;
}

bool TFBaseForm_BillBase::ShowPickedName(TqvComboBox* box, int listType) {
  const QString table = BillKind(listType).recordTable;
  if (!qvDMBase || table.isEmpty()) return false;
  // Exactly one positive id; anything else (a list, an expression) reads nothing.
  bool ok = false;
  const QString ids = qvDMBase->FSelectIDs.trimmed();
  const qint64 id = ids.toLongLong(&ok);
  // "15" is accepted, while "3,7", "0" and "-4" are not. The plus sign needs its own test because
  // toLongLong reads "+5" as 5.
  if (!ok || id <= 0 || ids.startsWith(QLatin1Char('+'))) return false;
  TqvQuery* q = ToolQuery();
  // A table name cannot be a bound parameter, so it comes from the bill catalogue and is put into
  // the text; the id is bound.
  if (OpenQuery(q, QStringLiteral("select FID,FNo,FName from %1 where FID = :id").arg(table),
                {{QStringLiteral("id"), id}}) <= 0)
    return false;
  // The box may be null; the result then only tells whether the record exists.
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
  // Type 1 gets the customer wording, any other type the supplier wording. Callers have to test
  // for -1 before using the id.
  if (n <= 0) {
    MessageDlg(clientType == 1 ? QStringLiteral("客户不存在！") : QStringLiteral("供应商不存在！"), mtInformation, mbOK);
    return -1;
  }
  return q->FieldByName(QStringLiteral("FID")).AsInteger();
}

void TFBaseForm_BillBase::SendClientReport(int, int clientID, int reportType, TqvComboBox* box) {
  // The two groups differ only in the field names sent: the first takes the src_ prefix, the
  // second does not. Any other report type sends nothing.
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
  // The name is appended after arg() has run, so a "%1" inside it stays plain text. Client 12
  // named ABC gives ";src_FClientID=12;src_FClientName=ABC" in the first group.
  if (receivable)
    text += QStringLiteral(";src_FClientID=%1;src_FClientName=").arg(clientID) + name;
  else
    text += QStringLiteral(";FClientID=%1;FClientName=").arg(clientID) + name;
  SendCopyData(FMainHandle, reportType, text, 10);
}

void TFBaseForm_BillBase::EditEnter(QWidget* control) {
  // One remembered value serves the whole window, as only one editor has the focus at a time.
  // EditExit compares against it, so text typed and then put back does not count as a change.
  if (FBillStatusID != 3) GetControlValue(control, FOldValue);
}

void TFBaseForm_BillBase::EditExit(QWidget* control) {
  if (FBillStatusID != 3 && !SameControlValue(control, FOldValue)) SetModified();
}

void TFBaseForm_BillBase::ButtonEditEnter(TqvButtonEdit* control) {
  // The hint keeps the text found on entry, and ButtonEditExit uses it to tell whether the user
  // typed anything.
  if (!control->text().isEmpty()) control->SetHint(control->text());
  EditEnter(control);
}

void TFBaseForm_BillBase::ButtonEditExit(TqvButtonEdit* control) {
  // Must come before the text is rewritten below, or restoring the caption would itself look like
  // an edit.
  EditExit(control);
  const QString text = control->text().trimmed();
  if (text.isEmpty()) {
    // Text made of spaces only is emptied too, and both button captions fall back to their blank
    // state, "0" standing in the second.
    control->setText(QString());
    control->SetHint(QString());
    control->SetButtonCaption(0, QString());
    control->SetButtonCaption(1, QStringLiteral("0"));
  } else if (text == control->Hint().trimmed()) {
    // The text still equals the hint, so nothing new was typed and the caption held by button 0 is
    // put back.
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
    // Leaves before the general slots are connected; with both, EditEnter and EditExit would run
    // twice for one button editor.
    return;
  }
  // Every kit editor announces Entered() and Exited().
  connect(control, SIGNAL(Entered()), this, SLOT(editorEntered()));
  connect(control, SIGNAL(Exited()), this, SLOT(editorExited()));
}

void TFBaseForm_BillBase::editorEntered() {
  // The editor is found through sender(), so this slot works only when reached by a signal; a
  // direct call does nothing.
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
      // Captions are reset by the kind of button, not by position, so editors with their buttons
      // in another order are cleared correctly too.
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
    // Relies on the same tag bit and label naming as CheckFormFields, so a change to the pairing
    // has to be made in both.
    if (!TagHasBit(ControlTag(w), qvEditorTag::Required) || w->objectName().trimmed().isEmpty()) continue;
    if (auto* label = findChild<QLabel*>(QStringLiteral("lbl_") + w->objectName().mid(4))) {
      QPalette p = label->palette();
      p.setColor(QPalette::WindowText, Qt::red);
      label->setPalette(p);
    }
  }
}

void TFBaseForm_BillBase::ShowPrintStyle(int style) {
  // Styles count from 1: style 2 puts the mark on the second item. A value outside 1 to 3 leaves
  // all three without a mark.
  QAction* items[] = {FPrintStyle1, FPrintStyle2, FPrintStyle3};
  for (int i = 0; i < 3; ++i)
    items[i]->setIcon(i + 1 == style ? this->style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
}

bool TFBaseForm_BillBase::SavePrintStyle() {
  // Stored with the bill type, so the choice applies to every bill of that type and not just to
  // the open one.
  return ExecQuery(ToolQuery(), QStringLiteral("update t_billtype set FPrintStyle = :style where FBillTypeNo = :no"),
                   {{QStringLiteral("style"), FBillPrintStyle}, {QStringLiteral("no"), FBillTypeNo}});
}

// ---- handlers ----

void TFBaseForm_BillBase::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. Loading again then would overwrite what the user has typed.
  if (event->spontaneous() || m_opened) return;
  // Set before FormShow, so a show event arriving while the window is still loading cannot start a
  // second load.
  m_opened = true;
  qvGuard([this] { FormShow(); });
}

void TFBaseForm_BillBase::FormShow() {
  SetRightButtons();
  SetReadOnlyState(0);
  MarkRequiredLabels();
  actFormShowExecute();
  // SetBillSQL is not called on this path, so the two queries must have been set before the window
  // is first shown.
  LoadFormData();
  LoadListData();
  ShowPrintStyle(FBillPrintStyle);
  SetBillState();
}

void TFBaseForm_BillBase::actFormShowExecute() {
  FSave = false;
  setWindowTitle(FBillCaption);
  lblBillCaption->setText(FBillCaption);
  // The loads and the row actions below work through FDC, so it is taken before any of them can
  // run.
  FDC = GTVList->DataController();
  FAmountDecimalPlaces = 2;
  FAmountDisplayFormat = QStringLiteral(",0.00;-,0.00");
  ClearEditors();
  InitGridRows(GTVList, R_FID->Index(), BillKind(FBillTypeID).extendedEmptyRows ? S_LineEx : 20);
  ClearGridChecks(GTVList, -1);
  LoadGridLayout(GTVList, FBillCaption);
  bindGridValidation();
  // Turned on at every opening and reload. A window that allows an empty grid has to turn it off
  // after this call, and LoadListData then reads no lines.
  GTVListIsNoNull = true;
  EnableSave();
}

bool TFBaseForm_BillBase::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Only Ctrl is looked at, so Ctrl+Shift+S acts like Ctrl+S.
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
  // The key counts as handled even if its action is disabled, so it does not reach the editor.
  // Ctrl+A therefore opens the list and never selects text.
  return true;
}

bool TFBaseForm_BillBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Only the first delivery, to the control with the focus inside this window (a modal picker
    // is a window of its own).
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // Unhandled keys travel up through the parent widgets and pass this filter again; the focus
    // test keeps one key press from being tried at each level. The window itself is left to
    // keyPressEvent.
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

// The base only runs the checks and leaves the result in FCanSaveType; it writes nothing to the
// database.
void TFBaseForm_BillBase::actSaveExecute() { CheckBill(); }
void TFBaseForm_BillBase::actSaveAndInsertExecute() {}
void TFBaseForm_BillBase::actCheckedExecute() {}
void TFBaseForm_BillBase::actUnCheckedExecute() {}
void TFBaseForm_BillBase::act_AddExecute() {}

void TFBaseForm_BillBase::act_BillListExecute() { SendMessage(FMainHandle, qvMsg::OpenList, FBillTypeID, 0); }

// Posted, unlike the list request above, which waits for its answer: this handler can return
// before the main window acts on the close.
void TFBaseForm_BillBase::act_CloseExecute() { PostMessage(FMainHandle, qvMsg::CloseWindow, FBillTypeID, 0); }

void TFBaseForm_BillBase::act_HelpExecute() { ShowHelp(FBillCaption); }

void TFBaseForm_BillBase::act_SetFieldExecute() {
  InitBillFieldNames(FBillTypeID, FBillCaption);
  // The captions are refreshed only if the dialog reports success.
  if (ShowSetDefined(FBillTypeID)) SetFieldCaptions();
}

void TFBaseForm_BillBase::act_CreateVoucherExecute() {
  // An id of 0 marks a bill not yet stored, so there is no row a voucher could be made from.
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
  // The table name goes into the SQL text and cannot be bound, so anything but a plain identifier
  // ends here.
  if (FBillID == 0 || !qvIsPlainIdentifier(FFormTableName)) return;
  TqvQuery* q = ToolQuery();
  // Asks whether the table has this column at all. Without it the next query would fail, so such a
  // bill type ends quietly.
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

// Adding a blank row does not mark the bill as changed, whereas deleting or clearing one does.
void TFBaseForm_BillBase::appendEmptyRow() {
  const int row = FDC->AppendRecord();
  ClearGridChecks(GTVList, row);
  RenumberGridRows(GTVList);
}

void TFBaseForm_BillBase::actAddRecordExecute() {
  if (FDC->RecordCount() == 0) return;
  // The new row goes in above the focused one; with no focus the index is -1 and the row goes to
  // the top.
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
  // Blanks every item of the row, any row number included, which is why the rows are renumbered
  // afterwards. The row itself stays, unlike in actDeleteRecordExecute.
  for (int item = 0; item < FDC->ItemCount(); ++item) FDC->SetValues(row, item, QVariant());
  ClearGridChecks(GTVList, row);
  RenumberGridRows(GTVList);
  SetModified();
}

void TFBaseForm_BillBase::GTVListEditValueChanged(int, TqvGridColumn*) { SetModified(); }

// Saved under the same caption that LoadGridLayout reads by, so the new column order is back at
// the next opening.
void TFBaseForm_BillBase::GTVListColumnPosChanged(TqvGridColumn*) { SaveGridLayout(GTVList, FBillCaption); }

void TFBaseForm_BillBase::GTVListColumnSizeChanged(TqvGridColumn*) { SaveGridLayout(GTVList, FBillCaption); }

void TFBaseForm_BillBase::FPrintStyleClick(int style) {
  // Written to the bill type at once and apart from the bill: FSave is not touched, and no save of
  // the bill is needed.
  FBillPrintStyle = style;
  ShowPrintStyle(style);
  SavePrintStyle();
}
