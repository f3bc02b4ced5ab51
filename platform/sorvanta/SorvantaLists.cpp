#include "SorvantaLists.h"

#include <QList>

const TSorvantaList* SorvantaList(int listType) {
  static const QList<TSorvantaList> lists = {
      {2001, QStringLiteral("t_comUnit"), QString(), QStringLiteral("计量单位")},
      {2003, QStringLiteral("t_comProducts"), QString(), QStringLiteral("商品")},
      {2013, QStringLiteral("t_comProducts"), QString(), QStringLiteral("商品")},
      {2004, QStringLiteral("t_comClient"), QStringLiteral("FType = 1"), QStringLiteral("客户")},
      {2005, QStringLiteral("t_comClient"), QStringLiteral("FType = 2"), QStringLiteral("供应商")},
      {2006, QStringLiteral("t_comEmployee"), QString(), QStringLiteral("职员")},
      {2007, QStringLiteral("t_comStorehouse"), QString(), QStringLiteral("仓库")},
      {2008, QStringLiteral("t_comItem"), QString(), QStringLiteral("项目")},
      {2014, QStringLiteral("t_comDepartment"), QString(), QStringLiteral("部门")},
      {2017, QStringLiteral("t_comVIP"), QString(), QStringLiteral("会员")},
  };
  for (const TSorvantaList& list : lists)
    if (list.listType == listType) return &list;
  return nullptr;
}
