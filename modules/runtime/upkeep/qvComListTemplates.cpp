#include "upkeep/qvComListTemplates.h"

#include "qvBillType.h"

#include <QList>

const TqvComListTemplate* FindComListTemplate(int listType) {
  namespace T = qvBillType;
  const QString com = QStringLiteral("Com/");
  const QString voucher = QStringLiteral("commVoucher/");
  static const QList<TqvComListTemplate> table = {
      // The base-data module's lists.
      {T::CashFlowItem, voucher, QStringLiteral("现金流量信息.grf")},
      {T::AccountOpening, voucher, QStringLiteral("科目初始数据.grf")},
      {T::CashFlowOpening, voucher, QStringLiteral("现金流量初始数据.grf")},
      // The common module's lists.
      {T::User, com, QStringLiteral("用户信息.grf")},
      {T::Unit, com, QStringLiteral("单位信息.grf")},
      {T::Product, com, QStringLiteral("商品信息.grf")},
      {T::Customer, com, QStringLiteral("客户信息.grf")},
      {T::Supplier, com, QStringLiteral("供应商信息.grf")},
      {T::Employee, com, QStringLiteral("职员信息.grf")},
      {T::Storehouse, com, QStringLiteral("仓库信息.grf")},
      {T::Item, com, QStringLiteral("项目信息.grf")},
      {T::StockBalance, com, QStringLiteral("库存信息.grf")},
      {T::ExpressAddress, com, QStringLiteral("收件人信息.grf")},
      {T::Dept, com, QStringLiteral("部门信息.grf")},
      // "帐户" and "账户" below are the two files' own spellings.
      {T::Cash, com, QStringLiteral("资金帐户.grf")},
      {T::VipGroup, com, QStringLiteral("会员类型.grf")},
      {T::Vip, com, QStringLiteral("会员信息.grf")},
      {T::ExpressCompany, com, QStringLiteral("店铺.grf")},
      {T::BatchStock, com, QStringLiteral("商品批次表.grf")},
      {T::BatchHistory, com, QStringLiteral("商品出库批次表.grf")},
      {T::CashAdjust, com, QStringLiteral("资金账户调拨.grf")},
  };
  for (const TqvComListTemplate& t : table)
    if (t.ListType == listType) return &t;
  return nullptr;
}
