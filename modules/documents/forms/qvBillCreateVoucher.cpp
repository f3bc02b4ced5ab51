/*
 * Builds accounting vouchers from documents by SQL over two temporary tables: tmpTID has a row per
 * requested id with its state, TmpVoucher a row per document and template line. CreateVoucherMain
 * runs the steps in a fixed order, and later steps read what earlier ones left in those tables.
 * State 0 in tmpTID and a null FTypeID in TmpVoucher mean that nothing is wrong; other values keep
 * a document out and choose its text in the result. The permanent voucher tables are written in
 * the last database step, inside one transaction.
 */
#include "qvBillCreateVoucher.h"

#include "windows/qvForm_Info.h"
#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_CreateVoucher_Result.h"
#include "qvMessageDlg.h"
#include "qvOpenMonth.h"
#include "qvSysParam.h"
#include "qvVoucherNumber.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QSet>

namespace {
// These names must match the CREATE statements in CreateVoucherMain. A work table left out here
// would outlive its run, and the next CREATE on the same connection would fail.
const char* const kWorkTables[] = {"tmpTID", "TmpVoucher"};

void dropWorkTables() {
  for (const char* t : kWorkTables)
    ExecQuery(ToolQuery(), QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `%1`").arg(QString::fromLatin1(t)));
}

// Drops the work tables on every way out of a run, so a failed run never blocks the next.
struct WorkTablesGuard {
  ~WorkTablesGuard() { dropWorkTables(); }
};

// The state texts of the result window, in the order the sections are listed.
struct StateText {
  // The value looked up in FTypeID, of tmpTID or of TmpVoucher depending on lineState.
  int state;
  // True for a state found on voucher lines (TmpVoucher), false for one of the document itself
  // (tmpTID).
  bool lineState;
  // Starts with the bracket that closes the bill number: number A1 in state 1 is shown as 单据编号[A1]
  // 未审核.
  const char* text;
};
// A document has a single document state but may appear under several line states, because its
// lines are judged one by one.
const StateText kStateTexts[] = {
    {1, false, "] 未审核"},          {2, false, "] 已经生成过凭证"},   {100, false, "] 单据不存在或已被删除"},
    {4, false, "] 单据日期的财务期间已经结帐"}, {11, true, "] 科目需要设置职员"}, {12, true, "] 科目需要设置部门"},
    {13, true, "] 科目需要设置供应商"}, {14, true, "] 科目需要设置客户"}, {20, true, "] 借方或贷方没有金额"},
    {21, true, "] 借贷不相等"},
};

// The backticks only delimit the name and do not escape one inside it, so callers depend on the
// qvIsPlainIdentifier test at the start of the run.
QString tableName(const QString& name) { return QStringLiteral("`%1`").arg(name); }
}  // namespace

// Without qvDMBase the queries get no connection; CreateVoucherMain then returns before it uses
// them.
TBillCreateVoucher::TBillCreateVoucher()
    : qryVoucher(new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr)),
      qryModel(new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr)) {}

// FormInfo is null after a run that returned normally. Deleting it here covers an exception that
// left CreateVoucherMain while the progress window was open.
TBillCreateVoucher::~TBillCreateVoucher() {
  qryVoucher->Close();
  qryModel->Close();
  delete qryVoucher;
  delete qryModel;
  delete FormInfo;
}

// Statements share qryVoucher, so RowsAffected must be read before the next exec replaces it.
// Result sets are kept on qryModel instead, which lets a loop over its rows run statements without
// losing its place.
void TBillCreateVoucher::exec(const QString& sql, const TqvParams& params) {
  qryVoucher->Close();
  qryVoucher->SetSQL(sql);
  for (const auto& p : params) qryVoucher->SetParam(p.first, p.second);
  qryVoucher->ExecSQL();
}

// Does nothing while no progress window exists. The maximum is set before the value because a
// QProgressBar ignores a value outside its current range.
void TBillCreateVoucher::progress(const QString& caption, int position, int maximum) {
  if (!FormInfo) return;
  FormInfo->setWindowTitle(caption);
  FormInfo->ProgressBar1->setMaximum(maximum);
  FormInfo->ProgressBar1->setValue(position);
  // Draws the progress without letting the user act meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Clears the results and ids of an earlier run first, so one object can be used for several runs
// and CreatedCount and ResultText do not carry over when this one stops early.
bool TBillCreateVoucher::CreateVoucherMain(const TqvVoucherRun& run) {
  FBillTypeID = run.billTypeID;
  FVoucherModeID = run.voucherModelID;
  FFormTableName = run.formTableName.trimmed();
  FListTableName = run.listTableName.trimmed();
  m_created = 0;
  m_resultText.clear();
  // Ids are trimmed and repeats dropped: "12, 15,12," gives 12 and 15. A repeat would put a second
  // row for the same document into tmpTID and so double its voucher lines.
  FSLBillID.clear();
  for (const QString& part : run.billIDs.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!FSLBillID.contains(part.trimmed())) FSLBillID << part.trimmed();
  // The table names are spliced into statements: only plain names of the program's own tables.
  if (!qvDMBase || !qvIsPlainIdentifier(FFormTableName) || !qvIsPlainIdentifier(FListTableName)) return false;

  // Lives to the end of the function because ShowVoucherResult still reads both tables. The
  // explicit drop after it clears leftovers before the CREATE statements run.
  WorkTablesGuard dropOnExit;
  dropWorkTables();
  // FID1 numbers the ids in the order they were asked for; the voucher lines and the document
  // sections of the result are sorted by it.
  exec(QStringLiteral(
      "CREATE TEMPORARY TABLE tmpTID (FID1 int(11) not null auto_increment, FID int(11), FBillNo varchar(100), "
      "FBillDate date, FIsChecked int(1), FFormTableName varchar(50), FVoucherID int default 0, "
      "FDebitAmount decimal(28,6), FCreditAmount decimal(28,6), FTypeID int(4), primary key (FID1)) ENGINE=MEMORY"));
  // Header and line columns share one row, so the header values repeat on all rows of a document
  // and later reads of them take a single row. FTypeID judges the line and FTotalTypeID the whole
  // document; a document is written only while FTotalTypeID is null.
  exec(QStringLiteral(
      "CREATE TEMPORARY TABLE TmpVoucher (FID int(11) not null auto_increment, FDate date, FYear int(11), "
      "FVoucherTypeID int(11), Fperiod int(11), FGroupID int(11), Fnumber int(11), Fnote varchar(255), "
      "FAttachmentNumber int(11), FSID int(11), FListCount int(11), FDebitAmount decimal(28,6), "
      "FCreditAmount decimal(28,6), FBillerID int(11), FBillDate datetime, FCheckerID int(11), FIsChecked int(1), "
      "FCheckerDate datetime, FPostID int(11), FIsPost int(1), FPostDate datetime, FApproveID int(11), "
      "FFromBillTypeID int(11), FFromBillID int(11), FFromBillNo varchar(100), FIsCloseAcc int(1), "
      "FIsBillCreate int(1), FIsCustomer int(1), FIsSupplier int(1), FIsDept int(1), FIsEmployee int(1), "
      "FFormFID int(11), FListFID int(11), FListSID int(11), FListNote varchar(500), FListAccountID int(11), "
      "FListDC int(1), FListDebitAmount decimal(28,6), FListCreditAmount decimal(28,6), FListCustomerID int(11), "
      "FListSupplierID int(11), FListDeptID int(11), FListEmployeeID int(11), FListCurrencyId int(11), "
      "FVoucherID int, FTotalTypeID int, FTypeID int, FModelListID int(11), primary key (FID)) ENGINE=MEMORY"));

  // States that could not be read would list existing documents as missing: the run stops.
  if (!PrepareBillStates()) return false;
  if (!CheckVoucherModel()) return false;
  FormInfo = new TForm_Info();
  bool ok = BuildVoucherLines() && WriteVouchers();
  // Removed before the outcome is tested, so it stays open neither after a failure nor behind the
  // result window. The null turns a later progress call into a no-op.
  delete FormInfo;
  FormInfo = nullptr;
  if (!ok) return false;
  ShowVoucherResult();
  return true;
}

// Starts each id at state 100 and lets the joined update replace it only where the header table
// has that FID, so whatever is still 100 afterwards was not found. An id too large for an int
// fails the conversion just like text does.
bool TBillCreateVoucher::PrepareBillStates() {
  try {
    for (const QString& id : FSLBillID) {
      bool isNumber = false;
      const int billID = id.toInt(&isNumber);
      // An id that is not a number names no document: it stays "not found".
      exec(QStringLiteral("insert into tmpTID (FID, FFormTableName, FTypeID) values (:id, :table, 100)"),
           {{QStringLiteral("id"), isNumber ? billID : 0}, {QStringLiteral("table"), FFormTableName}});
    }
    // The unchecked test comes first in the case: an unchecked document gets 1 even if its
    // FIsCreateVoucher is 1. A checked one gets 2 when it already has a voucher, else 0, which
    // means ready.
    exec(QStringLiteral("update tmpTID t, %1 f set t.FBillNo = f.FBillNo, t.FBillDate = f.FBillDate, "
                        "t.FIsChecked = f.FIsChecked, t.FTypeID = case when IfNull(f.FIsChecked,0) = 0 then 1 "
                        "when IfNull(f.FIsCreateVoucher,0) = 1 then 2 else 0 end where f.FID = t.FID")
             .arg(tableName(FFormTableName)));
    // Only ready documents can turn into state 4, so the others keep their first reason. The
    // comparison is strict: with an accounting date of 1 March, a document of 28 February is
    // refused and one of 1 March stays ready. When the parameter cannot be had the test is skipped
    // here; WriteVouchers checks the dates again against the locked month.
    QVariant accDate;
    if (GetSysParam(QStringLiteral("FVoucherAccDate"), accDate))
      exec(QStringLiteral("update tmpTID set FTypeID = 4 where FTypeID = 0 and FBillDate < :accDate"),
           {{QStringLiteral("accDate"), accDate.toDateTime().date()}});
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

// Settles which template the run uses and leaves its FID in FVoucherModeID, which
// BuildVoucherLines reads. It must therefore run before the lines are built.
bool TBillCreateVoucher::CheckVoucherModel() {
  TqvQuery* q = qryModel;
  // Among several default templates of the bill type the lowest FID wins. An explicitly chosen
  // template is looked up too, so an FID that no longer exists ends in the message below.
  const int n = FVoucherModeID == 0
                    ? OpenQuery(q, QStringLiteral("select FID from t_VoucherModelForm where FIsDefault = 1 and "
                                                  "FBillTypeID = :type order by FID limit 1"),
                                {{QStringLiteral("type"), FBillTypeID}})
                    : OpenQuery(q, QStringLiteral("select FID from t_VoucherModelForm where FID = :id"),
                                {{QStringLiteral("id"), FVoucherModeID}});
  if (n <= 0) {
    MessageDlg(QStringLiteral("您还未设置凭证模板或未设置为默认模板,不能生成凭证！"), mtInformation, mbOK);
    return false;
  }
  // Copied out before the next OpenQuery reuses the dataset and replaces this row.
  FVoucherModeID = q->FieldByName(QStringLiteral("FID")).AsInteger();
  // A voucher needs a debit and a credit side, hence at least two lines. Only their number is
  // tested here; whether they balance depends on the amounts and is judged per document later.
  if (OpenQuery(q, QStringLiteral("select FID from t_VoucherModelList where FFormID = :model"),
                {{QStringLiteral("model"), FVoucherModeID}}) < 2) {
    MessageDlg(QStringLiteral("您的凭证模板不正确,凭证最少需要二行会计科目,不能生成凭证！"), mtInformation, mbOK);
    return false;
  }
  return true;
}

// Fills TmpVoucher in passes whose order matters: rows first, then amounts and items per template
// line, then the unused side set to zero, then the states, which judge the finished values, and
// last the totals. A false return leaves the permanent tables untouched.
bool TBillCreateVoucher::BuildVoucherLines() {
  const TqvBillKind& kind = BillKind(FBillTypeID);
  const QString form = tableName(FFormTableName);
  try {
    progress(QStringLiteral("正在进行数据整理......"), 30);
    // The insert that follows crosses the ready documents with the template lines: 3 documents and
    // 2 template lines give 6 rows. FModelListID records the template line, so the updates in the
    // loop can reach its rows in all documents with one statement.
    exec(QStringLiteral("delete from TmpVoucher"));
    // Debit lines carry FListDC 1 and credit lines -1, as the voucher tables read it.
    exec(QStringLiteral(
             "insert into TmpVoucher (FDate, FYear, Fperiod, FVoucherTypeID, Fnumber, Fnote, FListNote, "
             "FAttachmentNumber, FSID, FListCount, FBillerID, FBillDate, FCheckerID, FIsChecked, FPostID, FIsPost, "
             "FIsCloseAcc, FApproveID, FFromBillTypeID, FFromBillID, FFromBillNo, FIsBillCreate, FListSID, "
             "FListAccountID, FListDC, FIsCustomer, FIsSupplier, FIsDept, FIsEmployee, FModelListID) "
             "select t.FBillDate, Year(t.FBillDate), Month(t.FBillDate), 1, null, m.FNote, m.FNote, 0, 0, 0, :user, "
             "CurDate(), 0, 0, 0, 0, 0, -1, mf.FBillTypeID, t.FID, t.FBillNo, 1, m.FSID, m.FAccountID, "
             "case m.FCR when '借' then 1 when '贷' then -1 else null end, IfNull(a.FIsCustomer,0), "
             "IfNull(a.FIsSupplier,0), IfNull(a.FIsDept,0), IfNull(a.FIsEmployee,0), m.FID "
             "from tmpTID t join t_VoucherModelList m on m.FFormID = :model "
             "join t_VoucherModelForm mf on mf.FID = m.FFormID "
             "left join t_voucheraccount a on a.FID = m.FAccountID where t.FTypeID = 0 order by t.FID1, m.FSID, m.FID"),
         {{QStringLiteral("user"), qvDMBase->FUserID}, {QStringLiteral("model"), FVoucherModeID}});

    // The template lines with their amount field's source and their account's item flags.
    if (OpenQuery(qryModel,
                  QStringLiteral("select m.FID, m.FSID, m.FAmountFromFieldName, m.FFormula, m.FNote, "
                                 "f.FFromTableName, f.FListTableName, f.FFormOrList, IfNull(a.FIsCustomer,0) as "
                                 "FIsCustomer, IfNull(a.FIsSupplier,0) as FIsSupplier, IfNull(a.FIsEmployee,0) as "
                                 "FIsEmployee from t_VoucherModelList m left join t_VoucherModelField f on "
                                 "f.FBillTypeID = :type and f.FAmountFromFieldName = m.FAmountFromFieldName and "
                                 "f.FAmountFromFieldCNName = m.FAmountFromFieldCNName left join t_voucheraccount a "
                                 "on a.FID = m.FAccountID where m.FFormID = :model order by m.FSID, m.FID"),
                  {{QStringLiteral("type"), FBillTypeID}, {QStringLiteral("model"), FVoucherModeID}}) <= 0)
      return false;
    // One pass per template line. The updates go through qryVoucher, so the position in qryModel
    // is kept.
    for (qryModel->First(); !qryModel->Eof(); qryModel->Next()) {
      const int line = qryModel->FieldByName(QStringLiteral("FID")).AsInteger();
      const QString field = qryModel->FieldByName(QStringLiteral("FAmountFromFieldName")).AsString().trimmed();
      // 1 takes the amount from a column of the document header, 2 from the sum of a column over
      // the document's lines. With another source the amounts stay null and the line ends in state
      // 20, unless a missing item is found first.
      const int formOrList = qryModel->FieldByName(QStringLiteral("FFormOrList")).AsInteger();
      const QPair<QString, QVariant> lineParam{QStringLiteral("line"), line};
      // Names read from the template are used only as plain names on the run's own tables;
      // anything else leaves the line without an amount.
      if (qvIsPlainIdentifier(field) && formOrList == 1 &&
          qryModel->FieldByName(QStringLiteral("FFromTableName")).AsString().trimmed().compare(
              FFormTableName, Qt::CaseInsensitive) == 0) {
        // The amount goes to both sides, and the passes after the loop clear the one not used: 100
        // on a credit line is first 100 and 100, then debit 0 and credit 100.
        exec(QStringLiteral("update TmpVoucher v, %1 f set v.FListDebitAmount = IfNull(f.`%2`,0), "
                            "v.FListCreditAmount = IfNull(f.`%2`,0) where f.FID = v.FFromBillID and "
                            "v.FModelListID = :line")
                 .arg(form, field),
             {lineParam});
      } else if (qvIsPlainIdentifier(field) && formOrList == 2 &&
                 qryModel->FieldByName(QStringLiteral("FListTableName")).AsString().trimmed().compare(
                     FListTableName, Qt::CaseInsensitive) == 0) {
        // The lines are summed per document before the join, so lines of 40 and 60 give one amount
        // of 100. A document without lines has no row in the sum and keeps a null amount.
        exec(QStringLiteral("update TmpVoucher v, (select FFormID, Sum(IfNull(`%2`,0)) as FAmount from %1 where "
                            "FFormID in (select FID from tmpTID where FTypeID = 0) group by FFormID) s set "
                            "v.FListDebitAmount = s.FAmount, v.FListCreditAmount = s.FAmount where "
                            "s.FFormID = v.FFromBillID and v.FModelListID = :line")
                 .arg(tableName(FListTableName), field),
             {lineParam});
      }
      // Items the line's account needs, from the header columns the bill type names for them.
      auto fillItem = [&](const char* flag, const QString& column, const char* target) {
        // Leaves the target empty when the account does not ask for this item or the column is no
        // plain name. If the account does ask, the empty target is then caught by the item states
        // below, as is a 0 from a null header column.
        if (qryModel->FieldByName(QString::fromLatin1(flag)).AsInteger() != 1 || !qvIsPlainIdentifier(column)) return;
        exec(QStringLiteral("update TmpVoucher v, %1 f set v.%2 = IfNull(f.`%3`,0) where f.FID = v.FFromBillID and "
                            "v.FModelListID = :line")
                 .arg(form, QString::fromLatin1(target), column),
             {lineParam});
      };
      // The employee of a line is the one in the document's FBillerID, the same column for all
      // bill types; supplier and customer columns depend on the kind.
      fillItem("FIsEmployee", QStringLiteral("FBillerID"), "FListEmployeeID");
      fillItem("FIsSupplier", kind.voucherSupplierColumn, "FListSupplierID");
      fillItem("FIsCustomer", kind.voucherCustomerColumn, "FListCustomerID");
    }
    progress(QStringLiteral("正在进行数据整理......"), 50);

    // These two updates must come after the amounts, which fill both sides, and before the balance
    // test, which would otherwise compare two equal sums and find no difference.
    exec(QStringLiteral("update TmpVoucher set FListCreditAmount = 0 where FListDC = 1"));
    exec(QStringLiteral("update TmpVoucher set FListDebitAmount = 0 where FListDC = -1"));
    progress(QStringLiteral("正在进行数据整理......"), 70);

    // Line states; a later one overwrites an earlier one.
    exec(QStringLiteral("update TmpVoucher set FTypeID = 11 where FIsEmployee = 1 and IfNull(FListEmployeeID,0) = 0"));
    exec(QStringLiteral("update TmpVoucher set FTypeID = 12 where FIsDept = 1 and IfNull(FListDeptID,0) = 0"));
    exec(QStringLiteral("update TmpVoucher set FTypeID = 13 where FIsSupplier = 1 and IfNull(FListSupplierID,0) = 0"));
    // The last of the item tests wins: a line whose account needs both an employee and a customer,
    // with neither set, ends as 14 and not 11.
    exec(QStringLiteral("update TmpVoucher set FTypeID = 14 where FIsCustomer = 1 and IfNull(FListCustomerID,0) = 0"));
    // The null test lets a missing item outrank a missing amount, so a line in state 13 does not
    // become 20.
    exec(QStringLiteral("update TmpVoucher set FTypeID = 20 where FTypeID is null and IfNull(FListDebitAmount,0) = 0 "
                        "and IfNull(FListCreditAmount,0) = 0"));
    // The sums cover all lines of a document, also those already refused. A debit of 100 against
    // credits of 60 and 30 compares 100 with 90, and its lines that have no state yet get 21. The
    // amounts are decimals, so the comparison needs no tolerance.
    exec(QStringLiteral("update TmpVoucher v, (select FFromBillID, Sum(IfNull(FListDebitAmount,0)) as FDebit, "
                        "Sum(IfNull(FListCreditAmount,0)) as FCredit from TmpVoucher group by FFromBillID) s set "
                        "v.FTypeID = 21 where v.FFromBillID = s.FFromBillID and s.FDebit <> s.FCredit and "
                        "v.FTypeID is null"));
    progress(QStringLiteral("正在进行数据整理......"), 100);

    // Only lines without a state are summed. For a document that will be written that means all
    // its lines, because a single line with a state keeps the whole document out.
    exec(QStringLiteral("update tmpTID t, (select FFromBillID, Sum(IfNull(FListDebitAmount,0)) as FDebit, "
                        "Sum(IfNull(FListCreditAmount,0)) as FCredit from TmpVoucher where FTypeID is null group by "
                        "FFromBillID) s set t.FDebitAmount = s.FDebit, t.FCreditAmount = s.FCredit where "
                        "t.FID = s.FFromBillID"));
    // The totals are copied back to the rows because writeOneVoucher takes the voucher head from a
    // single TmpVoucher row.
    exec(QStringLiteral("update TmpVoucher v, tmpTID t set v.FDebitAmount = t.FDebitAmount, v.FCreditAmount = "
                        "t.FCreditAmount where v.FFromBillID = t.FID and t.FTypeID = 0"));
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

// Writes the documents that have no refused line, all in one transaction. A document refused
// inside the loop is skipped and the rest go on, while an exception undoes the vouchers of the
// whole run.
bool TBillCreateVoucher::WriteVouchers() {
  try {
    // One refused line refuses its document: state 13 on one of three lines sets FTotalTypeID on
    // all three.
    exec(QStringLiteral("update TmpVoucher v, (select distinct FFromBillID from TmpVoucher where FTypeID is not "
                        "null) s set v.FTotalTypeID = 1 where v.FFromBillID = s.FFromBillID"));
    // The ids are collected first because dateBefore and writeOneVoucher reopen qryModel. Sorting
    // by date and then bill number makes the vouchers draw their numbers in that order.
    QList<int> ready;
    if (OpenQuery(qryModel, QStringLiteral("select FFromBillID, Min(FDate) as FDate, Min(FFromBillNo) as FBillNo "
                                           "from TmpVoucher where FTotalTypeID is null group by FFromBillID "
                                           "order by Min(FDate), Min(FFromBillNo), FFromBillID")) < 0)
      return false;
    for (qryModel->First(); !qryModel->Eof(); qryModel->Next())
      ready << qryModel->FieldByName(QStringLiteral("FFromBillID")).AsInteger();
    QString billName;
    if (OpenQuery(qryModel, QStringLiteral("select FBillName from t_BillType where FBillTypeID = :type order by FID"),
                  {{QStringLiteral("type"), FBillTypeID}}) > 0)
      billName = qryModel->FieldByName(QStringLiteral("FBillName")).AsString();
    // Having nothing to write still counts as a completed run: true leads to the result window,
    // which tells why the documents were refused.
    if (ready.isEmpty()) return true;

    TqvTransaction transaction(*qvDMBase->UniConnection1);
    // The open month cannot move while the vouchers are written; a document dated before it
    // (the month was closed since the states were read) is refused as one found closed.
    const TqvOpenMonth open = LockOpenMonth(*qvDMBase->UniConnection1, TqvMonthLock::Shared);
    // The rollback comes before the message, so the transaction does not stay open while the user
    // reads it.
    if (!open.Locked()) {
      transaction.rollback();
      MessageDlg(open.Refusal(QStringLiteral("不能生成凭证")), mtWarning, mbOK);
      return false;
    }
    // Held until the transaction ends, so no other run draws numbers of the same period meanwhile.
    if (!HoldVoucherNumberLock(*qvDMBase->UniConnection1)) return false;
    int created = 0;
    progress(QStringLiteral("正在生成凭证......"), 0, int(ready.size()));
    for (int i = 0; i < ready.size(); ++i) {
      // Tested before writeOneVoucher, so a document refused for its date takes neither an id nor
      // a voucher number.
      if (dateBefore(ready.at(i), open)) continue;
      if (writeOneVoucher(ready.at(i), billName)) ++created;
      progress(QStringLiteral("正在生成凭证......"), i + 1, int(ready.size()));
    }
    transaction.commit();
    // Set only after the commit, so the count shown covers vouchers that were really kept.
    m_created = created;
    return true;
  } catch (...) {
    // The transaction guard has rolled back whatever was written.
    m_created = 0;
    return false;
  }
}

bool TBillCreateVoucher::dateBefore(int billID, const TqvOpenMonth& open) {
  TqvQuery* q = qryModel;
  // All rows of a document carry the same date, so one is enough. The id came from this very
  // table, so finding no row means the work data is broken, and the throw undoes the run.
  if (OpenQuery(q, QStringLiteral("select FDate from TmpVoucher where FFromBillID = :id order by FID limit 1"),
                {{QStringLiteral("id"), billID}}) <= 0)
    throw EDatabaseError(QStringLiteral("voucher rows missing"));
  if (!open.Before(q->FieldByName(QStringLiteral("FDate")).AsDate())) return false;
  // Recorded in both tables: FTotalTypeID takes the rows out of the writable ones, and state 4 in
  // tmpTID lists the document as belonging to a closed period.
  exec(QStringLiteral("update TmpVoucher set FTotalTypeID = 1 where FFromBillID = :id"), {{QStringLiteral("id"), billID}});
  exec(QStringLiteral("update tmpTID set FTypeID = 4 where FID = :id"), {{QStringLiteral("id"), billID}});
  return true;
}

// Writes one document's voucher head and lines inside the caller's transaction. False means the
// document could not be marked and nothing was written for it; other failures throw, so a
// half-written voucher is not committed.
bool TBillCreateVoucher::writeOneVoucher(int billID, const QString& billName) {
  // Needed before the marking, which stores this id in the document.
  const int voucherID = GetNextID(QStringLiteral("t_VoucherForm"), QStringLiteral("FID"));
  if (voucherID <= 0) throw EDatabaseError(QStringLiteral("no voucher id"));
  // Marking first holds the document: a run elsewhere that got there first leaves nothing to mark.
  exec(QStringLiteral("update %1 set FIsCreateVoucher = 1, FVoucherID = :voucher where FID = :id and FIsChecked = 1 "
                      "and IfNull(FIsCreateVoucher,0) = 0")
           .arg(tableName(FFormTableName)),
       {{QStringLiteral("voucher"), voucherID}, {QStringLiteral("id"), billID}});
  // The update finds its row only while the document is still checked and has no voucher.
  // Otherwise it is put in state 2 and the other documents go on.
  if (qryVoucher->RowsAffected() != 1) {
    exec(QStringLiteral("update TmpVoucher set FTotalTypeID = 1 where FFromBillID = :id"), {{QStringLiteral("id"), billID}});
    exec(QStringLiteral("update tmpTID set FTypeID = 2 where FID = :id"), {{QStringLiteral("id"), billID}});
    return false;
  }
  TqvQuery* q = qryModel;
  if (OpenQuery(q, QStringLiteral("select FYear, Fperiod, FFromBillNo from TmpVoucher where FFromBillID = :id "
                                  "order by FID limit 1"),
                {{QStringLiteral("id"), billID}}) <= 0)
    throw EDatabaseError(QStringLiteral("voucher rows missing"));
  // Read into locals because the dataset is reopened for the voucher lines further down.
  const int year = q->FieldByName(QStringLiteral("FYear")).AsInteger();
  const int period = q->FieldByName(QStringLiteral("Fperiod")).AsInteger();
  const QString billNo = q->FieldByName(QStringLiteral("FFromBillNo")).AsString();
  // Drawn under the number lock that WriteVouchers holds, and after the marking, so a document
  // that could not be marked uses up no number. Year and period come from the document's date: 15
  // March 2024 draws from period 3 of 2024.
  const int number = TakeVoucherNumber(*qvDMBase->UniConnection1, year, period, 0, 0);
  if (number <= 0) throw EDatabaseError(QStringLiteral("no voucher number"));
  // The head is copied from the document's first row, where the totals and dates repeat. The one
  // number fills both FNumber and FSID, and the voucher starts unchecked and unposted.
  exec(QStringLiteral("insert into t_VoucherForm (FID, FDate, FYear, FPeriod, FVoucherTypeID, FNumber, FSID, "
                      "FAttachmentNumber, FDebitAmount, FCreditAmount, FBillerID, FBillDate, FIsBillcreate, "
                      "FFromBillTypeID, FFromBillID, FFromBillNo, FIsChecked, FIsPost, FIsCloseAcc) select :voucher, "
                      "FDate, FYear, Fperiod, 1, :number, :number, 0, FDebitAmount, FCreditAmount, :user, FBillDate, "
                      "1, :type, FFromBillID, FFromBillNo, 0, 0, 0 from TmpVoucher where FFromBillID = :id order by "
                      "FID limit 1"),
       {{QStringLiteral("voucher"), voucherID},
        {QStringLiteral("number"), number},
        {QStringLiteral("user"), qvDMBase->FUserID},
        {QStringLiteral("type"), FBillTypeID},
        {QStringLiteral("id"), billID}});
  // Items the account does not need are null in the work table and are stored as 0. Sorting by FID
  // keeps the order of the template lines.
  if (OpenQuery(q, QStringLiteral("select FID, FListSID, FListAccountID, FListDC, IfNull(FListDebitAmount,0) as "
                                  "FDebit, IfNull(FListCreditAmount,0) as FCredit, IfNull(FListCustomerID,0) as "
                                  "FCustomer, IfNull(FListSupplierID,0) as FSupplier, IfNull(FListDeptID,0) as FDept, "
                                  "IfNull(FListEmployeeID,0) as FEmployee from TmpVoucher where FFromBillID = :id "
                                  "order by FID"),
                {{QStringLiteral("id"), billID}}) <= 0)
    throw EDatabaseError(QStringLiteral("voucher lines missing"));
  // The same note goes on all lines of the voucher in place of the template's own: a bill name N
  // and number A1 give N_A1.
  const QString note = billName + QStringLiteral("_") + billNo;
  for (q->First(); !q->Eof(); q->Next()) {
    const int lineID = GetNextID(QStringLiteral("t_VoucherList"), QStringLiteral("FID"));
    if (lineID <= 0) throw EDatabaseError(QStringLiteral("no voucher line id"));
    // Passed on as the values read, with no conversion to a floating type here. Each is bound once
    // by name and fills two columns, the amount and its For counterpart.
    const QVariant debit = q->FieldByName(QStringLiteral("FDebit")).Value();
    const QVariant credit = q->FieldByName(QStringLiteral("FCredit")).Value();
    exec(QStringLiteral("insert into t_VoucherList (FID, FFormID, FSID, FNote, FAccountID, FDC, FDebitAmount, "
                        "FCreditAmount, FCustomerID, FSupplierID, FDeptID, FEmployeeID, FDebitAmountFor, "
                        "FCreditAmountFor) values (:id, :voucher, :sid, :note, :account, :dc, :debit, :credit, "
                        ":customer, :supplier, :dept, :employee, :debit, :credit)"),
         {{QStringLiteral("id"), lineID},
          {QStringLiteral("voucher"), voucherID},
          {QStringLiteral("sid"), q->FieldByName(QStringLiteral("FListSID")).Value()},
          {QStringLiteral("note"), note},
          {QStringLiteral("account"), q->FieldByName(QStringLiteral("FListAccountID")).Value()},
          {QStringLiteral("dc"), q->FieldByName(QStringLiteral("FListDC")).Value()},
          {QStringLiteral("debit"), debit},
          {QStringLiteral("credit"), credit},
          {QStringLiteral("customer"), q->FieldByName(QStringLiteral("FCustomer")).Value()},
          {QStringLiteral("supplier"), q->FieldByName(QStringLiteral("FSupplier")).Value()},
          {QStringLiteral("dept"), q->FieldByName(QStringLiteral("FDept")).Value()},
          {QStringLiteral("employee"), q->FieldByName(QStringLiteral("FEmployee")).Value()}});
  }
  exec(QStringLiteral("update TmpVoucher set FFormFID = :voucher, FVoucherID = :voucher, Fnumber = :number, FSID = "
                      ":number where FFromBillID = :id"),
       {{QStringLiteral("voucher"), voucherID}, {QStringLiteral("number"), number}, {QStringLiteral("id"), billID}});
  exec(QStringLiteral("update tmpTID set FVoucherID = :voucher where FID = :id"),
       {{QStringLiteral("voucher"), voucherID}, {QStringLiteral("id"), billID}});
  return true;
}

// Builds the result text from the states left in the work tables, so it has to run before they are
// dropped.
void TBillCreateVoucher::ShowVoucherResult() {
  TqvQuery* q = qryModel;
  // The work tables are this session's: counted on the template dataset's connection.
  TqvConnection& connection = *q->Connection();
  // The two counts do not overlap. Only documents that were ready have TmpVoucher rows, and those
  // refused during writing (state 2 or 4) have no line state. So 3 from tmpTID and 2 from
  // TmpVoucher give 5; a negative count is taken as 0.
  const int refused = qMax(0, QueryCount(connection, QStringLiteral("select Count(*) from tmpTID where FTypeID <> 0"))) +
                      qMax(0, QueryCount(connection, QStringLiteral("select Count(distinct FFromBillID) from TmpVoucher "
                                                                    "where FTypeID is not null")));
  QStringList lines;
  lines << QStringLiteral("成功生成凭证:%1条").arg(m_created) << QString() << QString(47, QLatin1Char('-'))
        << QStringLiteral("传送凭证失败:%1条").arg(refused);
  for (const StateText& s : kStateTexts) {
    // Line states are grouped by document, so one with three lines in state 20 is listed once in
    // that section.
    const int n = s.lineState
                      ? OpenQuery(q, QStringLiteral("select FFromBillNo as FBillNo from TmpVoucher where FTypeID = "
                                                    ":state group by FFromBillID, FFromBillNo order by Min(FID)"),
                                  {{QStringLiteral("state"), s.state}})
                      : OpenQuery(q, QStringLiteral("select FBillNo from tmpTID where FTypeID = :state order by FID1"),
                                  {{QStringLiteral("state"), s.state}});
    // A state without documents gets no section, and neither does one whose query failed.
    if (n <= 0) continue;
    for (q->First(); !q->Eof(); q->Next())
      lines << QStringLiteral("    单据编号[") + q->FieldByName(QStringLiteral("FBillNo")).AsString() +
                   QString::fromUtf8(s.text);
    lines << QString();
  }
  m_resultText = lines.join(QLatin1Char('\n'));
  TFBaseForm_CreateVoucher_Result window;
  window.SetResultText(m_resultText);
  window.ShowModal();
}
