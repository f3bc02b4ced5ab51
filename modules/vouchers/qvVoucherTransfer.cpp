/*
 * Closes the open month's profit and loss by writing one voucher that turns back the sums of its
 * accounts coded 5… and posting it at once. MakeTransferVoucher drives the run inside one
 * transaction: refusal() locks the month and tests it, BuildTransferLines computes the lines,
 * writeVoucher stores them, and TqvVoucherPosting adds them to the balances. The lock has to come
 * before the sums are read, and the commit comes only after posting has answered PostDone. A step
 * that stops the run leaves a text for the caller, and what was written is rolled back.
 */
#include "qvVoucherTransfer.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvSysParam.h"
#include "qvVoucherNumber.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherPosting.h"

#include <algorithm>

namespace {
// A refusal under the lock, before anything is written; empty when the transfer may go on.
QString refusal(TqvConnection& connection, const QDate& date, int profitID) {
  // The lock comes before the counts, so that they and the later sums are read while this
  // transaction holds the month.
  const TqvOpenMonth open = LockPostPeriod(connection);
  if (!open.Locked()) return open.Refusal(QStringLiteral("不能结转损益"));
  if (date.year() != PostYear || date.month() != PostMonth) return QStringLiteral("您输入的凭证日期不在本期期间,请重新输入");
  const TqvParams period{{QStringLiteral("y"), PostYear}, {QStringLiteral("m"), PostMonth}};
  const QString month = QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FYear=:y AND FPeriod=:m AND ");
  const int transfers = QueryCount(connection, month + QStringLiteral("FFromBillTypeID=99"), period);
  const int unchecked = QueryCount(connection, month + QStringLiteral("IFNULL(FIsChecked,0)=0"), period);
  // A failed count answers below zero. Without this test it would slip past both "> 0" checks and
  // pass for a month with no transfer and nothing unchecked.
  if (transfers < 0 || unchecked < 0) return QStringLiteral("读取本期凭证失败,不能结转损益");
  if (transfers > 0) return QStringLiteral("本期已经生成过结转损益了,不能重复生成");
  if (unchecked > 0) return QStringLiteral("本期有未审核的凭证,请审核后再结转损益");
  // Only the profit account is tested here. Whether the distribution account is needed is known
  // once the lines are built.
  if (profitID == 0) return QStringLiteral("本年利润科目(FProfitAccount)未设置或不存在,不能结转损益");
  return QString();
}

// Answers false at the first failing step and leaves the rows already inserted to the caller's
// rollback, so it must run inside the caller's transaction.
bool writeVoucher(TqvConnection& connection, const QDate& date, const QString& note, const QList<TqvTransferLine>& lines,
                  int& id) {
  TqvQuery q(&connection);
  const int number = TakeVoucherNumber(connection, date.year(), date.month(), 0, 0);
  id = GetNextID(QStringLiteral("t_VoucherForm"), QStringLiteral("FID"), &q);
  const int sid = GetNextID(QStringLiteral("t_VoucherForm"), QStringLiteral("FSID"), &q);
  if (number <= 0 || id <= 0 || sid <= 0) return false;
  TqvDecimal debit, credit;
  for (const TqvTransferLine& l : lines) {
    debit += l.debit;
    credit += l.credit;
  }
  const int user = qvDMBase ? qvDMBase->FUserID : 0;
  // The voucher goes in already checked, with the biller as checker, but unposted, because
  // PostVoucher sets it posted afterwards. The literal 99 is the mark that refusal() counts to
  // stop a second transfer, so the two must stay equal to kTransferFromBillType.
  if (!ExecQuery(&q, QStringLiteral(
          "INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FVoucherTypeID,FNumber,FSID,FAttachmentNumber,FListCount,"
          "FBillerID,FCheckerID,FIsChecked,FCheckerDate,FBillDate,FIsPost,FApproveID,FDebitAmount,FCreditAmount,"
          "FFromBillTypeID) VALUES (:id,:d,:y,:m,1,:n,:sid,0,:k,:u,:u,1,NOW(),NOW(),0,-1,:da,:ca,99)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("d"), date}, {QStringLiteral("y"), date.year()},
                  {QStringLiteral("m"), date.month()}, {QStringLiteral("n"), number}, {QStringLiteral("sid"), sid},
                  {QStringLiteral("k"), int(lines.size())}, {QStringLiteral("u"), user},
                  {QStringLiteral("da"), debit.toString()}, {QStringLiteral("ca"), credit.toString()}}))
    return false;
  int line = 0;
  for (const TqvTransferLine& l : lines) {
    const int lineId = GetNextID(QStringLiteral("t_VoucherList"), QStringLiteral("FID"), &q);
    if (lineId <= 0) return false;
    ++line;
    // FSID counts the lines from 1 within the voucher, and only the first carries the note. A line
    // has one side filled, so a zero debit marks it as a credit line, FDC -1.
    if (!ExecQuery(&q, QStringLiteral(
            "INSERT INTO t_VoucherList (FID,FFormID,FSID,FNote,FAccountID,FDC,FDebitAmount,FCreditAmount,FCustomerID,"
            "FSupplierID,FDeptID,FEmployeeID) VALUES (:id,:f,:s,:note,:a,:dc,:d,:c,0,0,0,0)"),
                   {{QStringLiteral("id"), lineId}, {QStringLiteral("f"), id}, {QStringLiteral("s"), line},
                    {QStringLiteral("note"), line == 1 ? note : QStringLiteral("")}, {QStringLiteral("a"), l.account},
                    {QStringLiteral("dc"), l.debit.isZero() ? -1 : 1}, {QStringLiteral("d"), l.debit.toString()},
                    {QStringLiteral("c"), l.credit.toString()}}))
      return false;
  }
  return true;
}
}  // namespace

int ParamAccountID(const QString& paramName) {
  QVariant value;
  if (!GetSysParam(paramName, value) || value.toInt() <= 0) return 0;
  TqvQuery q(qvDMBase->UniConnection1);
  // A failed statement and a missing account both end as 0, which callers read as "not set".
  if (OpenQuery(&q, QStringLiteral("SELECT FID FROM t_voucheraccount WHERE FID=:id"), {{QStringLiteral("id"), value.toInt()}}) <= 0)
    return 0;
  return value.toInt();
}

bool BuildTransferLines(TqvConnection& connection, int year, int month, int profitID, int profitAssignID,
                        QList<TqvTransferLine>& lines) {
  lines.clear();
  TqvQuery q(&connection);
  // Every line of the month, whatever its voucher's state.
  if (OpenQuery(&q, QStringLiteral("SELECT A.FID, A.FNo, SUM(IFNULL(L.FDebitAmount,0)) AS D, SUM(IFNULL(L.FCreditAmount,0)) AS C "
                                   "FROM t_VoucherList L JOIN t_VoucherForm F ON F.FID=L.FFormID JOIN t_voucheraccount A ON "
                                   "A.FID=L.FAccountID WHERE F.FYear=:y AND F.FPeriod=:m AND A.FNo LIKE '5%' GROUP BY A.FID, A.FNo "
                                   "ORDER BY A.FNo"),
                {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}}) < 0)
    return false;
  // Kept apart so that the debit lines follow all the credit lines, although both come from the
  // same pass over the accounts.
  QList<TqvTransferLine> debits;  // reversing a credit sum
  TqvDecimal toProfit, toAssign;   // debits minus credits of the reversing lines
  for (q.First(); !q.Eof(); q.Next()) {
    const int account = q.FieldByName(QStringLiteral("FID")).AsInteger();
    const TqvDecimal d = q.FieldByName(QStringLiteral("D")).AsDecimal(), c = q.FieldByName(QStringLiteral("C")).AsDecimal();
    // The two sums are not netted: an account with debits of 100 and credits of 30 gets a credit
    // line of 100 and a debit line of 30. Its difference, 30 - 100 = -70, later becomes a debit of
    // 70 on the profit account, and both sides total 100.
    if (!d.isZero()) lines.append({account, TqvDecimal(), d});
    if (!c.isZero()) debits.append({account, c, TqvDecimal()});
    (q.FieldByName(QStringLiteral("FNo")).AsString() == kPriorYearAdjustmentNo ? toAssign : toProfit) += c - d;
  }
  lines += debits;
  if (lines.isEmpty()) return true;
  // A positive difference is a profit and goes to the credit side, a negative one to the debit
  // side with its sign turned. Zero adds no line, so an account id of 0 does no harm as long as
  // its difference is zero.
  const auto balance = [&lines](int account, const TqvDecimal& difference) {
    if (difference > TqvDecimal()) lines.append({account, TqvDecimal(), difference});
    if (difference < TqvDecimal()) lines.append({account, -difference, TqvDecimal()});
  };
  balance(profitID, toProfit);
  balance(profitAssignID, toAssign);
  return true;
}

TqvTransferResult MakeTransferVoucher(TqvConnection& connection, const QDate& date, const QString& note, int profitAssignID,
                                      QString* message, int* voucherId) {
  const int profitID = ParamAccountID(QStringLiteral("FProfitAccount"));
  QString text;
  // Failed is the starting value, so the branches below that set only a text report a failure.
  TqvTransferResult result = TqvTransferResult::Failed;
  try {
    TqvTransaction guard(connection);
    QList<TqvTransferLine> lines;
    int id = 0;
    text = refusal(connection, date, profitID);
    if (!text.isEmpty()) {
      result = TqvTransferResult::Refused;
    } else if (!BuildTransferLines(connection, PostYear, PostMonth, profitID, profitAssignID, lines)) {
      text = QStringLiteral("读取本期损益发生额失败");
    } else if (lines.isEmpty()) {
      result = TqvTransferResult::NothingToTransfer;
      text = QStringLiteral("本期没有产生损益,不需要结转损益!");
    } else if (profitAssignID <= 0 &&
               std::any_of(lines.cbegin(), lines.cend(), [](const TqvTransferLine& l) { return l.account <= 0; })) {
      // The profit account has passed refusal(), so a line without an account is the distribution
      // line. With 5801 at debit 20 and credit 50, that line would be a credit of 30 on no
      // account; with no difference on 5801 the missing setting is let through.
      result = TqvTransferResult::Refused;
      text = QStringLiteral("利润分配科目(FProfitAssignAccount)未设置或不存在,不能结转损益");
    } else if (!writeVoucher(connection, date, note, lines, id)) {
      text = QStringLiteral("写入结转损益凭证失败");
    } else if (TqvVoucherPosting(connection, 1).PostVoucher(id) != PostDone) {
      text = QStringLiteral("结转损益凭证过帐失败");
    } else {
      guard.commit();
      // Set only after the commit; on any other outcome the caller's variable stays untouched.
      if (voucherId) *voucherId = id;
      result = TqvTransferResult::Done;
    }
    if (result != TqvTransferResult::Done) guard.rollback();
  } catch (const std::exception& e) {
    // Set again because a throw from rollback() would otherwise leave Refused or NothingToTransfer
    // standing.
    result = TqvTransferResult::Failed;
    text = QString::fromUtf8(e.what());
  }
  // Logged after the guard has left its scope, so the entry is written outside the transaction.
  // Refusals and an empty month go only to the caller's message.
  if (result == TqvTransferResult::Failed) LogPostingFailure(QStringLiteral("结转损益"), text);
  if (message) *message = text;
  return result;
}
