/*
 * Carries data from the chosen account set into the shared data module: the connection is opened
 * first, then users can be listed, and the chosen one is filed with the workstation and the
 * switches. The queries share dm.qryTool, so each function reads what it needs and closes the
 * query before it returns; none of them may be called while another reader is still stepping
 * through qryTool.
 */
#include "qvSessionData.h"

#include <QHash>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QVariant>

void qvOpenAccountSet(TqvDMBase& dm, const TqvAccountSetData& set) {
  TqvConnectionParams params;
  params.host = set.Host.trimmed();
  // An empty or non-numeric port becomes 0 here.
  params.port = set.Port.trimmed().toInt();
  params.user = set.UserName;
  params.password = set.Password;
  params.database = set.DataName;
  // The connection is reused from one sign-in to the next, so the previous set is let go first.
  dm.UniConnection1->Close();
  dm.UniConnection1->Open(params);
}

QList<TqvSetUser> qvLoadSetUsers(TqvDMBase& dm) {
  QList<TqvSetUser> users;
  TqvQuery& q = *dm.qryTool;
  q.SetSQL(QStringLiteral("select FID, FName, FRightType from t_comUser where FIsActive = 1 order by FID"));
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    users << TqvSetUser{q.FieldByName(QStringLiteral("FID")).AsInteger(), q.FieldByName(QStringLiteral("FName")).AsString(),
                        q.FieldByName(QStringLiteral("FRightType")).AsInteger()};
  q.Close();
  return users;
}

TqvWorkstation qvThisWorkstation() {
  TqvWorkstation w;
  w.hostName = QHostInfo::localHostName();
  const QString domain = QHostInfo::localDomainName();
  // A name that already has a dot counts as full: "PC7" with domain "corp.local" becomes
  // "PC7.corp.local", while "PC7.corp.local" stays as it is.
  if (!domain.isEmpty() && !w.hostName.contains(QLatin1Char('.'))) w.hostName += QLatin1Char('.') + domain;
  w.ipAddr = QStringLiteral("127.0.0.1");
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
      w.ipAddr = a.toString();
      break;
    }
  }
  return w;
}

void qvLoadSwitches(TqvDMBase& dm) {
  TqvQuery& q = *dm.qryTool;
  q.SetSQL(QStringLiteral("select FName, FBoolValue, FFloatValue, FDatetimeValue from t_comParameters"));
  q.Open();
  QHash<QString, int> flags;
  double taxRate = 0.0;
  // This date stays when the closing-date row is missing or null.
  QDateTime closeDate(QDate(1899, 12, 30), QTime(0, 0));
  for (q.First(); !q.Eof(); q.Next()) {
    const QString name = q.FieldByName(QStringLiteral("FName")).AsString();
    flags.insert(name, q.FieldByName(QStringLiteral("FBoolValue")).AsInteger());
    if (name == QLatin1String("FTaxRate")) taxRate = q.FieldByName(QStringLiteral("FFloatValue")).AsFloat();
    if (name == QLatin1String("FAccCloseDate") && !q.FieldByName(QStringLiteral("FDatetimeValue")).IsNull())
      closeDate = q.FieldByName(QStringLiteral("FDatetimeValue")).AsDateTime();
  }
  q.Close();
  // A switch without a row reads as 0 and so is off. The names are matched with case.
  auto on = [&](const char* name) { return flags.value(QLatin1String(name)) != 0; };
  dm.FUseCheck = on("FUseCheck");
  dm.FSaveCheck = on("FSaveCheck");
  dm.FNoNegativeStock = on("FNoNegativeStock");
  dm.FAskNegativeStock = on("FAskNegativeStock");
  dm.FNoPriceChangeMark = on("FNoPriceChangeMark");
  dm.FHideSalePriceHint = on("FSalePriceVariationHint");
  dm.FPrintFooterMark = on("FPrintFooterMark");
  dm.FPriceIncludeTax = on("FPriceIncludeTax");
  dm.FTaxRate = taxRate;
  dm.FCloseDate = closeDate;
}

void qvFillSession(TqvDMBase& dm, const TqvSetUser& user, const TqvWorkstation& station) {
  dm.FUserID = user.id;
  dm.FUserName = user.name;
  dm.FCheckUserRight = user.rightType;
  dm.FHostName = station.hostName;
  dm.FIpAddr = station.ipAddr;
  qvLoadSwitches(dm);
}

QString qvOpenPeriodText(TqvDMBase& dm) {
  TqvQuery& q = *dm.qryTool;
  q.SetSQL(QStringLiteral("select FDatetimeValue from t_comParameters where FName = :name"));
  q.SetParam(QStringLiteral("name"), QStringLiteral("FVoucherAccDate"));
  q.Open();
  // No row gives an invalid date and so an empty text; 2026-01-31 gives "2026年 第1期".
  const QDate date = q.IsEmpty() ? QDate() : q.FieldByName(QStringLiteral("FDatetimeValue")).AsDate();
  q.Close();
  if (!date.isValid()) return QString();
  return QStringLiteral("%1年 第%2期").arg(date.year()).arg(date.month());
}
