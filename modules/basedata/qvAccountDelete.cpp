/*
 * Guards and carries out the deletion of an account. The guards are lists of table and column
 * pairs handed to RecordReferenced, so a new table that refers to accounts is covered by adding a
 * line to the list. DeleteAccount gives DeleteLockedRecord two callbacks, one that tests the
 * guards and one that deletes, and then logs a failure from the text that comes back.
 */
#include "qvAccountDelete.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "upkeep/qvRecordDelete.h"
#include "qvSysLog.h"

const QString kAccountInUseText = QStringLiteral("无法删除已发生业务的数据");
const QString kAccountHasChildrenText = QStringLiteral("无法删除,请先删除下一级科目,");

bool AccountReferenced(int accountID, bool lock) {
  // The third member is an extra condition: an item of a multi-column ledger counts only where its
  // form has FItemType 0.
  static const QList<TqvReference> references = {
      {QStringLiteral("t_voucherbalance"), QStringLiteral("FAccountID"), {}},
      {QStringLiteral("t_VoucherBalanceItem"), QStringLiteral("FAccountID"), {}},
      {QStringLiteral("t_voucherlist"), QStringLiteral("FAccountID"), {}},
      {QStringLiteral("t_vouchercashflowbal"), QStringLiteral("FFormAccountID"), {}},
      {QStringLiteral("t_vouchercashflowbal"), QStringLiteral("FListAccountID"), {}},
      {QStringLiteral("t_vouchermulform"), QStringLiteral("FAccountID"), {}},
      {QStringLiteral("t_vouchermullist l join t_vouchermulform f on l.FFormID = f.FID"), QStringLiteral("l.FItemID"),
       QStringLiteral(" and f.FItemType = 0")},
      {QStringLiteral("t_VoucherModelList"), QStringLiteral("FAccountID"), {}},
  };
  return RecordReferenced(references, accountID, lock);
}

bool AccountCarriesAmounts(int accountID, bool lock) {
  static const QList<TqvReference> amounts = {
      {QStringLiteral("t_voucherlist"), QStringLiteral("FAccountID"), {}},
      {QStringLiteral("t_voucherbalance"), QStringLiteral("FAccountID"), {}},
      {QStringLiteral("t_VoucherBalanceItem"), QStringLiteral("FAccountID"), {}},
  };
  return RecordReferenced(amounts, accountID, lock);
}

bool AccountHasChildren(int accountID, bool lock) {
  // The code test compares up to and including the dot: for parent 1001 the first five characters
  // of 1001.01 are "1001." and match, while 10010 does not. The second entry finds children linked
  // by FParentID whatever their code.
  return RecordReferenced({{QStringLiteral("t_VoucherAccount c join t_VoucherAccount p"
                                           " on LEFT(c.FNo, CHAR_LENGTH(p.FNo) + 1) = concat(p.FNo, '.')"),
                            QStringLiteral("p.FID"), {}},
                           {QStringLiteral("t_VoucherAccount"), QStringLiteral("FParentID"), {}}},
                          accountID, lock);
}

QString DeleteAccount(int accountID, const QString& window) {
  TqvQuery* tool = ToolQuery();
  if (!tool) return QStringLiteral("删除失败");
  const QString refusal = DeleteLockedRecord(
      QStringLiteral("t_VoucherAccount"), accountID,
      [&] {
        // The guards run with lock set, and the first that holds chooses the message, so an
        // account with both bookings and children is reported as in use.
        if (AccountReferenced(accountID, true)) return kAccountInUseText;
        return AccountHasChildren(accountID, true) ? kAccountHasChildrenText : QString();
      },
      [&] {
        // The parent has to be read before the delete, since the row that names it is gone
        // afterwards.
        const int parents = OpenQuery(tool, QStringLiteral("select FParentID from t_VoucherAccount where FID = :id"),
                                      {{QStringLiteral("id"), accountID}});
        const int parentID = parents > 0 ? tool->FieldByName(QStringLiteral("FParentID")).AsInteger() : 0;
        return parents == 1 &&
               ExecQuery(tool, QStringLiteral("delete from t_VoucherAccount where FID = :id"),
                         {{QStringLiteral("id"), accountID}}) &&
               ExecQuery(tool,
                         QStringLiteral("update t_VoucherAccount p set p.FDetail = 1 where p.FID = :parent and not exists"
                                        " (select 1 from t_VoucherAccount c where LEFT(c.FNo, CHAR_LENGTH(p.FNo) + 1)"
                                        " = concat(p.FNo, '.'))"),
                         {{QStringLiteral("parent"), parentID}}) &&
               WriteSysLog(QStringLiteral("删除操作"), window);
      },
      QStringLiteral("删除失败"));
  // A guard's refusal is a normal answer and is not logged. It is recognised by its text, so the
  // guards must return these very constants. The entry is written after DeleteLockedRecord has
  // returned, apart from the work that failed.
  if (!refusal.isEmpty() && refusal != kAccountInUseText && refusal != kAccountHasChildrenText)
    WriteSysLog(QStringLiteral("删除失败"), window);
  return refusal;
}
