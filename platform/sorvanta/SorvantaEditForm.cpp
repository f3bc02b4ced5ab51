#include "SorvantaEditForm.h"

#include "controls/qvEditors.h"
#include "qvCodeRecords.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFiledRecordParts.h"
#include "qvMessageDlg.h"
#include "qvRecordDelete.h"

#include <QGridLayout>

namespace {
// Tag bits of the base-data dialog: 0 required, 1 written on save.
constexpr int kRequired = 1;
constexpr int kBound = 2;
constexpr int kRequiredBound = kRequired | kBound;

QWidget* makeEditor(const TSorvantaField& field, QWidget* parent) {
  switch (field.editor) {
    case TSorvantaEditor::Check: return new TqvCheckBox(parent);
    case TSorvantaEditor::Days: {
      auto* days = new TqvSpinEdit(parent);
      days->setDecimals(0);
      days->setRange(0, 36500);
      return days;
    }
    case TSorvantaEditor::Decimal: return new TqvCurrencyEdit(parent);
    case TSorvantaEditor::Choice: {
      auto* box = new TqvComboBox(parent);
      box->setEditable(false);  // one of the items only
      return box;
    }
    case TSorvantaEditor::Text: break;
  }
  return new TqvTextEdit(parent);
}

TqvComboBox* unitBox(QWidget* parent) {
  auto* box = new TqvComboBox(parent);
  box->setEditable(true);  // a unit typed that is not in the list yet is added on save
  return box;
}
}  // namespace

TFSorvantaEditForm::TFSorvantaEditForm(const TSorvantaList& list) : TFBaseForm_ComBase(nullptr), m_list(list) {
  setObjectName(QStringLiteral("FSorvantaEditForm"));
  // The base's save re-reads the row under lock and refuses when these changed since the load
  // (and when it would write back another column changed since).
  GuardedColumns = {QStringLiteral("FNo"), QStringLiteral("FName")};
  auto* grid = new QGridLayout(Panel1);
  int row = 0;
  edt_FNo = new TqvTextEdit(Panel1);
  edt_FName = new TqvTextEdit(Panel1);
  edt_FCode = new TqvTextEdit(Panel1);
  AddLabelledEditor(grid, edt_FNo, QStringLiteral("edt_FNo"), QStringLiteral("编号(必填)："), kRequiredBound, row++);
  AddLabelledEditor(grid, edt_FName, QStringLiteral("edt_FName"), QStringLiteral("名称(必填)："), kRequiredBound, row++);
  AddLabelledEditor(grid, edt_FCode, QStringLiteral("edt_FCode"), QStringLiteral("助记码："), kBound, row++);
  edt_FName->setProperty("TabOrder", 1);
  LinkInputCode(edt_FName, edt_FCode);
  if (list.isProduct()) {
    edt_FBaseUnit = unitBox(Panel1);
    edt_FSecondUnit = unitBox(Panel1);
    edt_FSecondRatio = new TqvCurrencyEdit(Panel1);
    AddLabelledEditor(grid, edt_FBaseUnit, QStringLiteral("edt_FBaseUnit"), QStringLiteral("基本单位(必填)："), kRequired, row++);
    AddLabelledEditor(grid, edt_FSecondUnit, QStringLiteral("edt_FSecondUnit"), QStringLiteral("辅助单位："), 0, row++);
    AddLabelledEditor(grid, edt_FSecondRatio, QStringLiteral("edt_FSecondRatio"), QStringLiteral("换算率："), 0, row++);
  }
  for (const TSorvantaField& field : list.fields)
    AddLabelledEditor(grid, makeEditor(field, Panel1), QStringLiteral("edt_") + field.column, field.caption, kBound, row++);
  resize(460, 120 + 32 * row);
}

void TFSorvantaEditForm::FormShow() {
  TableName = m_list.table;
  TableSQL = QStringLiteral("select * from %1 where FID = %2").arg(m_list.table).arg(comID);
  FResultType = false;
  CaptionText = m_list.caption;
  TFBaseForm_ComBase::FormShow();
}

void TFSorvantaEditForm::FillChoices() {
  // What a new record starts with; a loaded record's values replace it.
  for (const TSorvantaField& field : m_list.fields) {
    QWidget* editor = findChild<QWidget*>(QStringLiteral("edt_") + field.column);
    if (auto* box = qobject_cast<TqvComboBox*>(editor)) {
      box->SetItems(field.choices);
      box->SetItemIndex(0);
    } else if (auto* check = qobject_cast<TqvCheckBox*>(editor); check && field.column == QLatin1String("FIsActive")) {
      check->SetChecked(true);
    }
  }
  if (!edt_FBaseUnit) return;
  TqvQuery units(qvDMBase->UniConnection1);
  QStringList names;
  if (OpenQuery(&units, QStringLiteral("select FName from t_comUnit where IfNull(FName, '') <> '' order by FNo, FID")) > 0)
    for (units.First(); !units.Eof(); units.Next()) names << units.FieldByName(QStringLiteral("FName")).AsString();
  for (TqvComboBox* box : {edt_FBaseUnit, edt_FSecondUnit}) {
    box->SetItems(names);
    box->SetText(QString());
  }
}

void TFSorvantaEditForm::AfterLoadRecord() {
  if (!edt_FBaseUnit || comID == -1) return;
  // The count method is what the cost engine reads (FcountMethodID), not its stored caption.
  if (auto* method = findChild<TqvComboBox*>(QStringLiteral("edt_FCountMethodName"));
      method && qryList->Active() && qryList->FieldIndex(QStringLiteral("FcountMethodID")) >= 0)
    method->SetText(qryList->FieldByName(QStringLiteral("FcountMethodID")).AsInteger() == 2 ? kCountMethodFifo
                                                                                              : kCountMethodAverage);
  // Empty when they could not be read: the save then asks for a base unit.
  edt_FBaseUnit->SetText(m_loadedUnits.baseUnit);
  edt_FSecondUnit->SetText(m_loadedUnits.secondUnit);
  if (m_loadedUnits.secondUnit.isEmpty()) edt_FSecondRatio->SetNull();
  else edt_FSecondRatio->SetValue(m_loadedUnits.ratio);
}

void TFSorvantaEditForm::KeepLoadedParts() {
  m_loadedUnits = {};
  if (!edt_FBaseUnit) return;
  try {
    m_loadedUnits = ReadProductUnits(comID, false);
  } catch (const EDatabaseError&) {
    // Kept empty, as the window shows them.
  }
}

TSorvantaProductUnits TFSorvantaEditForm::typedUnits() const {
  TSorvantaProductUnits units{edt_FBaseUnit->Text().trimmed(), edt_FSecondUnit->Text().trimmed(), TqvDecimal()};
  if (!units.secondUnit.isEmpty()) units.ratio = edt_FSecondRatio->Value();
  return units;
}

int TFSorvantaEditForm::SaveBefore() {
  // Blanks around a code or name are not kept: "  " is no code, " A1" is "A1".
  edt_FNo->SetText(edt_FNo->Text().trimmed());
  edt_FName->SetText(edt_FName->Text().trimmed());
  return TFBaseForm_ComBase::SaveBefore();
}

int TFSorvantaEditForm::ValidateRecord() {
  if (!edt_FBaseUnit) return 0;
  const QString problem = ProductUnitsProblem(typedUnits());
  if (problem.isEmpty()) return 0;
  MessageDlg(problem, mtInformation, mbOK);
  return 1;
}

int TFSorvantaEditForm::StoreRecord() {
  const QString listCondition = m_list.condition.isEmpty() ? QString() : QStringLiteral(" and ") + m_list.condition;
  TqvQuery q(qvDMBase->UniConnection1);
  // Saves to one table go one at a time, with the documents' adds by name.
  if (!LockAddingTo(*qvDMBase->UniConnection1, m_list.table)) {
    ShowSaveFailed();
    return 1;
  }
  // A locking read sees the newest committed rows and waits for a code another workstation is
  // still writing.
  const int taken = OpenQuery(&q,
                              QStringLiteral("select FID from %1 where FNo = :no and FID <> :id%2 limit 1 lock in share mode")
                                  .arg(m_list.table, listCondition),
                              {{QStringLiteral("no"), edt_FNo->Text()}, {QStringLiteral("id"), comID}});
  if (taken < 0) {
    ShowSaveFailed();
    return 1;
  }
  if (taken > 0) {
    MessageDlg(QStringLiteral("编号已经存在,不能保存"), mtInformation, mbOK);
    edt_FNo->setFocus();
    return 1;
  }
  return TFBaseForm_ComBase::StoreRecord();
}

bool TFSorvantaEditForm::SetExtraFields() {
  const bool adding = comID == -1;
  if (m_list.clientType != 0) qryList->SetFieldValue(QStringLiteral("FType"), m_list.clientType);
  if (m_list.isProduct()) {
    // Filed as the documents file the products they add.
    if (adding) qryList->SetFieldValue(QStringLiteral("FgroupID"), 2);
    const auto* method = findChild<TqvComboBox*>(QStringLiteral("edt_FCountMethodName"));
    qryList->SetFieldValue(QStringLiteral("FcountMethodID"), method && method->Text() == kCountMethodFifo ? 2 : 0);
  }
  return true;
}

int TFSorvantaEditForm::AfterStoreRecord() {
  if (!edt_FBaseUnit) return 0;
  try {
    const QString refused = StoreProductUnits(NewFID, typedUnits(), comID == -1 ? nullptr : &m_loadedUnits);
    if (refused.isEmpty()) return 0;
    MessageDlg(refused, mtInformation, mbOK);
  } catch (const EDatabaseError&) {
    ShowSaveFailed();
  }
  return 1;
}

int EditSorvantaRecord(const TSorvantaList& list, int id, bool fromPicker) {
  TFSorvantaEditForm dialog(list);
  dialog.IsAddEditDisplay = id == -1 ? 1 : 2;
  dialog.comID = id;
  dialog.IsInterfaceAdd = fromPicker;
  dialog.ShowModal();
  return dialog.FResultType ? LastSavedID : 0;
}
