/*
 * Edits one row of t_VoucherNote through the record dialog inherited from TFBaseForm_ComBase.
 * EditNote sets the mode, category and id before ShowModal, because FormShow builds its SQL from
 * comID and FillChoices reads the mode and TreeID. The category shown in the tree editor is only a
 * name, so SetExtraFields turns it back into an id and puts that into qryList. The caller learns
 * the outcome from FResultType, which FormShow clears first.
 */
#include "qvFBaseForm_ComBase_Base.h"

#include "controls/qvChoiceEditors.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "controls/qvEditors.h"
#include "upkeep/qvFiledRecordParts.h"
#include "qvIdTree.h"

#include <QGridLayout>
#include <QLabel>

TFBaseForm_ComBase_Base::TFBaseForm_ComBase_Base(QWidget* owner) : TFBaseForm_ComBase(owner) {
  setObjectName(QStringLiteral("FBaseForm_ComBase_Base"));
  qryGroup = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  auto* grid = new QGridLayout(Panel1);
  edt_FNo = new TqvTextEdit(Panel1);
  edt_FName = new TqvTextEdit(Panel1);
  edt_FCode = new TqvTextEdit(Panel1);
  edt_FGroupName = new TqvLookupTreeView(Panel1);
  AddLabelledEditor(grid, edt_FNo, QStringLiteral("edt_FNo"), QStringLiteral("编码(必填)："),
                    qvRecordTag::Required | qvRecordTag::Bound | qvRecordTag::Unique, 0);
  AddLabelledEditor(grid, edt_FName, QStringLiteral("edt_FName"), QStringLiteral("名称(必填)："),
                    qvRecordTag::Required | qvRecordTag::Bound, 1);
  // Hiding takes two calls: this one hides what AddLabelledEditor returns, the later one the
  // editor itself.
  AddLabelledEditor(grid, edt_FCode, QStringLiteral("edt_FCode"), QStringLiteral("助记码："), qvRecordTag::Bound, 2)
      ->setVisible(false);
  edt_FCode->setVisible(false);
  AddLabelledEditor(grid, edt_FGroupName, QStringLiteral("edt_FGroupName"), QStringLiteral("所属类型："), 0, 3);
  edt_FName->setProperty("TabOrder", 1);
  edt_FCode->setProperty("TabOrder", 2);
  LinkInputCode(edt_FName, edt_FCode);
}

TFBaseForm_ComBase_Base::~TFBaseForm_ComBase_Base() { delete qryGroup; }

void TFBaseForm_ComBase_Base::FormShow() {
  TableName = QStringLiteral("t_VoucherNote");
  FGroupTableName = QStringLiteral("t_VoucherNoteGroup");
  // The base FormShow comes last so that it finds the table, SQL and guarded columns of this
  // dialog already set.
  TableSQL = FiledRecordSql(TableName, FGroupTableName, comID);
  GuardedColumns = {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("FGroupID")};
  FResultType = false;
  CaptionText = QStringLiteral("摘要信息");
  TFBaseForm_ComBase::FormShow();
}

// Rows whose FParentID is 0 are left out, so a root cannot be picked. The editor is cleared first,
// and a category is preset only when adding with a TreeID other than 1 that the query holds.
void TFBaseForm_ComBase_Base::FillChoices() {
  OpenQuery(qryGroup, QStringLiteral("select FID, FNo, FName, FParentID from t_VoucherNoteGroup"
                                     " where FParentID <> 0 order by FParentID, FIsSystem, FNo"));
  FillIdChoices(edt_FGroupName->Choices(), *qryGroup, QStringLiteral("FID"), QStringLiteral("FParentID"),
                QStringLiteral("FName"), Qt::UserRole + 1);
  edt_FGroupName->SetText(QString());
  if (IsAddEditDisplay == 1 && TreeID != 1 && qryGroup->Active() &&
      qryGroup->Locate({QStringLiteral("FID")}, {TreeID}))
    edt_FGroupName->SetText(qryGroup->FieldByName(QStringLiteral("FName")).AsString());
}

bool TFBaseForm_ComBase_Base::SetExtraFields() {
  const QString name = edt_FGroupName->Text().trimmed();
  int group = 2;
  if (!name.isEmpty()) {
    TqvQuery look(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
    const int found = OpenQuery(&look, QStringLiteral("select FID from t_VoucherNoteGroup where FName = :n"),
                                {{QStringLiteral("n"), name}});
    // A negative count is a failed query, not a missing name; throwing here leaves before FGroupID
    // is written.
    if (found < 0) throw EDatabaseError(QStringLiteral("category lookup"));
    group = found > 0 ? look.FieldValue(0, 0).toInt() : 0;
  }
  qryList->SetFieldValue(QStringLiteral("FGroupID"), group);
  return true;
}

bool TFBaseForm_ComBase_Base::TakesApostrophe(const QWidget* editor) const {
  return editor == static_cast<const QWidget*>(edt_FName) || editor == static_cast<const QWidget*>(edt_FCode);
}

bool EditNote(int mode, int category, bool interfaceAdd, int id) {
  TFBaseForm_ComBase_Base dialog(nullptr);
  dialog.IsAddEditDisplay = mode;
  dialog.TreeID = category;
  dialog.IsInterfaceAdd = interfaceAdd;
  dialog.comID = id;
  dialog.ShowModal();
  return dialog.FResultType;
}
