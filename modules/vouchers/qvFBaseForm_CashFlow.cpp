/*
 * Lets the user split each cash or bank account's amount on a voucher over counterpart accounts
 * and cash flow items. Accounts come from tmp_CashFlow and the split is kept in tmp_CashFlowList;
 * the lower grid shows only the part belonging to the account focused in the upper one. Leaving an
 * account that has parts, or saving, checks the lower grid and writes it to tmp_CashFlowList
 * before other rows replace it. createTmpTable must run before either table is filled and before
 * the window is shown. Saving ends in t_vouchercashflowbal when FEnterInType is 2, otherwise in
 * tmp_CashFlowList_Bill.
 */
#include "qvFBaseForm_CashFlow.h"

#include "controls/qvComboHelpers.h"
#include "controls/qvGridColumnFit.h"
#include "controls/qvGridDataController.h"
#include "values/qvVariantHelpers.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvSysParam.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Temporary tables exist only within one database session, so the queries here must all run on
// this connection.
TqvConnection& connection() { return *qvDMBase->UniConnection1; }
// The result is both a list entry and the key that leads back to an id, so it must match the SQL
// CONCAT(FNo,' - ',FName) exactly. Number 01.01 and name X give "01.01 - X" in both places.
QString codeName(const TqvQuery& q) {
  return q.FieldByName(QStringLiteral("FNo")).AsString() + QStringLiteral(" - ") + q.FieldByName(QStringLiteral("FName")).AsString();
}
TqvGridColumn* addColumn(TqvGridView* view, const QString& name, const QString& caption, bool visible) {
  TqvGridColumn* c = view->CreateColumn(name);
  c->SetCaption(caption);
  c->SetVisible(visible);
  return c;
}
}  // namespace

// The two item queries are members because the narrowing handler goes back to them whenever an
// item editor opens, long after FormShow has run them.
TFBaseForm_CashFlow::TFBaseForm_CashFlow(QWidget* owner)
    : TFBaseForm(owner),
      qryCashItem(std::make_unique<TqvQuery>(&connection())),
      qrySubCashItem(std::make_unique<TqvQuery>(&connection())) {
  setWindowTitle(QStringLiteral("现金流量项目指定"));
  auto* layout = new QVBoxLayout(this);
  GTVForm = new TqvGridView(this);
  GTVForm->setObjectName(QStringLiteral("GTVForm"));
  // The upper amounts are the totals that the lower rows must add up to, so they cannot be edited.
  GTVForm->SetEditing(false);
  addColumn(GTVForm, QStringLiteral("RF_FVoucherNo"), QStringLiteral("科目编码"), true);
  addColumn(GTVForm, QStringLiteral("RF_FVoucherName"), QStringLiteral("科目名称"), true);
  TqvGridColumn* amount = addColumn(GTVForm, QStringLiteral("RF_FAmount"), QStringLiteral("金额"), true);
  amount->SetValueType(TqvValueType::Currency);
  // This affects display alone: the temporary tables keep six decimals, and CheckAssignRows
  // compares totals at two.
  amount->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
  for (const char* hidden : {"RF_FVoucherId", "RF_FSID", "RF_FID"}) addColumn(GTVForm, QLatin1String(hidden), QString(), false);
  layout->addWidget(GTVForm);

  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  addColumn(GTVList, QStringLiteral("RL_FAccountName"), QStringLiteral("对方科目名称"), true)->SetEditorKind(TqvEditorKind::Combo);
  // Typing is off here, so a new choice comes from the items FormShow sets. The two item boxes
  // take typed text, which is why CheckAssignRows looks theirs up.
  GTVList->ColumnByName(QStringLiteral("RL_FAccountName"))->SetComboEditable(false);
  addColumn(GTVList, QStringLiteral("RL_FCashItemName"), QStringLiteral("主表项目"), true)->SetEditorKind(TqvEditorKind::Combo);
  addColumn(GTVList, QStringLiteral("RL_FSubCashItemName"), QStringLiteral("附表项目"), true)->SetEditorKind(TqvEditorKind::Combo);
  TqvGridColumn* part = addColumn(GTVList, QStringLiteral("RL_FAmount"), QStringLiteral("金额"), true);
  part->SetValueType(TqvValueType::Currency);
  part->SetEditorKind(TqvEditorKind::Currency);
  part->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
  for (const char* hidden : {"RL_FID", "RL_FSID"}) addColumn(GTVList, QLatin1String(hidden), QString(), false);
  layout->addWidget(GTVList);

  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("保存(&S)"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnDel = new QPushButton(QStringLiteral("删除(&D)"), this);
  btnDel->setObjectName(QStringLiteral("btnDel"));
  buttons->addWidget(btnDel);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
  // The handler needs the row being left as well as the new one, because the lower grid still
  // holds the parts of the row being left. The previous row is -1 when none was current before.
  connect(GTVForm->Table()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& previous) { formRowChanged(now.row(), previous.row()); });
  // Typing into an item box narrows its list by code, number and name.
  connect(GTVList, &TqvGridView::InitEdit, this, [this](TqvGridColumn* column, QWidget* editor) {
    // The counterpart is chosen from the voucher's lines only (no typing): its list opens with the
    // editor, however the edit began (a click, F2, a key).
    if (column->Name() == QLatin1String("RL_FAccountName")) {
      // The zero timer waits for the event loop, so the list opens after the editor has been set
      // up. Passing the box as context cancels the call if the editor is destroyed first.
      if (auto* box = qobject_cast<QComboBox*>(editor)) QTimer::singleShot(0, box, [box] { box->showPopup(); });
      return;
    }
    // Other columns, such as the amount, give a null query and keep their plain editor.
    TqvQuery* items = column->Name() == QLatin1String("RL_FCashItemName")      ? qryCashItem.get()
                      : column->Name() == QLatin1String("RL_FSubCashItemName") ? qrySubCashItem.get()
                                                                                : nullptr;
    if (items) NarrowWhileTyping(qobject_cast<QComboBox*>(editor), column, items, QStringLiteral("FText"), QStringLiteral("FCode"),
                                 QStringLiteral("FText"));
  });
  // Choosing a counterpart while the amount is zero fills in the account's whole amount; an amount
  // already entered is kept. On an account of 500.00 the first row starts at 500.00, and a second
  // row does too, so the user lowers them until they add up.
  connect(GTVList, &TqvGridView::EditValueChanged, this, [this](int row, TqvGridColumn* column) {
    if (column->Name() == QLatin1String("RL_FAccountName") &&
        TqvDecimal::fromVariant(GTVList->DataController()->Value(row, QStringLiteral("RL_FAmount"))).isZero())
      GTVList->DataController()->SetValue(row, QStringLiteral("RL_FAmount"),
                                          GTVForm->DataController()->Value(GTVForm->FocusedRecordIndex(), QStringLiteral("RF_FAmount")));
    keepEmptyLastRow();
  });
}

// The drops clear tables that an earlier window in the same session may have left, on which CREATE
// would fail. In tmp_CashFlow the FVoucher columns describe an account; in tmp_CashFlowList
// FVoucherID is the voucher and the two account columns are separate.
bool TFBaseForm_CashFlow::createTmpTable() {
  DropTempTable(QStringLiteral("tmp_CashFlow"));
  DropTempTable(QStringLiteral("tmp_CashFlowList"));
  TqvQuery q(&connection());
  return ExecQuery(&q, QStringLiteral("CREATE TEMPORARY TABLE tmp_CashFlow (FID int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                                      " FVoucherID int(11), FVoucherNo varchar(50), FVoucherName varchar(100),"
                                      " FAmount decimal(28,6), FIsCash int(1)) ENGINE=MEMORY")) &&
         ExecQuery(&q, QStringLiteral("CREATE TEMPORARY TABLE tmp_CashFlowList (FID int(11), FSID int(11), FVoucherID int(11),"
                                      " FFormAccountID int(11), FListAccountID int(11), FCashItemID int(11),"
                                      " FSubCashItemID int(11), FAmountFor decimal(28,6), FAmount decimal(28,6)) ENGINE=MEMORY"));
}

// Type 1 starts from the split handed over in tmp_CashFlowList_Bill, other types from the one
// stored for FVoucherID, which must be set by then. The INSERTs name no target columns, so each
// SELECT must keep the column order of createTmpTable.
bool TFBaseForm_CashFlow::FLoadHisData() {
  TqvQuery q(&connection());
  if (FEnterInType == 1)
    return ExecQuery(&q, QStringLiteral("INSERT INTO tmp_CashFlowList SELECT FID, FSID, FVoucherID, FFormAccountID,"
                                        " FListAccountID, FCashItemID, FSubCashItemID, FAmountFor, Famount FROM tmp_CashFlowList_Bill"));
  return ExecQuery(&q, QStringLiteral("INSERT INTO tmp_CashFlowList SELECT FID, FSID, FVoucherID, FFormAccountID,"
                                      " FListAccountID, FCashItemID, FSubCashItemID, FAmountFor, FAmount"
                                      " FROM t_vouchercashflowbal WHERE FVoucherID=:id"),
                   {{QStringLiteral("id"), FVoucherID}});
}

// Number, name and cash flag are looked up from the account id, so an id absent from
// t_VoucherAccount adds no row. FIsCash becomes 1 for a cash or a bank account, and FormShow uses
// it to tell accounts to split from counterparts.
bool TFBaseForm_CashFlow::FillLines(const QList<Line>& lines) {
  TqvQuery q(&connection());
  for (const Line& line : lines)
    if (!ExecQuery(&q, QStringLiteral("INSERT INTO tmp_CashFlow (FVoucherID, FVoucherNo, FVoucherName, FAmount, FIsCash)"
                                      " SELECT FID, FNo, FName, :amount, IF(IFNULL(FIsCash,0)=1 OR IFNULL(FIsBank,0)=1,1,0)"
                                      " FROM t_VoucherAccount WHERE FID=:id"),
                   {{QStringLiteral("amount"), QVariant::fromValue(line.amount)}, {QStringLiteral("id"), line.accountId}}))
      return false;
  return true;
}

// Debits become positive amounts and credits negative ones: a credit of 200 is passed on as -200.
// Only a negative OpenQuery result counts as failure, so a voucher without account lines goes on
// with an empty list.
bool TFBaseForm_CashFlow::FillStoredLines() {
  TqvQuery q(&connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FAccountID, IF(FDebitAmount<>0, FDebitAmount, -FCreditAmount) AS FAmount"
                                   " FROM t_VoucherList WHERE FFormID=:id AND IFNULL(FAccountID,0)<>0 ORDER BY FSID"),
                {{QStringLiteral("id"), FVoucherID}}) < 0)
    return false;
  QList<Line> lines;
  for (q.First(); !q.Eof(); q.Next())
    lines << Line{q.FieldByName(QStringLiteral("FAccountID")).AsInteger(), q.FieldByName(QStringLiteral("FAmount")).AsDecimal()};
  return FillLines(lines);
}

// The steps depend on each other's order: the tables must exist before they are filled, and the
// first failure skips the rest. The result is true only after a completed save, so false covers a
// cancelled window as well as a failed load.
bool TFBaseForm_CashFlow::EditStoredAssignment(QWidget* owner, int voucherId, bool checked) {
  TFBaseForm_CashFlow window(owner);
  window.FEnterInType = 2;
  window.FVoucherID = voucherId;
  window.FIsChecked = checked;
  if (!window.createTmpTable() || !window.FLoadHisData() || !window.FillStoredLines()) return false;
  return window.ShowModal() == mrOk;
}

void TFBaseForm_CashFlow::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Qt sends a show event again when a hidden or minimised window returns. Running FormShow then
  // would reload both grids and discard rows not yet written to tmp_CashFlowList.
  if (m_shown) return;
  m_shown = true;
  FormShow();
}

void TFBaseForm_CashFlow::FormShow() {
  FPrevFocusedRecordIndex = -1;
  // While this is 1, formRowChanged ignores the row changes that filling the grid causes; it goes
  // back to 0 once everything is loaded.
  FInittype = 1;
  TqvQuery q(&connection());
  TqvGridDataController* form = GTVForm->DataController();
  form->ClearRecords();
  // Several lines on one account become a single row with their net amount: a debit of 500 and a
  // credit of 200 are shown as 300.
  if (OpenQuery(&q, QStringLiteral("SELECT FVoucherID, FVoucherNo, FVoucherName, SUM(FAmount) AS FAmount FROM tmp_CashFlow"
                                   " WHERE FIsCash=1 GROUP BY FVoucherID, FVoucherNo, FVoucherName ORDER BY FVoucherNo")) > 0)
    for (q.First(); !q.Eof(); q.Next()) {
      const int r = form->AppendRecord();
      form->SetValue(r, QStringLiteral("RF_FVoucherId"), q.FieldByName(QStringLiteral("FVoucherID")).AsInteger());
      form->SetValue(r, QStringLiteral("RF_FVoucherNo"), q.FieldByName(QStringLiteral("FVoucherNo")).AsString());
      form->SetValue(r, QStringLiteral("RF_FVoucherName"), q.FieldByName(QStringLiteral("FVoucherName")).AsString());
      form->SetValue(r, QStringLiteral("RF_FAmount"), QVariant::fromValue(q.FieldByName(QStringLiteral("FAmount")).AsDecimal()));
    }
  m_counterparts.clear();
  // Counterparts are the voucher's lines that are neither cash nor bank, each account once. A
  // voucher made up only of cash and bank lines leaves this list empty.
  if (OpenQuery(&q, QStringLiteral("SELECT DISTINCT FVoucherID AS FID, FVoucherNo AS FNo, FVoucherName AS FName FROM tmp_CashFlow"
                                   " WHERE IFNULL(FIsCash,0)<>1")) > 0)
    for (q.First(); !q.Eof(); q.Next()) m_counterparts[codeName(q)] = q.FieldByName(QStringLiteral("FID")).AsInteger();
  GTVList->ColumnByName(QStringLiteral("RL_FAccountName"))->SetComboItems(m_counterparts.keys());
  // Supplementary items are those of a category coded 05.*, main items all others.
  const auto loadItems = [this](TqvQuery* items, bool sub, QMap<QString, int>& ids, const char* column) {
    ids.clear();
    // The arg puts NOT before LIKE for the main items. IFNULL turns a missing category into an
    // empty code, which counts as a main item; a NULL would satisfy neither test and the item
    // would vanish from both lists.
    if (OpenQuery(items, QStringLiteral("SELECT c.FID, c.FNo, c.FName, c.FCode, CONCAT(c.FNo,' - ',c.FName) AS FText"
                                        " FROM t_vouchercash c LEFT JOIN t_voucherCashGroup g ON g.FID=c.FGroupID"
                                        " WHERE IFNULL(g.FCode,'') %1 LIKE '05.%' ORDER BY c.FNo")
                             .arg(sub ? QString() : QStringLiteral("NOT"))) > 0)
      for (items->First(); !items->Eof(); items->Next())
        ids[codeName(*items)] = items->FieldByName(QStringLiteral("FID")).AsInteger();
    FillComboItem(GTVList->ColumnByName(QLatin1String(column)), QStringLiteral("FText"), items);
  };
  loadItems(qryCashItem.get(), false, m_mainItems, "RL_FCashItemName");
  loadItems(qrySubCashItem.get(), true, m_subItems, "RL_FSubCashItemName");
  for (TqvGridColumn* c : GTVForm->VisibleColumns()) WidenColumnToContent(GTVForm, c);
  if (form->RecordCount() > 0) GTVForm->SetFocusedRecordIndex(0);
  // Loaded explicitly because the row handler is still switched off. With no accounts this leaves
  // a single empty row.
  LoadAssignRows(0);
  // A checked voucher can be looked at but not changed; btnOKClick tests the same flag itself.
  if (FIsChecked) {
    btnDel->setEnabled(false);
    btnOK->setEnabled(false);
    GTVList->SetEditing(false);
  }
  FInittype = 0;
}

// Returns an account id even though the column name says voucher: FillLines put the account's FID
// there.
int TFBaseForm_CashFlow::cashAccountOf(int formRow) const {
  return VarToIntDef0(GTVForm->DataController()->Value(formRow, QStringLiteral("RF_FVoucherId")));
}

// Replaces whatever the lower grid holds, so edits must be saved before the call. A row outside
// the upper grid just leaves the empty entry row. Texts are rebuilt in the form codeName gives,
// because SaveAssignRows turns them back into ids; an item id without a match becomes an empty
// text.
void TFBaseForm_CashFlow::LoadAssignRows(int formRow) {
  TqvGridDataController* list = GTVList->DataController();
  list->ClearRecords();
  TqvQuery q(&connection());
  if (formRow >= 0 && formRow < GTVForm->DataController()->RecordCount() &&
      OpenQuery(&q, QStringLiteral("SELECT l.FSID, l.FAmount, CONCAT(a.FNo,' - ',a.FName) AS FAccountName,"
                                   " IF(c.FID IS NULL,'',CONCAT(c.FNo,' - ',c.FName)) AS FCashItemName,"
                                   " IF(s.FID IS NULL,'',CONCAT(s.FNo,' - ',s.FName)) AS FSubCashItemName"
                                   " FROM tmp_CashFlowList l LEFT JOIN t_voucheraccount a ON a.FID=l.FListAccountID"
                                   " LEFT JOIN t_vouchercash c ON c.FID=l.FCashItemID"
                                   " LEFT JOIN t_vouchercash s ON s.FID=l.FSubCashItemID"
                                   " WHERE l.FFormAccountID=:a ORDER BY l.FSID"),
                {{QStringLiteral("a"), cashAccountOf(formRow)}}) > 0)
    for (q.First(); !q.Eof(); q.Next()) {
      const int r = list->AppendRecord();
      for (const char* f : {"FAccountName", "FCashItemName", "FSubCashItemName"})
        list->SetValue(r, QStringLiteral("RL_") + QLatin1String(f), q.FieldByName(QLatin1String(f)).AsString());
      list->SetValue(r, QStringLiteral("RL_FAmount"), QVariant::fromValue(q.FieldByName(QStringLiteral("FAmount")).AsDecimal()));
      list->SetValue(r, QStringLiteral("RL_FSID"), q.FieldByName(QStringLiteral("FSID")).AsInteger());
    }
  // The extra row is for new entries. Checking and saving skip it as long as it has no
  // counterpart.
  list->AppendRecord();
  // Account and item names ("01.01 - 销售商品、提供劳务收到的现金") are longer than the default columns.
  for (TqvGridColumn* c : GTVList->VisibleColumns()) WidenColumnToContent(GTVList, c);
}

// Only the counterpart decides whether a row is in use: a last row with just an amount still
// counts as empty, so no further row is added below it.
void TFBaseForm_CashFlow::keepEmptyLastRow() {
  TqvGridDataController* list = GTVList->DataController();
  const int last = list->RecordCount() - 1;
  if (last < 0 || !VarIsBlank(list->Value(last, QStringLiteral("RL_FAccountName")))) list->AppendRecord();
}

// Removes the row from the grid alone; tmp_CashFlowList changes when SaveAssignRows next rewrites
// the account. Deleting the last remaining row adds an empty one, so there is still a place to
// type.
void TFBaseForm_CashFlow::btnDelClick() {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0) return;
  GTVList->DataController()->DeleteRecord(row);
  if (GTVList->DataController()->RecordCount() == 0) GTVList->DataController()->AppendRecord();
}

// formRow must be the account whose parts are in the lower grid, or the total is compared with the
// wrong amount. The first problem found is reported and ends the check; a problem in a row also
// moves the focus to its cell.
bool TFBaseForm_CashFlow::CheckAssignRows(int formRow) {
  QVariant v;
  // Read again on each check, so a changed setting applies without reopening the window. If the
  // parameter cannot be read, the previous value stays.
  if (GetSysParam(QStringLiteral("FVoucherSubCashItemNoNull"), v)) FVoucherSubCashItemNoNull = v.toInt() == 1;
  const TqvGridDataController* list = GTVList->DataController();
  auto fail = [this](int row, const char* column, const QString& text) {
    MessageDlg(text, mtError, mbOK);
    GTVList->SetFocusedCell(row, GTVList->ColumnByName(QLatin1String(column)));
    return false;
  };
  TqvDecimal total;
  int n = 0;
  for (int row = 0; row < list->RecordCount(); ++row) {
    if (VarIsBlank(list->Value(row, QStringLiteral("RL_FAccountName")))) continue;
    // The number in the messages counts only rows with a counterpart: if the first grid row is
    // blank and the second is filled, the second is reported as row 1.
    const QString no = QString::number(++n);
    const QString main = list->Value(row, QStringLiteral("RL_FCashItemName")).toString().trimmed();
    if (main.isEmpty()) return fail(row, "RL_FCashItemName", QStringLiteral("第") + no + QStringLiteral("行 主表项目不能为空"));
    if (!m_mainItems.contains(main))
      return fail(row, "RL_FCashItemName", QStringLiteral("第") + no + QStringLiteral("行 主表项目不存在,请重新输入"));
    total += TqvDecimal::fromVariant(list->Value(row, QStringLiteral("RL_FAmount")));
    const QString sub = list->Value(row, QStringLiteral("RL_FSubCashItemName")).toString().trimmed();
    if (sub.isEmpty() && FVoucherSubCashItemNoNull)
      return fail(row, "RL_FSubCashItemName", QStringLiteral("第") + no + QStringLiteral("行 附表项目不能为空"));
    if (!sub.isEmpty() && !m_subItems.contains(sub))
      return fail(row, "RL_FSubCashItemName", QStringLiteral("第") + no + QStringLiteral("行 附表项目不存在,请重新输入"));
  }
  const TqvDecimal expected = TqvDecimal::fromVariant(GTVForm->DataController()->Value(formRow, QStringLiteral("RF_FAmount")));
  // Both sides are rounded to cents, so 100.004 matches 100.00. Signs count: an account at -200.00
  // needs parts such as -150.00 and -50.00. With no filled rows the total is zero, which passes
  // only for an account whose own amount rounds to zero.
  if (total.rounded(2) != expected.rounded(2)) {
    MessageDlg(QStringLiteral("现金流量科目金额不等于对方科目金额"), mtError, mbOK);
    return false;
  }
  return true;
}

// Replaces the account's whole split instead of updating single rows. Call CheckAssignRows first:
// an item text missing from the maps would be looked up as 0 and stored that way.
bool TFBaseForm_CashFlow::SaveAssignRows(int formRow) {
  const int account = cashAccountOf(formRow);
  TqvQuery q(&connection());
  if (!ExecQuery(&q, QStringLiteral("DELETE FROM tmp_CashFlowList WHERE FFormAccountID=:a"), {{QStringLiteral("a"), account}}))
    return false;
  const TqvGridDataController* list = GTVList->DataController();
  // Numbering starts at 0 for each account and follows grid order. FSID is therefore unique only
  // within an account, and LoadAssignRows sorts by it to bring the rows back in the same order.
  int sid = 0;
  for (int row = 0; row < list->RecordCount(); ++row) {
    const QString counterpart = list->Value(row, QStringLiteral("RL_FAccountName")).toString().trimmed();
    if (counterpart.isEmpty()) continue;
    const QString sub = list->Value(row, QStringLiteral("RL_FSubCashItemName")).toString().trimmed();
    if (!ExecQuery(&q, QStringLiteral("INSERT INTO tmp_CashFlowList (FID, FSID, FVoucherID, FFormAccountID, FListAccountID,"
                                      " FCashItemID, FSubCashItemID, FAmount) VALUES (0, :sid, :v, :a, :l, :c, :s, :amount)"),
                   {{QStringLiteral("sid"), sid++},
                    {QStringLiteral("v"), FVoucherID},
                    {QStringLiteral("a"), account},
                    {QStringLiteral("l"), m_counterparts.value(counterpart)},
                    {QStringLiteral("c"), m_mainItems.value(list->Value(row, QStringLiteral("RL_FCashItemName")).toString().trimmed())},
                    {QStringLiteral("s"), sub.isEmpty() ? 0 : m_subItems.value(sub)},
                    {QStringLiteral("amount"), QVariant::fromValue(TqvDecimal::fromVariant(list->Value(row, QStringLiteral("RL_FAmount"))))}}))
      return false;
  }
  return true;
}

// Saves the account being left, then loads the one being entered. If row 0 fails its check when
// the user clicks row 1, the focus returns to row 0 and the lower grid keeps the rows as typed.
void TFBaseForm_CashFlow::formRowChanged(int now, int previous) {
  // During loading or a move made by the code itself nothing happens here. With no previous row,
  // or on a return to the row last refused, there is nothing to save and the new row is simply
  // loaded.
  if (FInittype == 1 || m_moving || previous < 0 || now == FPrevFocusedRecordIndex) {
    if (!m_moving && FInittype != 1 && now >= 0) LoadAssignRows(now);
    return;
  }
  // An account without any parts may be left unchecked, so the user can browse; btnOKClick still
  // goes through each account before saving.
  bool anyPart = false;
  for (int row = 0; row < GTVList->DataController()->RecordCount(); ++row)
    if (!VarIsBlank(GTVList->DataController()->Value(row, QStringLiteral("RL_FAccountName")))) anyPart = true;
  if (anyPart && (!CheckAssignRows(previous) || !SaveAssignRows(previous))) {
    FPrevFocusedRecordIndex = previous;
    // Moving the focus back raises this same signal again. The flag makes that nested call return
    // at once, so it neither repeats the check nor reloads the rows the user has to correct.
    m_moving = true;
    GTVForm->SetFocusedRecordIndex(previous);
    m_moving = false;
    return;
  }
  LoadAssignRows(now);
  FPrevFocusedRecordIndex = -1;
}

bool TFBaseForm_CashFlow::btnOKClick() {
  if (FIsChecked) return false;
  // Text still in an open editor is not yet in the record, so it is posted before the checks read
  // the grid.
  GTVList->PostEditor();
  // The index is negative when no row is focused, and the first account is used then.
  const int focused = std::max(0, GTVForm->FocusedRecordIndex());
  if (GTVForm->DataController()->RecordCount() == 0) return false;
  if (!CheckAssignRows(focused) || !SaveAssignRows(focused)) return false;
  const int count = GTVForm->DataController()->RecordCount();
  // The focused account had to be saved above, because this loop reloads the lower grid for each
  // account in turn. m_moving keeps formRowChanged out of it. A failed check stops here with that
  // account focused and its parts on screen; a single account has already been checked.
  if (count > 1)
    for (int r = 0; r < count; ++r) {
      m_moving = true;
      GTVForm->SetFocusedRecordIndex(r);
      m_moving = false;
      LoadAssignRows(r);
      if (!CheckAssignRows(r)) return false;
    }
  TqvQuery q(&connection());
  if (FEnterInType == 2) {
    try {
      // The delete and the insert belong to one transaction, and an exception from either skips
      // the commit. The voucher's old split is thus not given up before the new one is in.
      TqvTransaction guard(connection());
      q.SetSQL(QStringLiteral("DELETE FROM t_vouchercashflowbal WHERE FVoucherID=:id"));
      q.SetParam(QStringLiteral("id"), FVoucherID);
      q.ExecSQL();
      q.SetSQL(QStringLiteral("INSERT INTO t_vouchercashflowbal (FSID, FVoucherID, FFormAccountID, FListAccountID, FCashItemID,"
                              " FSubCashItemID, FAmount) SELECT FSID, :id, FFormAccountID, FListAccountID, FCashItemID,"
                              " IFNULL(FSubCashItemID,0), FAmount FROM tmp_CashFlowList ORDER BY FFormAccountID, FSID"));
      q.SetParam(QStringLiteral("id"), FVoucherID);
      q.ExecSQL();
      guard.commit();
    } catch (const std::exception&) {
      MessageDlg(QStringLiteral("保存现金流量数据失败"), mtError, mbOK);
      return false;
    }
  } else {
    // The split goes back into tmp_CashFlowList_Bill instead of the permanent table. That table is
    // not created here, so it must already exist in this session.
    if (!ExecQuery(&q, QStringLiteral("DELETE FROM tmp_CashFlowList_Bill")) ||
        !ExecQuery(&q, QStringLiteral("INSERT INTO tmp_CashFlowList_Bill (FID, FSID, FVoucherID, FFormAccountID, FListAccountID,"
                                      " FCashItemID, FSubCashItemID, Famount) SELECT FID, FSID, FVoucherID, FFormAccountID,"
                                      " FListAccountID, FCashItemID, FSubCashItemID, FAmount FROM tmp_CashFlowList"))) {
      MessageDlg(QStringLiteral("保存现金流量数据失败"), mtError, mbOK);
      return false;
    }
  }
  // Dropped only after a successful save: the returns above leave both tables in place, so the
  // user can correct the rows and save again.
  DropTempTable(QStringLiteral("tmp_CashFlow"));
  DropTempTable(QStringLiteral("tmp_CashFlowList"));
  // Ends the modal loop with the result that EditStoredAssignment tests for.
  done(mrOk);
  return true;
}
