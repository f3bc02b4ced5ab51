/*
 * Carries the closing balances of a date's month into the following month, per account and per
 * account item (customer, supplier, department, employee), and holds helpers for period
 * conditions, the use of an account and text. Each carry is a list of SQL statements that clears
 * target rows without a source, overwrites the matching ones and inserts the rest. The order of a
 * list matters, and runCarry undoes nothing after a failure, so a caller that needs all or nothing
 * must supply the transaction.
 */
#include "qvVoucher.h"

#include "qvDBHelpers.h"

namespace {

struct TCarryPeriods {
  int sourceYear, sourceMonth, targetYear, targetMonth;
};

// Only the month of the date counts, and the year rolls over: 2023-12-31 gives source 2023/12 and
// target 2024/1.
TCarryPeriods carryPeriods(const QDate& date) {
  const QDate source(date.year(), date.month(), 1);
  const QDate target = source.addMonths(1);
  return {source.year(), source.month(), target.year(), target.month()};
}

// Runs the statements in order on the shared tool query; false at the first that fails.
bool runCarry(const QStringList& statements, int accountID, const QDate& date) {
  const TCarryPeriods p = carryPeriods(date);
  // The same five values go to every statement, although the delete of repeated rows in
  // CarryItemStatements names only ty, tm and acc.
  const TqvParams params = {{QStringLiteral("sy"), p.sourceYear},   {QStringLiteral("sm"), p.sourceMonth},
                            {QStringLiteral("ty"), p.targetYear},   {QStringLiteral("tm"), p.targetMonth},
                            {QStringLiteral("acc"), accountID}};
  TqvQuery* tool = ToolQuery();
  if (!tool) return false;
  for (const QString& sql : statements)
    if (!ExecQuery(tool, sql, params)) return false;
  return true;
}

// Limits a statement to the given account unless it is -1 (bound, so no text is spliced).
const QString kOneAccount = QStringLiteral(" and (:acc = -1 or %1FAccountID = :acc)");

QString accountLimit(const QString& prefix) { return kOneAccount.arg(prefix); }

}  // namespace

// The prefix must bring its own dot. Account 7, offset -1, prefix "a." and the date 2024-01-15
// give "a.Fyear=2023 and a.Fperiod=12 and a.FAccountID=7"; account -1 leaves the last condition
// out.
QString PeriodCondition(int accountID, int monthOffset, const QString& prefix, const QDate& date) {
  const QDate moved = date.addMonths(monthOffset);
  QString text = QStringLiteral("%1Fyear=%2 and %1Fperiod=%3").arg(prefix).arg(moved.year()).arg(moved.month());
  if (accountID != -1) text += QStringLiteral(" and %1FAccountID=%2").arg(prefix).arg(accountID);
  return text;
}

QStringList CarryAccountStatements() {
  // After the delete, each target row left within the account limit has a source row to take its
  // balance from. A closing balance of 100 becomes opening 100, debit 0, credit 0 and closing 100,
  // so movements already summed in the target month are reset. The selects wrapped in a second
  // select are there because MySQL does not let a delete read its own table directly in a
  // subquery.
  return {
      QStringLiteral("delete from t_voucherbalance where FYear=:ty and FPeriod=:tm") + accountLimit(QString()) +
          QStringLiteral(" and FAccountID not in (select b.FAccountID from (select FAccountID from t_voucherbalance"
                         " where FYear=:sy and FPeriod=:sm) b)"),
      QStringLiteral("update t_voucherbalance a join (select FAccountID, FDetail, FEndAmountFor, FEndAmount"
                     " from t_voucherbalance where FYear=:sy and FPeriod=:sm) b on a.FAccountID=b.FAccountID"
                     " set a.FBeginAmountFor=b.FEndAmountFor, a.FEndAmountFor=b.FEndAmountFor,"
                     " a.FBeginAmount=b.FEndAmount, a.FEndAmount=b.FEndAmount, a.FDebitAmountFor=0,"
                     " a.FCreditAmountFor=0, a.FDebitAmount=0, a.FCreditAmount=0, a.FDetail=b.FDetail"
                     " where a.FYear=:ty and a.FPeriod=:tm") +
          accountLimit(QStringLiteral("a.")),
      QStringLiteral("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDetail, FCurrencyID,"
                     " FBeginAmountFor, FDebitAmountFor, FCreditAmountFor, FEndAmountFor,"
                     " FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount)"
                     " select :ty, :tm, b.FAccountID, b.FDetail, b.FCurrencyID, b.FEndAmountFor, 0, 0,"
                     " b.FEndAmountFor, b.FEndAmount, 0, 0, b.FEndAmount"
                     " from (select * from t_voucherbalance where FYear=:sy and FPeriod=:sm) b"
                     " where b.FAccountID not in (select c.FAccountID from (select FAccountID from"
                     " t_voucherbalance where FYear=:ty and FPeriod=:tm) c)") +
          accountLimit(QStringLiteral("b.")),
  };
}

bool CarryAccountBalance(int accountID, const QDate& date) {
  return runCarry(CarryAccountStatements(), accountID, date);
}

namespace {
// Two item balances are the same balance when account and the four item ids agree, null as 0.
const QString kSameItem = QStringLiteral(
    "%1.FAccountID=%2.FAccountID and ifnull(%1.FCustomerID,0)=ifnull(%2.FCustomerID,0)"
    " and ifnull(%1.FSupplierID,0)=ifnull(%2.FSupplierID,0) and ifnull(%1.FDeptID,0)=ifnull(%2.FDeptID,0)"
    " and ifnull(%1.FEmployeeID,0)=ifnull(%2.FEmployeeID,0)");
// The source month with one row per balance: rows that repeat a combination are summed, so the
// target gets one row each, whatever the source holds.
const QString kItemSource = QStringLiteral(
    "(select FAccountID, ifnull(FCustomerID,0) as FCustomerID, ifnull(FSupplierID,0) as FSupplierID,"
    " ifnull(FDeptID,0) as FDeptID, ifnull(FEmployeeID,0) as FEmployeeID, min(FCurrencyID) as FCurrencyID,"
    " sum(FEndAmountFor) as FEndAmountFor, sum(FEndAmount) as FEndAmount from t_voucherbalanceitem"
    " where FYear=:sy and FPeriod=:sm group by FAccountID, ifnull(FCustomerID,0), ifnull(FSupplierID,0),"
    " ifnull(FDeptID,0), ifnull(FEmployeeID,0)) b");
}  // namespace

QStringList CarryItemStatements() {
  // Existing target rows may hold null item ids while kItemSource delivers 0; kSameItem treats
  // both alike, so such a row is updated and not inserted a second time.
  const QString target =
      QStringLiteral("(select FAccountID, FCustomerID, FSupplierID, FDeptID, FEmployeeID from t_voucherbalanceitem"
                     " where FYear=:ty and FPeriod=:tm) c");
  // Repeated target rows must go before the update, or each would receive the full balance: source
  // rows of 40 and 60 for one combination are summed to 100, and two target rows would make 200 of
  // it. Of the keys 11, 14 and 20 only 11 stays.
  return {
      QStringLiteral("delete a from t_voucherbalanceitem a where a.FYear=:ty and a.FPeriod=:tm") +
          accountLimit(QStringLiteral("a.")) + QStringLiteral(" and not exists (select 1 from ") + kItemSource +
          QStringLiteral(" where ") + kSameItem.arg(QStringLiteral("b"), QStringLiteral("a")) + QStringLiteral(")"),
      // A target row repeating a combination goes: the one with the lowest key takes the balance.
      QStringLiteral("delete a from t_voucherbalanceitem a join t_voucherbalanceitem k on k.FYear=a.FYear"
                     " and k.FPeriod=a.FPeriod and k.FID<a.FID and ") +
          kSameItem.arg(QStringLiteral("k"), QStringLiteral("a")) +
          QStringLiteral(" where a.FYear=:ty and a.FPeriod=:tm") + accountLimit(QStringLiteral("a.")),
      QStringLiteral("update t_voucherbalanceitem a join ") + kItemSource + QStringLiteral(" on ") +
          kSameItem.arg(QStringLiteral("b"), QStringLiteral("a")) +
          QStringLiteral(" set a.FBeginAmountFor=b.FEndAmountFor, a.FEndAmountFor=b.FEndAmountFor,"
                         " a.FBeginAmount=b.FEndAmount, a.FEndAmount=b.FEndAmount, a.FDebitAmountFor=0,"
                         " a.FCreditAmountFor=0, a.FDebitAmount=0, a.FCreditAmount=0"
                         " where a.FYear=:ty and a.FPeriod=:tm") +
          accountLimit(QStringLiteral("a.")),
      QStringLiteral("insert into t_voucherbalanceitem (FYear, FPeriod, FAccountID, FCustomerID, FSupplierID,"
                     " FDeptID, FEmployeeID, FCurrencyID, FBeginAmountFor, FDebitAmountFor, FCreditAmountFor,"
                     " FEndAmountFor, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount)"
                     " select :ty, :tm, b.FAccountID, b.FCustomerID, b.FSupplierID, b.FDeptID, b.FEmployeeID,"
                     " b.FCurrencyID, b.FEndAmountFor, 0, 0, b.FEndAmountFor, b.FEndAmount, 0, 0, b.FEndAmount"
                     " from ") +
          kItemSource + QStringLiteral(" where not exists (select 1 from ") + target + QStringLiteral(" where ") +
          kSameItem.arg(QStringLiteral("c"), QStringLiteral("b")) + QStringLiteral(")") +
          accountLimit(QStringLiteral("b.")),
  };
}

bool CarryItemBalance(int accountID, const QDate& date) {
  // The account balances are carried only after the item balances succeeded.
  return runCarry(CarryItemStatements(), accountID, date) && CarryAccountBalance(accountID, date);
}

// An unanswered question counts as in use: without a tool query, or when the select does not give
// its single row, the result is true, so a failure cannot make an account look unused.
bool AccountInUse(int accountID) {
  TqvQuery* tool = ToolQuery();
  if (!tool) return true;
  const int rows = OpenQuery(tool,
                             QStringLiteral("select exists(select 1 from t_voucherbalance where FAccountID=:id)"
                                            " or exists(select 1 from t_voucherlist where FAccountID=:id) as FInUse"),
                             {{QStringLiteral("id"), accountID}});
  if (rows != 1) return true;
  return tool->FieldByName(QStringLiteral("FInUse")).AsInteger() != 0;
}

int LastPos(const QString& sub, const QString& text) {
  // The result is 1-based with 0 for not found: "." in "1001.02.03" gives 8. An empty sub is
  // handled apart because lastIndexOf would find it at the end of the text.
  if (sub.isEmpty()) return 0;
  return int(text.lastIndexOf(sub)) + 1;
}

QString PadWithZeros(const QString& text, int length) {
  // Longer text is returned whole, not cut, and the count below stays positive: "7" with length 3
  // becomes "007", "1234" stays.
  if (text.size() >= length) return text;
  return QString(length - text.size(), QLatin1Char('0')) + text;
}
