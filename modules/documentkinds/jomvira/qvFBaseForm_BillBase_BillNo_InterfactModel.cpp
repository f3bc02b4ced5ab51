/*
 * Edits one voucher template, a header plus account lines, on top of the inherited numbered
 * document. The constructors only adapt widgets the base already made; the layout's boxes and
 * columns are looked up by name later, in bindTemplateWidgets. AfterLoadForm reads the bill type
 * and voucher word from the record and InitBillForm then puts them on screen. FModuleTypeID links
 * the parts: it selects the amount sources, limits the uniqueness check, is stored with the header
 * and says for which type a default is set. Saving goes through CheckBeforeSave, SaveFormData and
 * SaveListRow.
 */
#include "qvFBaseForm_BillBase_BillNo_InterfactModel.h"

#include "qvBillType.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "loading/qvCallComm.h"
#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "qvTextLog.h"
#include "qvVoucherFormula.h"
#include "qvVoucherModelStore.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QSet>
#include <QToolButton>

#include <stdexcept>

namespace {
// The two explanatory labels of the formula column, hidden in the default layout.
const QStringList kFormulaHints{QStringLiteral("公式：需要对金额进行加减乘除时使用，不使用时默认为空     "),
                                QStringLiteral("公式的规则：应付账款/1.17*0.15 那么公式设为：X/1.17*0.15    ")};
}  // namespace

TFBaseForm_BillBase_BillNo_InterfactModel::TFBaseForm_BillBase_BillNo_InterfactModel(QWidget* owner)
    : TFBaseForm_BillBase_BillNo(owner) {
  buildTemplateForm();
}

TFBaseForm_BillBase_BillNo_InterfactModel::TFBaseForm_BillBase_BillNo_InterfactModel(QWidget* owner, HWND parentHandle)
    : TFBaseForm_BillBase_BillNo(owner, parentHandle) {
  buildTemplateForm();
}

// Both constructors end here, before the layout's own boxes and columns exist, so only members the
// base constructor has created may be touched. Anything that needs edt_FModelNo or an R_ column
// belongs in bindTemplateWidgets.
void TFBaseForm_BillBase_BillNo_InterfactModel::buildTemplateForm() {
  FBillTypeID = qvBillType::VoucherModel;
  lbl_FBillerName->setText(QStringLiteral("制模板人："));
  lbl_FBillNo->setVisible(false);
  edt_FBillNo->setVisible(false);
  edt_FBillNo->Tag = 0;
  for (const QString& hint : kFormulaHints) {
    // The labels are children of Panel2, which deletes them; no pointer is kept, because nothing
    // else in the class uses them.
    auto* label = new QLabel(hint, Panel2);
    label->setVisible(false);
    Panel2->layout()->addWidget(label);
  }
  for (QWidget* w : {static_cast<QWidget*>(btn_BarCode), static_cast<QWidget*>(pnl_Balance)}) w->setVisible(false);
  // The footer sums of the product document mean nothing here.
  GTVList->ClearFooterSummary();

  advbtn_SetIsDefault = new QToolButton(AdvToolBar1);
  advbtn_SetIsDefault->setObjectName(QStringLiteral("advbtn_SetIsDefault"));
  advbtn_SetIsDefault->setText(QStringLiteral("设置为默认"));
  auto* bar = static_cast<QBoxLayout*>(AdvToolBar1->layout());
  // Inserting at the help button's index puts the new button directly before it. If help were not
  // in this layout, indexOf would give -1 and Qt would append the button at the end.
  bar->insertWidget(bar->indexOf(advbtn_Help), advbtn_SetIsDefault);
  connect(advbtn_SetIsDefault, &QToolButton::clicked, this, [this] { qvGuard([&] { advbtn_SetIsDefaultClick(); }); });
}

// Does its work once. A set edt_FModelNo marks the binding as done, so a second call cannot
// connect the signals twice. While the box does not exist yet, the method leaves every pointer
// null and a later call tries again.
void TFBaseForm_BillBase_BillNo_InterfactModel::bindTemplateWidgets() {
  // The numbered document builds the header boxes and columns of the record's layout when it
  // first shows; the template takes them up once they are there.
  if (edt_FModelNo || !findChild<TqvTextEdit*>(QStringLiteral("edt_FModelNo"))) return;
  edt_FModelNo = findChild<TqvTextEdit*>(QStringLiteral("edt_FModelNo"));
  edt_FModelName = findChild<TqvTextEdit*>(QStringLiteral("edt_FModelName"));
  edt_FVoucherGroup = findChild<TqvComboBox*>(QStringLiteral("edt_FVoucherGroup"));
  // The voucher word can only be chosen from the list, not typed; InitBillForm therefore has to
  // add a stored word that the list lacks.
  edt_FVoucherGroup->setEditable(false);
  // Enter in the number or the name goes on to the first line's account.
  for (TqvTextEdit* e : {edt_FModelNo, edt_FModelName})
    connect(e, &QLineEdit::returnPressed, this, [this] {
      // With no lines the focus stays where it is. R_FAccountNo is read when Enter is pressed, not
      // when the signal is connected, so it may be assigned further down.
      if (FDC->RecordCount() == 0) return;
      GTVList->setFocus();
      GTVList->SetFocusedCell(0, R_FAccountNo);
      GTVList->ShowEditor();
    });

  // Gives each column the editor its layout field asks for. A fixed item list wins over picking: a
  // field with both gets a combo box, not a button.
  for (const TqvLineField& field : Layout()->lineFields) {
    TqvGridColumn* c = LineColumn(field.column);
    if (!field.items.isEmpty()) {
      c->SetEditorKind(TqvEditorKind::Combo);
      c->SetComboItems(field.items);
    } else if (field.picks) {
      c->SetEditorKind(TqvEditorKind::Button);
    }
    // Tag is a set of bits, so the required bit is added with OR and the others stay as they are.
    if (field.required) c->Tag |= 1 << qvColumnTag::Required;
  }
  R_FAccountNo = LineColumn(QStringLiteral("FAccountNo"));
  R_FAccountName = LineColumn(QStringLiteral("FAccountName"));
  R_FCR = LineColumn(QStringLiteral("FCR"));
  R_FAmountFromFieldCNName = LineColumn(QStringLiteral("FAmountFromFieldCNName"));
  R_FFormula = LineColumn(QStringLiteral("FFormula"));
  R_FAccountID = LineColumn(QStringLiteral("FAccountID"));
  // This column becomes a combo box whatever the layout says. Its items depend on the bill type,
  // so they are filled in InitBillForm.
  R_FAmountFromFieldCNName->SetEditorKind(TqvEditorKind::Combo);
  // Code and name open the same picker, since PickAccount fills both cells together with the
  // hidden id.
  for (TqvGridColumn* c : {R_FAccountNo, R_FAccountName})
    connect(c, &TqvGridColumn::ButtonClick, this, [this] { qvGuard([&] { PickAccount(); }); });
}

// ---- showing ----

void TFBaseForm_BillBase_BillNo_InterfactModel::FormShow() {
  // The base goes first because it creates the boxes and columns that the binding looks for. If
  // InitBillForm has already bound them, the next call does nothing.
  TFBaseForm_BillBase_BillNo::FormShow();
  bindTemplateWidgets();
  // Has to follow the binding, since R_FAccountNo is null until then.
  R_KeyID = R_FAccountNo;
}

// Only remembers the two values; the voucher box and the source list are filled from them in
// InitBillForm.
void TFBaseForm_BillBase_BillNo_InterfactModel::AfterLoadForm() {
  FModuleTypeID = qryForm->FieldByName(QStringLiteral("FBillTypeID")).AsInteger();
  FLoadedGroup = qryForm->FieldByName(QStringLiteral("FVoucherGroup")).AsString();
}

void TFBaseForm_BillBase_BillNo_InterfactModel::InitBillForm() {
  bindTemplateWidgets();
  // Clears every tag bit of this column, the required bit included.
  R_FNumber->Tag = 0;
  // A new template takes the first voucher word; a stored one keeps its own, even one no longer
  // in the list.
  if (FBillID == 0 || FLoadedGroup.isEmpty()) {
    FLoadedGroup.clear();
    // An empty word list gives index -1, which selects nothing.
    edt_FVoucherGroup->SetItemIndex(edt_FVoucherGroup->count() > 0 ? 0 : -1);
  } else {
    // The box is not editable, so a word missing from its list is added as an item before it is
    // selected.
    if (edt_FVoucherGroup->findText(FLoadedGroup) < 0) edt_FVoucherGroup->addItem(FLoadedGroup);
    edt_FVoucherGroup->SetText(FLoadedGroup);
  }
  for (QToolButton* b : {advBtn_Check, advBtn_UnCheck, advBtn_Preview, advBtn_BillList, advBtn_Print}) b->setVisible(false);
  // A template stores no user-defined header fields.
  for (QWidget* w : std::initializer_list<QWidget*>{lbl_FFormDefined1, lbl_FFormDefined2, lbl_FFormDefined3, edt_FFormDefined1,
                                                    edt_FFormDefined2, edt_FFormDefined3})
    w->setVisible(false);
  // A parameter takes precedence over the bill type read by AfterLoadForm; a blank one leaves that
  // type in place.
  if (!FParamValue.trimmed().isEmpty()) {
    // Anything but an integer serves no bill type.
    bool ok = false;
    // For example " 12 " gives 12, while "12a" fails to convert and gives 0.
    const int type = FParamValue.trimmed().toInt(&ok);
    FModuleTypeID = ok ? type : 0;
  }
  // If no bill type has this number, or the query fails, the caption stays as it was.
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FBillName from t_BillType where FBillTypeID = :type"),
                {{QStringLiteral("type"), FModuleTypeID}}) > 0)
    lblBillCaption->setText(QStringLiteral("[") + q->FieldByName(QStringLiteral("FBillName")).AsString() +
                            QStringLiteral("]凭证模板制作"));
  // Comes after the parameter has been applied, because the list must belong to the final bill
  // type. SaveListRow later looks up the chosen name under the same type.
  R_FAmountFromFieldCNName->SetComboItems(VoucherModelSources(FModuleTypeID));
}

// ---- lines ----

void TFBaseForm_BillBase_BillNo_InterfactModel::GTVListValidate(TqvGridColumn* column, int record, QVariant& value,
                                                                QString& errorText, bool& error) {
  // Every column gets the inherited check; an account code is then also looked up, which can
  // change both the value and the neighbouring cells.
  TFBaseForm_BillBase_BillNo::GTVListValidate(column, record, value, errorText, error);
  if (column == R_FAccountNo) R_FAccountNoPropertiesValidate(record, value);
}

// Writes id, code and name together so that they always describe one account. It does not mark the
// document as modified; both callers do that themselves.
void TFBaseForm_BillBase_BillNo_InterfactModel::writeAccount(int row, const QVariant& id, const QString& code,
                                                             const QString& name) {
  FDC->SetValues(row, R_FAccountID->Index(), id);
  FDC->SetValues(row, R_FAccountNo->Index(), code);
  FDC->SetValues(row, R_FAccountName->Index(), name);
}

void TFBaseForm_BillBase_BillNo_InterfactModel::R_FAccountNoPropertiesValidate(int record, QVariant& value) {
  // In status 3 the line is left alone, as in PickAccount.
  if (FBillStatusID == 3) return;
  const QString code = VarToTrimStr(value);
  TqvQuery* q = ToolQuery();
  // Three cases end here: an empty code, a code without an account and a failed query, which
  // returns a negative number. Only the empty code passes without a message, so a user can blank
  // out a line.
  if (code.isEmpty() ||
      OpenQuery(q, QStringLiteral("select FID, FNo, FFullName from t_VoucherAccount where FNo = :no"),
                {{QStringLiteral("no"), code}}) <= 0) {
    if (!code.isEmpty()) MessageDlg(QStringLiteral("不存在的科目代码"), mtInformation, mbOK);
    // The typed code stays; the account it does not name is cleared.
    FDC->SetValues(record, R_FAccountID->Index(), QVariant());
    // CheckAccountRow depends on this: a code beside an empty name is what it refuses at saving.
    FDC->SetValues(record, R_FAccountName->Index(), QVariant());
    return;
  }
  // The cell takes the code as the account table spells it, so the editor's value and the one
  // written to the row are the same.
  value = q->FieldByName(QStringLiteral("FNo")).AsString();
  writeAccount(record, q->FieldByName(QStringLiteral("FID")).AsInteger(), value.toString(),
               q->FieldByName(QStringLiteral("FFullName")).AsString());
  SetModified();
}

// Everything that can fail is tested before the first write, so a false result leaves the row and
// the modified state untouched. A negative row, as when nothing is focused, is refused here, and
// PickAccount relies on that.
bool TFBaseForm_BillBase_BillNo_InterfactModel::SetRowAccount(int row, int accountID) {
  if (row < 0 || row >= FDC->RecordCount()) return false;
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FID, FNo, FFullName from t_VoucherAccount where FID = :id"),
                {{QStringLiteral("id"), accountID}}) <= 0)
    return false;
  SetModified();
  writeAccount(row, accountID, q->FieldByName(QStringLiteral("FNo")).AsString(),
               q->FieldByName(QStringLiteral("FFullName")).AsString());
  return true;
}

void TFBaseForm_BillBase_BillNo_InterfactModel::PickAccount() {
  if (!qvDMBase || FBillStatusID == 3) return;
  // The picker hands its result back through these shared fields. They are emptied first so that
  // an earlier selection cannot be taken for this one.
  qvDMBase->FSelectCount = 0;
  qvDMBase->FSelectIDs.clear();
  qvDMBase->FSelectNo.clear();
  qvDMBase->FSelectName.clear();
  // The base-data module's account list, in which only a leaf account can be taken.
  if (!PickFromCommonModule(qvBillType::VoucherAccount, qvPickOne, QString(), QStringLiteral("Calvetta.dll"))) return;
  // One positive id; anything else picks nothing.
  bool ok = false;
  // "15" gives account 15; an empty text or a list such as "15,16" does not convert and leaves the
  // row as it is.
  const int id = qvDMBase->FSelectIDs.trimmed().toInt(&ok);
  if (ok && id > 0) SetRowAccount(GTVList->FocusedRecordIndex(), id);
}

// ---- save ----

bool TFBaseForm_BillBase_BillNo_InterfactModel::CheckModelUnique() {
  // Counts other templates of the same bill type with this value; FID <> :id keeps a stored
  // template from colliding with itself. The column name cannot be bound as a parameter, so it is
  // put into the text and must stay a literal from this method, while the values are bound.
  const auto taken = [this](const char* column, const QString& value) {
    // An unreadable count (-1) is no proof of uniqueness.
    return QueryCount(*qvDMBase->UniConnection1,
                      QStringLiteral("select count(*) from t_VoucherModelForm where FBillTypeID = :type "
                                     "and %1 = :value and FID <> :id")
                          .arg(QLatin1String(column)),
                      {{QStringLiteral("type"), FModuleTypeID}, {QStringLiteral("value"), value},
                       {QStringLiteral("id"), FBillID}}) != 0;
  };
  bool unique = true;
  if (taken("FModelNo", edt_FModelNo->text().trimmed())) {
    MessageDlg(QStringLiteral("输入的模板编号已经存在,不能保存"), mtInformation, mbOK);
    unique = false;
  }
  if (taken("FModelName", edt_FModelName->text().trimmed())) {
    MessageDlg(QStringLiteral("输入的模板名称已经存在,不能保存"), mtInformation, mbOK);
    unique = false;
  }
  return unique;
}

bool TFBaseForm_BillBase_BillNo_InterfactModel::CheckAccountRow() {
  for (int r = 0; r < FDC->RecordCount(); ++r) {
    // Lines without an account code are not checked, here or in CheckFormulaRows.
    if (VarIsBlank(FDC->Values(r, R_FAccountNo->Index()))) continue;
    // The name stands in for a lookup: writeAccount fills it from a found account and the cell's
    // validation clears it for an unknown code. No query per row is needed.
    if (!VarToTrimStr(FDC->Values(r, R_FAccountName->Index())).isEmpty()) continue;
    MessageDlg(QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行 [") + R_FAccountNo->Caption() +
                   QStringLiteral("]在数据库中不存在"),
               mtInformation, mbOK);
    // Puts the user into the faulty cell with its editor open.
    GTVList->setFocus();
    GTVList->SetFocusedCell(r, R_FAccountNo);
    GTVList->ShowEditor();
    return false;
  }
  return true;
}

bool TFBaseForm_BillBase_BillNo_InterfactModel::CheckFormulaRows() {
  for (int r = 0; r < FDC->RecordCount(); ++r) {
    if (VarIsBlank(FDC->Values(r, R_FAccountNo->Index()))) continue;
    const QString formula = VarToTrimStr(FDC->Values(r, R_FFormula->Index()));
    // An empty formula is allowed. The message below counts rows from 1, so r = 0 is reported as
    // row 1.
    if (formula.isEmpty() || IsValidVoucherFormula(formula)) continue;
    MessageDlg(QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行的公式定义不正确 "), mtInformation, mbOK);
    return false;
  }
  return true;
}

// Stops at the first group that fails, so a row message appears only once number and name are
// unique.
bool TFBaseForm_BillBase_BillNo_InterfactModel::CheckBeforeSave() {
  return CheckModelUnique() && CheckAccountRow() && CheckFormulaRows();
}

// Returns the key of the stored header, or -1 after any failure. The throws below only lead to the
// shared handler, which logs the reason. FBillID is not changed here; a caller learns a new key
// from the result.
int TFBaseForm_BillBase_BillNo_InterfactModel::SaveFormData() {
  try {
    const bool isNew = FBillID == 0;
    const int id = isNew ? GetNextID(FFormTableName, QStringLiteral("FID")) : FBillID;
    if (id <= 0) throw std::runtime_error("no key");
    TqvParams values = {{QStringLiteral("id"), id},
                        {QStringLiteral("type"), FBillTypeID},
                        {QStringLiteral("billType"), FModuleTypeID},
                        {QStringLiteral("date"), edt_FBillDate->Date()},
                        {QStringLiteral("no"), edt_FModelNo->text().trimmed()},
                        {QStringLiteral("name"), edt_FModelName->text().trimmed()},
                        {QStringLiteral("group"), edt_FVoucherGroup->currentText()}};
    TqvQuery* q = ToolQuery();
    // The table decides between insert and update, not isNew: a template whose row has disappeared
    // is inserted again under its old key.
    const int found = OpenQuery(q, QStringLiteral("select FID from t_VoucherModelForm where FID = :id"),
                                {{QStringLiteral("id"), id}});
    // A negative result means the read failed, so it is unknown whether the row exists and neither
    // statement may run.
    if (found < 0) throw std::runtime_error("read");
    QString sql;
    if (found == 0) {
      const QString biller = isNew && qvDMBase ? qvDMBase->FUserName : QString();
      // The biller is bound for the insert only, as the update has no such parameter. A null
      // string becomes an empty one first.
      values.append({QStringLiteral("biller"), biller.isNull() ? QStringLiteral("") : biller});
      sql = QStringLiteral(
          "insert into t_VoucherModelForm (FID, FTypeID, FBillTypeID, FBillerName, FBillDate, FIsChecked, FModelNo, "
          "FModelName, FVoucherGroup) values (:id, :type, :billType, :biller, :date, 0, :no, :name, :group)");
    } else {
      // The update names neither FBillerName nor FIsDefault, so an edited template keeps its maker
      // and its default mark.
      sql = QStringLiteral(
          "update t_VoucherModelForm set FTypeID = :type, FBillTypeID = :billType, FBillDate = :date, FIsChecked = 0, "
          "FModelNo = :no, FModelName = :name, FVoucherGroup = :group where FID = :id");
    }
    if (!ExecQuery(q, sql, values)) throw std::runtime_error("write");
    return id;
  } catch (const std::exception& e) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存表头失败：") + QString::fromUtf8(e.what()));
  }
  return -1;
}

bool TFBaseForm_BillBase_BillNo_InterfactModel::SaveListRow(int, int row) {
  // Side, amount source and account as the layout writes them; then the source's field looked
  // up and the trimmed formula (empty, never null, as the columns' defaults are).
  if (!SaveLayoutRow(*Layout(), row)) return false;
  try {
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    const QString source = VarToTrimStr(FDC->Values(row, R_FAmountFromFieldCNName->Index()));
    // The grid holds the source's display name, while this column holds the field behind it. The
    // field is derived again at each save, so it follows the chosen name and the bill type.
    qryList->SetFieldValue(QStringLiteral("FAmountFromFieldName"), text(VoucherModelSourceField(FModuleTypeID, source)));
    qryList->SetFieldValue(QStringLiteral("FFormula"), text(VarToTrimStr(FDC->Values(row, R_FFormula->Index()))));
    return true;
  } catch (const std::exception& e) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存明细扩展失败：") + QString::fromUtf8(e.what()));
  }
  return false;
}

// ---- default ----

void TFBaseForm_BillBase_BillNo_InterfactModel::advbtn_SetIsDefaultClick() {
  // The default is set on the stored row by its key, so the template must have been saved once and
  // have no pending changes; an enabled save button counts as pending.
  if (FBillID == 0 || advBtn_Save->isEnabled()) {
    MessageDlg(QStringLiteral("单据未保存,不能进行设置为默认模板"), mtInformation, mbOK);
    return;
  }
  if (SetDefaultVoucherModel(FModuleTypeID, FBillID))
    MessageDlg(QStringLiteral("设置为默认模板成功"), mtInformation, mbOK);
  else
    MessageDlg(QStringLiteral("设置默认模板失败"), mtWarning, mbOK);
}
