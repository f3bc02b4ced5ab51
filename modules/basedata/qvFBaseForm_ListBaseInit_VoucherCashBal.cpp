/*
 * Edits the cash-flow opening amounts in a grid laid out like the statement. Rows is the working
 * copy: LoadData builds it for the chosen level, SetAmount changes it and has the totals
 * recomputed, showRows copies it to the print query and the grid, and SaveRecord writes it. Grid
 * records and Rows share one index, so they have to be resized together. An edit enables the save
 * action, a load or a save disables it, and askToSave settles open changes before a refresh
 * replaces the rows.
 */
#include "qvFBaseForm_ListBaseInit_VoucherCashBal.h"

#include "controls/qvGridColumn.h"
#include "controls/qvGridColumnFit.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvAccountOpenings.h"
#include "qvDMBase.h"
#include "qvDBHelpers.h"
#include "qvMessageDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFBaseForm_ListBaseInit_VoucherCashBal::TFBaseForm_ListBaseInit_VoucherCashBal(QWidget* owner)
    : TFBaseForm_ListBaseInit(owner) {
  build();
}

TFBaseForm_ListBaseInit_VoucherCashBal::TFBaseForm_ListBaseInit_VoucherCashBal(QWidget* owner, HWND parentHandle)
    : TFBaseForm_ListBaseInit(owner, parentHandle) {
  build();
}

// Uses the search field, grid panel and actions that the base class provides, so both constructors
// call it once the base is constructed.
void TFBaseForm_ListBaseInit_VoucherCashBal::build() {
  setObjectName(QStringLiteral("FBaseForm_ListBaseInit_VoucherCashBal"));
  sp_Level = new QSpinBox(edt_Find->parentWidget());
  sp_Level->setObjectName(QStringLiteral("sp_Level"));
  sp_Level->setRange(3, 10);
  sp_Level->setValue(3);
  // Places the level box directly before the search field.
  if (auto* line = qobject_cast<QHBoxLayout*>(edt_Find->parentWidget()->layout()))
    line->insertWidget(line->indexOf(edt_Find), sp_Level);
  cxGTV = new TqvGridView(GridPanel());
  cxGTV->setObjectName(QStringLiteral("cxGTV"));
  auto* layout = new QVBoxLayout(GridPanel());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cxGTV);
  const char* const columns[][2] = {{"FSID", "行次"}, {"FName", "项目"}, {"FAmount", "金额"}};
  for (const auto& c : columns) {
    TqvGridColumn* column = cxGTV->CreateColumn(QLatin1String(c[0]));
    column->SetCaption(QString::fromUtf8(c[1]));
    // The columns start out closed to editing; the focus handler below opens the amount column
    // while an item row has the focus.
    column->SetEditable(false);
    column->SetFocusable(false);
  }
  TqvGridColumn* amount = cxGTV->ColumnByName(QStringLiteral("FAmount"));
  amount->SetValueType(TqvValueType::Currency);
  amount->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
  cxGTV->SetEditing(true);
  cxGTV->SetCellColours([this](int record, const TqvGridColumn* column) {
    TqvCellColours colours;
    // The range test covers painting while Rows and the grid differ in length. Item rows and rows
    // with CashID 0 keep the default colours.
    if (record < 0 || record >= Rows.size() || Rows[record].IsDetail || Rows[record].CashID == 0) return colours;
    // The red part is the lowest byte and blue the highest. Here 15000804 gives 228 for all three,
    // a light grey.
    if (column->Name() == QLatin1String("FAmount")) colours.Background = QColor::fromRgb(15000804 & 0xff, (15000804 >> 8) & 0xff, 15000804 >> 16);
    else if (Rows[record].IsSave) colours.Background = palette().color(QPalette::ToolTipBase);
    return colours;
  });
  // Subtotals and totals are computed from the items, so an amount can be typed on item rows
  // alone.
  connect(cxGTV, &TqvGridView::FocusedRecordChanged, this, [this](int record) {
    const bool item = record >= 0 && record < Rows.size() && Rows[record].IsDetail;
    cxGTV->ColumnByName(QStringLiteral("FAmount"))->SetEditable(item);
    cxGTV->ColumnByName(QStringLiteral("FAmount"))->SetFocusable(item);
  });
  connect(cxGTV, &TqvGridView::EditValueChanged, this, [this](int record, TqvGridColumn* column) {
    if (column && column->Name() == QLatin1String("FAmount"))
      SetAmount(record, TqvDecimal::fromVariant(cxGTV->DataController()->Value(record, QStringLiteral("FAmount"))));
  });
  connect(actsave, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherCashBal::actsaveExecute);
  connect(actchek, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherCashBal::actchekExecute);
  connect(actRefresh, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherCashBal::actRefreshExecute);
  // Find reloads the rows just as refresh does, and a changed level takes effect through either of
  // them.
  connect(actFind, &QAction::triggered, this, &TFBaseForm_ListBaseInit_VoucherCashBal::actRefreshExecute);
}

void TFBaseForm_ListBaseInit_VoucherCashBal::LoadData() {
  QVector<TqvCashSource> sources;
  ReadCashSources(sources);
  Rows = CashFlowLayout(sources, sp_Level->value());
  cxGTV->DataController()->SetRecordCount(0);
  cxGTV->DataController()->SetRecordCount(int(Rows.size()));
  showRows();
  // Freshly loaded rows hold no change to save.
  actsave->setEnabled(false);
}

void TFBaseForm_ListBaseInit_VoucherCashBal::showRows() {
  // The grid's query holds the rows as shown, for printing.
  if (!qryList->Active())
    OpenQuery(qryList, QStringLiteral("select cast('' as char(10)) as FSID, cast('' as char(300)) as FName,"
                                      " cast(null as decimal(28,6)) as FAmount from dual where 1 = 0"));
  // The select above returns no rows and just supplies three typed fields; the rows of the
  // previous call are removed and the current ones appended.
  if (qryList->Active()) {
    qryList->First();
    while (!qryList->IsEmpty()) qryList->Delete();
    for (const TqvCashRow& r : Rows) {
      qryList->Append();
      qryList->SetFieldValue(QStringLiteral("FSID"), r.Line);
      qryList->SetFieldValue(QStringLiteral("FName"), r.Name);
      // A zero amount, or a row without IsSave, leaves the field null, so it prints blank instead
      // of 0.00. The grid below follows the same rule.
      if (r.IsSave && !r.Amount.isZero()) qryList->SetFieldValue(QStringLiteral("FAmount"), r.Amount.toString());
      qryList->Post();
    }
  }
  // With the grid's signals blocked, refilling cannot reach the EditValueChanged handler, which
  // would call SetAmount and come back here.
  const QSignalBlocker block(cxGTV);
  TqvGridDataController* data = cxGTV->DataController();
  for (int r = 0; r < Rows.size(); ++r) {
    data->SetValue(r, QStringLiteral("FSID"), Rows[r].Line);
    data->SetValue(r, QStringLiteral("FName"), Rows[r].Name);
    data->SetValue(r, QStringLiteral("FAmount"),
                   Rows[r].IsSave && !Rows[r].Amount.isZero() ? QVariant(Rows[r].Amount.toString()) : QVariant());
  }
  // Cash-flow item names are longer than the column's default width.
  WidenColumnToContent(cxGTV, cxGTV->ColumnByName(QStringLiteral("FName")));
}

void TFBaseForm_ListBaseInit_VoucherCashBal::SetAmount(int record, const TqvDecimal& value) {
  if (record < 0 || record >= Rows.size() || !Rows[record].IsDetail) return;
  actsave->setEnabled(true);
  // The amount has to be in Rows before the totals are worked out from them; showRows then brings
  // the results to the grid.
  Rows[record].Amount = value;
  CashFlowTotals(Rows, record);
  showRows();
}

// A failed save leaves the save action enabled, so the changes still count as unsaved.
bool TFBaseForm_ListBaseInit_VoucherCashBal::SaveRecord() {
  cxGTV->PostEditor();
  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    WriteCashOpenings(Rows);
    guard.commit();
  } catch (const EDatabaseError&) {
    MessageDlg(kOpeningsSaveFailedText, mtInformation, mbOK);
    return false;
  }
  actsave->setEnabled(false);
  return true;
}

void TFBaseForm_ListBaseInit_VoucherCashBal::actsaveExecute() {
  if (SaveRecord()) MessageDlg(QStringLiteral("现金流量期初数据已保存"), mtInformation, mbOK);
}

void TFBaseForm_ListBaseInit_VoucherCashBal::actchekExecute() {
  cxGTV->PostEditor();
  // Examines the rows in memory, saved or not; an empty text means that no difference was found.
  const QString difference = CashFlowCheck(Rows);
  MessageDlg(difference.isEmpty() ? QStringLiteral("现金流量数据检查正确") : difference, mtConfirmation, mbYes);
}

// Returns true when the caller may replace the rows: nothing was changed, the save succeeded, or
// the user chose not to save. The editor is posted first, because a value still being typed counts
// as a change.
bool TFBaseForm_ListBaseInit_VoucherCashBal::askToSave() {
  cxGTV->PostEditor();
  if (!Modified()) return true;
  if (MessageDlg(QStringLiteral("数据已修改，是否保存?"), mtConfirmation, mbYesNo) == mrYes) return SaveRecord();
  // Answering no gives up the changes, so their mark is removed here.
  actsave->setEnabled(false);
  return true;
}

void TFBaseForm_ListBaseInit_VoucherCashBal::actRefreshExecute() {
  const int focused = cxGTV->FocusedRecordIndex();
  if (!askToSave()) return;
  LoadData();
  // The focus returns only if its row still exists. With row 12 focused and 10 rows after choosing
  // another level, nothing is set.
  if (focused >= 0 && focused < Rows.size()) cxGTV->SetFocusedCell(focused, cxGTV->ColumnByName(QStringLiteral("FAmount")));
}
