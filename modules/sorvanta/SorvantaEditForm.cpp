/*
 * Builds the edit window for one record of whichever list a TSorvantaList describes, and adds
 * units, bar codes and prices when the list is of products. Later steps find the described fields'
 * editors again by object name, "edt_" plus the column, so that naming must hold throughout. For a
 * product, KeepLoadedParts reads the units into m_loadedUnits, AfterLoadRecord shows them, and
 * AfterStoreRecord hands the same copy on beside what was typed. A null edt_FBaseUnit is how the
 * methods recognise a list without units. The checking and storing steps return 1 when they
 * refuse.
 */
#include "SorvantaEditForm.h"

#include "controls/qvEditors.h"
#include "qvCodeRecords.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "upkeep/qvFiledRecordParts.h"
#include "qvMessageDlg.h"
#include "upkeep/qvRecordDelete.h"

#include <QGridLayout>
#include <QLabel>

namespace {
// Makes the bare editor for a field's kind; the caller names, captions and places it. Text leaves
// the switch and shares the final return, so a kind without a case of its own would also get a
// text box.
QWidget* makeEditor(const TSorvantaField& field, QWidget* parent) {
  switch (field.editor) {
    case TSorvantaEditor::Check: return new TqvCheckBox(parent);
    case TSorvantaEditor::Days: {
      auto* days = new TqvSpinEdit(parent);
      // Whole days only, up to 36500, which is 100 years of 365 days.
      days->setDecimals(0);
      days->setRange(0, 36500);
      return days;
    }
    case TSorvantaEditor::Decimal:
    case TSorvantaEditor::Percent: return new TqvCurrencyEdit(parent);
    case TSorvantaEditor::Choice: {
      auto* box = new TqvComboBox(parent);
      box->setEditable(false);  // one of the items only
      return box;
    }
    case TSorvantaEditor::Text: break;
  }
  return new TqvTextEdit(parent);
}

// The column of a unit's price of the level (retail, sale price 1 to 3), as t_comProductUnit names it.
QString priceColumn(int level) { return level == 0 ? QStringLiteral("PosPrice") : QStringLiteral("PrePrice%1").arg(level); }

TSorvantaUnitPrices typedPrices(const TqvTextEdit* barCode, const std::array<TqvCurrencyEdit*, 4>& prices,
                                const TqvCurrencyEdit* special) {
  // The values are matched by position: bar code, retail price, sale prices 1 to 3, special price.
  // A change of order in TSorvantaUnitPrices has to be followed here.
  return {barCode->Text().trimmed(), prices[0]->Value(), prices[1]->Value(), prices[2]->Value(), prices[3]->Value(),
          special->Value()};
}

// The counterpart of typedPrices: index 0 is the retail price and 1 to 3 are the sale prices, so
// both must keep the same order or a save would swap prices.
void showPrices(const TSorvantaUnitPrices& shown, TqvTextEdit* barCode, const std::array<TqvCurrencyEdit*, 4>& prices,
                TqvCurrencyEdit* special) {
  barCode->SetText(shown.barCode);
  const TqvDecimal values[] = {shown.posPrice, shown.prePrice1, shown.prePrice2, shown.prePrice3};
  for (int level = 0; level < 4; ++level) prices[level]->SetValue(values[level]);
  special->SetValue(shown.specialPrice);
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
  AddLabelledEditor(grid, edt_FNo, QStringLiteral("edt_FNo"), QStringLiteral("编号(必填)："),
                    qvRecordTag::Required | qvRecordTag::Bound, row++);
  AddLabelledEditor(grid, edt_FName, QStringLiteral("edt_FName"), QStringLiteral("名称(必填)："),
                    qvRecordTag::Required | qvRecordTag::Bound, row++);
  AddLabelledEditor(grid, edt_FCode, QStringLiteral("edt_FCode"), QStringLiteral("助记码："), qvRecordTag::Bound, row++);
  edt_FName->setProperty("TabOrder", 1);
  LinkInputCode(edt_FName, edt_FCode);
  if (list.isProduct()) {
    edt_FBaseUnit = unitBox(Panel1);
    edt_FSecondUnit = unitBox(Panel1);
    edt_FSecondRatio = new TqvCurrencyEdit(Panel1);
    // The unit editors carry no Bound tag, unlike the fields around them: their values come from
    // m_loadedUnits and are stored by AfterStoreRecord.
    AddLabelledEditor(grid, edt_FBaseUnit, QStringLiteral("edt_FBaseUnit"), QStringLiteral("基本单位(必填)："),
                      qvRecordTag::Required, row++);
    AddLabelledEditor(grid, edt_FSecondUnit, QStringLiteral("edt_FSecondUnit"), QStringLiteral("辅助单位："), 0, row++);
    AddLabelledEditor(grid, edt_FSecondRatio, QStringLiteral("edt_FSecondRatio"), QStringLiteral("换算率："), 0, row++);
    addUnitPrices(grid, row++);
  }
  for (const TSorvantaField& field : list.fields)
    AddLabelledEditor(grid, makeEditor(field, Panel1), QStringLiteral("edt_") + field.column, field.caption,
                      qvRecordTag::Bound, row++);
  // The price table takes one row of this grid but holds three lines, hence the further 32. A
  // product list with 3 fields ends at row 10 and gets 120 + 320 + 32 = 472 in height; a plain
  // list with 3 fields ends at row 6 and gets 312.
  resize(list.isProduct() ? 720 : 460, 120 + 32 * row + (list.isProduct() ? 32 : 0));
}

// Nests a table across both columns of the outer grid. Row 0 has the headings, row 1 the base unit
// and row 2 the second unit; column 0 is the caption, 1 the bar code, 2 to 5 the price levels and
// 6 the special price.
void TFSorvantaEditForm::addUnitPrices(QGridLayout* grid, int row) {
  auto* table = new QGridLayout;
  grid->addLayout(table, row, 0, 1, 2);
  auto label = [this, table](const QString& name, const QString& text, int r, int c) {
    auto* l = new QLabel(text, Panel1);
    l->setObjectName(name);
    table->addWidget(l, r, c, r == 0 ? Qt::AlignHCenter | Qt::AlignBottom : Qt::Alignment());
  };
  label(QStringLiteral("lbl_FUnitBarCode"), QStringLiteral("条形码"), 0, 1);
  for (int level = 0; level < 4; ++level)
    label(QStringLiteral("lbl_FUnit") + priceColumn(level), kPriceLevelNames[level], 0, 2 + level);
  label(QStringLiteral("lbl_FUnitAtaSalePosPrice"), QStringLiteral("特价零售价"), 0, 6);
  // Each entry points at the members to fill, so one loop makes both rows and still leaves every
  // editor where typedPrices and showPrices expect it.
  const struct {
    const char* unit;
    QString caption;
    TqvTextEdit** barCode;
    std::array<TqvCurrencyEdit*, 4>* prices;
    TqvCurrencyEdit** special;
  } units[] = {{"Base", QStringLiteral("基本单位："), &edt_FBaseBarCode, &edt_FBasePrices, &edt_FBaseAtaSalePosPrice},
               {"Second", QStringLiteral("辅助单位："), &edt_FSecondBarCode, &edt_FSecondPrices, &edt_FSecondAtaSalePosPrice}};
  for (int r = 0; r < 2; ++r) {
    const QString unit = QLatin1String(units[r].unit);
    label(QStringLiteral("lbl_F%1Prices").arg(unit), units[r].caption, r + 1, 0);
    auto* barCode = new TqvTextEdit(Panel1);
    barCode->setObjectName(QStringLiteral("edt_F%1BarCode").arg(unit));
    barCode->setMaxLength(100);  // t_comProductUnit.FBarCode
    table->addWidget(barCode, r + 1, 1);
    *units[r].barCode = barCode;
    for (int level = 0; level < 4; ++level) {
      auto* price = new TqvCurrencyEdit(Panel1);
      // The second unit at level 2 gives "edt_FSecondPrePrice2", and at level 0
      // "edt_FSecondPosPrice".
      price->setObjectName(QStringLiteral("edt_F%1%2").arg(unit, priceColumn(level)));
      table->addWidget(price, r + 1, 2 + level);
      (*units[r].prices)[level] = price;
    }
    auto* special = new TqvCurrencyEdit(Panel1);
    special->setObjectName(QStringLiteral("edt_F%1AtaSalePosPrice").arg(unit));
    table->addWidget(special, r + 1, 6);
    *units[r].special = special;
  }
  // The code is the widest value.
  table->setColumnStretch(1, 3);
  for (int column = 2; column <= 6; ++column) table->setColumnStretch(column, 2);
}

// The table, query and caption must be in place before the base's FormShow runs, and comID before
// this method, because it is written into the query. FResultType is cleared so that a window left
// without saving does not report a result.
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
      // The first choice is the default, so the order of a field's choices matters.
      box->SetItemIndex(0);
    } else if (auto* check = qobject_cast<TqvCheckBox*>(editor); check && field.column == QLatin1String("FIsActive")) {
      check->SetChecked(true);
    }
  }
  if (!edt_FBaseUnit) return;
  TqvQuery units(qvDMBase->UniConnection1);
  // Stays empty when there are no units or the read fails; a unit can still be typed into the
  // boxes.
  QStringList names;
  if (OpenQuery(&units, QStringLiteral("select FName from t_comUnit where IfNull(FName, '') <> '' order by FNo, FID")) > 0)
    for (units.First(); !units.Eof(); units.Next()) names << units.FieldByName(QStringLiteral("FName")).AsString();
  for (TqvComboBox* box : {edt_FBaseUnit, edt_FSecondUnit}) {
    box->SetItems(names);
    // Both boxes start blank, so a new product gets no base unit that nobody chose.
    box->SetText(QString());
  }
}

void TFSorvantaEditForm::AfterLoadRecord() {
  // A new record keeps the defaults set by FillChoices.
  if (comID == -1) return;
  // The customer's price level is kept as its number; one outside the levels shows none.
  if (auto* level = findChild<TqvComboBox*>(QStringLiteral("edt_") + kPriceLevelColumn);
      level && qryList->Active() && qryList->FieldIndex(QStringLiteral("FPrePriceID")) >= 0) {
    const int stored = qryList->FieldByName(QStringLiteral("FPrePriceID")).AsInteger();
    // A stored 2 selects the third level. A stored -1 selects nothing, and SetExtraFields then
    // leaves the column alone.
    level->SetItemIndex(stored >= 0 && stored < int(kPriceLevelNames.size()) ? stored : -1);
  }
  if (!edt_FBaseUnit) return;
  // The count method is what the cost engine reads (FcountMethodID), not its stored caption.
  if (auto* method = findChild<TqvComboBox*>(QStringLiteral("edt_FCountMethodName"));
      method && qryList->Active() && qryList->FieldIndex(QStringLiteral("FcountMethodID")) >= 0)
    method->SetText(qryList->FieldByName(QStringLiteral("FcountMethodID")).AsInteger() == 2 ? kCountMethodFifo
                                                                                              : kCountMethodAverage);
  // Empty when they could not be read: the save then asks for a base unit.
  edt_FBaseUnit->SetText(m_loadedUnits.baseUnit);
  edt_FSecondUnit->SetText(m_loadedUnits.secondUnit);
  // A ratio means nothing without a second unit, so the box is blanked instead of showing a
  // number.
  if (m_loadedUnits.secondUnit.isEmpty()) edt_FSecondRatio->SetNull();
  else edt_FSecondRatio->SetValue(m_loadedUnits.ratio);
  showPrices(m_loadedUnits.base, edt_FBaseBarCode, edt_FBasePrices, edt_FBaseAtaSalePosPrice);
  showPrices(m_loadedUnits.second, edt_FSecondBarCode, edt_FSecondPrices, edt_FSecondAtaSalePosPrice);
}

// The units are cleared before the read, so a failure cannot leave those of an earlier load
// behind.
void TFSorvantaEditForm::KeepLoadedParts() {
  m_loadedUnits = {};
  if (!edt_FBaseUnit) return;
  try {
    m_loadedUnits = ReadProductUnits(comID, false);
  } catch (const EDatabaseError&) {
    // Kept empty, as the window shows them.
  }
}

// ValidateRecord and AfterStoreRecord both read the editors through here, so what is checked and
// what is stored are put together in the same way.
TSorvantaProductUnits TFSorvantaEditForm::typedUnits() const {
  TSorvantaProductUnits units{edt_FBaseUnit->Text().trimmed(), edt_FSecondUnit->Text().trimmed(), TqvDecimal(),
                              typedPrices(edt_FBaseBarCode, edt_FBasePrices, edt_FBaseAtaSalePosPrice),
                              typedPrices(edt_FSecondBarCode, edt_FSecondPrices, edt_FSecondAtaSalePosPrice)};
  // A ratio typed without a second unit is ignored and the default value stays.
  if (!units.secondUnit.isEmpty()) units.ratio = edt_FSecondRatio->Value();
  return units;
}

// Trims in the editors themselves and ahead of the base's step, so later steps, such as the
// duplicate check in StoreRecord, see the trimmed text.
int TFSorvantaEditForm::SaveBefore() {
  // Blanks around a code or name are not kept: "  " is no code, " A1" is "A1".
  edt_FNo->SetText(edt_FNo->Text().trimmed());
  edt_FName->SetText(edt_FName->Text().trimmed());
  return TFBaseForm_ComBase::SaveBefore();
}

// Checks the percentages first and stops at the first one out of range, then checks the units of a
// product. Both limits are allowed: 0 and 100 pass, 100.5 is refused.
int TFSorvantaEditForm::ValidateRecord() {
  for (const TSorvantaField& field : m_list.fields) {
    if (field.editor != TSorvantaEditor::Percent) continue;
    auto* edit = findChild<TqvCurrencyEdit*>(QStringLiteral("edt_") + field.column);
    if (!edit || (edit->Value() >= TqvDecimal(0) && edit->Value() <= TqvDecimal(100))) continue;
    // The label's full-width colon is taken out so that the message runs straight on from the
    // caption.
    QString caption = field.caption;
    caption.remove(QStringLiteral("："));
    MessageDlg(caption + QStringLiteral("应在 0 到 100 之间"), mtInformation, mbOK);
    edit->setFocus();
    return 1;
  }
  if (!edt_FBaseUnit) return 0;
  // The answer is the message to show, or empty when the units can be stored.
  const QString problem = ProductUnitsProblem(typedUnits());
  if (problem.isEmpty()) return 0;
  MessageDlg(problem, mtInformation, mbOK);
  return 1;
}

// The order matters: first the lock, then the search for the same code, then the base's write.
// Searching before locking would let another save add the code in between.
int TFSorvantaEditForm::StoreRecord() {
  // A code has to be unique only among the rows that meet the list's condition, or in the whole
  // table when there is none.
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
  // A negative count is a failed query and must not pass for "no duplicate". The query leaves out
  // the record's own FID, so saving under an unchanged code finds nothing.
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

// Sets the columns that are derived from the list or from a selected item's position, not taken
// from an editor's text as it stands.
bool TFSorvantaEditForm::SetExtraFields() {
  const bool adding = comID == -1;
  // A client type of 0 means the list sets no FType.
  if (m_list.clientType != 0) qryList->SetFieldValue(QStringLiteral("FType"), m_list.clientType);
  // A level the window shows none of (kept outside the levels elsewhere) stays as it is.
  if (const auto* level = findChild<TqvComboBox*>(QStringLiteral("edt_") + kPriceLevelColumn); level && level->ItemIndex() >= 0)
    qryList->SetFieldValue(QStringLiteral("FPrePriceID"), level->ItemIndex());
  if (m_list.isProduct()) {
    // Filed as the documents file the products they add.
    if (adding) qryList->SetFieldValue(QStringLiteral("FgroupID"), 2);
    const auto* method = findChild<TqvComboBox*>(QStringLiteral("edt_FCountMethodName"));
    // The reverse of AfterLoadRecord: the first-in-first-out caption is filed as 2, and any other
    // text, or a missing editor, as 0.
    qryList->SetFieldValue(QStringLiteral("FcountMethodID"), method && method->Text() == kCountMethodFifo ? 2 : 0);
  }
  return true;
}

// Units are filed under NewFID, so this has to follow the storing of the record itself. A refusal
// shows its own message, a database error the general one, and both return 1.
int TFSorvantaEditForm::AfterStoreRecord() {
  if (!edt_FBaseUnit) return 0;
  try {
    // A new record has no earlier units to pass; an edited one passes those KeepLoadedParts read.
    const QString refused = StoreProductUnits(NewFID, typedUnits(), comID == -1 ? nullptr : &m_loadedUnits);
    if (refused.isEmpty()) return 0;
    MessageDlg(refused, mtInformation, mbOK);
  } catch (const EDatabaseError&) {
    ShowSaveFailed();
  }
  return 1;
}

// An id of -1 opens the window for adding, any other for editing that record. Everything is set
// before ShowModal because FormShow already uses comID. The answer is LastSavedID when the window
// reports a result, otherwise 0.
int EditSorvantaRecord(const TSorvantaList& list, int id, bool fromPicker) {
  TFSorvantaEditForm dialog(list);
  dialog.IsAddEditDisplay = id == -1 ? 1 : 2;
  dialog.comID = id;
  dialog.IsInterfaceAdd = fromPicker;
  dialog.ShowModal();
  return dialog.FResultType ? LastSavedID : 0;
}
