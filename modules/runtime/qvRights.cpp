#include "qvRights.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"

#include <QHash>

namespace {
const QHash<int, QString>& rightNames() {
  static const QHash<int, QString> names = [] {
    const std::pair<int, const char*> table[] = {
        // Base-data lists.
        {2000, "Com.User"}, {2001, "Com.Unit"}, {2003, "Com.Product"}, {2013, "Com.Product"},
        {2004, "Com.Customer"}, {2005, "Com.Supplier"}, {2006, "Com.Employee"}, {2007, "Com.Storehouse"},
        {2008, "Com.Item"}, {2009, "Com.Stockbalance"}, {2010, "Com.company"}, {2014, "Com.Dept"},
        {2015, "Com.Cash"}, {2016, "Com.VipGroup"}, {2017, "Com.Vip"}, {2019, "Com.initbalance"},
        {2024, "Com.cashAdjust"}, {2025, "Com.syspara"},
        // Documents.
        {3001, "Bill.PurOrder"}, {3002, "Bill.InPurchase"}, {3015, "Bill.InPurchase"}, {3003, "Bill.SaleOrder"},
        {3004, "Bill.SaleOut"}, {3016, "Bill.SaleOut"}, {3005, "Bill.SalePos"}, {3006, "Bill.SaleFor"},
        {3007, "Bill.Receive"}, {3013, "Bill.Receive"}, {3041, "Bill.Receive"}, {3008, "Bill.Pay"},
        {3012, "Bill.Pay"}, {3042, "Bill.Pay"}, {3010, "Bill.Fee"}, {3011, "Bill.Inventory"},
        {3014, "Bill.Account"}, {3017, "Bill.Return"}, {3018, "Bill.Transfer"}, {3019, "Bill.OtherInStock"},
        {3020, "Bill.OtherOutStock"}, {3021, "Bill.InGain"}, {3022, "Bill.OutLoss"}, {3025, "Bill.Assembly"},
        {3026, "Bill.DisAssembly"}, {3030, "Bill.period"}, {3032, "Bill.OtherTobePay"},
        {3034, "Bill.OtherTobeReceive"}, {3043, "Bill.ADCost"}, {3049, "Bill.Protask"}, {3089, "Bill.Outpicking"},
        {3090, "Bill.Infinish"},
        // Reports.
        {4001, "Report.SaleTotal"}, {4002, "Report.CustomerSaleTotal"}, {4003, "Report.SupplierPurTotal"},
        {4004, "Report.SupplierPurList"}, {4005, "Report.CustomerSaleList"}, {4006, "Report.PayTotal"},
        {4007, "Report.ReceiveTotal"}, {4008, "Report.PayList"}, {4009, "Report.Receivelist"},
        {4010, "Report.PInOutTotal"}, {4011, "Report.PInOutList"}, {4012, "Report.SaleTop"},
        {4013, "Report.SaleCompare"}, {4014, "Report.SaleOrderTotal"}, {4015, "Report.PurOrderTotal"},
        {4016, "Report.PurOrderList"}, {4017, "Report.SaleOrderList"}, {4018, "Report.SaleProfitTotal"},
        {4019, "Report.StockWarn"}, {4020, "Report.PurOrderWarn"}, {4021, "Report.SaleOrderWarn"},
        {4026, "Report.SysLog"}, {4030, "Report.PosTotal"}, {4031, "Report.PosList"},
        {4032, "Report.PInOutFormList"}, {4033, "Report.cashList"}, {4034, "Report.PeriodWarn"},
        {4045, "Report.PickoutList"}, {4047, "Report.PickoutTotal"}, {4048, "Report.ProtaskList"},
        {4049, "Report.ProtaskTotal"}, {4050, "Report.InfinishList"}, {4051, "Report.InfinishTotal"},
    };
    QHash<int, QString> h;
    for (const auto& [type, key] : table) h.insert(type, QString::fromLatin1(key));
    return h;
  }();
  return names;
}

bool checksOff() { return !qvDMBase || !qvDMBase->FUseCheck || qvDMBase->FCheckUserRight == 0; }
}  // namespace

QString GetRightName(int type) { return rightNames().value(type); }

QString GetRightSuffix(int operation) {
  switch (operation) {
    case 1: return QStringLiteral(".Add");
    case 3: return QStringLiteral(".Check");
    case 4: return QStringLiteral(".UnCheck");
    case 5: return QStringLiteral(".Edit");
    case 6: return QStringLiteral(".Display");
    case 7: return QStringLiteral(".Del");
    case 8: return QStringLiteral(".Print");
    case 10: return QStringLiteral(".ExportOut");
    case 11: return QStringLiteral(".ExportIn");
    default: return QString();
  }
}

QString GetRightName(int type, QString& key) {
  key = GetRightName(type);
  return key;
}

void GetRightSuffix(int operation, QString& suffix) {
  const QString s = GetRightSuffix(operation);
  if (!s.isEmpty()) suffix = s;
}

QString NotAuthorisedMessage() { return QStringLiteral("您未被授权"); }

int GetUserRightType() {
  if (!qvDMBase) return -1;
  TqvQuery* q = ToolQuery();
  const int n = OpenQuery(q, QStringLiteral("select FRightType from t_comUser where FID = :id"),
                          {{QStringLiteral("id"), qvDMBase->FUserID}});
  if (n <= 0) return -1;
  return q->FieldByName(QStringLiteral("FRightType")).AsInteger();
}

bool HasRightValue(const QString& key) {
  const QString k = key.trimmed();
  if (k.isEmpty() || !qvDMBase) return false;
  TqvQuery* q = ToolQuery();
  const int n = OpenQuery(q,
                          QStringLiteral("select UR.FRightID from t_comUserRight UR "
                                         "inner join t_comRight R on UR.FRightID = R.FID "
                                         "where UR.FUserID = :user and R.Fvalue = :key limit 1"),
                          {{QStringLiteral("user"), qvDMBase->FUserID}, {QStringLiteral("key"), k}});
  return n > 0;
}

bool HasListRight(int type) {
  if (checksOff()) return true;
  const QString key = GetRightName(type);
  if (key.isEmpty()) return true;
  // Only the two right types there are: 0 passes, 1 needs the grant; anything else (an unknown
  // type, a missing or unreadable user) is refused.
  const int rightType = GetUserRightType();
  if (rightType == 0) return true;
  if (rightType == 1 && HasRightValue(key)) return true;
  MessageDlg(NotAuthorisedMessage(), mtInformation, mbOK);
  return false;
}

bool HasRight(int type, int operation) {
  if (checksOff()) return true;
  const QString key = GetRightName(type);
  if (key.isEmpty()) return true;
  return HasRightValue(key + GetRightSuffix(operation));
}
