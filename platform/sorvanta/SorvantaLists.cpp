#include "SorvantaLists.h"

#include "qvBillType.h"

#include <QList>

const TSorvantaList* SorvantaList(int listType) {
  namespace T = qvBillType;
  static const QList<TSorvantaList> lists = {
      {T::Unit, QStringLiteral("t_comUnit"), QString(), QStringLiteral("计量单位")},
      {T::Product, QStringLiteral("t_comProducts"), QString(), QStringLiteral("商品")},
      {T::ProductPick, QStringLiteral("t_comProducts"), QString(), QStringLiteral("商品")},
      {T::Customer, QStringLiteral("t_comClient"), QStringLiteral("FType = 1"), QStringLiteral("客户")},
      {T::Supplier, QStringLiteral("t_comClient"), QStringLiteral("FType = 2"), QStringLiteral("供应商")},
      {T::Employee, QStringLiteral("t_comEmployee"), QString(), QStringLiteral("职员")},
      {T::Storehouse, QStringLiteral("t_comStorehouse"), QString(), QStringLiteral("仓库")},
      {T::Item, QStringLiteral("t_comItem"), QString(), QStringLiteral("项目")},
      {T::Dept, QStringLiteral("t_comDepartment"), QString(), QStringLiteral("部门")},
      {T::Vip, QStringLiteral("t_comVIP"), QString(), QStringLiteral("会员")},
  };
  for (const TSorvantaList& list : lists)
    if (list.listType == listType) return &list;
  return nullptr;
}
