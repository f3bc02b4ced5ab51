#include "qvLedgerItemKinds.h"

#include "qvBillType.h"

const QList<TqvLedgerItemKind>& LedgerItemKinds() {
  // Items without a group stay in the report at level 0.
  static const QList<TqvLedgerItemKind> kinds = {
      {"客户",
       "select c.FID,c.FNo,c.FName,ifnull(g.FLevel,0) FLevel from t_comclient c left join t_comclientgroup g on c.FGroupID=g.FID "
       "where c.FType=1",
       "FCustomerID", qvBillType::Customer},
      {"供应商",
       "select c.FID,c.FNo,c.FName,ifnull(g.FLevel,0) FLevel from t_comclient c left join t_comsuppliergroup g on c.FGroupID=g.FID "
       "where c.FType=2",
       "FSupplierID", qvBillType::Supplier},
      {"部门", "select c.FID,c.FNo,c.FName,0 FLevel from t_comdepartment c where c.FID>0", "FDeptID", qvBillType::Dept},
      {"职员", "select c.FID,c.FNo,c.FName,0 FLevel from t_comemployee c where c.FID>0", "FEmployeeID", qvBillType::Employee},
  };
  return kinds;
}

const TqvLedgerItemKind* FindLedgerItemKind(int index) {
  const QList<TqvLedgerItemKind>& kinds = LedgerItemKinds();
  return index >= 0 && index < kinds.size() ? &kinds[index] : nullptr;
}

const TqvLedgerItemKind& LedgerItemKind(int index) {
  const TqvLedgerItemKind* kind = FindLedgerItemKind(index);
  return kind ? *kind : LedgerItemKinds().front();
}

TqvSqlFragment LedgerItemSelect(int index, const QString& codeFrom, const QString& codeTo) {
  return TqvSqlFragment(QString::fromUtf8(LedgerItemKind(index).itemSelect)) + qvCodeRange(QStringLiteral("c.FNo"), codeFrom, codeTo);
}
