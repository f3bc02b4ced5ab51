/*
 * Edits one row of t_VoucherCash and keeps its category and code consistent. The cursor of
 * qryGroup is shared state: FillChoices and AfterShowState use it to show a category name,
 * ValidateRecord moves it to the name now in the editor, and SetExtraFields takes the category id
 * from wherever it stands. ValidateRecord therefore has to pass before SetExtraFields runs, with
 * nothing moving qryGroup in between. EditCashItem fills the mode, category and id before
 * ShowModal because FormShow and FillChoices depend on them.
 */
#include "qvFBaseForm_ComBase_Cash.h"

#include "qvCategoryCodes.h"
#include "controls/qvChoiceEditors.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "controls/qvEditors.h"
#include "upkeep/qvFiledRecordParts.h"
#include "qvIdTree.h"
#include "qvMessageDlg.h"

#include <QGridLayout>
#include <QLabel>

TFBaseForm_ComBase_Cash::TFBaseForm_ComBase_Cash(QWidget* owner) : TFBaseForm_ComBase(owner) {
  setObjectName(QStringLiteral("FBaseForm_ComBase_Cash"));
  qryGroup = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  auto* grid = new QGridLayout(Panel1);
  edt_FGroupName = new TqvLookupTreeView(Panel1);
  edt_FName = new TqvTextEdit(Panel1);
  edt_FNo = new TqvTextEdit(Panel1);
  edt_FCode = new TqvTextEdit(Panel1);
  // The tag is 0, not Bound: the editor holds a category name while the row needs an id, which
  // SetExtraFields writes.
  AddLabelledEditor(grid, edt_FGroupName, QStringLiteral("edt_FGroupName"), QStringLiteral("所属类型："), 0, 0);
  AddLabelledEditor(grid, edt_FName, QStringLiteral("edt_FName"), QStringLiteral("名称(必填)："),
                    qvRecordTag::Required | qvRecordTag::Bound, 1);
  // Labelled as required but tagged only Bound, since the editor is hidden and a new item has no
  // code until SetExtraFields draws one.
  AddLabelledEditor(grid, edt_FNo, QStringLiteral("edt_FNo"), QStringLiteral("编码(必填)："), qvRecordTag::Bound, 2)
      ->setVisible(false);
  AddLabelledEditor(grid, edt_FCode, QStringLiteral("edt_FCode"), QStringLiteral("助记码："), qvRecordTag::Bound, 3)
      ->setVisible(false);
  edt_FNo->setVisible(false);
  edt_FCode->setVisible(false);
  edt_FName->setProperty("TabOrder", 0);
  LinkInputCode(edt_FName, edt_FCode);
}

TFBaseForm_ComBase_Cash::~TFBaseForm_ComBase_Cash() { delete qryGroup; }

void TFBaseForm_ComBase_Cash::FormShow() {
  TableName = QStringLiteral("t_VoucherCash");
  FGroupTableName = QStringLiteral("t_VoucherCashGroup");
  TableSQL = FiledRecordSql(TableName, FGroupTableName, comID);
  GuardedColumns = {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("FGroupID")};
  FResultType = false;
  CaptionText = QStringLiteral("现金流量信息");
  TFBaseForm_ComBase::FormShow();
}

void TFBaseForm_ComBase_Cash::FillChoices() {
  OpenQuery(qryGroup, QStringLiteral("select FID, FNo, FName, FParentID from t_VoucherCashGroup"
                                     " where FParentID <> 0 and FIsDisplay <> 0 order by FNo"));
  FillIdChoices(edt_FGroupName->Choices(), *qryGroup, QStringLiteral("FID"), QStringLiteral("FParentID"),
                QStringLiteral("FName"), Qt::UserRole + 1);
  // Without an open, filled query there is no row to take a name from, so the editor is left as it
  // is.
  if (!qryGroup->Active() || qryGroup->IsEmpty()) return;
  qryGroup->First();
  if (IsAddEditDisplay == 1 && TreeID != 1) qryGroup->Locate({QStringLiteral("FID")}, {TreeID});
  edt_FGroupName->SetText(qryGroup->FieldByName(QStringLiteral("FName")).AsString());
}

// Runs for edits only. It replaces the name FillChoices preset with the category stored in the
// loaded record, then disables the editor.
void TFBaseForm_ComBase_Cash::AfterShowState() {
  if (IsAddEditDisplay != 2 || !qryGroup->Active()) return;
  if (qryGroup->Locate({QStringLiteral("FID")}, {qryList->FieldByName(QStringLiteral("FgroupID")).Value()}))
    edt_FGroupName->SetText(qryGroup->FieldByName(QStringLiteral("FName")).AsString());
  edt_FGroupName->setEnabled(false);
}

// A successful call has a side effect the save needs: it leaves qryGroup on the matching row.
bool TFBaseForm_ComBase_Cash::locateCategory() {
  const QString name = edt_FGroupName->Text().trimmed();
  return !name.isEmpty() && qryGroup->Active() && qryGroup->Locate({QStringLiteral("FName")}, {name});
}

int TFBaseForm_ComBase_Cash::ValidateRecord() {
  auto refuse = [this](const QString& text) {
    MessageDlg(text, mtInformation, mbYes);
    edt_FGroupName->setFocus();
    return 1;
  };
  if (!locateCategory()) return refuse(QStringLiteral("所属类型不能为空!"));
  TqvQuery category(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  // The level is read afresh from the database, not from the choices. The count is tested first,
  // so FLevel is read only when a row came back; level 1 is refused and level 2 passes.
  if (OpenQuery(&category, QStringLiteral("select FID, FNo, FCode, FLevel from t_VoucherCashGroup where FID = :id"),
                {{QStringLiteral("id"), qryGroup->FieldByName(QStringLiteral("FID")).Value()}}) <= 0 ||
      category.FieldByName(QStringLiteral("FLevel")).AsInteger() <= 1)
    return refuse(QStringLiteral("所属类型只能大与第二级"));
  return 0;
}

bool TFBaseForm_ComBase_Cash::SetExtraFields() {
  const int category = qryGroup->FieldByName(QStringLiteral("FID")).AsInteger();
  // A new item's code is drawn here, inside the save's transaction, with its category locked.
  if (comID == -1) {
    const QString code = ReadNextStatementCode(category);
    if (code.isEmpty()) {
      ShowSaveFailed();
      return false;
    }
    // The code goes through the hidden editor because the FNo written below is taken from there,
    // for new and edited items alike.
    edt_FNo->SetText(code);
  }
  qryList->SetFieldValue(QStringLiteral("FNo"), edt_FNo->Text());
  qryList->SetFieldValue(QStringLiteral("FGroupID"), category);
  // A later FillChoices in adding mode then presets the category just used.
  TreeID = category;
  return true;
}

bool EditCashItem(int mode, int category, bool interfaceAdd, int id) {
  TFBaseForm_ComBase_Cash dialog(nullptr);
  dialog.IsAddEditDisplay = mode;
  dialog.TreeID = category;
  dialog.IsInterfaceAdd = interfaceAdd;
  dialog.comID = id;
  dialog.ShowModal();
  return dialog.FResultType;
}
