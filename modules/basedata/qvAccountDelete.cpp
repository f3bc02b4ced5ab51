#include "qvAccountDelete.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvSysLog.h"
#include "qvVoucher.h"

bool AccountReferenced(int accountID) {
  if (AccountInUse(accountID)) return true;
  TqvQuery* tool = ToolQuery();
  if (!tool) return true;
  const int rows = OpenQuery(
      tool,
      QStringLiteral("select exists(select 1 from t_vouchermulform where FAccountID = :id)"
                     " or exists(select 1 from t_vouchermullist l join t_vouchermulform f on l.FFormID = f.FID"
                     " where f.FItemType = 0 and l.FItemID = :id)"
                     " or exists(select 1 from t_VoucherModelList where FAccountID = :id) as FNamed"),
      {{QStringLiteral("id"), accountID}});
  return rows != 1 || tool->FieldByName(QStringLiteral("FNamed")).AsInteger() != 0;
}

bool DeleteAccount(int accountID, const QString& window) {
  TqvQuery* tool = ToolQuery();
  if (!tool) return false;
  bool deleted = false;
  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    const int parents = OpenQuery(tool, QStringLiteral("select FParentID from t_VoucherAccount where FID = :id"),
                                  {{QStringLiteral("id"), accountID}});
    const int parentID = parents > 0 ? tool->FieldByName(QStringLiteral("FParentID")).AsInteger() : 0;
    if (parents == 1 &&
        ExecQuery(tool, QStringLiteral("delete from t_VoucherAccount where FID = :id"), {{QStringLiteral("id"), accountID}}) &&
        ExecQuery(tool,
                  QStringLiteral("update t_VoucherAccount p set p.FDetail = 1 where p.FID = :parent and not exists"
                                 " (select 1 from t_VoucherAccount c where LEFT(c.FNo, CHAR_LENGTH(p.FNo) + 1)"
                                 " = concat(p.FNo, '.'))"),
                  {{QStringLiteral("parent"), parentID}}) &&
        WriteSysLog(QStringLiteral("删除操作"), window)) {
      guard.commit();
      deleted = true;
    }
  } catch (const EDatabaseError&) {
    deleted = false;
  }
  if (!deleted) WriteSysLog(QStringLiteral("删除失败"), window);
  return deleted;
}
