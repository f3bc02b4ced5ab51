/*
 * Edits the account openings in memory and merges them into the stored ones on save. LoadData
 * fills the query, Rows, the snapshot Loaded and the grid in the same record order, and one index
 * addresses them all, so none may be sorted or shortened alone. A typed amount goes through
 * SetAmount into Rows, up to the parents, and back to grid and query through showRow. SaveRecord
 * compares Rows with Loaded to find what was typed, applies that to freshly read rows, writes them
 * and reloads.
 */
#include "qvFBaseForm_ListBaseInit_VoucherBalance.h"

#include "controls/qvGridColumn.h"
#include "controls/qvGridColumnFit.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDMBase.h"
#include "qvFBaseForm_ListBaseInit_VocherBalanceResult.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalanceItem.h"
#include "qvMessageDlg.h"
#include "windows/qvWaitCursor.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The band is an index into the captions added in build(), so both lists must keep the same order.
// Columns with visible false carry fields of the query without showing them.
struct GridColumn {
  const char* field;
  const char* caption;
  int band;
  bool visible;
};
// Bands: 科目, 本年累计借方, 本年累计贷方, 期初余额, 核算.
const GridColumn kColumns[] = {
    {"FSID", "序号", 0, true},           {"FNo", "编码", 0, true},
    {"Fname", "名称", 0, true},          {"FDebitAmountFor", "原币", 1, true},
    {"FCreditAmountFor", "原币", 2, true}, {"FDC", "方向", 3, true},
    {"FEndAmountFor", "原币", 3, true},  {"Fbtn", "项目", 4, true},
    {"FAccountID", "", 0, false},        {"Fcode", "", 0, false},
    {"FDetail", "", 0, false},           {"FLevel", "", 0, false},
    {"FDetailID", "", 0, false},
};
// Indexed by the integer value of TqvOpeningColumn: the order here must follow the enum, or
// amounts land in the wrong column.
const char* const kAmountFields[] = {"FDebitAmountFor", "FCreditAmountFor", "FEndAmountFor"};
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00");

QString fieldOf(TqvOpeningColumn column) { return QLatin1String(kAmountFields[int(column)]); }

}  // namespace

TFBaseForm_ListBaseInit_VoucherBalance::TFBaseForm_ListBaseInit_VoucherBalance(QWidget* owner)
    : TFBaseForm_ListBaseInit(owner) {
  build();
}

TFBaseForm_ListBaseInit_VoucherBalance::TFBaseForm_ListBaseInit_VoucherBalance(QWidget* owner, HWND parentHandle)
    : TFBaseForm_ListBaseInit(owner, parentHandle) {
  build();
}

// Runs after the base constructor has finished its own build(), so the grid panel and the actions
// connected below already exist.
void TFBaseForm_ListBaseInit_VoucherBalance::build() {
  setObjectName(QStringLiteral("FBaseForm_ListBaseInit_VoucherBalance"));
  cxGTV = new TqvGridView(GridPanel());
  cxGTV->setObjectName(QStringLiteral("cxGTV"));
  auto* layout = new QVBoxLayout(GridPanel());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cxGTV);
  for (const char* band : {"科目", "本年累计借方", "本年累计贷方", "期初余额", "核算"}) cxGTV->AddBand(QString::fromUtf8(band));
  for (const GridColumn& c : kColumns) {
    TqvGridColumn* column = cxGTV->CreateColumn(QStringLiteral("R_") + QLatin1String(c.field));
    column->SetFieldName(QLatin1String(c.field));
    column->SetCaption(QString::fromUtf8(c.caption));
    column->SetBandIndex(c.band);
    column->SetVisible(c.visible);
    // Columns start closed to editing; focusedRecordChanged opens the amount columns when an
    // editable row gets the focus.
    column->SetEditable(false);
    column->SetFocusable(false);
  }
  for (TqvOpeningColumn c : {TqvOpeningColumn::Debit, TqvOpeningColumn::Credit, TqvOpeningColumn::End}) {
    TqvGridColumn* column = amountColumn(c);
    column->SetValueType(TqvValueType::Currency);
    column->SetDisplayFormat(kAmountFormat);
  }
  cxGTV->SetEditing(true);
  cxGTV->SetCellColours([this](int record, const TqvGridColumn* column) {
    TqvCellColours colours;
    // The suffix picks out the three amount fields, so only the amounts of computed rows are
    // shaded. The range check covers a paint for a record that Rows does not hold.
    if (record >= 0 && record < Rows.size() && !Rows[record].Editable() &&
        column->FieldName().endsWith(QLatin1String("AmountFor")))
      colours.Background = palette().color(QPalette::ToolTipBase);
    return colours;
  });
  connect(cxGTV, &TqvGridView::FocusedRecordChanged, this, &TFBaseForm_ListBaseInit_VoucherBalance::focusedRecordChanged);
  // Columns are matched by pointer, so a change outside the three amount columns is ignored.
  connect(cxGTV, &TqvGridView::EditValueChanged, this, [this](int record, TqvGridColumn* column) {
    for (TqvOpeningColumn c : {TqvOpeningColumn::Debit, TqvOpeningColumn::Credit, TqvOpeningColumn::End})
      if (column == amountColumn(c))
        SetAmount(record, c, TqvDecimal::fromVariant(cxGTV->DataController()->Value(record, column->Name())));
  });
  connect(cxGTV, &TqvGridView::CellDblClick, this, [this](int record, TqvGridColumn* column) {
    if (column && column->Name() == QLatin1String("R_Fbtn")) OpenItemOpenings(record);
  });
  connect(actsave, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherBalance::actsaveExecute);
  connect(actchek, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherBalance::actchekExecute);
  connect(actRefresh, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherBalance::actRefreshExecute);
  connect(actFind, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherBalance::actFindExecute);
}

// Grid columns are named after their field with a prefix: FDebitAmountFor is found as
// R_FDebitAmountFor.
TqvGridColumn* TFBaseForm_ListBaseInit_VoucherBalance::amountColumn(TqvOpeningColumn column) const {
  return cxGTV->ColumnByName(QStringLiteral("R_") + fieldOf(column));
}

void TFBaseForm_ListBaseInit_VoucherBalance::setModified(bool on) { actsave->setEnabled(on); }

void TFBaseForm_ListBaseInit_VoucherBalance::LoadData() {
  // The period is looked up only while none is set, so a date given beforehand is kept, and later
  // reloads stay on the same period.
  if (!GFVoucherStartDate.isValid()) GFVoucherStartDate = OpeningPeriod();
  ReadAccountOpenings(GFVoucherStartDate, *qryList, Rows);
  // The snapshot must be taken before any edit: a leaf counts as typed here only by differing from
  // it.
  Loaded = Rows;
  cxGTV->DataController()->LoadFromDataSet(*qryList);
  widenNames();
  setModified(false);
  // The find text still stands in the box, so its row hiding is applied to the reloaded rows.
  actFindExecute();
  if (!Rows.isEmpty()) {
    cxGTV->SetFocusedRecordIndex(0);
    // Called directly too, so the columns fit the first row even if it already had the focus and
    // no change is signalled.
    focusedRecordChanged(0);
  }
}

void TFBaseForm_ListBaseInit_VoucherBalance::widenNames() {
  // Account names are longer than the column's default width.
  WidenColumnToContent(cxGTV, cxGTV->ColumnByName(QStringLiteral("R_Fname")));
}

// Editing is switched for whole columns, so it has to follow the focused row: moving from an
// editable leaf to a parent closes the three amount columns. The item column takes the focus only
// on an account with items.
void TFBaseForm_ListBaseInit_VoucherBalance::focusedRecordChanged(int record) {
  if (record < 0 || record >= Rows.size()) return;
  const bool editable = Rows[record].Editable();
  for (TqvOpeningColumn c : {TqvOpeningColumn::Debit, TqvOpeningColumn::Credit, TqvOpeningColumn::End}) {
    amountColumn(c)->SetEditable(editable);
    amountColumn(c)->SetFocusable(editable);
  }
  TqvGridColumn* items = cxGTV->ColumnByName(QStringLiteral("R_Fbtn"));
  items->SetFocusable(Rows[record].DetailID != 0);
}

void TFBaseForm_ListBaseInit_VoucherBalance::showRow(int record) {
  TqvGridDataController* data = cxGTV->DataController();
  const bool wasFiltered = qryList->Filtered();
  // The filter is off while the record is located, so that numbers count the full row set. Records
  // count from 0 and RecNo from 1: record 4 is RecNo 5.
  qryList->SetFiltered(false);
  qryList->SetRecNo(record + 1);
  qryList->Edit();
  for (TqvOpeningColumn c : {TqvOpeningColumn::Debit, TqvOpeningColumn::Credit, TqvOpeningColumn::End}) {
    const TqvDecimal value = OpeningValue(Rows[record], c);
    data->SetValue(record, amountColumn(c)->Name(), value.toString());
    // The query takes the amounts as well because printing reads qryList; a report therefore shows
    // unsaved edits.
    qryList->SetFieldValue(fieldOf(c), value.toString());
  }
  qryList->Post();
  qryList->SetFiltered(wasFiltered);
}

void TFBaseForm_ListBaseInit_VoucherBalance::SetAmount(int record, TqvOpeningColumn column, const TqvDecimal& value) {
  if (record < 0 || record >= Rows.size() || !Rows[record].Editable()) return;
  setModified(true);
  // Rows takes the value before the roll-up, which sums from it. With siblings at 100 and 50,
  // typing 80 over the 50 makes the parent 180, and the rows returned as changed are redrawn.
  OpeningValue(Rows[record], column) = value;
  // Writing cells back could signal EditValueChanged and enter SetAmount again for the values just
  // computed.
  const QSignalBlocker block(cxGTV);
  showRow(record);
  for (int changed : RollUpOpeningColumn(Rows, record, column)) showRow(changed);
}

bool TFBaseForm_ListBaseInit_VoucherBalance::SaveRecord() {
  // An amount still in the cell editor must reach Rows before the comparison with Loaded.
  cxGTV->PostEditor();
  TqvWaitCursor wait;
  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    if (!OpeningsMayChange(guard)) return false;
    // What is stored now, with the amounts typed here; parents are the sums of their children.
    QVector<TqvOpeningRow> rows;
    TqvQuery stored(qvDMBase->UniConnection1);
    // A failed read is thrown so that it ends like a failed write: no commit, one message, false.
    if (!ReadAccountOpenings(GFVoucherStartDate, stored, rows)) throw EDatabaseError(QStringLiteral("openings: read"));
    if (const TqvOpeningRow* changed = TakeTypedOpenings(rows, Rows, Loaded)) {
      // Rolled back before the message, so the transaction does not stay open while the user reads
      // it.
      guard.rollback();
      MessageDlg(OpeningChangedElsewhereText(*changed), mtWarning, mbOK);
      return false;
    }
    // Parents are summed from the merged leaves, not taken from the grid. If one leaf went from
    // 100 to 120 here and its sibling from 50 to 70 elsewhere, the grid's parent says 170, but 190
    // is stored.
    RecomputeOpeningParents(rows);
    WriteAccountOpenings(GFVoucherStartDate, rows);
    guard.commit();
  } catch (const EDatabaseError&) {
    MessageDlg(kOpeningsSaveFailedText, mtInformation, mbOK);
    return false;
  }
  const int focused = cxGTV->FocusedRecordIndex();
  // The reload makes the stored rows the new snapshot and turns the save button off. It also moves
  // the focus to the first row, hence the saved index.
  LoadData();
  if (focused >= 0 && focused < Rows.size()) cxGTV->SetFocusedRecordIndex(focused);
  return true;
}

void TFBaseForm_ListBaseInit_VoucherBalance::OpenItemOpenings(int record) {
  if (record < 0 || record >= Rows.size() || Rows[record].DetailID == 0) return;
  // This reference points into Rows and must not be used after the LoadData below replaces them.
  const TqvOpeningRow& row = Rows[record];
  const QString suffix = QStringLiteral("(科目:") + row.No + QStringLiteral("  ") + row.Name + QStringLiteral(")");
  if (!ShowItemOpenings(suffix, row.AccountID, row.DC == 1 ? QStringLiteral("借") : QStringLiteral("贷"), GFVoucherStartDate))
    return;
  // The item save stored the account and its ancestors; the leaves changed here stay changed,
  // against what they were first loaded as, so the save still sees a change made elsewhere.
  const QVector<TqvOpeningRow> edited = Rows;
  const QVector<TqvOpeningRow> loaded = Loaded;
  const int focused = cxGTV->FocusedRecordIndex();
  LoadData();
  // An edit is put back only where the same account stands at the same position. SetAmount is used
  // rather than a plain assignment, so the parents are summed again and the save button comes back
  // on.
  for (int r = 0; r < Rows.size() && r < edited.size(); ++r)
    if (Rows[r].Editable() && edited[r].AccountID == Rows[r].AccountID && !edited[r].SameAmounts(loaded[r])) {
      SetAmount(r, TqvOpeningColumn::Debit, edited[r].Debit);
      SetAmount(r, TqvOpeningColumn::Credit, edited[r].Credit);
      SetAmount(r, TqvOpeningColumn::End, edited[r].End);
      // With 100 loaded, 120 typed and 130 stored meanwhile, the reload put 130 into the snapshot;
      // going back to 100 lets the save notice the difference.
      Loaded[r] = loaded[r];
    }
  if (focused >= 0 && focused < Rows.size()) cxGTV->SetFocusedRecordIndex(focused);
}

void TFBaseForm_ListBaseInit_VoucherBalance::actsaveExecute() {
  if (SaveRecord()) MessageDlg(QStringLiteral("科目期初余额已保存"), mtInformation, mbOK);
}

// Without edits, or after any answer but Yes, the caller may go on; after Yes the result of the
// save decides.
bool TFBaseForm_ListBaseInit_VoucherBalance::saveFirst() {
  edt_Find->setFocus();
  return !Modified() || MessageDlg(QStringLiteral("数据已修改，是否保存?"), mtConfirmation, mbYesNo) != mrYes || SaveRecord();
}

void TFBaseForm_ListBaseInit_VoucherBalance::actchekExecute() {
  // After No the edits stay in the grid; the trial balance shows what is stored.
  if (saveFirst()) ShowTrialBalance(GFVoucherStartDate);
}

void TFBaseForm_ListBaseInit_VoucherBalance::actRefreshExecute() {
  // After No the reload drops the edits.
  if (saveFirst()) LoadData();
}

void TFBaseForm_ListBaseInit_VoucherBalance::actFindExecute() {
  QString text = edt_Find->text();
  // Apostrophes are removed from the box itself, outer blanks only from the search text. The text
  // may match anywhere in Code, No or Name, so 002 finds 1002; an empty text shows every row.
  text.remove(QLatin1Char('\''));
  edt_Find->setText(text);
  text = text.trimmed();
  QTableView* table = cxGTV->Table();
  for (int r = 0; r < Rows.size(); ++r) {
    const TqvOpeningRow& row = Rows[r];
    const bool shown = text.isEmpty() || row.Code.contains(text, Qt::CaseInsensitive) ||
                       row.No.contains(text, Qt::CaseInsensitive) || row.Name.contains(text, Qt::CaseInsensitive);
    // Only the table row is hidden. The record stays in Rows, so roll-up and save still include
    // it.
    table->setRowHidden(r, !shown);
  }
}

bool ShowTrialBalance(const QDate& period) {
  TFBaseForm_ListBaseInit_VocherBalanceResult dialog(nullptr);
  // The period must be set before ShowModal, because the dialog reads its figures when it is first
  // shown.
  dialog.GFVoucherStartDate = period;
  dialog.ShowModal();
  return true;
}
