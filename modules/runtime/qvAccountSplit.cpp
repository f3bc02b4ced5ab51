/*
 * Finds out what is booked on one account and hands it over to a sub-account. ReadOwnAmounts runs
 * a series of count queries and fills a TqvOwnAmounts, which Described turns into text;
 * MoveOwnAmounts runs a fixed list of statements over the same tables. A failed statement throws
 * EDatabaseError, and no transaction is begun, committed or rolled back here, so undoing a
 * half-done move is up to the caller.
 */
#include "qvAccountSplit.h"

#include "qvDBHelpers.h"

#include <QStringList>

// Names only what is present: three lines and openings give "凭证分录 3 条、期初余额", and nothing booked
// gives an empty string.
QString TqvOwnAmounts::Described() const {
  QStringList parts;
  if (lines > 0) parts << QStringLiteral("凭证分录 %1 条").arg(lines);
  if (balances) parts << QStringLiteral("科目余额");
  if (openings) parts << QStringLiteral("期初余额");
  if (items) parts << QStringLiteral("核算项目余额");
  if (cashFlow) parts << QStringLiteral("现金流量指定");
  if (templates) parts << QStringLiteral("凭证模板分录");
  if (itemLedgers) parts << QStringLiteral("按核算项目的多栏账");
  return parts.join(QStringLiteral("、"));
}

TqvOwnAmounts ReadOwnAmounts(TqvConnection& connection, int accountID, bool lock) {
  TqvQuery q(&connection);
  const QString locked = lock ? QStringLiteral(" lock in share mode") : QString();
  // Every count shares the one query object, so its value is read out before the next statement
  // replaces the result.
  auto count = [&](const QString& sql) {
    if (OpenQuery(&q, sql + locked, {{QStringLiteral("a"), accountID}}) < 0)
      throw EDatabaseError(QStringLiteral("科目业务数据读取失败"));
    return q.IsEmpty() ? 0 : q.FieldValue(0, 0).toInt();
  };
  TqvOwnAmounts own;
  own.lines = count(QStringLiteral("select count(*) from t_VoucherList where FAccountID = :a"));
  // The openings are the rows before the first accounting month.
  const QString start = QStringLiteral(
      "(select year(FDatetimeValue) * 100 + month(FDatetimeValue) from t_comParameters where FName = 'FVoucherStartDate')");
  own.openings = count(QStringLiteral("select count(*) from t_voucherbalance where FAccountID = :a and FYear * 100 + FPeriod < ") +
                       start) > 0;
  own.balances = count(QStringLiteral("select count(*) from t_voucherbalance where FAccountID = :a and FYear * 100 + FPeriod >= ") +
                       start) > 0;
  own.items = count(QStringLiteral("select count(*) from t_VoucherBalanceItem where FAccountID = :a")) > 0;
  own.cashFlow = count(QStringLiteral("select count(*) from t_vouchercashflowbal where FFormAccountID = :a or FListAccountID = :a")) > 0;
  own.templates = count(QStringLiteral("select count(*) from t_VoucherModelList where FAccountID = :a")) > 0;
  own.itemLedgers = count(QStringLiteral("select count(*) from t_vouchermulform where FAccountID = :a and ifnull(FItemType, 0) <> 0")) > 0;
  return own;
}

void MoveOwnAmounts(TqvConnection& connection, int accountID, int subAccountID) {
  TqvQuery q(&connection);
  const TqvParams ids{{QStringLiteral("a"), accountID}, {QStringLiteral("s"), subAccountID}};
  // The two cash-flow columns are updated separately because a row may name the account in just
  // one of them. Balance rows are copied with FDetail 1, then the account's own get FDetail 0;
  // that update filters on the account and leaves the copies alone. Run again, the list would try
  // to insert the copies a second time.
  const char* const statements[] = {
      "update t_VoucherList set FAccountID = :s where FAccountID = :a",
      "update t_VoucherBalanceItem set FAccountID = :s where FAccountID = :a",
      "update t_vouchercashflowbal set FFormAccountID = :s where FFormAccountID = :a",
      "update t_vouchercashflowbal set FListAccountID = :s where FListAccountID = :a",
      "update t_VoucherModelList set FAccountID = :s where FAccountID = :a",
      // A multi-column ledger by items reads its account's own lines; one by account columns stays
      // on the account, whose sub-accounts are its columns.
      "update t_vouchermulform set FAccountID = :s where FAccountID = :a and ifnull(FItemType, 0) <> 0",
      "insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDetail, FBeginAmount, FDebitAmount, FCreditAmount,"
      " FEndAmount, FCurrencyID, FBeginAmountFor, FDebitAmountFor, FCreditAmountFor, FEndAmountFor)"
      " select FYear, FPeriod, :s, 1, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount, FCurrencyID,"
      " FBeginAmountFor, FDebitAmountFor, FCreditAmountFor, FEndAmountFor from t_voucherbalance where FAccountID = :a",
      "update t_voucherbalance set FDetail = 0 where FAccountID = :a",
  };
  for (const char* sql : statements)
    if (!ExecQuery(&q, QString::fromUtf8(sql), ids)) throw EDatabaseError(QStringLiteral("科目业务数据移动失败"));
}
