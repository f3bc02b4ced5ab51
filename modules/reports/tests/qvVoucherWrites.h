#pragma once
// What another workstation does to a stored voucher while a report builds, each committed in its
// own transaction on the connection given: a save as the entry window stores it (the open month
// shared, the number drawn again, the accounts and cash-flow items shared, the header, the lines
// and the cash-flow rows rewritten), and check, uncheck and delete through the voucher list's own
// routines. Each answers an empty text when done, else what failed (a lock wait that ran out
// included), so a test names the write that did not go through.
#include "qvConnection.h"
#include "qvDBHelpers.h"
#include "qvOpenMonth.h"
#include "qvQuery.h"
#include "qvVoucherListActions.h"
#include "qvVoucherNumber.h"

#include <QDate>
#include <QStringList>

namespace ledgerkit {

// What a save changes; what is left empty stays as stored.
struct TqvVoucherChange {
  QDate date;             // the voucher's date
  QStringList amounts;    // the lines' amounts in line order, each on the line's own side
  QString cashFlowAmount; // the amount of every cash-flow row
  QString note;           // appended to every line's summary
};

inline QString SaveStoredVoucher(TqvConnection& connection, int id, const TqvVoucherChange& change) {
  try {
    TqvTransaction save(connection);
    TqvQuery q(&connection);
    if (!LockOpenMonth(connection, TqvMonthLock::Shared).Locked()) return QStringLiteral("open month");
    if (OpenQuery(&q, QStringLiteral("SELECT FDate,FNumber FROM t_VoucherForm WHERE FID=:id"), {{"id", id}}) != 1)
      return QStringLiteral("no voucher");
    const QDate date = change.date.isValid() ? change.date : q.FieldValue(0, 0).toDate();
    const int number = TakeVoucherNumber(connection, date.year(), date.month(), q.FieldValue(0, 1).toInt(), id);
    if (number <= 0) return QStringLiteral("number");
    if (OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherAccount WHERE FID IN (SELECT FAccountID FROM t_VoucherList WHERE FFormID=:id) "
                                     "LOCK IN SHARE MODE"),
                  {{"id", id}}) < 0 ||
        OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherCash WHERE FID IN (SELECT FCashItemID FROM t_vouchercashflowbal WHERE "
                                     "FVoucherID=:id) LOCK IN SHARE MODE"),
                  {{"id", id}}) < 0)
      return QStringLiteral("shared records");
    if (!ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FDate=:d,FYear=:y,FPeriod=:m,FNumber=:n,FBillDate=NOW() WHERE FID=:id"),
                   {{"d", date}, {"y", date.year()}, {"m", date.month()}, {"n", number}, {"id", id}}))
      return QStringLiteral("header");
    for (int i = 0; i < change.amounts.size(); ++i)
      if (!ExecQuery(&q, QStringLiteral("UPDATE t_VoucherList SET FDebitAmount=IF(IFNULL(FDebitAmount,0)<>0,:a,0),"
                                        "FCreditAmount=IF(IFNULL(FCreditAmount,0)<>0,:a,0) WHERE FFormID=:id AND FSID=:sid"),
                     {{"a", change.amounts[i]}, {"id", id}, {"sid", i + 1}}))
        return QStringLiteral("line %1").arg(i + 1);
    if (!ExecQuery(&q, QStringLiteral("UPDATE t_VoucherList SET FNote=CONCAT(IFNULL(FNote,''),:note) WHERE FFormID=:id"),
                   {{"note", change.note}, {"id", id}}))
      return QStringLiteral("lines");
    // The cash-flow rows are stored again whole, as the window stores them.
    if (OpenQuery(&q, QStringLiteral("SELECT FSID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,FAmount FROM t_vouchercashflowbal "
                                     "WHERE FVoucherID=:id ORDER BY FID"),
                  {{"id", id}}) < 0)
      return QStringLiteral("cash flows");
    QList<QVariantList> flows;
    for (int r = 0; r < q.RecordCount(); ++r) {
      QVariantList row;
      for (int f = 0; f < 6; ++f) row << q.FieldValue(r, f);
      if (!change.cashFlowAmount.isEmpty()) row[5] = change.cashFlowAmount;
      flows << row;
    }
    if (!ExecQuery(&q, QStringLiteral("DELETE FROM t_vouchercashflowbal WHERE FVoucherID=:id"), {{"id", id}})) return QStringLiteral("cash flows");
    for (const QVariantList& row : flows)
      if (!ExecQuery(&q, QStringLiteral("INSERT INTO t_vouchercashflowbal (FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,"
                                        "FSubCashItemID,FAmount) VALUES (:s,:id,:f,:l,:c,:b,:a)"),
                     {{"s", row[0]}, {"id", id}, {"f", row[1]}, {"l", row[2]}, {"c", row[3]}, {"b", row[4]}, {"a", row[5]}}))
        return QStringLiteral("cash flows");
    save.commit();
    return QString();
  } catch (const EDatabaseError& e) {
    return e.text();
  }
}

}  // namespace ledgerkit
