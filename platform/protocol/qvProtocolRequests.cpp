/*
 * Writes request structures as payload texts, reads them back, and reads the bodies of two
 * replies. The writers go through qvRequestText and list the fields in the order the matching
 * parser takes them, so both must change together. A parser stops at the first field it refuses
 * and may leave its output half filled, so the output counts only when the answer is true.
 */
#include "qvProtocolRequests.h"

#include "KWEncry.h"
#include "qvLineFraming.h"

namespace {

bool bounded(const QString& field) { return field.size() <= qvMaxFieldChars; }

}  // namespace

QString qvRequestText(int code, const QStringList& fields) { return QString::number(code) + QLatin1Char(':') + qvJoinFields(fields); }

bool qvParseUserKey(const QString& payload, TqvUserKey& key) {
  TqvFieldReader fields(payload);
  if (!qvParseDecimal(fields.Next(), key.SeqID)) return false;
  // Trimming comes before the length check, so blanks around the text don't count towards the
  // limit.
  key.HostIP = qvTrimText(fields.Next());
  key.HostName = qvTrimText(fields.Next());
  return bounded(key.HostIP) && bounded(key.HostName);
}

QString qvUserKeyRequest(int code, const TqvUserKey& key) {
  return qvRequestText(code, {QString::number(key.SeqID), key.HostIP, key.HostName});
}

bool qvParseRegistration(const QString& payload, TqvUserRegistration& r) {
  TqvFieldReader fields(payload);
  if (!qvParseDecimal(fields.Next(), r.Key.SeqID)) return false;
  if (!qvParseDecimal(fields.Next(), r.UserID)) return false;
  if (!qvParseDecimal(fields.Next(), r.ServerID)) return false;
  r.Key.HostIP = qvTrimText(fields.Next());
  r.Key.HostName = qvTrimText(fields.Next());
  return bounded(r.Key.HostIP) && bounded(r.Key.HostName);
}

QString qvRegistrationRequest(const TqvUserRegistration& r) {
  return qvRequestText(qvRequest::Register, {QString::number(r.Key.SeqID), QString::number(r.UserID), QString::number(r.ServerID),
                                             r.Key.HostIP, r.Key.HostName});
}

bool qvParseUserRow(const QString& payload, TqvUserRowFields& f) {
  QString rest = qvTrimText(payload);
  QString values[7];
  for (QString& v : values) {
    // The remainder is both source and target. Once no field end is left, both texts turn empty,
    // so "9@***@1@***@" gives 9, "1" and five empty values.
    SplitField(rest, v, rest);
    if (!bounded(v)) return false;
  }
  if (!qvParseDecimal(values[0], f.SeqID)) return false;
  f.ServerID = values[1];
  f.UserID = values[2];
  f.IP = values[3];
  f.Machine = values[4];
  f.Software = values[5];
  f.UserName = values[6];
  return true;
}

QString qvUserRowRequest(const TqvUserRowFields& f) {
  return qvRequestText(qvRequest::DescribeUser, {QString::number(f.SeqID), f.ServerID, f.UserID, f.IP, f.Machine, f.Software, f.UserName});
}

QList<TqvAccountSetData> qvParseAccountSetData(const QString& body) {
  QList<TqvAccountSetData> sets;
  for (const QStringList& r : qvSplitRecords(body)) {
    // The seven indexes below need this check; they follow the member order of TqvAccountSetData.
    if (r.size() < 7) continue;
    sets.append({r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
  }
  return sets;
}

QStringList qvParseAccountSetNames(const QString& body) {
  QStringList names;
  for (const QStringList& r : qvSplitRecords(body)) names.append(r.value(0));
  return names;
}
