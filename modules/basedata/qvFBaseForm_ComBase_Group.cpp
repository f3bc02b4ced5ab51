/*
 * Adds or edits one category of a tree table, with one implementation serving both the cash-flow
 * and the summary categories through a TqvCategoryKind. FormShow loads the record and the parent
 * choices; SaveCategory then checks the name and the parent, draws codes, and stores the row in
 * one transaction. A category's FNo begins with its parent's code and a dot, so changing it means
 * rewriting the codes of the whole branch below. Refusals and failed saves leave the dialog open,
 * while a committed save sets FResultType and closes it.
 */
#include "qvFBaseForm_ComBase_Group.h"

#include "qvCategoryCodes.h"
#include "controls/qvChoiceEditors.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "controls/qvEditors.h"
#include "qvIdTree.h"
#include "qvMessageDlg.h"
#include "upkeep/qvRecordDelete.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The final flag marks the cash-flow kind, which brings the extra rules tested through
// m_kind.CashFlow: a statement code, a minimum parent level and a parent fixed after creation.
const TqvCategoryKind kCashGroup = {QStringLiteral("t_VoucherCashGroup"), QStringLiteral("现在流量类别"),
                                    QStringLiteral("现金流量类别："), QStringLiteral("现在流量类别不能为空!"),
                                    QStringLiteral("现金流量类别"), QStringLiteral("保存现在流量类别数据失败,请重试！"),
                                    true};
const TqvCategoryKind kNoteGroup = {QStringLiteral("t_VoucherNoteGroup"), QStringLiteral("摘要类别"),
                                    QStringLiteral("摘要类别："), QStringLiteral("摘要类别不能为空!"),
                                    QStringLiteral("摘要类别"), QStringLiteral("保存摘要类别数据失败,请重试！"), false};

// The mode and id must be set before ShowModal, since FormShow reads both. The result is copied
// out before the local dialog is destroyed.
template <class Dialog>
bool editGroup(int mode, int id) {
  Dialog dialog(nullptr);
  dialog.IsAddEditDisplay = mode;
  dialog.comID = id;
  dialog.ShowModal();
  return dialog.FResultType;
}

}  // namespace

// The kind arrives as an argument because the name label is needed already during construction,
// before FormShow runs.
TFBaseForm_ComBase_Group::TFBaseForm_ComBase_Group(QWidget* owner, const TqvCategoryKind& kind)
    : TFBaseForm_ComBase(owner), m_kind(kind) {
  qryTree = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  auto* grid = new QGridLayout(Panel1);
  edt_ParentName = new TqvLookupTreeView(Panel1);
  edt_ParentName->setObjectName(QStringLiteral("edt_ParentName"));
  edt_FName = new TqvTextEdit(Panel1);
  edt_FName->setObjectName(QStringLiteral("edt_FName"));
  edt_FName->Tag = qvRecordTag::Required | qvRecordTag::Bound | qvRecordTag::Unique;
  auto* parentLabel = new QLabel(QStringLiteral("上行类别："), Panel1);
  parentLabel->setObjectName(QStringLiteral("lbl_ParentName"));
  auto* nameLabel = new QLabel(kind.NameLabel, Panel1);
  nameLabel->setObjectName(QStringLiteral("lbl_FName"));
  grid->addWidget(parentLabel, 0, 0);
  grid->addWidget(edt_ParentName, 0, 1);
  grid->addWidget(nameLabel, 1, 0);
  grid->addWidget(edt_FName, 1, 1);
  // This dialog saves through its own handler on the add button.
  act_add->setText(QStringLiteral("保存(&S)"));
  btnAdd->setText(act_add->text());
  btnCancel->setText(QStringLiteral("取消(&C)"));
  // The add action's existing connections to this dialog are removed first; otherwise one click
  // would run the inherited handler as well as SaveCategory.
  disconnect(act_add, &QAction::triggered, this, nullptr);
  connect(act_add, &QAction::triggered, this, &TFBaseForm_ComBase_Group::SaveCategory);
}

TFBaseForm_ComBase_Group::~TFBaseForm_ComBase_Group() { delete qryTree; }

TFBaseForm_ComBase_CashGroup::TFBaseForm_ComBase_CashGroup(QWidget* owner)
    : TFBaseForm_ComBase_Group(owner, kCashGroup) {
  setObjectName(QStringLiteral("FBaseForm_ComBase_CashGroup"));
}

TFBaseForm_ComBase_NoteGroup::TFBaseForm_ComBase_NoteGroup(QWidget* owner)
    : TFBaseForm_ComBase_Group(owner, kNoteGroup) {
  setObjectName(QStringLiteral("FBaseForm_ComBase_NoteGroup"));
}

// Does not call the base FormShow, so opening the record, filling the choices, and setting the
// title and focus all happen here.
void TFBaseForm_ComBase_Group::FormShow() {
  TableName = m_kind.Table;
  CaptionText = m_kind.Caption;
  FResultType = false;
  const bool adding = IsAddEditDisplay == 1;
  TableSQL = QStringLiteral("select * from %1 where FID = :id").arg(TableName);
  GuardedColumns = {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("FParentID"), QStringLiteral("FLevel")};
  qryList->SetSQL(TableSQL);
  // When adding, comID is not the new record's id, so -1 is queried instead to find no category.
  qryList->SetParam(QStringLiteral("id"), adding ? -1 : comID);
  try {
    qryList->Open();
  } catch (const EDatabaseError&) {
    // Shown as a new, empty category.
  }
  OpenQuery(qryTree, m_kind.CashFlow ? QStringLiteral("select FID, FNo, FName, FParentID from t_VoucherCashGroup"
                                                      " where FIsDisplay <> 0 order by FNo")
                                     : QStringLiteral("select FID, FNo, FName, FParentID from t_VoucherNoteGroup"
                                                      " order by FParentID, FNo"));
  FillIdChoices(edt_ParentName->Choices(), *qryTree, QStringLiteral("FID"), QStringLiteral("FParentID"),
                QStringLiteral("FName"), Qt::UserRole + 1);
  // When adding, comID names the category to add under, so it is the preset parent. An edit
  // replaces it with the stored FParentID.
  int parent = comID;
  if (adding) {
    edt_FName->SetText(QString());
  } else if (qryList->Active() && !qryList->IsEmpty()) {
    KeepLoadedRecord(*qryList);
    edt_FName->SetText(qryList->FieldByName(QStringLiteral("FName")).AsString());
    // Despite its name, FParentNo holds the edited category's own code as loaded. SaveCategory
    // uses it to recognise parents inside the same branch.
    FParentNo = qryList->FieldByName(QStringLiteral("FNo")).AsString();
    parent = qryList->FieldByName(QStringLiteral("FParentID")).AsInteger();
  }
  edt_ParentName->SetText(qryTree->Active() && qryTree->Locate({QStringLiteral("FID")}, {parent})
                              ? qryTree->FieldByName(QStringLiteral("FName")).AsString()
                              : QString());
  // A cash-flow category keeps its parent: its statement code was made under it.
  edt_ParentName->setEnabled(adding || !m_kind.CashFlow);
  setWindowTitle(CaptionText + (adding ? QStringLiteral(" - 新增") : QStringLiteral(" - 修改")));
  edt_FName->setFocus();
}

// Shows the text, returns the focus to the editor at fault and gives 1; SaveCategory discards the
// value through a void cast to leave in the same statement.
int TFBaseForm_ComBase_Group::refuse(QWidget* focus, const QString& text) {
  MessageDlg(text, mtInformation, mbYes);
  focus->setFocus();
  return 1;
}

// All checks that can refuse the input run before the transaction opens, so no row is locked while
// those messages wait for the user.
void TFBaseForm_ComBase_Group::SaveCategory() {
  if (!qvDMBase) return;
  IsUpdateEditFNo = false;
  const bool adding = IsAddEditDisplay == 1;
  const QString name = edt_FName->Text().trimmed();
  if (name.isEmpty()) return void(refuse(edt_FName, m_kind.EmptyName));
  TqvQuery q(qvDMBase->UniConnection1);
  TqvParams nameParams = {{QStringLiteral("n"), name}};
  QString sameName = QStringLiteral("select 1 from %1 where FName = :n").arg(TableName);
  // An edit leaves its own row out of the search, or saving with an unchanged name would be
  // refused as a duplicate.
  if (!adding) {
    sameName += QStringLiteral(" and FID <> :id");
    nameParams.append({QStringLiteral("id"), comID});
  }
  // Only a count of 0 lets the save go on; a failed lookup, which is negative, is refused too.
  if (OpenQuery(&q, sameName, nameParams) != 0)
    return void(refuse(edt_FName, m_kind.DuplicateName + QStringLiteral("(") + name + QStringLiteral(")已经存在,请确认！")));

  TqvQuery parent(qvDMBase->UniConnection1);
  const QString parentColumns = m_kind.CashFlow ? QStringLiteral("FID, FNo, FCode, FLevel") : QStringLiteral("FID, FNo, FLevel");
  const int found = OpenQuery(&parent, QStringLiteral("select %1 from %2 where FName = :n").arg(parentColumns, TableName),
                              {{QStringLiteral("n"), edt_ParentName->Text().trimmed()}});
  // For cash-flow categories a missing parent and one at level 1 get the same refusal. Summary
  // categories need only an existing parent, at whatever level.
  if (m_kind.CashFlow && (found <= 0 || parent.FieldByName(QStringLiteral("FLevel")).AsInteger() <= 1))
    return void(refuse(edt_ParentName, QStringLiteral("现金流量类别的上行类别只能大与第三级！")));
  if (found <= 0) return void(refuse(edt_ParentName, QStringLiteral("上行类别不存在!")));
  const int parentID = parent.FieldByName(QStringLiteral("FID")).AsInteger();
  const QString parentNo = parent.FieldByName(QStringLiteral("FNo")).AsString();
  // A category cannot move under itself or below it: its code would become its own prefix.
  if (!adding && (parentID == comID || parentNo.startsWith(FParentNo + QLatin1Char('.'))))
    return void(refuse(edt_ParentName, QStringLiteral("不能将类别移到它的下级类别之下")));

  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    // The codes are drawn with the parent's row locked (see ReadNextTreeCode).
    const QString treeCode = ReadNextTreeCode(TableName, parentID);
    // Only a new cash-flow category draws a statement code. An edit draws a tree code only, even
    // when the parent is unchanged, which is why its descendants are updated below.
    const QString statementCode = adding && m_kind.CashFlow ? ReadNextStatementCode(parentID) : QString();
    const int id = adding ? GetNextID(TableName, QStringLiteral("FID")) : comID;
    // An id of 0 or an empty code counts as a failed draw and ends in the handler below, before a
    // row is written.
    if (id == 0 || treeCode.isEmpty() || (adding && m_kind.CashFlow && statementCode.isEmpty()))
      throw EDatabaseError(QStringLiteral("category code"));
    IsUpdateEditFNo = !adding;
    const int level = parent.FieldByName(QStringLiteral("FLevel")).AsInteger() + 1;
    TqvQuery row(qvDMBase->UniConnection1);
    // An edited row is locked before it is compared with what was loaded, so it cannot change
    // between the comparison and Post. A new id has no row to lock.
    row.SetSQL(QStringLiteral("select * from %1 where FID = :id").arg(TableName) +
               (adding ? QString() : QStringLiteral(" for update")));
    row.SetParam(QStringLiteral("id"), id);
    row.Open();
    row.SetUpdateTable(TableName, {QStringLiteral("FID")});
    // An edited category that another workstation deleted, renamed or moved meanwhile is not
    // stored again.
    if (!adding && (row.IsEmpty() || !LockedRowAsLoaded(row))) {
      // Rolls back before the message, so the locks are not held while the user reads it.
      guard.rollback();
      MessageDlg(kRecordGoneText, mtInformation, mbYes);
      return;
    }
    // An added category has no earlier level, so the new one stands in. For an edit this is read
    // before FLevel is overwritten, because the shift of the descendants is computed from it.
    const int oldLevel = row.IsEmpty() ? level : row.FieldByName(QStringLiteral("FLevel")).AsInteger();
    if (row.IsEmpty()) row.Append();
    else row.Edit();
    row.SetFieldValue(QStringLiteral("FID"), id);
    row.SetFieldValue(QStringLiteral("FNo"), treeCode);
    row.SetFieldValue(QStringLiteral("FName"), name);
    row.SetFieldValue(QStringLiteral("FIsActive"), 1);
    row.SetFieldValue(QStringLiteral("FParentID"), parentID);
    row.SetFieldValue(QStringLiteral("FLevel"), level);
    row.SetFieldValue(QStringLiteral("FIsSystem"), 0);
    if (adding) {
      // Set only on adding, so an edit keeps its reference count and, for cash flow, the statement
      // code it was created with.
      row.SetFieldValue(QStringLiteral("FRefNumber"), 0);
      if (m_kind.CashFlow) row.SetFieldValue(QStringLiteral("FCode"), statementCode);
    } else if (WritesOverChanges(row)) {
      row.Cancel();
      guard.rollback();
      MessageDlg(kRecordGoneText, mtInformation, mbYes);
      return;
    }
    row.Post();
    // The descendants follow the code the category has as its row is locked: only the leading
    // code is replaced, and a moved branch's levels shift.
    const QString storedNo = adding ? QString() : StoredRecord().Value(QStringLiteral("FNo")).toString();
    if (IsUpdateEditFNo && !storedNo.isEmpty() &&
        !ExecQuery(&q,
                   QStringLiteral("update %1 set FNo = concat(:new, substring(FNo, CHAR_LENGTH(:old) + 1)),"
                                  " FLevel = FLevel + :shift where LEFT(FNo, CHAR_LENGTH(:old) + 1) = concat(:old, '.')")
                       .arg(TableName),
                   {{QStringLiteral("new"), treeCode}, {QStringLiteral("old"), storedNo}, {QStringLiteral("shift"), level - oldLevel}}))
      throw EDatabaseError(QStringLiteral("descendant codes"));
    guard.commit();
    // Set after the commit, so LastSavedID does not name a row that was rolled back.
    if (adding) LastSavedID = id;
  } catch (const EDatabaseError&) {
    // The guard belongs to the try block, so it is already destroyed when this message appears.
    // The dialog stays open with the input kept for another attempt.
    MessageDlg(m_kind.SaveFailed, mtInformation, mbYes);
    return;
  }
  FResultType = true;
  done(mrOk);
}

bool EditCashGroup(int mode, int id) { return editGroup<TFBaseForm_ComBase_CashGroup>(mode, id); }
bool EditNoteGroup(int mode, int id) { return editGroup<TFBaseForm_ComBase_NoteGroup>(mode, id); }
