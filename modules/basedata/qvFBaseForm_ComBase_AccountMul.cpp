/*
 * Edits the definition of a multi-column ledger: one account, a name, and a grid whose rows are
 * the ledger's columns, either sub-accounts or, for a leaf account kept by accounting items, items
 * of one kind. FormShow loads a stored definition and btn_FNoExit checks a changed account and
 * resets what depends on it. ItemKind, read from the kind box, decides which table the rows refer
 * to; 0 means accounts. ValidateRecord must run before SetExtraFields, because it resolves each
 * row to the id in the hidden R_FitemID column that SetExtraFields writes. InitType is raised
 * while code fills the controls, so that their handlers stay quiet.
 */
#include "qvFBaseForm_ComBase_AccountMul.h"

#include "qvAccountDirection.h"
#include "qvBillType.h"
#include "controls/qvEditors.h"
#include "controls/qvGridColumn.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "inputcode/IMCode.h"
#include "loading/qvCallComm.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvItemKinds.h"
#include "qvMessageDlg.h"
#include "upkeep/qvRecordDelete.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>

namespace {

// Grid positions, also used as indexes into kColumns and the constructor's captions, so the three
// lists have to keep the same order. cItemID has to stay last: the constructor's loop creates
// columns up to it.
enum Column { cSID = 0, cDC = 1, cNo = 2, cName = 3, cItemID = 4 };
const char* const kColumns[] = {"R_FSID", "R_FDC", "R_FNo", "R_FName", "R_FitemID"};
// The direction is held in the grid as this text and in the database as a number: 1 for debit, -1
// for credit.
const QString kDebit = QStringLiteral("借");
const QString kCredit = QStringLiteral("贷");

// The table of a definition's columns: the kind's items, accounts for a definition without kind.
QString columnTable(const TqvItemKind& kind) { return kind.known() ? kind.table : QStringLiteral("t_voucheraccount"); }

// Null while the data module does not exist.
TqvConnection* connection() { return qvDMBase ? qvDMBase->UniConnection1 : nullptr; }

}  // namespace

TFBaseForm_ComBase_AccountMul::TFBaseForm_ComBase_AccountMul(QWidget* owner) : TFBaseForm_ComBase(owner) {
  setObjectName(QStringLiteral("FBaseForm_ComBase_AccountMul"));
  auto* grid = new QGridLayout(Panel1);
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, Panel1);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  btn_FNo = new TqvButtonEdit(Panel1);
  btn_FNo->setObjectName(QStringLiteral("btn_FNo"));
  edt_FName = new TqvTextEdit(Panel1);
  edt_FName->setObjectName(QStringLiteral("edt_FName"));
  edt_FName->Tag = qvRecordTag::Required | qvRecordTag::Bound | qvRecordTag::Unique;
  lbl_FitemType = label("lbl_FitemType", QStringLiteral("核算项目类别："));
  cb_item = new TqvComboBox(Panel1);
  cb_item->setObjectName(QStringLiteral("cb_item"));
  cb_item->setEditable(false);
  // Invisible holder of the account's direction as text; btn_autoClick reads it to give item
  // columns their direction.
  edt_FDC = new TqvTextEdit(Panel1);
  edt_FDC->setObjectName(QStringLiteral("edt_FDC"));
  edt_FDC->setVisible(false);
  grid->addWidget(label("lbl_FNo", QStringLiteral("会计科目：")), 0, 0);
  grid->addWidget(btn_FNo, 0, 1);
  grid->addWidget(label("lbl_FName", QStringLiteral("多栏账名称：")), 1, 0);
  grid->addWidget(edt_FName, 1, 1);
  grid->addWidget(lbl_FitemType, 2, 0);
  grid->addWidget(cb_item, 2, 1);
  // Hidden until setKindList finds a leaf account with items. The hidden state carries meaning:
  // ItemKind then answers 0, columns of accounts.
  lbl_FitemType->setVisible(false);
  cb_item->setVisible(false);

  cxgtv = new TqvGridView(Panel1);
  cxgtv->setObjectName(QStringLiteral("cxgtv"));
  cxgtv->SetEditing(true);
  const QString captions[] = {QStringLiteral("序号"), QStringLiteral("方向"), QStringLiteral("会计科目代码"),
                              QStringLiteral("会计科目名称"), QString()};
  for (int c = 0; c <= cItemID; ++c) {
    TqvGridColumn* column = cxgtv->CreateColumn(QLatin1String(kColumns[c]));
    column->SetCaption(captions[c]);
  }
  cxgtv->Column(cSID)->SetEditable(false);
  // Holds the id ValidateRecord found for the row; it is working data and not for the user.
  cxgtv->Column(cItemID)->SetVisible(false);
  grid->addWidget(cxgtv, 3, 0, 1, 2);
  auto button = [&](QPushButton*& b, const char* name, const QString& text, void (TFBaseForm_ComBase_AccountMul::*slot)()) {
    b = new QPushButton(text, Panel1);
    b->setObjectName(QLatin1String(name));
    // Without this, Enter in an edit box of the dialog could press one of these buttons and change
    // the grid.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
  };
  button(btn_auto, "btn_auto", QStringLiteral("自动编排"), &TFBaseForm_ComBase_AccountMul::btn_autoClick);
  button(btn_insert, "btn_insert", QStringLiteral("新增行"), &TFBaseForm_ComBase_AccountMul::btn_insertClick);
  button(btn_add, "btn_add", QStringLiteral("插入行"), &TFBaseForm_ComBase_AccountMul::btn_addClick);
  button(btn_del, "btn_del", QStringLiteral("删除行"), &TFBaseForm_ComBase_AccountMul::btn_delClick);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {btn_auto, btn_insert, btn_add, btn_del}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 3, 2);

  // After an exit whose check was put off, coming back must not note the code again: GFOldNo would
  // take the new code and btn_FNoExit would no longer see a change. For example, 1001 is noted,
  // the picker puts in 1002, and the next real exit still compares 1002 with 1001.
  connect(btn_FNo, &TqvButtonEdit::Entered, this, [this] {
    if (!m_exitCheckPending) btn_FNoEnter();
    m_exitCheckPending = false;
  });
  connect(btn_FNo, &TqvButtonEdit::Exited, this, [this] {
    if (InitType) return;
    // Only a move to another control of this dialog checks the code: leaving through "退出" does
    // not, nor does another window taking the focus (a picker, a message); the check then waits
    // for the next real exit, against the code noted before.
    QWidget* now = QApplication::focusWidget();
    if (!now || now->window() != this || now == btnCancel) {
      m_exitCheckPending = true;
      return;
    }
    btn_FNoExit();
  });
  connect(btn_FNo, &TqvButtonEdit::ButtonClick, this, [this] {
    if (!PickFromCommonModule(qvBillType::VoucherAccount, 22, QStringLiteral("PARA"), QStringLiteral("Calvetta.dll")) || !qvDMBase) return;
    // Only the text changes here; the name, direction and kind list follow when the box is really
    // left and btn_FNoExit runs.
    btn_FNo->SetText(qvDMBase->FSelectNo);
    btn_FNo->SetHint(qvDMBase->FSelectIDs);
  });
  connect(cxgtv, &TqvGridView::CellDblClick, this, [this](int record, TqvGridColumn* column) {
    if (column && column->Index() == cNo) pickRowCode(record);
  });
  // Account columns show the account's name once the cursor leaves the code.
  connect(cxgtv, &TqvGridView::EditValueChanged, this, [this](int record, TqvGridColumn* column) {
    if (InitType || !column || column->Index() != cNo || ItemKind() != 0) return;
    const QString code = cell(record, "R_FNo");
    if (code.isEmpty()) return;
    TqvQuery q(connection());
    const int n = OpenQuery(&q, QStringLiteral("select FName from t_voucheraccount where FNo = :no"), {{QStringLiteral("no"), code}});
    // An unknown code empties the name, so a name left from an earlier code cannot stand beside
    // it.
    cxgtv->DataController()->SetValues(record, cName, n > 0 ? q.FieldValue(0, 0).toString() : QString());
  });
}

// The trimmed text of a cell, so a cell holding only spaces counts as empty in the checks for
// blank rows.
QString TFBaseForm_ComBase_AccountMul::cell(int row, const char* column) const {
  return cxgtv->DataController()->Value(row, QLatin1String(column)).toString().trimmed();
}

// The number of the chosen item kind, or 0 when the columns are accounts. isHidden tells whether
// the box itself was hidden, which also holds before the dialog is on screen; isVisible would be
// false then even for a box meant to show, and FormShow works with the box at that stage.
int TFBaseForm_ComBase_AccountMul::ItemKind() const {
  const TqvItemKind* kind = cb_item->isHidden() ? nullptr : FindItemKindByCaption(cb_item->Text());
  return kind ? kind->number : 0;
}

void TFBaseForm_ComBase_AccountMul::FormShow() {
  // The statement and table are set before the base FormShow is called. The account's item flags
  // and direction are joined in under their own column names because setKindList and the direction
  // box read them from this row.
  TableSQL = QStringLiteral("select T1.FID, T1.FAccountID, T1.FName, T1.Fcode, T1.FItemType, T2.FNo, T2.FIsCustomer,"
                            " T2.FIsSupplier, T2.FIsDept, T2.FIsEmployee, T2.FDC from t_vouchermulform T1"
                            " left join t_voucheraccount T2 on T1.FAccountID = T2.FID where T1.FID = %1")
                 .arg(comID);
  TableName = QStringLiteral("t_vouchermulform");
  GuardedColumns = {QStringLiteral("FName"), QStringLiteral("FAccountID"), QStringLiteral("FItemType")};
  CaptionText = QStringLiteral("多栏式明细账定义");
  FResultType = false;
  TFBaseForm_ComBase::FormShow();
  // A new definition, or one that could not be read, keeps the grid as it is; the rest only fills
  // in stored data.
  if (comID < 1 || !qryList->Active() || qryList->IsEmpty()) return;
  InitType = true;
  const int kind = qryList->FieldByName(QStringLiteral("FItemType")).AsInteger();
  edt_FDC->SetText(QString::number(AccountDirection(qryList->FieldByName(QStringLiteral("FDC")).Value())));
  // Has to come before the kind is selected below: setKindList replaces the box's entries and
  // selects the first, and the stored kind is then found by its caption.
  setKindList(*qryList, kind != 0);
  const TqvItemKind& itemKind = ::ItemKind(kind);
  cb_item->SetItemIndex(cb_item->Items().indexOf(itemKind.caption));
  btn_FNo->SetText(qryList->FieldByName(QStringLiteral("FNo")).AsString());
  // The codes come from the table the columns refer to, while name and direction are the
  // definition's own stored values.
  TqvQuery columns(connection());
  const int n = OpenQuery(&columns,
                          QStringLiteral("select T2.FNo as fno, T1.FName, T1.FDC from t_vouchermullist T1 join %1 T2"
                                         " on T1.FitemID = T2.FID %2 where T1.FFormID = :id order by T1.FID")
                              .arg(columnTable(itemKind), itemKind.TypeCondition()),
                          {{QStringLiteral("id"), comID}});
  // A failed query returns a negative count; it is taken as no rows, and the loop below then does
  // nothing.
  InitGridRows(cxgtv, cItemID, qMax(n, 0));
  TqvGridDataController* data = cxgtv->DataController();
  for (int r = 0; r < n; ++r) {
    data->SetValues(r, cNo, columns.FieldValue(r, 0));
    data->SetValues(r, cName, columns.FieldValue(r, 1));
    data->SetValues(r, cDC, columns.FieldValue(r, 2).toInt() == 1 ? kDebit : kCredit);
    // The id is left empty on loading; ValidateRecord looks it up again from the code or name
    // before a save.
    data->SetValues(r, cItemID, QVariant());
  }
  RenumberGridRows(cxgtv);
  InitType = false;
}

// The stored columns in the order of their ids, so that two reads of unchanged data compare equal.
// With lock the rows stay locked until the transaction ends, which keeps them from changing
// between the comparison and the writes. A failed read throws, so it cannot pass for a definition
// without columns.
QVector<QVector<QVariant>> TFBaseForm_ComBase_AccountMul::storedColumns(bool lock) const {
  TqvQuery columns(connection());
  if (OpenQuery(&columns,
                QStringLiteral("select FID, FDC, FitemID, FName from t_vouchermullist where FFormID = :id order by FID") +
                    (lock ? QStringLiteral(" for update") : QString()),
                {{QStringLiteral("id"), comID}}) < 0)
    throw EDatabaseError(QStringLiteral("columns"));
  return columns.VisibleRows();
}

// Takes the snapshot that SetExtraFields compares with the stored columns when an existing
// definition is saved.
void TFBaseForm_ComBase_AccountMul::KeepLoadedParts() {
  try {
    m_loadedColumns = storedColumns(false);
  } catch (const EDatabaseError&) {
    // Kept as none: a save then finds the stored columns changed.
    m_loadedColumns.clear();
  }
}

void TFBaseForm_ComBase_AccountMul::FillChoices() { InitGridRows(cxgtv, cItemID, 1); }

// Switches the dialog between columns of items and columns of accounts. The query passed in must
// carry the item flag columns, as both FormShow's and btn_FNoExit's do. With items, an account
// flagged for customers and departments offers those two kinds and the first is selected; without,
// the box is emptied and hidden, and ItemKind gives 0. The two grid captions follow the same
// choice.
void TFBaseForm_ComBase_AccountMul::setKindList(const TqvQuery& account, bool items) {
  lbl_FitemType->setVisible(items);
  cb_item->setVisible(items);
  QStringList kinds;
  if (items)
    for (const TqvItemKind& k : ItemKinds())
      if (account.FieldByName(k.accountFlag).AsInteger() == 1) kinds << k.caption;
  cb_item->SetItems(kinds);
  cb_item->SetItemIndex(kinds.isEmpty() ? -1 : 0);
  cxgtv->Column(cNo)->SetCaption(items ? QStringLiteral("核算项目代码") : QStringLiteral("会计科目代码"));
  cxgtv->Column(cName)->SetCaption(items ? QStringLiteral("核算项目名称") : QStringLiteral("会计科目名称"));
}

// Notes the code the dialog's contents belong to, for btn_FNoExit to compare with.
void TFBaseForm_ComBase_AccountMul::btn_FNoEnter() { GFOldNo = btn_FNo->Text().trimmed(); }

// Checks the typed account and brings name, direction and kind list in line with it. A refusal
// shows its message, puts the focus back in the box and returns false.
bool TFBaseForm_ComBase_AccountMul::btn_FNoExit() {
  auto refuse = [this](const QString& text) {
    MessageDlg(text, mtInformation, mbYes);
    btn_FNo->setFocus();
    return false;
  };
  const QString code = btn_FNo->Text().trimmed();
  if (code.isEmpty()) return refuse(QStringLiteral("会计科目不能为空!"));
  TqvQuery account(connection());
  if (OpenQuery(&account,
                QStringLiteral("select FID, FName, FDetail, FDetailID, FDC, FIsCustomer, FIsSupplier, FIsDept, FIsEmployee"
                               " from t_voucheraccount where FNo = :no"),
                {{QStringLiteral("no"), code}}) <= 0)
    return refuse(QStringLiteral("会计科目不存在!"));
  // A leaf has no sub-accounts to make columns of, so its columns must be items; a leaf with an
  // item count (FDetailID) of 0 has neither and is refused. An account with sub-accounts gets
  // those as columns.
  const bool leaf = account.FieldByName(QStringLiteral("FDetail")).AsInteger() == 1;
  if (leaf && account.FieldByName(QStringLiteral("FDetailID")).AsInteger() == 0)
    return refuse(QStringLiteral("科目为明细科目不能设计多栏账!"));
  // An empty old code means nothing was set up yet, so there is nothing to ask about. Once the
  // change is confirmed, the old account's rows are dropped and the name is cleared, which makes
  // the step below propose a new one.
  if (!GFOldNo.isEmpty() && GFOldNo != code) {
    if (MessageDlg(QStringLiteral("会计科目已修改，是否应用当前修改?"), mtConfirmation, mbYesNo) != mrYes) return true;
    InitGridRows(cxgtv, cItemID, 1);
    edt_FName->SetText(QString());
  }
  GFOldNo = code;
  if (edt_FName->Text().trimmed().isEmpty()) {
    edt_FName->SetText(account.FieldByName(QStringLiteral("FName")).AsString() + QStringLiteral("多栏式明细账"));
    // A proposal: the focus may already be in the box, and what is typed replaces it.
    edt_FName->selectAll();
  }
  edt_FDC->SetText(QString::number(AccountDirection(account.FieldByName(QStringLiteral("FDC")).Value())));
  // Passing leaf offers item kinds for a leaf and accounts otherwise, after the test above made
  // sure that a leaf has items.
  setKindList(account, leaf);
  return true;
}

// Replaces all rows of the grid with the full set for the account: the items of the chosen kind,
// or the account's descendants. Rows entered by hand are lost.
void TFBaseForm_ComBase_AccountMul::btn_autoClick() {
  TqvQuery q(connection());
  int n = 0;
  const TqvItemKind& kind = ::ItemKind(ItemKind());
  if (kind.known()) {
    // Items have no direction of their own, so the account's is selected as a constant for each
    // row: 1 when the direction box holds "1", otherwise -1.
    n = OpenQuery(&q, QStringLiteral("select FNo as fno, FName as Fname, %1 as FDC from %2 where FID > 0 %3 order by FNo")
                          .arg(edt_FDC->Text() == QLatin1String("1") ? 1 : -1)
                          .arg(kind.table, kind.TypeCondition()));
  } else {
    // Matches the code together with the dot after it, so descendants of every depth are found but
    // not accounts that merely begin alike. For 1002 the first 5 characters must be "1002.":
    // 1002.01 and 1002.01.03 match, 10021 does not.
    n = OpenQuery(&q, QStringLiteral("select FNo as fno, FName as Fname, FDC from t_voucheraccount"
                                     " where LEFT(FNo, CHAR_LENGTH(:no) + 1) = concat(:no, '.') order by FNo"),
                  {{QStringLiteral("no"), btn_FNo->Text().trimmed()}});
  }
  // Keeps the code handler from looking up a name for each row filled below; the names are already
  // in the query.
  InitType = true;
  InitGridRows(cxgtv, cItemID, qMax(n, 0));
  TqvGridDataController* data = cxgtv->DataController();
  for (int r = 0; r < n; ++r) {
    data->SetValues(r, cNo, q.FieldValue(r, 0));
    data->SetValues(r, cName, q.FieldValue(r, 1));
    // An account's columns take its direction (an empty or 0 one is debit); an item's, the
    // account's.
    data->SetValues(r, cDC, AccountDirection(q.FieldValue(r, 2)) == 1 ? kDebit : kCredit);
  }
  InitType = false;
}

void TFBaseForm_ComBase_AccountMul::btn_insertClick() {
  cxgtv->SetFocusedRecordIndex(cxgtv->DataController()->AppendRecord());
  RenumberGridRows(cxgtv);
}

void TFBaseForm_ComBase_AccountMul::btn_addClick() {
  // Inserts at the focused row, which moves down; with no row focused the new one becomes the
  // first.
  const int at = qMax(0, cxgtv->FocusedRecordIndex());
  cxgtv->DataController()->InsertRecord(at);
  RenumberGridRows(cxgtv);
  cxgtv->SetFocusedRecordIndex(at);
}

void TFBaseForm_ComBase_AccountMul::btn_delClick() {
  TqvGridDataController* data = cxgtv->DataController();
  if (data->RecordCount() == 0) return;
  const int focused = cxgtv->FocusedRecordIndex();
  // With no row focused the last one is deleted.
  const int at = focused >= 0 ? focused : data->RecordCount() - 1;
  data->DeleteRecord(at);
  RenumberGridRows(cxgtv);
  // The focus stays at the same position, or on the new last row when the last was deleted: of 3
  // rows, deleting index 2 leaves 2 and focuses index 1.
  if (data->RecordCount() > 0) cxgtv->SetFocusedRecordIndex(qMin(at, data->RecordCount() - 1));
}

// Opens the list that fits the kind of columns. The name is set together with the code because the
// handler for edited codes looks up names for accounts only.
void TFBaseForm_ComBase_AccountMul::pickRowCode(int row) {
  const int kind = ItemKind();
  const bool picked = kind == 0 ? PickFromCommonModule(qvBillType::VoucherAccount, 22, QStringLiteral("PARA"),
                                                        QStringLiteral("Calvetta.dll"))
                                : PickFromCommonModule(::ItemKind(kind).listType, 22, QString(), QStringLiteral("Sorvanta.dll"));
  if (!picked || !qvDMBase) return;
  cxgtv->DataController()->SetValues(row, cNo, qvDMBase->FSelectNo);
  cxgtv->DataController()->SetValues(row, cName, qvDMBase->FSelectName);
}

// Reports a bad cell and opens it for editing. Indexes count from 0 and the message from 1, so row
// 0 with cNo (2) is shown as row 1, column 3.
void TFBaseForm_ComBase_AccountMul::editMul(int row, int col, const QString& msg) {
  MessageDlg(QStringLiteral("第%1 行%2 列").arg(row + 1).arg(col + 1) + msg, mtWarning, mbOK);
  cxgtv->SetFocusedCell(row, cxgtv->Column(col));
  cxgtv->ShowEditor();
}

// Checks the grid and returns 0 when it may be saved, 1 after a message. Entirely blank rows are
// skipped, but at least one filled row is needed. Besides checking, it stores each row's id in
// R_FitemID, which SetExtraFields relies on.
int TFBaseForm_ComBase_AccountMul::ValidateRecord() {
  // Takes over the cell still being edited; otherwise its last input would be neither checked nor
  // saved.
  cxgtv->PostEditor();
  const int kind = ItemKind();
  const TqvItemKind& itemKind = ::ItemKind(kind);
  TqvGridDataController* data = cxgtv->DataController();
  QMap<QString, QString> accepted;  // code or name -> its row's number
  auto fail = [&](int row, int col, const QString& msg) {
    editMul(row, col, msg);
    if (accepted.isEmpty()) MessageDlg(QStringLiteral("多栏式明细栏目列表不能为空!"), mtWarning, mbOK);
    return 1;
  };
  const QString invalid = QStringLiteral("值不合法");
  for (int row = 0; row < data->RecordCount(); ++row) {
    const QString dc = cell(row, "R_FDC"), code = cell(row, "R_FNo"), name = cell(row, "R_FName");
    if (dc.isEmpty() && code.isEmpty() && name.isEmpty()) continue;
    if (dc.isEmpty()) return fail(row, cDC, invalid);
    if (kind == 0 && code.isEmpty()) return fail(row, cNo, invalid);
    if (name.isEmpty()) return fail(row, cName, invalid);
    // Accounts are identified by code, items by name. The key serves both the lookup and the
    // duplicate test, and a failure is shown in the column it came from. An item row may therefore
    // have an empty code.
    const int keyColumn = kind == 0 ? cNo : cName;
    const QString key = kind == 0 ? code : name;
    TqvQuery q(connection());
    const QString sql = kind == 0 ? QStringLiteral("select FID from t_voucheraccount where FNo = :v")
                                  : QStringLiteral("select FID from %1 where FName = :v %2").arg(itemKind.table, itemKind.TypeCondition());
    if (OpenQuery(&q, sql, {{QStringLiteral("v"), key}}) <= 0) return fail(row, keyColumn, invalid);
    if (accepted.contains(key))
      return fail(row, keyColumn, QStringLiteral("和") + accepted.value(key) + QStringLiteral("行重复!"));
    // Only now is the row accepted: it has a known id and a key no earlier row used. The row
    // number is kept for the message on a later duplicate; if row 1 holds 1002.01 and row 3
    // repeats it, row 3 is refused with a reference to row 1.
    data->SetValues(row, cItemID, q.FieldValue(0, 0));
    accepted.insert(key, cell(row, "R_FSID"));
  }
  if (accepted.isEmpty()) {
    MessageDlg(QStringLiteral("多栏式明细栏目列表不能为空!"), mtWarning, mbOK);
    return 1;
  }
  return 0;
}

// Completes the definition's own row and then writes its columns. Rows are matched by item id:
// with items 5 and 7 stored and 7 and 9 in the grid, 7 is updated, 9 added and 5 deleted. Returns
// false after showing a message when the columns changed meanwhile or a database step failed.
bool TFBaseForm_ComBase_AccountMul::SetExtraFields() {
  try {
    TqvQuery q(connection());
    // The id is looked up from the code in the box at this moment, as the account's id is not kept
    // in the dialog. An unknown code ends in the save-failed message.
    if (OpenQuery(&q, QStringLiteral("select FID from t_voucheraccount where FNo = :no"),
                  {{QStringLiteral("no"), btn_FNo->Text().trimmed()}}) <= 0)
      throw EDatabaseError(QStringLiteral("account"));
    qryList->SetFieldValue(QStringLiteral("FAccountID"), q.FieldValue(0, 0));
    qryList->SetFieldValue(QStringLiteral("Fcode"), GetIMCode(edt_FName->Text().trimmed()));
    qryList->SetFieldValue(QStringLiteral("FItemType"), ItemKind());
    // Taken from the row being saved and not from comID, which is below 1 for a new definition.
    const int formID = qryList->FieldByName(QStringLiteral("FID")).AsInteger();
    // The columns are written whole from the grid: not over columns changed elsewhere meanwhile.
    if (comID >= 1 && storedColumns(true) != m_loadedColumns) {
      MessageDlg(kRecordGoneText, mtInformation, mbOK);
      return false;
    }
    const TqvGridDataController* data = cxgtv->DataController();
    QList<int> kept;
    for (int row = 0; row < data->RecordCount(); ++row) {
      // The same test for blank rows as in ValidateRecord; the two must agree, since a row skipped
      // there has no id set for it.
      if (cell(row, "R_FDC").isEmpty() && cell(row, "R_FNo").isEmpty() && cell(row, "R_FName").isEmpty()) continue;
      const int itemID = data->Value(row, QStringLiteral("R_FitemID")).toInt();
      TqvQuery column(connection());
      // An existing column keeps its FID and is edited in place. ValidateRecord refuses duplicate
      // keys, so two rows with the same code or name do not overwrite each other here.
      column.SetSQL(QStringLiteral("select * from t_vouchermullist where FFormID = :form and FitemID = :item"));
      column.SetParam(QStringLiteral("form"), formID);
      column.SetParam(QStringLiteral("item"), itemID);
      column.Open();
      column.SetUpdateTable(QStringLiteral("t_vouchermullist"), {QStringLiteral("FID")});
      if (column.IsEmpty()) {
        const int id = GetNextID(QStringLiteral("t_vouchermullist"), QStringLiteral("FID"));
        // 0 means that no key could be had; throwing stops the save before a row with that key is
        // written.
        if (id == 0) throw EDatabaseError(QStringLiteral("column key"));
        column.Append();
        column.SetFieldValue(QStringLiteral("FID"), id);
      } else {
        column.Edit();
      }
      column.SetFieldValue(QStringLiteral("FFormID"), formID);
      column.SetFieldValue(QStringLiteral("FDC"), cell(row, "R_FDC") == kDebit ? 1 : -1);
      column.SetFieldValue(QStringLiteral("FitemID"), itemID);
      column.SetFieldValue(QStringLiteral("FName"), cell(row, "R_FName"));
      column.Post();
      kept << itemID;
    }
    // Removes the stored columns that are no longer in the grid; a new definition has none. This
    // relies on ValidateRecord having required at least one filled row, so the list of kept ids is
    // not empty.
    if (comID >= 1) {
      const QString notKept = QStringLiteral(" and not (%1)").arg(qvIdsIn(QStringLiteral("FitemID"), kept));
      if (!ExecQuery(&q, QStringLiteral("delete from t_vouchermullist where FFormID = :form") + notKept,
                     {{QStringLiteral("form"), formID}}))
        throw EDatabaseError(QStringLiteral("removed columns"));
    }
    return true;
  } catch (const EDatabaseError&) {
    ShowSaveFailed();
    return false;
  }
}

bool EditMulLedger(int mode, int id) { return ShowComDialog<TFBaseForm_ComBase_AccountMul>(mode, id, false); }
