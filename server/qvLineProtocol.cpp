#include "qvLineProtocol.h"

#include "KWEncry.h"
#include "qvLineFraming.h"
#include "qvOnlineUsers.h"
#include "qvProtocolRequests.h"
#include "qvServerContext.h"
#include "qvServerData.h"

#include <QSqlQuery>

namespace {
TqvRequestOutcome close() {
  TqvRequestOutcome o;
  o.Kind = TqvRequestOutcome::Close;
  return o;
}

// What a peer with the key sends deciphers to text; under another key the blocks decipher to
// noise, which nearly always holds control characters or bytes that are no GBK.
bool isPlainText(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter) return false;
  return true;
}

// The codes a request is served under (the dispatch in HandleText).
bool isRequestCode(int code) {
  switch (code) {
    case qvRequest::AccountSetNames:
    case qvRequest::AccountSetData:
    case qvRequest::NewSequence:
    case qvRequest::SignOff:
    case qvRequest::Probe:
    case qvRequest::Probe64:
    case qvRequest::Heartbeat:
    case qvRequest::Register:
    case qvRequest::DescribeUser:
      return true;
    default:
      return false;
  }
}
}  // namespace

TqvRequestOutcome TqvRequestHandler::Handle(const QByteArray& line) {
  if (qvTrimText(QString::fromUtf8(line)).isEmpty()) return {};  // a blank line: no reply, no request
  QString request;
  try {
    request = qvDecodeLine(line, m_ctx.DesKey);
  } catch (const std::exception&) {
    return close();  // not hexadecimal, or not whole blocks
  }
  if (!isPlainText(request)) return close();
  return HandleText(request);
}

QString TqvRequestHandler::activeSets(bool details) {
  QString body;
  QMutexLocker lock(&m_ctx.ServerLock);
  if (!m_ctx.DataModule) return body;
  QSqlQuery q(m_ctx.DataModule->Connection());
  if (m_ctx.DataModule->OpenSQLData(q, QStringLiteral("select * from t_ServerList where IsActive = 1")) <= 0) return body;
  const bool useRemote = m_ctx.FIsActiveRemoteAddr == 1 && !qvTrimText(m_ctx.FRemoteAddr).isEmpty();
  while (q.next()) {
    const QString name = q.value(QStringLiteral("DataCNName")).toString();
    if (!details) {
      body += name + qvRecordEnd;
      continue;
    }
    const QString serverName = q.value(QStringLiteral("ServerName")).toString();
    const QStringList fields = {name,
                                q.value(QStringLiteral("DataName")).toString(),
                                useRemote ? m_ctx.FRemoteAddr : serverName,
                                q.value(QStringLiteral("UserName")).toString(),
                                q.value(QStringLiteral("Password")).toString(),
                                q.value(QStringLiteral("Port")).toString(),
                                serverName};
    body += qvJoinFields(fields) + qvRecordEnd;
  }
  q.finish();
  return body;
}

QString TqvRequestHandler::setAtPlace(int serverID) {
  if (serverID <= 0 || !m_ctx.DataModule) return {};
  QSqlQuery q(m_ctx.DataModule->Connection());
  // The statement and order of request 22, whose list the workstation took the place from.
  if (m_ctx.DataModule->OpenSQLData(q, QStringLiteral("select * from t_ServerList where IsActive = 1")) <= 0) return {};
  QString dataName;
  for (int place = 1; q.next(); ++place) {
    if (place != serverID) continue;
    dataName = q.value(QStringLiteral("DataName")).toString();
    break;
  }
  q.finish();
  return dataName;
}

TqvRequestOutcome TqvRequestHandler::HandleText(const QString& requestText) {
  const TqvLineText request = qvSplitLineText(qvTrimText(requestText));
  TqvRequestOutcome out;
  int code = 0;
  if (qvTrimText(request.Code).isEmpty() || !qvParseDecimal(request.Code, code)) return out;  // no reply, stay

  if (!isRequestCode(code)) return out;  // no reply, stay
  if (MayServe && !MayServe(code)) return close();
  out.Served = true;
  QString reply;
  switch (code) {
    case qvRequest::AccountSetNames:
      reply = QStringLiteral("121:") + activeSets(false);
      break;
    case qvRequest::AccountSetData:
      reply = QStringLiteral("122:") + activeSets(true);
      break;
    case qvRequest::NewSequence: {
      QMutexLocker lock(&m_ctx.ServerLock);
      reply = QStringLiteral("161:") + QString::number(m_ctx.MyUser ? m_ctx.MyUser->AddUser() : 0);
      break;
    }
    case qvRequest::SignOff: {
      TqvUserKey key;
      if (!qvParseUserKey(request.Payload, key)) return close();
      {
        QMutexLocker lock(&m_ctx.ServerLock);
        if (m_ctx.MyUser) m_ctx.MyUser->DelUser(key.SeqID, key.HostIP, key.HostName);
      }
      m_ctx.QueueRemoveUserRow(key);
      return out;
    }
    case qvRequest::Probe:
      reply = QStringLiteral("163:1");
      break;
    case qvRequest::Probe64:
      reply = QStringLiteral("64:1");
      break;
    case qvRequest::Heartbeat: {
      TqvUserKey key;
      if (!qvParseUserKey(request.Payload, key)) return close();
      int state = qvReply::HeartbeatUnknown;
      {
        QMutexLocker lock(&m_ctx.ServerLock);
        if (m_ctx.MyUser) state = m_ctx.MyUser->SetUpdateUserTime(key.SeqID, key.HostIP, key.HostName);
      }
      // Only a registered workstation keeps its row: one the registry no longer holds (its set was
      // deleted) lets its row age out.
      if (state == qvReply::HeartbeatKnown) m_ctx.QueueTouchUserRow(key);
      reply = QStringLiteral("163:") + QString::number(state);
      break;
    }
    case qvRequest::Register: {
      TqvUserRegistration r;
      if (!qvParseRegistration(request.Payload, r)) return close();
      {
        // The server id is the set's place in the list of request 22; the set it names now is
        // filed, so that a set keeps its workstations when the sets above it come and go. Under
        // the one lock, so no delete comes between the look-up and the filing. A place no set has
        // (the set was deleted) is not filed.
        QMutexLocker lock(&m_ctx.ServerLock);
        const QString dataName = setAtPlace(r.ServerID);
        if (m_ctx.MyUser && !dataName.isEmpty())
          m_ctx.MyUser->UserReg(r.Key.SeqID, r.ServerID, r.UserID, r.Key.HostIP, r.Key.HostName, m_peer, dataName);
      }
      // The peers know only this answer; one not filed because its set is gone or the registry is
      // full learns it from its next heartbeat (163:3).
      reply = QStringLiteral("174:1");
      break;
    }
    case qvRequest::DescribeUser: {
      TqvUserRowFields row;
      if (!qvParseUserRow(request.Payload, row)) return close();
      m_ctx.QueueShowUserRow(row);
      return out;
    }
    default:
      return {};  // isRequestCode lists no other code
  }
  out.Kind = TqvRequestOutcome::Reply;
  out.ReplyText = reply;
  try {
    out.Line = qvEncodeLine(reply, m_ctx.DesKey);
  } catch (const std::exception&) {
    return close();
  }
  return out;
}
