/*
 * Carries out the voucher list's actions on the database: delete, check, uncheck, batch forms of
 * the last two, posting, and renumbering of a month. The single-voucher actions share one pattern:
 * inTransaction opens a transaction, lockedFlags reads and locks the header row, and the body
 * returns an empty string to commit or a message to roll back. The batch updates put their
 * conditions into the SQL instead. Posting and renumbering take their own locks inside a
 * transaction before they change anything.
 */
#include "qvVoucherListActions.h"

#include "qvBillType.h"
#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvUpdateData.h"
#include "qvVoucherNumber.h"
#include "qvVoucherPostFun.h"

#include <QSet>

namespace {
const QString kHeader = QStringLiteral("t_VoucherForm ");

// The defaults describe a voucher that was not found, so callers must test found before they rely
// on the other flags.
struct Flags {
  bool found = false, checked = false, posted = false, closed = false;
  int fromType = 0, fromId = 0;
};

// The voucher's flags locked for the open transaction.
Flags lockedFlags(TqvConnection& connection, int id) {
  TqvQuery q(&connection);
  // FOR UPDATE holds the row until the transaction ends, so another workstation cannot check or
  // post the voucher between the tests on these flags and the change that follows.
  q.SetSQL(QStringLiteral("SELECT IFNULL(FIsChecked,0) AS C, IFNULL(FIsPost,0) AS P, IFNULL(FIsCloseAcc,0) AS A, "
                          "IFNULL(FFromBillTypeID,0) AS T, IFNULL(FFromBillID,0) AS B FROM t_VoucherForm WHERE FID=:id FOR UPDATE"));
  q.SetParam(QStringLiteral("id"), id);
  q.Open();  // a failure throws and rolls the guard back
  Flags f;
  if (q.IsEmpty()) return f;
  f.found = true;
  f.checked = q.FieldByName(QStringLiteral("C")).AsInteger() == 1;
  f.posted = q.FieldByName(QStringLiteral("P")).AsInteger() == 1;
  f.closed = q.FieldByName(QStringLiteral("A")).AsInteger() == 1;
  f.fromType = q.FieldByName(QStringLiteral("T")).AsInteger();
  f.fromId = q.FieldByName(QStringLiteral("B")).AsInteger();
  return f;
}

// Runs body in one transaction; its non-empty answer rolls back and is shown. An exception
// rolls back and shows `failure`.
template <typename Body>
QString inTransaction(TqvConnection& connection, const QString& failure, Body body) {
  QString answer;
  try {
    TqvTransaction guard(connection);
    // A return inside body leaves only the lambda, so each early refusal still passes through the
    // commit or rollback choice below.
    answer = body();
    if (answer.isEmpty()) guard.commit();
    else guard.rollback();
  } catch (const std::exception& e) {
    LogPostingFailure(QStringLiteral("凭证管理"), QString::fromUtf8(e.what()));
    answer = failure;
  }
  return answer;
}
}  // namespace

// Refuses a voucher that is checked, posted or closed, then releases its source document and
// removes its rows. Any step that fails returns a message, which undoes the earlier steps as well.
QString DeleteListVoucher(TqvConnection& connection, int voucherId) {
  return inTransaction(connection, QStringLiteral("删除数据失败,请重试"), [&]() -> QString {
    const Flags f = lockedFlags(connection, voucherId);
    if (!f.found) return QStringLiteral("本单凭证可能已被删除");
    if (f.checked || f.posted || f.closed) return QStringLiteral("本单凭证已被审核、过帐或结帐,不能删除");
    int code = -1;
    if (!UpdateDataOnUnCheck(qvBillType::Voucher, voucherId, kHeader, code)) return QStringLiteral("删除数据失败");
    TqvQuery q(&connection);
    // A voucher made from a business document frees that document again.
    const TqvBillTables source = f.fromType > 0 ? GetBillTableName(f.fromType) : TqvBillTables();
    // The table name is pasted into the SQL because identifiers cannot be bound as parameters,
    // hence the plain-identifier test. A voucher without a known source table skips the update and
    // is still deleted.
    if (source.known() && qvIsPlainIdentifier(source.headerTable.trimmed()) &&
        !ExecQuery(&q, QStringLiteral("UPDATE %1 SET FIsCreateVoucher=NULL, FVoucherID=NULL WHERE FID=:id").arg(source.headerTable.trimmed()),
                   {{QStringLiteral("id"), f.fromId}}))
      return QStringLiteral("删除数据失败,请重试");
    // Entry lines, header and cash-flow rows go in the same transaction, so a failure at the third
    // statement also restores the first two.
    for (const char* sql : {"DELETE FROM t_VoucherList WHERE FFormID=:id", "DELETE FROM t_VoucherForm WHERE FID=:id",
                            "DELETE FROM t_vouchercashflowbal WHERE FVoucherID=:id"})
      if (!ExecQuery(&q, QLatin1String(sql), {{QStringLiteral("id"), voucherId}})) return QStringLiteral("删除数据失败,请重试");
    return QString();
  });
}

// The tests run on the locked row, so of two workstations checking the same voucher the second
// waits and then finds it already checked.
QString CheckListVoucher(TqvConnection& connection, int voucherId) {
  return inTransaction(connection, QStringLiteral("审核更新数据失败"), [&]() -> QString {
    const Flags f = lockedFlags(connection, voucherId);
    if (!f.found) return QStringLiteral("本单凭证可能已被删除,不能进行审核");
    if (f.checked) return QStringLiteral("该单据已经审核过了,不能重复审核");
    if (f.posted || f.closed) return QStringLiteral("该凭证已经过帐或结帐,不能进行审核");
    int code = 0;
    // UpdateDataOnCheck reports its reason through code, which is appended to the message for the
    // user.
    if (!UpdateDataOnCheck(qvBillType::Voucher, voucherId, kHeader, code)) return QStringLiteral("审核更新数据失败") + QString::number(code);
    return QString();
  });
}

QString UncheckListVoucher(TqvConnection& connection, int voucherId) {
  return inTransaction(connection, QStringLiteral("反审核更新数据失败"), [&]() -> QString {
    const Flags f = lockedFlags(connection, voucherId);
    if (!f.found) return QStringLiteral("本单凭证可能已被删除,不能进行反审核");
    // Posted and closed are tested before unchecked, so a voucher that is posted gets that reason
    // whatever its check flag says.
    if (f.posted) return QStringLiteral("本单凭证已经过帐,不能进行反审核");
    if (f.closed) return QStringLiteral("本单凭证已经结帐,不能进行反审核");
    if (!f.checked) return QStringLiteral("该单据未审核,不能进行反审核");
    int code = -1;
    if (!UpdateDataOnUnCheck(qvBillType::Voucher, voucherId, kHeader, code))
      return QStringLiteral("反审核更新数据失败") + QString::number(code);
    return QString();
  });
}

// Vouchers already checked are filtered out by the WHERE clause, which keeps their original
// checker and date. An empty list counts as success without a query.
bool BatchCheckVouchers(TqvConnection& connection, const QList<int>& ids) {
  if (ids.isEmpty()) return true;
  TqvQuery q(&connection);
  return ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FIsChecked=1, FCheckerID=:u, FCheckerDate=NOW() WHERE %1 "
                                      "AND IFNULL(FIsChecked,0)=0").arg(qvIdsIn(QStringLiteral("FID"), ids)),
                   {{QStringLiteral("u"), qvDMBase ? qvDMBase->FUserID : 0}});
}

// Posted or closed vouchers in the list are passed over silently: true means that the statement
// ran, not that every id was unchecked.
bool BatchUncheckVouchers(TqvConnection& connection, const QList<int>& ids) {
  if (ids.isEmpty()) return true;
  TqvQuery q(&connection);
  return ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FIsChecked=0, FCheckerID=NULL, FCheckerDate=NULL WHERE %1 "
                                      "AND IFNULL(FIsChecked,0)=1 AND IFNULL(FIsPost,0)=0 AND IFNULL(FIsCloseAcc,0)=0")
                              .arg(qvIdsIn(QStringLiteral("FID"), ids)));
}

int PostListVouchers(TqvConnection& connection, TqvVoucherPosting& posting, const QList<int>& ids) {
  // This start value is what an empty id list returns. Otherwise each voucher overwrites it, so
  // the return value is the answer for the last id alone.
  int answer = PostNotInPeriod;
  try {
    TqvTransaction run(connection);
    const int locked = LockPostRun(connection);
    if (locked != PostDone) return locked;  // the guard rolls back
    // A voucher that is refused by its answer does not stop the loop; only an exception abandons
    // the whole run.
    for (int id : ids) answer = posting.PostVoucher(id);
    run.commit();
  } catch (const std::exception& e) {
    // Nothing of the run stands: its results would name vouchers that were rolled back.
    LogPostingFailure(QStringLiteral("凭证管理过帐"), QString::fromUtf8(e.what()));
    posting.ClearResults();
    return PostRunFailed;
  }
  return answer;
}

// Gives unchecked vouchers the lowest free numbers while checked ones keep theirs; the input must
// be in number order to preserve the sequence. With unchecked 1, checked 3, unchecked 4 and
// unchecked 7, the kept set is {3}: 1 stays, 4 becomes 2, and 7 skips 3 and becomes 4. Only the
// last two enter the plan.
QList<QPair<int, int>> RenumberPlan(const QList<TqvNumbered>& vouchers) {
  QSet<int> kept;
  for (const TqvNumbered& v : vouchers)
    if (v.checked) kept.insert(v.number);
  QList<QPair<int, int>> plan;
  int i = 0;
  for (const TqvNumbered& v : vouchers) {
    if (v.checked) continue;
    ++i;
    while (kept.contains(i)) ++i;
    if (i != v.number) plan.append({v.id, i});
  }
  return plan;
}

// Returns how many vouchers got a new number, 0 when the month was already in order, and -1 when
// nothing was changed because of a failure.
int RenumberOpenMonth(TqvConnection& connection, int year, int month) {
  int renumbered = -1;
  try {
    TqvTransaction guard(connection);
    TqvQuery q(&connection);
    // The number lock comes first, and the rows are then read with FOR UPDATE, so neither the
    // numbers nor the check flags the plan rests on can change before the update.
    if (!HoldVoucherNumberLock(connection) ||
        OpenQuery(&q, QStringLiteral("SELECT FID, FNumber, IFNULL(FIsChecked,0) AS C FROM t_VoucherForm WHERE FYear=:y AND "
                                     "FPeriod=:m ORDER BY FNumber, FID FOR UPDATE"),
                  {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}}) < 0) {
      guard.rollback();
      return -1;
    }
    QList<TqvNumbered> vouchers;
    for (q.First(); !q.Eof(); q.Next())
      vouchers.append({q.FieldByName(QStringLiteral("FID")).AsInteger(), q.FieldByName(QStringLiteral("FNumber")).AsInteger(),
                       q.FieldByName(QStringLiteral("C")).AsInteger() == 1});
    const QList<QPair<int, int>> plan = RenumberPlan(vouchers);
    // With an empty plan the CASE would have no WHEN branch, which is invalid SQL.
    if (!plan.isEmpty()) {
      QString cases;
      QList<int> ids;
      for (const auto& [id, number] : plan) {
        // Builds one statement for the whole plan; moving voucher 13 to 2 and voucher 14 to 4
        // gives " WHEN 13 THEN 2 WHEN 14 THEN 4".
        cases += QStringLiteral(" WHEN %1 THEN %2").arg(id).arg(number);
        ids << id;
      }
      // The CASE has no ELSE, so a row outside the plan would get NULL as its number; the WHERE
      // clause must therefore list exactly the planned ids.
      if (!ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FNumber=CASE FID%1 END WHERE %2")
                             .arg(cases, qvIdsIn(QStringLiteral("FID"), ids)))) {
        guard.rollback();
        return -1;
      }
    }
    guard.commit();
    renumbered = int(plan.size());
  } catch (const std::exception& e) {
    LogPostingFailure(QStringLiteral("凭证整理"), QString::fromUtf8(e.what()));
    return -1;
  }
  return renumbered;
}
