#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"

#include <QSet>

#include "controls/qvDateUtils.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvVariantHelpers.h"
#include "loading/qvCallComm.h"
#include "qvBillType.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_CashFlow.h"
#include "qvFVoucher_Goto.h"
#include "qvHelpPages.h"
#include "qvMessageDlg.h"
#include "qvSysParam.h"
#include "qvTextLog.h"
#include "qvVoucherNumber.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QSet>
#include <QTableView>

namespace {
// What the window knows per accounting item kind, in the panel's order.
struct TqvItemKind {
  const char* key;      // "Supplier" → R_FSupplierID, R_FSupplierNo, R_FSupplierName, R_FIsSupplier
  const char* caption;  // panel label
  const char* missing;  // message when a line lacks it
  int listType;         // Sorvanta's list
  const char* table;
  const char* filter;
};
const TqvItemKind kItemKinds[] = {
    {"Supplier", "供应商：", "供应商不能为空", 2005, "t_comClient", " AND FType=2"},
    {"Customer", "客户：", "客户不能为空", 2004, "t_comClient", " AND FType=1"},
    {"Dept", "部门：", "部门不能为空", 2014, "t_comDepartment", ""},
    {"Employee", "职员：", "职员不能为空", 2006, "t_comEmployee", ""},
};
QString itemColumn(int kind, const char* part) {
  return QStringLiteral("R_F") + QLatin1String(kItemKinds[kind].key) + QLatin1String(part);
}
QString flagColumn(int kind) { return QStringLiteral("R_FIs") + QLatin1String(kItemKinds[kind].key); }
constexpr const char* kAccount = "R_FAccountName";
constexpr const char* kDebit = "R_FDebitAmount";
constexpr const char* kCredit = "R_FCreditAmount";
bool info(const QString& text) {
  MessageDlg(text, mtInformation, mbOK);
  return false;
}
}  // namespace

TFBaseForm_VoucherBillBase_BillNo_Voucher::TFBaseForm_VoucherBillBase_BillNo_Voucher(QWidget* owner,
                                                                                     HWND parentHandle)
    : TFBaseForm_VoucherBillBase_BillNo(owner, parentHandle) {
  FFormTableName = QStringLiteral("t_VoucherForm");
  FListTableName = QStringLiteral("t_VoucherList");
  FBillCaption = QStringLiteral("记帐凭证");
  FBillTypeNo = QStringLiteral("PZLR");
  FBillTypeID = qvBillType::Voucher;
  buildColumns();
  buildItemPanel();
  R_KeyID = Col(QLatin1String(kAccount));
  lbl_DebitTotal = new QLabel(this);
  lbl_DebitTotal->setObjectName(QStringLiteral("lbl_DebitTotal"));
  lbl_CreditTotal = new QLabel(this);
  lbl_CreditTotal->setObjectName(QStringLiteral("lbl_CreditTotal"));
  FooterLayout()->insertWidget(0, lbl_CreditTotal);
  FooterLayout()->insertWidget(0, lbl_DebitTotal);
  act_Video = new QAction(QStringLiteral("视频帮助"), this);
  act_Video->setObjectName(QStringLiteral("act_Video"));
  ToolBar->addAction(act_Video);
  // No calculator is started from here: running outside programs is left to the desktop.
  act_compute->setVisible(false);

  connect(act_Video, &QAction::triggered, this, [] { qvShowHelpPage(QStringLiteral("Video"), QStringLiteral("凭证录入")); });
  connect(act_Cash, &QAction::triggered, this, [this] {
    GTVList->PostEditor();
    if (NeedsCashFlowCheck() && EditCashFlow()) SetModified();
  });
  connect(act_First, &QAction::triggered, this, [this] { GoFirst(); });
  connect(act_Prior, &QAction::triggered, this, [this] { GoPrior(); });
  connect(act_Next, &QAction::triggered, this, [this] { GoNext(); });
  connect(act_Last, &QAction::triggered, this, [this] { GoLast(); });
  connect(act_Goto, &QAction::triggered, this, [this] { GoTo(); });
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
  connect(GTVList, &TqvGridView::InitEdit, this, [this](TqvGridColumn* column, QWidget* editor) {
    const int row = GTVList->FocusedRecordIndex();
    applyAmountSides(row);
    if (column->Name() == QLatin1String(kAccount)) {
      FFocusRecordCol = row;
      FIsAccountColumn = true;
      if (auto* line = qobject_cast<QLineEdit*>(editor); line && !VarIsBlank(cell(row, QStringLiteral("R_FAccountNo"))))
        line->setText(cell(row, QStringLiteral("R_FAccountNo")).toString());
      placeItemPanel(row);
    }
    editor->installEventFilter(this);
  });
  connect(GTVList, &TqvGridView::CellDblClick, this, [this](int row, TqvGridColumn* column) {
    if (FBillStatusID == 3 || !column) return;
    if (column->Name() == QLatin1String(kAccount)) PickAccountToRow(row);
    else if (column->Name() == QLatin1String("R_FNoteName")) PickNoteToRow(row);
  });
  connect(Col(QLatin1String(kAccount)), &TqvGridColumn::ButtonClick, this, [this](int row, int) {
    if (FBillStatusID != 3) PickAccountToRow(row);
  });
  GTVList->Table()->installEventFilter(this);
  GTVList->SetCellColours([this](int record, const TqvGridColumn* column) {
    TqvCellColours colours;
    if (column && (column->Name() == QLatin1String(kDebit) || column->Name() == QLatin1String(kCredit)) &&
        LineIsRed(record))
      colours.Foreground = QColor(Qt::red);
    return colours;
  });
}

TFBaseForm_VoucherBillBase_BillNo_Voucher::~TFBaseForm_VoucherBillBase_BillNo_Voucher() {
  if (qvDMBase && qvDMBase->UniConnection1->Connected()) DropTempTable(QStringLiteral("tmp_CashFlowList_Bill"));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::buildColumns() {
  struct Def {
    const char* name;
    const char* caption;
    bool visible;
  };
  const Def defs[] = {
      {"R_FNoteName", "摘要", true},        {"R_FAccountName", "科目", true},     {"R_FDebitAmount", "借方", true},
      {"R_FCreditAmount", "贷方", true},    {"R_FNoteID", "摘要ID", false},       {"R_FNoteNo", "摘要编码", false},
      {"R_FAccountID", "科目ID", false},    {"R_FAccountNo", "科目编码", false},  {"R_FDC", "借贷", false},
      {"R_FCustomerID", "客户ID", false},   {"R_FCustomerNo", "客户编码", false}, {"R_FCustomerName", "客户名称", false},
      {"R_FSupplierID", "供应商", false},   {"R_FSupplierNo", "供应商编码", false},
      {"R_FSupplierName", "供应商名称", false}, {"R_FDeptID", "部门", false},     {"R_FDeptNo", "部门编码", false},
      {"R_FDeptName", "部门名称", false},   {"R_FEmployeeID", "职员", false},     {"R_FEmployeeNo", "职工编码", false},
      {"R_FEmployeeName", "职员名称", false}, {"R_FIsCustomer", "是否有客户", false},
      {"R_FIsSupplier", "是否有供应商", false}, {"R_FIsDept", "是否有部门", false}, {"R_FIsEmployee", "是否有职员", false},
      {"R_FNegative", "是否负数", false},
  };
  for (const Def& d : defs) {
    TqvGridColumn* c = GTVList->CreateColumn(QLatin1String(d.name));
    c->SetCaption(QString::fromUtf8(d.caption));
    c->SetVisible(d.visible);
    const QString name = c->Name();
    if (name.startsWith(QLatin1String("R_FIs")) || name == QLatin1String("R_FNegative")) {
      c->SetValueType(TqvValueType::Boolean);
      c->SetEditorKind(TqvEditorKind::CheckBox);
      c->SetCheckValues(true, false);
    } else if (name.endsWith(QLatin1String("ID")) || name == QLatin1String("R_FDC")) {
      c->SetValueType(TqvValueType::Integer);
    }
  }
  Col(QStringLiteral("R_FNoteName"))->SetEditorKind(TqvEditorKind::Combo);
  Col(QStringLiteral("R_FNoteName"))->SetWidth(200);
  Col(QLatin1String(kAccount))->SetEditorKind(TqvEditorKind::Button);
  Col(QLatin1String(kAccount))->SetWidth(300);
  for (const char* name : {kDebit, kCredit}) {
    TqvGridColumn* c = Col(QLatin1String(name));
    c->SetValueType(TqvValueType::Currency);
    c->SetEditorKind(TqvEditorKind::Currency);
    c->SetDisplayFormat(QStringLiteral(",0.00"));
    c->SetDecimalPlaces(2);
    c->OnValidate = [](int, QVariant& value, QString&, bool&) { value = NormalizeTypedAmount(value); };
  }
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::buildItemPanel() {
  pnl_DetailItem = new QFrame(this);
  pnl_DetailItem->setObjectName(QStringLiteral("pnl_DetailItem"));
  pnl_DetailItem->setFrameShape(QFrame::Box);
  auto* grid = new QGridLayout(pnl_DetailItem);
  TqvButtonEdit** editors[] = {&edt_FSupplierName, &edt_FCustomerName, &edt_FDeptName, &edt_FEmployeeName};
  for (int kind = 0; kind < 4; ++kind) {
    auto* label = new QLabel(QString::fromUtf8(kItemKinds[kind].caption), pnl_DetailItem);
    label->setObjectName(QStringLiteral("lbl_F%1Name").arg(QLatin1String(kItemKinds[kind].key)));
    auto* e = new TqvButtonEdit(pnl_DetailItem);
    e->setObjectName(QStringLiteral("edt_F%1Name").arg(QLatin1String(kItemKinds[kind].key)));
    e->SetButtons({TqvEditButton{TqvButtonKind::Ellipsis, QString(), true}});
    grid->addWidget(label, kind, 0);
    grid->addWidget(e, kind, 1);
    *editors[kind] = e;
    connect(e, &TqvButtonEdit::ButtonClick, this, [this, kind](int) {
      const int row = GTVList->FocusedRecordIndex();
      if (FBillStatusID != 3 && row >= 0) PickItemToRow(row, kind);
    });
    connect(e, &TqvButtonEdit::DblClick, this, [this, kind] {
      const int row = GTVList->FocusedRecordIndex();
      if (FBillStatusID != 3 && row >= 0) PickItemToRow(row, kind);
    });
    connect(e, &TqvButtonEdit::Entered, this, [this, kind, e] {
      const int row = GTVList->FocusedRecordIndex();
      if (row >= 0) e->setText(cell(row, itemColumn(kind, "No")).toString());
    });
    connect(e, &TqvButtonEdit::Exited, this, [this, kind] { validateItemCode(kind); });
    e->installEventFilter(this);
  }
  pnl_DetailItem->hide();
}

TqvButtonEdit* TFBaseForm_VoucherBillBase_BillNo_Voucher::itemEditor(int kind) const {
  TqvButtonEdit* const editors[] = {edt_FSupplierName, edt_FCustomerName, edt_FDeptName, edt_FEmployeeName};
  return editors[kind];
}

QVariant TFBaseForm_VoucherBillBase_BillNo_Voucher::cell(int row, const QString& column) const {
  return GTVList->DataController()->Value(row, column);
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::setCell(int row, const QString& column, const QVariant& value) {
  GTVList->DataController()->SetValue(row, column, value);
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::hasAccountText(int row) const {
  return !VarIsBlank(cell(row, QLatin1String(kAccount)));
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::LineIsRed(int row) const {
  return CellIsTrue(cell(row, QStringLiteral("R_FNegative")));
}

TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::amountOf(int row, const QString& column) const {
  return TqvDecimal::fromVariant(cell(row, column)).abs();
}

QList<TqvVoucherLineAmounts> TFBaseForm_VoucherBillBase_BillNo_Voucher::lineAmounts() const {
  QList<TqvVoucherLineAmounts> lines;
  const TqvGridDataController* dc = GTVList->DataController();
  for (int r = 0; r < dc->RecordCount(); ++r)
    lines << TqvVoucherLineAmounts{hasAccountText(r), amountOf(r, QLatin1String(kDebit)),
                                   amountOf(r, QLatin1String(kCredit)), LineIsRed(r)};
  return lines;
}

TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::DebitTotal() const { return VoucherDebitTotal(lineAmounts()); }
TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::CreditTotal() const { return VoucherCreditTotal(lineAmounts()); }

void TFBaseForm_VoucherBillBase_BillNo_Voucher::refreshTotals() {
  lbl_DebitTotal->setText(DebitTotal().toString(2));
  lbl_CreditTotal->setText(CreditTotal().toString(2));
  GTVList->refreshDecorations();
}

// ---- show, loading, numbering ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::FormShow() {
  InitType = true;
  F_Line = 7;
  FFocusRecordCol = -1;
  SetBillSQL();
  TFBaseForm_VoucherBillBase_BillNo::FormShow();
  InitBillForm();
  R_KeyID = Col(QLatin1String(kAccount));
  InitType = false;
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::actFormShow() {
  TFBaseForm_VoucherBillBase_BillNo::actFormShow();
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

void TFBaseForm_VoucherBillBase_BillNo_Voucher::SetBillSQL() {
  const QString id = QString::number(FBillID);
  FSQLForm = QStringLiteral(
                 "SELECT v.FID, v.FDate, v.FYear, v.FPeriod AS Fperiod, v.FVoucherTypeID, v.FNumber AS Fnumber, v.FNote,"
                 " v.FAttachmentNumber, v.FSID, v.FListCount, v.FDebitAmount, v.FCreditAmount, v.FBillerID, v.FBillDate,"
                 " v.FCheckerID, v.FIsChecked, v.FCheckerDate, v.FPostID, v.FIsPost, v.FPostDate, v.FApproveID,"
                 " v.FFromBillTypeID, v.FFromBillID, v.FFromBillNo, t.FName AS FVoucherTypeName,"
                 " b.FName AS FBillerName, c.FName AS FCheckerName, p.FName AS FPostName"
                 " FROM t_VoucherForm v LEFT JOIN t_VoucherType t ON t.FID=v.FVoucherTypeID"
                 " LEFT JOIN t_comUser b ON b.FID=v.FBillerID LEFT JOIN t_comUser c ON c.FID=v.FCheckerID"
                 " LEFT JOIN t_comUser p ON p.FID=v.FPostID WHERE v.FID=") + id;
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

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::AfterLoadForm() {
  FYear = FCurYear = qryForm->FieldByName(QStringLiteral("FYear")).AsString();
  FMonth = FCurMonth = qryForm->FieldByName(QStringLiteral("Fperiod")).AsString();
  return true;
}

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
  if (GetSysParam(QStringLiteral("FVoucherNewVchUseNumber"), v)) FVoucherNewVchUseNumber = v.toInt() == 1;
  if (GetSysParam(QStringLiteral("FVoucherFFormNumberReadOnly"), v)) FVoucherFFormNumberReadOnly = v.toInt() == 1;
  edt_FNumber->setEnabled(!FVoucherFFormNumberReadOnly);
  const bool stored = FBillID != 0;
  if (!stored) {
    const bool wasInit = InitType;
    InitType = true;
    LoadOpenPeriod();
    edt_FNumber->SetText(QString::number(GetNextVoucherNumber()));
    InitType = wasInit;
  }
  for (QAction* a : {act_First, act_Prior, act_Next, act_Last}) a->setEnabled(stored);
  refreshTotals();
}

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
  edt_FNumber->SetText(QString::number(GetNextVoucherNumber()));
  lbl_FPeriod->setText(FCurYear + QStringLiteral(" 年 第 ") + FCurMonth + QStringLiteral(" 期"));
  SetModified();
}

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

int TFBaseForm_VoucherBillBase_BillNo_Voucher::StoredBillMode() {
  TqvQuery q(&Connection());
  const int found = OpenQuery(&q, QStringLiteral("SELECT IFNULL(FIsChecked,0) AS C, IFNULL(FFromBillTypeID,0) AS B"
                                                 " FROM t_VoucherForm WHERE FID=:id"),
                              {{QStringLiteral("id"), FBillID}});
  if (found <= 0) return found == 0 ? -1 : -2;
  return q.FieldByName(QStringLiteral("C")).AsInteger() == 1 || q.FieldByName(QStringLiteral("B")).AsInteger() >= 1 ? 3 : 2;
}

QString TFBaseForm_VoucherBillBase_BillNo_Voucher::LogDocumentName() const {
  return QStringLiteral("记-") + edt_FNumber->Text() + QStringLiteral(" (") + FCurYear + QStringLiteral("年") + FCurMonth +
         QStringLiteral("期)");
}

// ---- accounts and items ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::clearLineAccount(int row) {
  for (const char* c : {"R_FAccountName", "R_FAccountID", "R_FAccountNo"}) setCell(row, QLatin1String(c), QVariant());
  for (int kind = 0; kind < 4; ++kind) {
    for (const char* part : {"ID", "No", "Name"}) setCell(row, itemColumn(kind, part), QVariant());
    setCell(row, flagColumn(kind), false);
  }
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::setLineAccount(int row, int accountId) {
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FIsCustomer, FIsSupplier, FIsDept, FIsEmployee"
                                   " FROM t_VoucherAccount WHERE FID=:id"),
                {{QStringLiteral("id"), accountId}}) <= 0)
    return;
  setCell(row, QStringLiteral("R_FAccountID"), accountId);
  setCell(row, QStringLiteral("R_FAccountNo"), q.FieldByName(QStringLiteral("FNo")).AsString());
  for (int kind = 0; kind < 4; ++kind) {
    const bool on = q.FieldByName(QStringLiteral("FIs") + QLatin1String(kItemKinds[kind].key)).AsInteger() == 1;
    setCell(row, flagColumn(kind), on);
    if (!on)
      for (const char* part : {"ID", "No", "Name"}) setCell(row, itemColumn(kind, part), QVariant());
  }
  setCell(row, QLatin1String(kAccount), accountCellText(row));
}

QString TFBaseForm_VoucherBillBase_BillNo_Voucher::accountCellText(int row) {
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FNo, FFullName FROM t_VoucherAccount WHERE FNo=:no"),
                {{QStringLiteral("no"), cell(row, QStringLiteral("R_FAccountNo"))}}) <= 0)
    return cell(row, QLatin1String(kAccount)).toString();
  QString text = q.FieldByName(QStringLiteral("FNo")).AsString() + QStringLiteral(" - ") +
                 q.FieldByName(QStringLiteral("FFullName")).AsString();
  for (int kind : {Supplier, Customer, Dept, Employee}) {
    if (!CellIsTrue(cell(row, flagColumn(kind)))) continue;
    const QString no = cell(row, itemColumn(kind, "No")).toString();
    const QString name = cell(row, itemColumn(kind, "Name")).toString();
    if (no.isEmpty() && name.isEmpty()) continue;
    text += QStringLiteral("/") + (no.isEmpty() ? QString() : no + QStringLiteral(" - ")) + name;
  }
  return text;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::ResolveLineAccount(int row) {
  if (row < 0 || row >= FDC->RecordCount()) return true;
  const QString text = cell(row, QLatin1String(kAccount)).toString().trimmed();
  if (text.isEmpty()) {
    clearLineAccount(row);
    pnl_DetailItem->hide();
    return true;
  }
  const QString code = text.section(QLatin1Char(' '), 0, 0);
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherAccount WHERE FNo=:no"), {{QStringLiteral("no"), code}}) <= 0) {
    setCell(row, QStringLiteral("R_FAccountID"), QVariant());
    setCell(row, QStringLiteral("R_FAccountNo"), QVariant());
    info(QStringLiteral("科目不存在,请重新输入"));
    return false;
  }
  setLineAccount(row, q.FieldByName(QStringLiteral("FID")).AsInteger());
  placeItemPanel(row);
  return true;
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::PickAccountToRow(int row) {
  if (!PickFromCommonModule(qvBillType::VoucherAccount, qvPickOne, QString(), QStringLiteral("Calvetta.dll"))) return;
  const int id = qvDMBase->FSelectIDs.section(QLatin1Char(','), 0, 0).toInt();
  if (id <= 0) return;
  setLineAccount(row, id);
  SetModified();
  placeItemPanel(row);
  for (int kind = 0; kind < 4; ++kind)
    if (CellIsTrue(cell(row, flagColumn(kind)))) {
      itemEditor(kind)->setFocus();
      break;
    }
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::PickNoteToRow(int row) {
  if (!PickFromCommonModule(qvBillType::VoucherNote, qvPickOne, QString(), QStringLiteral("Calvetta.dll"))) return;
  setCell(row, QStringLiteral("R_FNoteName"), qvDMBase->FSelectName.section(QLatin1Char(','), 0, 0));
  setCell(row, QStringLiteral("R_FNoteID"), qvDMBase->FSelectIDs.section(QLatin1Char(','), 0, 0).toInt());
  setCell(row, QStringLiteral("R_FNoteNo"), qvDMBase->FSelectNo.section(QLatin1Char(','), 0, 0));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::PickItemToRow(int row, int kind) {
  if (!PickFromCommonModule(kItemKinds[kind].listType, qvPickOne, QString(), QStringLiteral("Sorvanta.dll"))) return;
  const int id = qvDMBase->FSelectIDs.section(QLatin1Char(','), 0, 0).toInt();
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FName FROM %1 WHERE FID=:id").arg(QLatin1String(kItemKinds[kind].table)),
                {{QStringLiteral("id"), id}}) <= 0)
    return;
  setCell(row, itemColumn(kind, "ID"), id);
  setCell(row, itemColumn(kind, "No"), q.FieldByName(QStringLiteral("FNo")).AsString());
  setCell(row, itemColumn(kind, "Name"), q.FieldByName(QStringLiteral("FName")).AsString());
  setCell(row, flagColumn(kind), true);
  itemEditor(kind)->setText(q.FieldByName(QStringLiteral("FNo")).AsString());
  SetModified();
  setCell(row, QLatin1String(kAccount), accountCellText(row));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::validateItemCode(int kind) {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || FBillStatusID == 3) return;
  TqvButtonEdit* e = itemEditor(kind);
  const QString code = e->text().trimmed();
  auto clear = [&] {
    for (const char* part : {"ID", "No", "Name"}) setCell(row, itemColumn(kind, part), QVariant());
  };
  if (code.isEmpty()) {
    clear();
  } else {
    TqvQuery q(&Connection());
    if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FName FROM %1 WHERE FNo=:no%2")
                          .arg(QLatin1String(kItemKinds[kind].table), QLatin1String(kItemKinds[kind].filter)),
                  {{QStringLiteral("no"), code}}) > 0) {
      setCell(row, itemColumn(kind, "ID"), q.FieldByName(QStringLiteral("FID")).AsInteger());
      setCell(row, itemColumn(kind, "No"), q.FieldByName(QStringLiteral("FNo")).AsString());
      setCell(row, itemColumn(kind, "Name"), q.FieldByName(QStringLiteral("FName")).AsString());
      SetModified();
    } else {
      clear();
      info(QStringLiteral("核算项目编码不存在,请重新输入"));
    }
  }
  e->setText(cell(row, itemColumn(kind, "Name")).toString());
  setCell(row, QLatin1String(kAccount), accountCellText(row));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::placeItemPanel(int row) {
  if (row < 0 || !hasAccountText(row)) {
    pnl_DetailItem->hide();
    return;
  }
  int height = 0;
  for (int kind = 0; kind < 4; ++kind) {
    const bool on = CellIsTrue(cell(row, flagColumn(kind)));
    TqvButtonEdit* e = itemEditor(kind);
    e->setVisible(on);
    pnl_DetailItem->findChild<QLabel*>(QStringLiteral("lbl_F%1Name").arg(QLatin1String(kItemKinds[kind].key)))->setVisible(on);
    if (on) {
      e->setText(cell(row, itemColumn(kind, "Name")).toString());
      height += e->sizeHint().height();
    }
  }
  if (height == 0) {
    pnl_DetailItem->hide();
    return;
  }
  const QRect r = GTVList->Table()->visualRect(GTVList->Table()->model()->index(row, Col(QLatin1String(kAccount))->Index()));
  const QPoint at = GTVList->Table()->viewport()->mapTo(this, r.bottomLeft());
  pnl_DetailItem->setGeometry(at.x(), at.y(), std::max(r.width(), 240), height + 2 + 20);
  pnl_DetailItem->show();
  pnl_DetailItem->raise();
}

// ---- amounts ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::applyAmountSides(int row) {
  if (row < 0) return;
  const bool debit = !amountOf(row, QLatin1String(kDebit)).isZero();
  const bool credit = !amountOf(row, QLatin1String(kCredit)).isZero();
  Col(QLatin1String(kDebit))->SetEditable(!credit || debit);
  Col(QLatin1String(kCredit))->SetEditable(!debit || credit);
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::ToggleRed(int row) {
  if (row < 0 || FBillStatusID == 3) return;
  setCell(row, QStringLiteral("R_FNegative"), !LineIsRed(row));
  SetModified();
  refreshTotals();
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::FillBalancingAmount(int row, int side) {
  if (FBillStatusID == 3) return;
  GTVList->PostEditor();
  const TqvBalancingAmount b = BalancingAmount(lineAmounts(), row, side);
  if (!b.applies) return;
  GTVList->HideEditor();
  setCell(row, QLatin1String(side == 1 ? kDebit : kCredit),
          b.amount.isZero() ? QVariant() : QVariant::fromValue(b.amount));
  if (b.makeRed) setCell(row, QStringLiteral("R_FNegative"), true);
  SetModified();
  refreshTotals();
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::itemEditorEnter(int kind) {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || FBillStatusID == 3) return;
  if (itemEditor(kind)->text().trimmed().isEmpty()) {
    PickItemToRow(row, kind);
    return;
  }
  validateItemCode(kind);
  // On to the next item below; the supplier's Enter skips the customer.
  for (int next = kind == Supplier ? Dept : kind + 1; next < 4; ++next)
    if (itemEditor(next)->isVisible()) {
      itemEditor(next)->setFocus();
      return;
    }
  GTVList->setFocus();
  FocusGridCell(row, Col(QLatin1String(kDebit)), true);
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    for (int kind = 0; kind < 4; ++kind)
      if (watched == itemEditor(kind) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F7)) {
        if (key->key() == Qt::Key_F7) {
          if (FBillStatusID != 3 && GTVList->FocusedRecordIndex() >= 0) PickItemToRow(GTVList->FocusedRecordIndex(), kind);
        } else {
          itemEditorEnter(kind);
        }
        return true;
      }
    TqvGridColumn* column = GTVList->FocusedColumn();
    const int row = GTVList->FocusedRecordIndex();
    const bool amount =
        column && (column->Name() == QLatin1String(kDebit) || column->Name() == QLatin1String(kCredit));
    if (amount && key->text() == QLatin1String("=")) {
      FillBalancingAmount(row, column->Name() == QLatin1String(kDebit) ? 1 : -1);
      return true;
    }
    if (key->key() == Qt::Key_F7 && column && row >= 0 && FBillStatusID != 3) {
      if (column->Name() == QLatin1String(kAccount)) PickAccountToRow(row);
      else if (column->Name() == QLatin1String("R_FNoteName")) PickNoteToRow(row);
      else return TFBaseForm_VoucherBillBase_BillNo::eventFilter(watched, event);
      return true;
    }
    // In the cell itself "-" marks the line red; inside the open editor it is typed.
    if (amount && watched == GTVList->Table() && key->text() == QLatin1String("-")) {
      ToggleRed(row);
      return true;
    }
  }
  return TFBaseForm_VoucherBillBase_BillNo::eventFilter(watched, event);
}

// ---- leaving cells and rows ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::cellChanged(const QModelIndex& now, const QModelIndex& previous) {
  if (m_inCellChange || InitType) return;
  m_inCellChange = true;
  auto back = [this, previous] { GTVList->SetFocusedCell(previous.row(), GTVList->Column(previous.column())); };
  const bool editable = FBillStatusID != 3;
  const int accountItem = Col(QLatin1String(kAccount))->Index();
  bool ok = true;
  if (editable && previous.isValid() && previous.column() == accountItem &&
      (now.row() != previous.row() || now.column() != previous.column())) {
    ok = ResolveLineAccount(previous.row());
    FIsAccountColumn = false;
  }
  if (ok && editable && previous.isValid() && now.isValid() && now.row() != previous.row()) ok = rowChanged(previous.row(), now.row());
  if (!ok) {
    back();
    m_inCellChange = false;
    return;
  }
  if (now.isValid()) {
    applyAmountSides(now.row());
    if (now.row() != previous.row()) placeItemPanel(now.row());
    TqvGridColumn* c = GTVList->Column(now.column());
    if (c && c->Name() == QLatin1String(kDebit)) ShowAccountBalance(now.row(), 1);
    else if (c && c->Name() == QLatin1String(kCredit)) ShowAccountBalance(now.row(), -1);
    else {
      lbl_FAccountBalance->clear();
      lbl_FAccountAmount->clear();
    }
  }
  m_inCellChange = false;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::rowChanged(int from, int to) {
  if (to > 0) {
    const int above = to - 1;
    if (VarToIntDef0(cell(above, QStringLiteral("R_FAccountID"))) == 0) return false;
    for (int kind : {Supplier, Customer, Dept, Employee})
      if (CellIsTrue(cell(above, flagColumn(kind))) && VarToIntDef0(cell(above, itemColumn(kind, "ID"))) == 0)
        return info(QString::fromUtf8(kItemKinds[kind].missing));
    if (amountOf(above, QLatin1String(kDebit)).isZero() && amountOf(above, QLatin1String(kCredit)).isZero()) return false;
    if (to == FDC->RecordCount() - 1) {
      const int row = FDC->AppendRecord();
      FDC->SetValue(row, QStringLiteral("R_FID"), 0);
      ClearGridChecks(GTVList, row);
      RenumberGridRows(GTVList);
    }
  }
  // The row left behind is resolved once more; a message it shows does not hold the move.
  if (hasAccountText(from) && from != to) ResolveLineAccount(from);
  return true;
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::ShowAccountBalance(int row, int side) {
  const int account = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID")));
  if (row == Balance_iCol && side == Balance_iDC && account == Balance_AccountID && !lbl_FAccountBalance->text().isEmpty())
    return;
  lbl_FAccountBalance->clear();
  lbl_FAccountAmount->clear();
  if (account == 0) return;
  TqvQuery q(&Connection());
  TqvDecimal begin;
  int accountSide = 1;
  if (OpenQuery(&q, QStringLiteral("SELECT IFNULL(FDC,1) AS FDC FROM t_VoucherAccount WHERE FID=:a"),
                {{QStringLiteral("a"), account}}) > 0)
    accountSide = q.FieldByName(QStringLiteral("FDC")).AsInteger();
  if (OpenQuery(&q, QStringLiteral("SELECT FBeginAmount FROM t_VoucherBalance WHERE FAccountID=:a AND FYear=:y AND FPeriod=:m"),
                {{QStringLiteral("a"), account}, {QStringLiteral("y"), FYear.toInt()}, {QStringLiteral("m"), FMonth.toInt()}}) > 0)
    begin = q.FieldByName(QStringLiteral("FBeginAmount")).AsDecimal();
  TqvDecimal debit, credit;
  if (OpenQuery(&q, QStringLiteral("SELECT IFNULL(SUM(l.FDebitAmount),0) AS D, IFNULL(SUM(l.FCreditAmount),0) AS C"
                                   " FROM t_VoucherList l JOIN t_VoucherForm v ON v.FID=l.FFormID"
                                   " WHERE l.FAccountID=:a AND v.FIsChecked=1"
                                   " AND v.FYear*100+v.FPeriod BETWEEN :lo AND :hi"),
                {{QStringLiteral("a"), account},
                 {QStringLiteral("lo"), FYear.toInt() * 100 + FMonth.toInt()},
                 {QStringLiteral("hi"), FCurYear.toInt() * 100 + FCurMonth.toInt()}}) > 0) {
    debit = q.FieldByName(QStringLiteral("D")).AsDecimal();
    credit = q.FieldByName(QStringLiteral("C")).AsDecimal();
  }
  const TqvDecimal balance = AccountRunningBalance(begin, accountSide, debit, credit);
  lbl_FAccountAmount->setText(side == 1 ? QStringLiteral("本期借方发生额(") + debit.rounded(2).toShortString() + QStringLiteral(")")
                                        : QStringLiteral("本期贷方发生额(") + credit.rounded(2).toShortString() + QStringLiteral(")"));
  lbl_FAccountBalance->setText(cell(row, QStringLiteral("R_FAccountNo")).toString() + QStringLiteral(" 余额(") +
                               balance.rounded(2).toShortString() + QStringLiteral(")"));
  Balance_iCol = row;
  Balance_iDC = side;
  Balance_AccountID = account;
}

// ---- save steps ----

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeSave() {
  bool ok = true;
  for (int row = 0; row < FDC->RecordCount() && ok; ++row) {
    if (!hasAccountText(row)) continue;
    const QString n = QString::number(row + 1);
    for (int kind : {Customer, Supplier, Dept, Employee})
      if (CellIsTrue(cell(row, flagColumn(kind))) && VarToIntDef0(cell(row, itemColumn(kind, "ID"))) == 0) {
        info(QStringLiteral("第 ") + n + QStringLiteral(" 行请输入核算项目"));
        GTVList->SetFocusedCell(row, Col(QLatin1String(kAccount)));
        ok = false;
        break;
      }
    if (!ok) break;
    if (amountOf(row, QLatin1String(kDebit)).isZero() && amountOf(row, QLatin1String(kCredit)).isZero()) {
      info(QStringLiteral("第 ") + n + QStringLiteral(" 行请输入借方或贷方金额"));
      GTVList->SetFocusedCell(row, Col(QLatin1String(kDebit)));
      return false;
    }
  }
  if (CreditTotal() != DebitTotal()) {
    info(QStringLiteral("凭证分录的借方或贷方金额不平"));
    GTVList->SetFocusedCell(0, Col(QLatin1String(kDebit)));
    return false;
  }
  return ok;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::isCashOrBank(int account) {
  TqvQuery q(&Connection());
  return OpenQuery(&q, QStringLiteral("SELECT IFNULL(FIsCash,0)+IFNULL(FIsBank,0) AS K FROM t_VoucherAccount WHERE FID=:a"),
                   {{QStringLiteral("a"), account}}) > 0 &&
         q.FieldByName(QStringLiteral("K")).AsInteger() > 0;
}

TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::cashFlowAmount(int row) const {
  const TqvDecimal debit = amountOf(row, QLatin1String(kDebit));
  const TqvDecimal amount = !debit.isZero() ? debit : -amountOf(row, QLatin1String(kCredit));
  return LineIsRed(row) ? -amount : amount;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::NeedsCashFlowCheck() {
  int lines = 0;
  bool cash = false, other = false;
  for (int row = 0; row < FDC->RecordCount(); ++row) {
    const int account = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID")));
    if (!hasAccountText(row) || account == 0) continue;
    ++lines;
    (isCashOrBank(account) ? cash : other) = true;
  }
  return lines >= 2 && cash && other;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::EditCashFlow() {
  TFBaseForm_CashFlow window(this);
  window.FEnterInType = 1;
  window.FVoucherID = FBillID;
  window.FIsChecked = FBillStatusID == 3;
  window.createTmpTable();
  window.FLoadHisData();
  QList<TFBaseForm_CashFlow::Line> lines;
  for (int row = 0; row < FDC->RecordCount(); ++row) {
    const int account = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID")));
    if (!hasAccountText(row) || account == 0) continue;
    lines << TFBaseForm_CashFlow::Line{account, cashFlowAmount(row)};
  }
  window.FillLines(lines);
  return window.ShowModal() == mrOk;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeTransaction() {
  QVariant v;
  if (GetSysParam(QStringLiteral("FVoucherCashItemNoNull"), v)) FVoucherCashItemNoNull = v.toInt() == 1;
  if (GetSysParam(QStringLiteral("FVoucherSubCashItemNoNull"), v)) FVoucherSubCashItemNoNull = v.toInt() == 1;
  if (!NeedsCashFlowCheck()) return true;
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FFormAccountID, SUM(Famount) AS A FROM tmp_CashFlowList_Bill GROUP BY FFormAccountID")) < 0)
    return info(QStringLiteral("未能读取现金流量指定"));
  QMap<int, TqvDecimal> assigned;
  for (q.First(); !q.Eof(); q.Next())
    assigned[q.FieldByName(QStringLiteral("FFormAccountID")).AsInteger()] = q.FieldByName(QStringLiteral("A")).AsDecimal();
  if (!FVoucherCashItemNoNull && assigned.isEmpty()) return true;
  // Cash and bank lines alike, each with its sign (red lines negative), as the window shows them.
  QMap<int, TqvDecimal> cash;
  for (int row = 0; row < FDC->RecordCount(); ++row) {
    const int account = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID")));
    if (!hasAccountText(row) || account == 0) continue;
    if (isCashOrBank(account)) cash[account] += cashFlowAmount(row);
  }
  if (!CashFlowMismatches(cash, assigned).isEmpty()) {
    if (!FVoucherCashItemNoNull) info(QStringLiteral("凭证金额与现金流量金额不一致,请重新指定现金流量金额"));
    if (!EditCashFlow()) return false;
  }
  if (FVoucherSubCashItemNoNull &&
      OpenQuery(&q, QStringLiteral("SELECT 1 FROM tmp_CashFlowList_Bill WHERE IFNULL(FSubCashItemID,0)=0 LIMIT 1")) > 0)
    return EditCashFlow();
  return true;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::BeforeSaveData() {
  const QDate d = edt_FDate->Date();
  const int number = TakeVoucherNumber(Connection(), d.year(), d.month(), edt_FNumber->Text().toInt(), FBillID);
  if (number <= 0) return false;
  edt_FNumber->SetText(QString::number(number));
  FCurYear = QString::number(d.year());
  FCurMonth = QString::number(d.month());
  return true;
}

QString TFBaseForm_VoucherBillBase_BillNo_Voucher::LockReferencedRecords() {
  QSet<int> accounts;
  for (int row = 0; row < FDC->RecordCount(); ++row)
    if (const int id = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID"))); id > 0) accounts.insert(id);
  // The ids are the program's own integers; a failed read throws and fails the save.
  TqvQuery q(&Connection());
  if (!accounts.isEmpty()) {
    QStringList ids;
    for (int id : accounts) ids << QString::number(id);
    q.SetSQL(QStringLiteral("SELECT FID FROM t_VoucherAccount WHERE FID IN (%1) LOCK IN SHARE MODE").arg(ids.join(',')));
    q.Open();
    if (q.RecordCount() != accounts.size()) return QStringLiteral("凭证中的会计科目已被其他用户删除,不能进行保存");
  }
  const QString items = QStringLiteral(
      "SELECT FCashItemID AS FItem FROM tmp_CashFlowList_Bill WHERE IFNULL(FCashItemID,0) <> 0"
      " UNION SELECT FSubCashItemID FROM tmp_CashFlowList_Bill WHERE IFNULL(FSubCashItemID,0) <> 0");
  q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM (%1) t").arg(items));
  q.Open();
  const int named = q.FieldValue(0, 0).toInt();
  q.SetSQL(QStringLiteral("SELECT FID FROM t_VoucherCash WHERE FID IN (%1) LOCK IN SHARE MODE").arg(items));
  q.Open();
  if (q.RecordCount() != named)
    return QStringLiteral("凭证中的现金流量项目已被其他用户删除,不能进行保存");
  return QString();
}

int TFBaseForm_VoucherBillBase_BillNo_Voucher::SaveFormData() {
  try {
    const bool isNew = FBillID == 0;
    const int id = isNew ? GetNextID(QStringLiteral("t_VoucherForm"), QStringLiteral("FID"), qryForm) : FBillID;
    if (id <= 0) return -1;
    int sid = int(edt_FSID->Value());
    if (isNew && sid == 0) sid = GetNextID(QStringLiteral("t_VoucherForm"), QStringLiteral("FSID"), qryForm);
    if (sid <= 0 && isNew) return -1;
    qryForm->SetSQL(QStringLiteral("SELECT * FROM t_VoucherForm WHERE FID=:id"));
    qryForm->SetParam(QStringLiteral("id"), id);
    qryForm->Open();
    qryForm->SetUpdateTable(QStringLiteral("t_VoucherForm"), {QStringLiteral("FID")});
    if (qryForm->IsEmpty()) {
      qryForm->Append();
      qryForm->SetFieldValue(QStringLiteral("FID"), id);
    } else {
      qryForm->Edit();
    }
    const QDate d = edt_FDate->Date();
    qryForm->SetFieldValue(QStringLiteral("FDate"), d);
    qryForm->SetFieldValue(QStringLiteral("FYear"), d.year());
    qryForm->SetFieldValue(QStringLiteral("FPeriod"), d.month());
    qryForm->SetFieldValue(QStringLiteral("FVoucherTypeID"), 1);
    qryForm->SetFieldValue(QStringLiteral("FNumber"), edt_FNumber->Text().toInt());
    qryForm->SetFieldValue(QStringLiteral("FSID"), sid);
    qryForm->SetFieldValue(QStringLiteral("FAttachmentNumber"), int(edt_FAttachmentNumber->Value()));
    if (isNew) {
      qryForm->SetFieldValue(QStringLiteral("FBillerID"), qvDMBase->FUserID);
      qryForm->SetFieldValue(QStringLiteral("FIsChecked"), 0);
      qryForm->SetFieldValue(QStringLiteral("FIsPost"), 0);
      qryForm->SetFieldValue(QStringLiteral("FApproveID"), -1);
    }
    qryForm->SetFieldValue(QStringLiteral("FBillDate"), QDateTime::currentDateTime());
    qryForm->SetFieldValue(QStringLiteral("FDebitAmount"), QVariant::fromValue(DebitTotal()));
    qryForm->SetFieldValue(QStringLiteral("FCreditAmount"), QVariant::fromValue(CreditTotal()));
    qryForm->Post();
    return id;
  } catch (const std::exception& e) {
    LogSaveFailure(QStringLiteral("保存表头失败"), e);
    return -1;
  }
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::SaveListRow(int FormID, int row) {
  const TqvDecimal debit = amountOf(row, QLatin1String(kDebit));
  const TqvDecimal credit = amountOf(row, QLatin1String(kCredit));
  const TqvDecimal sign(LineIsRed(row) ? -1 : 1);
  qryList->SetFieldValue(QStringLiteral("FNote"), cell(row, QStringLiteral("R_FNoteName")).toString());
  qryList->SetFieldValue(QStringLiteral("FAccountID"), VarToIntDef0(cell(row, QStringLiteral("R_FAccountID"))));
  qryList->SetFieldValue(QStringLiteral("FDC"), VoucherLineSide(debit, credit));
  for (int kind = 0; kind < 4; ++kind)
    qryList->SetFieldValue(QStringLiteral("F") + QLatin1String(kItemKinds[kind].key) + QStringLiteral("ID"),
                           CellIsTrue(cell(row, flagColumn(kind))) ? VarToIntDef0(cell(row, itemColumn(kind, "ID"))) : 0);
  qryList->SetFieldValue(QStringLiteral("FDebitAmount"), QVariant::fromValue(debit * sign));
  qryList->SetFieldValue(QStringLiteral("FCreditAmount"), QVariant::fromValue(credit * sign));
  return true;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::AfterSaveData(int FormID) {
  try {
    TqvQuery q(&Connection());
    q.SetSQL(QStringLiteral("DELETE FROM t_vouchercashflowbal WHERE FVoucherID=:id"));
    q.SetParam(QStringLiteral("id"), FormID);
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO t_vouchercashflowbal (FSID, FVoucherID, FFormAccountID, FListAccountID,"
                            " FCashItemID, FSubCashItemID, FAmount) SELECT FSID, :id, FFormAccountID, FListAccountID,"
                            " FCashItemID, IFNULL(FSubCashItemID,0), Famount FROM tmp_CashFlowList_Bill"
                            " ORDER BY FFormAccountID, FSID"));
    q.SetParam(QStringLiteral("id"), FormID);
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    LogSaveFailure(QStringLiteral("保存现金流量数据失败"), e);
    return false;
  }
}

// ---- navigation ----

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::askDropChanges() {
  return !FSave ||
         MessageDlg(QStringLiteral("数据未保存,确认不保存数据吗?"), mtConfirmation, mbYesNo, mbNo) == mrYes;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::LoadReachedVoucher(int id) {
  const int previous = FBillID;
  FBillID = id;
  const int mode = StoredBillMode();
  if (mode == -1) {
    FBillID = previous;
    return false;
  }
  if (mode < 0) {
    FBillID = previous;
    MessageDlg(QStringLiteral("读取凭证失败"), mtWarning, mbOK);
    return true;
  }
  FBillStatusID = mode;
  ForceLoadData(id);
  return true;
}

namespace {
const char* const kKey = "(FYear*10000000+FPeriod*100000+FNumber)";
const char* const kSkipped = "凭证已被其他工作站删除,已跳过";
// How often 第一 and 最后 look again after landing on a voucher deleted meanwhile.
constexpr int kEndTries = 10;
}  // namespace

void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoFirst() { jumpToEnd(false); }
void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoLast() { jumpToEnd(true); }

// 第一 and 最后: the voucher with the smallest (greatest) key; among equal keys the first row. One
// deleted meanwhile is skipped for the next, and the window says so.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::jumpToEnd(bool last) {
  if (!askDropChanges()) return;
  TqvQuery q(&Connection());
  bool skipped = false;
  for (int tries = 0; tries < kEndTries; ++tries) {
    if (OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherForm ORDER BY %1 %2, FID LIMIT 1")
                          .arg(QLatin1String(kKey), last ? QStringLiteral("DESC") : QStringLiteral("ASC"))) <= 0)
      break;
    if (LoadReachedVoucher(q.FieldByName(QStringLiteral("FID")).AsInteger())) break;
    skipped = true;
  }
  act_First->setEnabled(last);
  act_Prior->setEnabled(last);
  act_Next->setEnabled(!last);
  act_Last->setEnabled(!last);
  if (skipped) info(QString::fromUtf8(kSkipped));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoNext() { step(true); }
void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoPrior() { step(false); }

// 下一 and 上一: the vouchers after (before) the shown one's key, nearest first; one deleted
// meanwhile is skipped for the next, and the window says so.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::step(bool forward) {
  if (FBillID == 0 || !askDropChanges()) return;
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT %1 AS K FROM t_VoucherForm WHERE FID=:id").arg(QLatin1String(kKey)),
                {{QStringLiteral("id"), FBillID}}) <= 0)
    return;
  const qint64 current = q.FieldByName(QStringLiteral("K")).AsLargeInt();
  const int count = OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherForm WHERE %1%2:k ORDER BY %1 %3, FID")
                                      .arg(QLatin1String(kKey), forward ? QStringLiteral(">") : QStringLiteral("<"),
                                           forward ? QStringLiteral("ASC") : QStringLiteral("DESC")),
                              {{QStringLiteral("k"), current}});
  if (count < 0) return;
  int ahead = 0;  // the loaded voucher and those beyond it
  int skipped = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    if (LoadReachedVoucher(q.FieldByName(QStringLiteral("FID")).AsInteger())) {
      ahead = count - skipped;
      break;
    }
    ++skipped;
  }
  // The way back is open; the way on only while more than the loaded one lie ahead.
  (forward ? act_First : act_Next)->setEnabled(true);
  (forward ? act_Prior : act_Last)->setEnabled(true);
  (forward ? act_Next : act_First)->setEnabled(ahead > 1);
  (forward ? act_Last : act_Prior)->setEnabled(ahead > 1);
  if (skipped > 0) info(QString::fromUtf8(kSkipped));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoTo() {
  if (!askDropChanges()) return;
  const QDate d = edt_FDate->Date();
  const int id = ShowVoucherGoto(d.year(), d.month());
  if (id <= 0) return;
  const bool states[] = {act_First->isEnabled(), act_Prior->isEnabled(), act_Next->isEnabled(), act_Last->isEnabled()};
  if (!LoadReachedVoucher(id)) {
    info(QStringLiteral("凭证已被其他工作站删除"));
    return;
  }
  act_First->setEnabled(states[0]);
  act_Prior->setEnabled(states[1]);
  act_Next->setEnabled(states[2]);
  act_Last->setEnabled(states[3]);
}
