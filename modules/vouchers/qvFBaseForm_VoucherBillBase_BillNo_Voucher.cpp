/*
 * Sets up the voucher entry window, composes its header and line queries, and gives a new voucher
 * its period and number. Showing the window raises InitType, composes the SQL, runs the base
 * class's show and then InitBillForm; the flag keeps the date and cell handlers quiet until that
 * is done. Two period pairs are shared with the balance labels: FYear and FMonth hold the period
 * opened or loaded, while FCurYear and FCurMonth follow the voucher date whenever a number is
 * proposed. Cash-flow rows are kept in a temporary table on the connection, refilled by
 * BeforeLoadData and dropped by the destructor.
 */
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"

#include "values/qvDateUtils.h"
#include "values/qvVariantHelpers.h"
#include "qvBillType.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher_Private.h"
#include "qvHelpPages.h"
#include "qvSysParam.h"

#include <QComboBox>
#include <QTableView>

using namespace qvVoucherEntry;

// The order of the body matters: the columns must exist before their widths are noted, before the
// account column is looked up for R_KeyID and before its ButtonClick is connected. The item panel
// has to be built before the event filters are installed, because eventFilter compares the watched
// object with the panel's editors on key presses.
TFBaseForm_VoucherBillBase_BillNo_Voucher::TFBaseForm_VoucherBillBase_BillNo_Voucher(QWidget* owner,
                                                                                     HWND parentHandle)
    : TFBaseForm_VoucherBillBase_BillNo(owner, parentHandle) {
  FFormTableName = QStringLiteral("t_VoucherForm");
  FListTableName = QStringLiteral("t_VoucherList");
  FBillCaption = QStringLiteral("记帐凭证");
  FBillTypeNo = QStringLiteral("PZLR");
  FBillTypeID = qvBillType::Voucher;
  buildColumns();
  // No fit has run yet, so m_fittedWidths is empty and the designed width of each line column is
  // recorded as its own minimum.
  keepLineColumnWidths();
  buildItemPanel();
  R_KeyID = Col(QLatin1String(kAccount));
  lbl_DebitTotal = new QLabel(this);
  lbl_DebitTotal->setObjectName(QStringLiteral("lbl_DebitTotal"));
  lbl_CreditTotal = new QLabel(this);
  lbl_CreditTotal->setObjectName(QStringLiteral("lbl_CreditTotal"));
  // Both labels are inserted at position 0, so the one inserted last stands first: debit on the
  // left, credit to its right.
  FooterLayout()->insertWidget(0, lbl_CreditTotal);
  FooterLayout()->insertWidget(0, lbl_DebitTotal);
  act_Video = new QAction(QStringLiteral("视频帮助"), this);
  act_Video->setObjectName(QStringLiteral("act_Video"));
  ToolBar->addAction(act_Video);
  // No calculator is started from here: running outside programs is left to the desktop.
  act_compute->setVisible(false);

  connect(act_Video, &QAction::triggered, this, [] { qvShowHelpPage(QStringLiteral("Video"), QStringLiteral("凭证录入")); });
  // PostEditor comes first so that an amount still in the open editor counts in the cash-flow
  // check. The voucher is marked modified only when the check asks for an assignment and
  // EditCashFlow returns true.
  connect(act_Cash, &QAction::triggered, this, [this] {
    GTVList->PostEditor();
    if (NeedsCashFlowCheck() && EditCashFlow()) SetModified();
  });
  connect(act_First, &QAction::triggered, this, [this] { GoFirst(); });
  connect(act_Prior, &QAction::triggered, this, [this] { GoPrior(); });
  connect(act_Next, &QAction::triggered, this, [this] { GoNext(); });
  connect(act_Last, &QAction::triggered, this, [this] { GoLast(); });
  connect(act_Goto, &QAction::triggered, this, [this] { GoTo(); });
  // While InitType is set the date is being written by code. Without the test, opening a window
  // would replace the number and mark the voucher modified.
  connect(edt_FDate, &QDateEdit::dateChanged, this, [this] {
    if (!InitType) proposeNumberForDate();
  });
  connect(edt_FDate, &TqvDateTimePicker::Entered, this, [this] { EditEnter(edt_FDate); });
  connect(edt_FDate, &TqvDateTimePicker::Exited, this, [this] { EditExit(edt_FDate); });
  connect(edt_FAttachmentNumber, &TqvSpinEdit::Entered, this, [this] { EditEnter(edt_FAttachmentNumber); });
  connect(edt_FAttachmentNumber, &TqvSpinEdit::Exited, this, [this] { EditExit(edt_FAttachmentNumber); });
  connect(edt_FSID, &TqvSpinEdit::Entered, this, [this] { EditEnter(edt_FSID); });
  connect(edt_FSID, &TqvSpinEdit::Exited, this, [this] { EditExit(edt_FSID); });
  connect(edt_FNumber, &TqvTextEdit::Entered, this, [this] { EditEnter(edt_FNumber); });
  connect(edt_FNumber, &TqvTextEdit::Exited, this, [this] { EditExit(edt_FNumber); });
  connect(edt_VoucherTypeName, &TqvComboBox::Entered, this, [this] { EditEnter(edt_VoucherTypeName); });
  connect(edt_VoucherTypeName, &TqvComboBox::Exited, this, [this] { EditExit(edt_VoucherTypeName); });

  connect(GTVList->Table()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& previous) { cellChanged(now, previous); });
  connect(GTVList, &TqvGridView::EditValueChanged, this, [this] { refreshTotals(); });
  // Runs as a cell editor opens. The account cell holds a composed text such as "1122 -
  // Receivables", but its editor is given just the code 1122. Leaving it unchanged still resolves,
  // since ResolveLineAccount looks up the part before the first space.
  connect(GTVList, &TqvGridView::InitEdit, this, [this](TqvGridColumn* column, QWidget* editor) {
    const int row = GTVList->FocusedRecordIndex();
    applyAmountSides(row);
    if (column->Name() == QLatin1String(kAccount)) {
      if (auto* line = qobject_cast<QLineEdit*>(editor); line && !VarIsBlank(cell(row, QStringLiteral("R_FAccountNo"))))
        line->setText(cell(row, QStringLiteral("R_FAccountNo")).toString());
      placeItemPanel(row);
    }
    // The summary keeps what is typed: no inline completion puts a common summary in its place
    // unasked; one is chosen from the drop-down or picked (F7, double-click).
    if (column->Name() == QLatin1String("R_FNoteName"))
      if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCompleter(nullptr);
    // The editor receives the key presses while it is open, so it needs the filter too; otherwise
    // "=" and F7 would work only with the editor closed.
    editor->installEventFilter(this);
  });
  // Status 3 is the read-only state: the pickers stay shut there, as they do in the button, F7 and
  // item panel handlers.
  connect(GTVList, &TqvGridView::CellDblClick, this, [this](int row, TqvGridColumn* column) {
    if (FBillStatusID == 3 || !column) return;
    if (column->Name() == QLatin1String(kAccount)) PickAccountToRow(row);
    else if (column->Name() == QLatin1String("R_FNoteName")) PickNoteToRow(row);
  });
  connect(Col(QLatin1String(kAccount)), &TqvGridColumn::ButtonClick, this, [this](int row, int) {
    if (FBillStatusID != 3) PickAccountToRow(row);
  });
  // The table is watched for keys and its viewport for Resize, which is what makes eventFilter fit
  // the column widths again.
  GTVList->Table()->installEventFilter(this);
  GTVList->Table()->viewport()->installEventFilter(this);
  // A column the user drags keeps its width; the next resize of the window fits them again.
  connect(GTVList, &TqvGridView::ColumnSizeChanged, this, [this] { keepLineColumnWidths(); });
  // Amount cells hold unsigned values and the sign sits in R_FNegative, so the colour is what
  // tells the user that a line counts as negative.
  GTVList->SetCellColours([this](int record, const TqvGridColumn* column) {
    TqvCellColours colours;
    if (column && (column->Name() == QLatin1String(kDebit) || column->Name() == QLatin1String(kCredit)) &&
        LineIsRed(record))
      colours.Foreground = QColor(Qt::red);
    return colours;
  });
}

// The temporary table belongs to the connection, not to the window, so it has to be dropped
// explicitly. Both tests are needed because the data module or its connection may already be gone
// when the window is destroyed.
TFBaseForm_VoucherBillBase_BillNo_Voucher::~TFBaseForm_VoucherBillBase_BillNo_Voucher() {
  if (qvDMBase && qvDMBase->UniConnection1->Connected()) DropTempTable(QStringLiteral("tmp_CashFlowList_Bill"));
}

// ---- show, loading, numbering ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::FormShow() {
  // Set before anything is loaded and cleared last: dateChanged and cellChanged both return early
  // on it, so filling the window neither renumbers the voucher nor runs the line checks.
  InitType = true;
  F_Line = 7;
  SetBillSQL();
  TFBaseForm_VoucherBillBase_BillNo::FormShow();
  InitBillForm();
  R_KeyID = Col(QLatin1String(kAccount));
  InitType = false;
}

// Fills the two drop-downs that depend on the database. The items of the voucher type box are set
// before its text. If several types carry FIsDefault 1, the last one by FID wins; if none does,
// the text is set empty.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::actFormShow() {
  TFBaseForm_VoucherBillBase_BillNo::actFormShow();
  fitLineColumns();  // over the widths a saved layout set
  TqvQuery q(&Connection());
  QStringList words;
  QString defaultWord;
  if (OpenQuery(&q, QStringLiteral("SELECT FName, FIsDefault FROM t_VoucherType ORDER BY FID")) > 0)
    for (q.First(); !q.Eof(); q.Next()) {
      words << q.FieldByName(QStringLiteral("FName")).AsString();
      if (q.FieldByName(QStringLiteral("FIsDefault")).AsInteger() == 1) defaultWord = words.last();
    }
  edt_VoucherTypeName->SetItems(words);
  edt_VoucherTypeName->SetText(defaultWord);
  QStringList notes;
  if (OpenQuery(&q, QStringLiteral("SELECT FNo, FName, FCode FROM t_vouchernote ORDER BY FNo, FName")) > 0)
    for (q.First(); !q.Eof(); q.Next()) notes << q.FieldByName(QStringLiteral("FName")).AsString();
  Col(QStringLiteral("R_FNoteName"))->SetComboItems(notes);
  refreshTotals();
}

// The id is written into the SQL text itself, so the queries must be composed again whenever
// FBillID changes. Header and lines both use it: FID in the form table, FFormID in the list table.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::SetBillSQL() {
  const QString id = QString::number(FBillID);
  // Left joins keep the voucher readable when its type or one of its users no longer exists. The
  // user table is joined three times, for the biller, the checker and the poster.
  FSQLForm = QStringLiteral(
                 "SELECT v.FID, v.FDate, v.FYear, v.FPeriod AS Fperiod, v.FVoucherTypeID, v.FNumber AS Fnumber, v.FNote,"
                 " v.FAttachmentNumber, v.FSID, v.FListCount, v.FDebitAmount, v.FCreditAmount, v.FBillerID, v.FBillDate,"
                 " v.FCheckerID, v.FIsChecked, v.FCheckerDate, v.FPostID, v.FIsPost, v.FPostDate, v.FApproveID,"
                 " v.FFromBillTypeID, v.FFromBillID, v.FFromBillNo, t.FName AS FVoucherTypeName,"
                 " b.FName AS FBillerName, c.FName AS FCheckerName, p.FName AS FPostName"
                 " FROM t_VoucherForm v LEFT JOIN t_VoucherType t ON t.FID=v.FVoucherTypeID"
                 " LEFT JOIN t_comUser b ON b.FID=v.FBillerID LEFT JOIN t_comUser c ON c.FID=v.FCheckerID"
                 " LEFT JOIN t_comUser p ON p.FID=v.FPostID WHERE v.FID=") + id;
  // Stored amounts are signed, grid amounts are not: a debit of -50 arrives as 50 with FNegative
  // 1, and a zero arrives as NULL, which leaves the cell blank. CONCAT gives NULL when any
  // argument is NULL, so the item parts are wrapped in IFNULL, while a line whose account is
  // missing has no account text at all.
  FSQLList = QStringLiteral(
                 "SELECT CONCAT(a.FNo,' - ',a.FFullName,"
                 " IF(IFNULL(l.FCustomerID,0)<>0, CONCAT('/',IFNULL(cu.FNo,''),' - ',IFNULL(cu.FName,'')), ''),"
                 " IF(IFNULL(l.FSupplierID,0)<>0, CONCAT('/',IFNULL(su.FNo,''),' - ',IFNULL(su.FName,'')), ''),"
                 " IF(IFNULL(l.FDeptID,0)<>0, CONCAT('/',IFNULL(d.FNo,''),' - ',IFNULL(d.FName,'')), ''),"
                 " IF(IFNULL(l.FEmployeeID,0)<>0, CONCAT('/',IFNULL(e.FNo,''),' - ',IFNULL(e.FName,'')), '')) AS FAccountName,"
                 " l.FID, l.FFormID, l.FSID, l.FNote AS FNoteName, l.FAccountID, l.FDC,"
                 " NULLIF(ABS(l.FDebitAmount),0) AS FDebitAmount, NULLIF(ABS(l.FCreditAmount),0) AS FCreditAmount,"
                 " IF(l.FDebitAmount<0 OR l.FCreditAmount<0,1,0) AS FNegative, l.FItemAccountID,"
                 " l.FCustomerID, l.FSupplierID, l.FDeptID, l.FEmployeeID, l.FCurrencyID AS FCurrencyId, l.FCurrRate,"
                 " l.FDebitAmountFor, l.FCreditAmountFor,"
                 " IF(IFNULL(l.FCustomerID,0)<>0,1,0) AS FIsCustomer, IF(IFNULL(l.FSupplierID,0)<>0,1,0) AS FIsSupplier,"
                 " IF(IFNULL(l.FDeptID,0)<>0,1,0) AS FIsDept, IF(IFNULL(l.FEmployeeID,0)<>0,1,0) AS FIsEmployee,"
                 " a.FNo AS FAccountNo, cu.FNo AS FCustomerNo, cu.FName AS FCustomerName, su.FNo AS FSupplierNo,"
                 " su.FName AS FSupplierName, d.FNo AS FDeptNo, d.FName AS FDeptName, e.FNo AS FEmployeeNo,"
                 " e.FName AS FEmployeeName"
                 " FROM t_VoucherList l LEFT JOIN t_VoucherAccount a ON a.FID=l.FAccountID"
                 " LEFT JOIN t_comClient cu ON cu.FID=l.FCustomerID LEFT JOIN t_comClient su ON su.FID=l.FSupplierID"
                 " LEFT JOIN t_comDepartment d ON d.FID=l.FDeptID LEFT JOIN t_comEmployee e ON e.FID=l.FEmployeeID"
                 " WHERE l.FFormID=") + id + QStringLiteral(" ORDER BY l.FSID");
}

// Both period pairs take the stored period, so the balance labels start out summing that single
// period.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::AfterLoadForm() {
  FYear = FCurYear = qryForm->FieldByName(QStringLiteral("FYear")).AsString();
  FMonth = FCurMonth = qryForm->FieldByName(QStringLiteral("Fperiod")).AsString();
  return true;
}

// Resets what the previous voucher left behind. The Balance_ fields get values that no focused
// amount cell can have (the sides in use are 1 and -1), so ShowAccountBalance reads the database
// again.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::InitBillForm() {
  lbl_FAccountBalance->clear();
  lbl_FAccountAmount->clear();
  Balance_iCol = -1;
  Balance_AccountID = -1;
  Balance_iDC = -2;
  edt_FAttachmentNumber->setMinimum(0);
  edt_FSID->setMinimum(0);
  if (edt_VoucherTypeName->count() > 0) edt_VoucherTypeName->setCurrentIndex(0);
  QVariant v;
  // A parameter that cannot be read leaves its flag as it was. The flags are read before the
  // numbering below, because GetNextVoucherNumber passes FVoucherNewVchUseNumber on.
  if (GetSysParam(QStringLiteral("FVoucherNewVchUseNumber"), v)) FVoucherNewVchUseNumber = v.toInt() == 1;
  if (GetSysParam(QStringLiteral("FVoucherFFormNumberReadOnly"), v)) FVoucherFFormNumberReadOnly = v.toInt() == 1;
  edt_FNumber->setEnabled(!FVoucherFFormNumberReadOnly);
  const bool stored = FBillID != 0;
  if (!stored) {
    // FormShow calls this with InitType already set, so the earlier value is restored instead of
    // false; clearing it here would enable the handlers before FormShow has finished. The period
    // is loaded before the number, which is looked up for the date in edt_FDate.
    const bool wasInit = InitType;
    InitType = true;
    LoadOpenPeriod();
    edt_FNumber->SetText(QString::number(GetNextVoucherNumber()));
    InitType = wasInit;
  }
  for (QAction* a : {act_First, act_Prior, act_Next, act_Last}) a->setEnabled(stored);
  refreshTotals();
}

// Takes the period from FVoucherAccDate, else from FVoucherStartDate; a zero date counts as not
// set. With neither, the date, the period fields and the label stay as they are.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::LoadOpenPeriod() {
  QVariant v;
  QDate date;
  if (GetSysParam(QStringLiteral("FVoucherAccDate"), v) && v.toDateTime() != qvZeroDateTime())
    date = v.toDateTime().date();
  if (!date.isValid() && GetSysParam(QStringLiteral("FVoucherStartDate"), v) && v.toDateTime() != qvZeroDateTime())
    date = v.toDateTime().date();
  if (!date.isValid()) return;
  FYear = FCurYear = QString::number(date.year());
  FMonth = FCurMonth = QString::number(date.month());
  edt_FDate->SetDate(MonthLastDay(date));
  lbl_FPeriod->setText(FCurYear + QStringLiteral(" 年 第 ") + FCurMonth + QStringLiteral(" 期"));
}

// Besides returning a number this moves FCurYear and FCurMonth to the voucher date, leaving FYear
// and FMonth alone. With period 3 of 2024 open and a date in May, FMonth stays "3" and FCurMonth
// becomes "5". Numbers are collected per year and period, so a new period starts from an empty
// list.
int TFBaseForm_VoucherBillBase_BillNo_Voucher::GetNextVoucherNumber() {
  const QDate d = edt_FDate->Date();
  FCurYear = QString::number(d.year());
  FCurMonth = QString::number(d.month());
  TqvQuery q(&Connection());
  QList<int> numbers;
  if (OpenQuery(&q, QStringLiteral("SELECT FNumber FROM t_VoucherForm WHERE FYear=:y AND FPeriod=:m ORDER BY FNumber"),
                {{QStringLiteral("y"), d.year()}, {QStringLiteral("m"), d.month()}}) > 0)
    for (q.First(); !q.Eof(); q.Next()) numbers << q.FieldByName(QStringLiteral("FNumber")).AsInteger();
  return ProposeVoucherNumber(numbers, FVoucherNewVchUseNumber);
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::proposeNumberForDate() {
  // This must precede the label, because GetNextVoucherNumber sets the FCurYear and FCurMonth the
  // label shows.
  edt_FNumber->SetText(QString::number(GetNextVoucherNumber()));
  lbl_FPeriod->setText(FCurYear + QStringLiteral(" 年 第 ") + FCurMonth + QStringLiteral(" 期"));
  SetModified();
}

// Loading can happen more than once on one connection, for example when stepping between vouchers,
// so the old table is dropped before it is created again. A new voucher starts with the table
// empty; a stored one gets its saved assignments copied in.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::BeforeLoadData() {
  DropTempTable(QStringLiteral("tmp_CashFlowList_Bill"));
  ExecQuery(qryForm, QStringLiteral("CREATE TEMPORARY TABLE tmp_CashFlowList_Bill (FID int(11), FSID int(11),"
                                    " FVoucherID int(11), FFormAccountID int(11), FListAccountID int(11),"
                                    " FCashItemID int(11), FSubCashItemID int(11), FAmountFor decimal(28,6),"
                                    " Famount decimal(28,6)) ENGINE=MEMORY"));
  if (FBillID != 0)
    ExecQuery(qryForm, QStringLiteral("INSERT INTO tmp_CashFlowList_Bill (FID, FSID, FVoucherID, FFormAccountID,"
                                      " FListAccountID, FCashItemID, FSubCashItemID, FAmountFor, Famount)"
                                      " SELECT FID, FSID, FVoucherID, FFormAccountID, FListAccountID, FCashItemID,"
                                      " FSubCashItemID, FAmountFor, FAmount FROM t_vouchercashflowbal"
                                      " WHERE FVoucherID=:id ORDER BY FFormAccountID, FSID"),
              {{QStringLiteral("id"), FBillID}});
}

// Returns 3 for a voucher that is checked or was generated from another bill, 2 for an editable
// one, -1 when no row has the id and -2 when the query fails. An unchecked voucher with
// FFromBillTypeID 5 therefore gives 3.
int TFBaseForm_VoucherBillBase_BillNo_Voucher::StoredBillMode() {
  TqvQuery q(&Connection());
  const int found = OpenQuery(&q, QStringLiteral("SELECT IFNULL(FIsChecked,0) AS C, IFNULL(FFromBillTypeID,0) AS B"
                                                 " FROM t_VoucherForm WHERE FID=:id"),
                              {{QStringLiteral("id"), FBillID}});
  if (found <= 0) return found == 0 ? -1 : -2;
  return q.FieldByName(QStringLiteral("C")).AsInteger() == 1 || q.FieldByName(QStringLiteral("B")).AsInteger() >= 1 ? 3 : 2;
}

// Number 12 in period 3 of 2024 gives "记-12 (2024年3期)". The period is the one of the voucher date,
// not the open one.
QString TFBaseForm_VoucherBillBase_BillNo_Voucher::LogDocumentName() const {
  return QStringLiteral("记-") + edt_FNumber->Text() + QStringLiteral(" (") + FCurYear + QStringLiteral("年") + FCurMonth +
         QStringLiteral("期)");
}
