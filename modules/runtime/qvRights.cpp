/*
 * Answers whether the signed-in user may open a list or carry out an operation. HasListRight looks
 * at the user's right type first and asks for the grant of the bare key only for type 1, while
 * HasRight goes straight to the grant of key and suffix. Both pass early when checks are off or
 * the type has no key. The queries run on the shared ToolQuery, so a result has to be read before
 * the next query is opened.
 */
#include "qvRights.h"

#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"

namespace {
bool checksOff() { return !qvDMBase || !qvDMBase->FUseCheck || qvDMBase->FCheckUserRight == 0; }
}  // namespace

QString GetRightName(int type) { return BillKind(type).rightKey; }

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
  // A count below zero means the query failed, zero that the user has no row; in neither case is
  // there a field to read.
  if (n <= 0) return -1;
  return q->FieldByName(QStringLiteral("FRightType")).AsInteger();
}

bool HasRightValue(const QString& key) {
  const QString k = key.trimmed();
  if (k.isEmpty() || !qvDMBase) return false;
  TqvQuery* q = ToolQuery();
  // One matching grant is enough, hence limit 1. A failed query gives a count that is not above
  // zero and so reads as no grant.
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
  // With the key Bill.Protask, operation 3 asks for Bill.Protask.Check; a code without a suffix,
  // such as 2, asks for Bill.Protask itself.
  return HasRightValue(key + GetRightSuffix(operation));
}
