// Saving a voucher: the line and balance checks, the cash-flow check with its assignment window,
// the number taken inside the save, the share locks on the accounts and cash-flow items the
// voucher names, and the writing of the header, the lines and the cash-flow rows.
#include "controls/qvGridDataController.h"
#include "values/qvVariantHelpers.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_CashFlow.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher_Private.h"
#include "qvMessageDlg.h"
#include "qvSysParam.h"
#include "qvVoucherNumber.h"

#include <QSet>

using namespace qvVoucherEntry;

// The rows are checked from the top and the focus goes to the cell that needs filling. Rows
// without account text are passed over, so blank lines of the grid do not stop a save. False keeps
// the voucher from being saved.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeSave() {
  bool ok = true;
  for (int row = 0; row < FDC->RecordCount() && ok; ++row) {
    if (!hasAccountText(row)) continue;
    const QString n = QString::number(row + 1);
    // A flag column says that the account calls for an item of this kind; an ID of 0 means none
    // has been chosen. The kinds are indexes into kPanelKinds, so itemColumn and flagColumn build
    // the matching column names.
    for (int kind : {Customer, Supplier, Dept, Employee})
      if (CellIsTrue(cell(row, flagColumn(kind))) && VarToIntDef0(cell(row, itemColumn(kind, "ID"))) == 0) {
        info(QStringLiteral("第 ") + n + QStringLiteral(" 行请输入核算项目"));
        GTVList->SetFocusedCell(row, Col(QLatin1String(kAccount)));
        ok = false;
        break;
      }
    if (!ok) break;
    // One side is enough: a line with debit 100 and credit 0 passes, and only a line with both at
    // zero is turned back.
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

// The two flags are added, so either one makes the sum greater than 0. An account that is not
// found, or a read that fails, answers false and so counts as neither cash nor bank.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::isCashOrBank(int account) {
  TqvQuery q(&Connection());
  return OpenQuery(&q, QStringLiteral("SELECT IFNULL(FIsCash,0)+IFNULL(FIsBank,0) AS K FROM t_VoucherAccount WHERE FID=:a"),
                   {{QStringLiteral("a"), account}}) > 0 &&
         q.FieldByName(QStringLiteral("K")).AsInteger() > 0;
}

// Money in is positive and money out negative: debit 500 gives 500, credit 500 gives -500. A red
// line turns the sign, so a red credit of 500 gives 500. CheckBeforeTransaction and EditCashFlow
// both use this, which keeps the check and the window on the same figures.
TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::cashFlowAmount(int row) const {
  const TqvDecimal debit = amountOf(row, QLatin1String(kDebit));
  const TqvDecimal amount = !debit.isZero() ? debit : -amountOf(row, QLatin1String(kCredit));
  return LineIsRed(row) ? -amount : amount;
}

// Cash flow matters only where cash meets another kind of account. A transfer from bank to cash
// has two cash lines and no other, so it needs no assignment. Every line with an account costs one
// query through isCashOrBank.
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

// Opens the assignment window over the lines as they now stand in the grid, saved or not. The
// table is created first, then the stored assignment is loaded, and the lines are handed over
// last. True means the user closed the window with OK.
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

// Settles the cash-flow assignment, with its questions and windows, before the save's transaction
// begins, so that no locks are held while the user thinks. The rows it reads from
// tmp_CashFlowList_Bill are the ones AfterSaveData later stores.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeTransaction() {
  QVariant v;
  // Both settings are read again at each save; when a read fails, the value held so far stays in
  // force.
  if (GetSysParam(QStringLiteral("FVoucherCashItemNoNull"), v)) FVoucherCashItemNoNull = v.toInt() == 1;
  if (GetSysParam(QStringLiteral("FVoucherSubCashItemNoNull"), v)) FVoucherSubCashItemNoNull = v.toInt() == 1;
  if (!NeedsCashFlowCheck()) return true;
  TqvQuery q(&Connection());
  // One sum for each cash account, to set against the sum of that account's lines. No rows is a
  // valid answer and means nothing is assigned; only a negative count is a failure.
  if (OpenQuery(&q, QStringLiteral("SELECT FFormAccountID, SUM(Famount) AS A FROM tmp_CashFlowList_Bill GROUP BY FFormAccountID")) < 0)
    return info(QStringLiteral("未能读取现金流量指定"));
  QMap<int, TqvDecimal> assigned;
  for (q.First(); !q.Eof(); q.Next())
    assigned[q.FieldByName(QStringLiteral("FFormAccountID")).AsInteger()] = q.FieldByName(QStringLiteral("A")).AsDecimal();
  if (!FVoucherCashItemNoNull && assigned.isEmpty()) return confirmUnassignedCash();
  // Cash and bank lines alike, each with its sign (red lines negative), as the window shows them.
  QMap<int, TqvDecimal> cash;
  // Several lines on one account are added together: a debit of 300 and a credit of 100 on the
  // same bank account leave 200 to compare with the assigned sum.
  for (int row = 0; row < FDC->RecordCount(); ++row) {
    const int account = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID")));
    if (!hasAccountText(row) || account == 0) continue;
    if (isCashOrBank(account)) cash[account] += cashFlowAmount(row);
  }
  // Where items are required the window opens without a message; otherwise the user is first told
  // that the amounts differ. Leaving the window without OK gives up the save.
  if (!CashFlowMismatches(cash, assigned).isEmpty()) {
    if (!FVoucherCashItemNoNull) info(QStringLiteral("凭证金额与现金流量金额不一致,请重新指定现金流量金额"));
    if (!EditCashFlow()) return false;
  }
  // This comes after the amounts, because the window above may have changed the rows. A single row
  // without a sub-item opens the window, and its OK decides whether the save goes on.
  if (FVoucherSubCashItemNoNull &&
      OpenQuery(&q, QStringLiteral("SELECT 1 FROM tmp_CashFlowList_Bill WHERE IFNULL(FSubCashItemID,0)=0 LIMIT 1")) > 0)
    return EditCashFlow();
  return true;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::confirmUnassignedCash() {
  // Items are not required here, but a cash movement without one is missing from the cash-flow
  // statement: the user is told which lines, and decides.
  QStringList lines;
  for (int row = 0; row < FDC->RecordCount(); ++row) {
    const int account = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID")));
    if (hasAccountText(row) && account != 0 && isCashOrBank(account))
      lines << QStringLiteral("第 %1 行 %2").arg(row + 1).arg(VarToTrimStr(cell(row, QLatin1String(kAccount))));
  }
  // Yes is the default button here, unlike the question about unsaved changes, so Enter saves the
  // voucher without cash-flow items.
  return MessageDlg(QStringLiteral("以下现金类科目的分录没有指定现金流量项目，现金流量表中将不含这些金额：\n") +
                        lines.join(QLatin1Char('\n')) + QStringLiteral("\n是否仍然保存？"),
                    mtConfirmation, mbYesNo, mbYes) == mrYes;
}

// The number typed is only a request: TakeVoucherNumber returns the one to use, and it is written
// back to the field because SaveFormData reads the number from there. This must therefore run
// before the header is written. A result of 0 or less stops the save.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::BeforeSaveData() {
  const QDate d = edt_FDate->Date();
  const int number = TakeVoucherNumber(Connection(), d.year(), d.month(), edt_FNumber->Text().toInt(), FBillID);
  if (number <= 0) return false;
  edt_FNumber->SetText(QString::number(number));
  FCurYear = QString::number(d.year());
  FCurMonth = QString::number(d.month());
  return true;
}

// Returns an empty string when all is well, otherwise the text that explains the refusal. The
// share locks last until the transaction ends, so the accounts and items cannot be deleted or
// changed between this check and the commit. Outside a transaction they would protect nothing.
QString TFBaseForm_VoucherBillBase_BillNo_Voucher::LockReferencedRecords() {
  // A set, because the row count is compared with its size below: three lines on two accounts must
  // find two records, not three.
  QSet<int> accounts;
  for (int row = 0; row < FDC->RecordCount(); ++row)
    if (const int id = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID"))); id > 0) accounts.insert(id);
  // The ids are the program's own integers; a failed read throws and fails the save.
  TqvQuery q(&Connection());
  if (!accounts.isEmpty()) {
    // An account whose FDetail is NULL counts as a detail account and may be used; only a stored 0
    // marks one that has sub-accounts.
    q.SetSQL(QStringLiteral("SELECT FID, FNo, IFNULL(FDetail,1) AS FDetail FROM t_VoucherAccount WHERE %1 ORDER BY FNo LOCK IN SHARE MODE")
                 .arg(qvIdsIn(QStringLiteral("FID"), accounts.values())));
    q.Open();
    if (q.RecordCount() != accounts.size()) return QStringLiteral("凭证中的会计科目已被其他用户删除,不能进行保存");
    // A sub-account added meanwhile took the account's own amounts: lines go to the sub-accounts.
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName(QStringLiteral("FDetail")).AsInteger() == 0)
        return QStringLiteral("凭证中的会计科目%1已有下级科目,不能进行保存").arg(q.FieldByName(QStringLiteral("FNo")).AsString());
  }
  // UNION drops duplicates, so an item named in several rows, or both as item and as sub-item,
  // counts once. The count can then be compared with the rows found in t_VoucherCash, where each
  // FID is looked up once.
  const QString items = QStringLiteral(
      "SELECT FCashItemID AS FItem FROM tmp_CashFlowList_Bill WHERE IFNULL(FCashItemID,0) <> 0"
      " UNION SELECT FSubCashItemID FROM tmp_CashFlowList_Bill WHERE IFNULL(FSubCashItemID,0) <> 0");
  q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM (%1) t").arg(items));
  q.Open();
  const int named = q.FieldValue(0, 0).toInt();
  q.SetSQL(QStringLiteral("SELECT FID FROM t_VoucherCash WHERE FID IN (%1) LOCK IN SHARE MODE").arg(items));
  q.Open();
  // Fewer rows than named items means that one was deleted. With nothing assigned both counts are
  // 0 and the check passes.
  if (q.RecordCount() != named)
    return QStringLiteral("凭证中的现金流量项目已被其他用户删除,不能进行保存");
  return QString();
}

// Writes the header and returns the voucher's FID, or -1 on failure. Exceptions end here: they are
// logged and turned into -1, so the caller has only the result to look at.
int TFBaseForm_VoucherBillBase_BillNo_Voucher::SaveFormData() {
  try {
    const bool isNew = FBillID == 0;
    // FBillID 0 marks a voucher not stored yet. The new ids are fetched before the header
    // statement is set, because GetNextID is handed the same query object.
    const int id = isNew ? GetNextID(QStringLiteral("t_VoucherForm"), QStringLiteral("FID"), qryForm) : FBillID;
    if (id <= 0) return -1;
    int sid = int(edt_FSID->Value());
    // A serial typed by the user is kept; a new voucher takes the next one only when the field
    // holds 0.
    if (isNew && sid == 0) sid = GetNextID(QStringLiteral("t_VoucherForm"), QStringLiteral("FSID"), qryForm);
    if (sid <= 0 && isNew) return -1;
    edt_FSID->SetValue(sid);  // what the voucher is stored with (the save puts back the typed one when it fails)
    qryForm->SetSQL(QStringLiteral("SELECT * FROM t_VoucherForm WHERE FID=:id"));
    qryForm->SetParam(QStringLiteral("id"), id);
    qryForm->Open();
    qryForm->SetUpdateTable(QStringLiteral("t_VoucherForm"), {QStringLiteral("FID")});
    // A fresh id finds no row and is appended; a stored voucher is edited in place.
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
    // Set once at creation. Later saves leave the biller and the checked and posted marks as they
    // are, while FBillDate below moves with every save.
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

// Fills the fields of the row that qryList stands on; moving to that row and posting it are left
// to the caller.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::SaveListRow(int FormID, int row) {
  const TqvDecimal debit = amountOf(row, QLatin1String(kDebit));
  const TqvDecimal credit = amountOf(row, QLatin1String(kCredit));
  const TqvDecimal sign(LineIsRed(row) ? -1 : 1);
  qryList->SetFieldValue(QStringLiteral("FNote"), cell(row, QStringLiteral("R_FNoteName")).toString());
  qryList->SetFieldValue(QStringLiteral("FAccountID"), VarToIntDef0(cell(row, QStringLiteral("R_FAccountID"))));
  // The side is taken from the amounts before the sign is applied. A red debit of 100 is thus
  // still given to VoucherLineSide as 100, though it is stored as -100.
  qryList->SetFieldValue(QStringLiteral("FDC"), VoucherLineSide(debit, credit));
  // An item whose flag is off is stored as 0, even if its cell still holds an ID left from an
  // earlier account.
  for (int kind = 0; kind < 4; ++kind)
    qryList->SetFieldValue(panelKind(kind).lineColumn,
                           CellIsTrue(cell(row, flagColumn(kind))) ? VarToIntDef0(cell(row, itemColumn(kind, "ID"))) : 0);
  qryList->SetFieldValue(QStringLiteral("FDebitAmount"), QVariant::fromValue(debit * sign));
  qryList->SetFieldValue(QStringLiteral("FCreditAmount"), QVariant::fromValue(credit * sign));
  return true;
}

// Adds the cash-flow rows to the parts the base form knows. They hang on the voucher by
// FVoucherID.
QList<TqvDocumentPart> TFBaseForm_VoucherBillBase_BillNo_Voucher::StoredParts() const {
  return TFBaseForm_VoucherBillBase_BillNo::StoredParts() << TqvDocumentPart{QStringLiteral("t_vouchercashflowbal"), QStringLiteral("FVoucherID")};
}

// Replaces the voucher's cash-flow rows as a whole: the old ones go first, then the assignment in
// tmp_CashFlowList_Bill is copied in. Without the delete a second save would leave the rows twice.
// A failure is logged and answered with false.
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
