#include "qvLineProtocol.h"

#include "KWEncry.h"
#include "qvOnlineUsers.h"
#include "qvServerContext.h"
#include "qvServerData.h"
#include "qvUserGrid.h"

#include <QSqlQuery>

namespace {
const QString FieldEnd = QStringLiteral("@***@");
const QString RecordEnd = QStringLiteral("@###@");

TqvRequestOutcome close() {
  TqvRequestOutcome o;
  o.Kind = TqvRequestOutcome::Close;
  return o;
}
}  // namespace

QString TqvFieldReader::Next() {
  const qsizetype p = m_rest.indexOf(FieldEnd);
  if (p < 0) {
    m_rest.remove(0, 4);
    return QString();
  }
  const QString field = m_rest.left(p);
  m_rest.remove(0, p + FieldEnd.size());
  return field;
}

bool qvParseDecimal(const QString& text, int& value) {
  if (text.isEmpty()) return false;
  qsizetype i = 0;
  bool negative = false;
  if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
    negative = text.at(0) == QLatin1Char('-');
    i = 1;
  }
  if (i >= text.size()) return false;
  qint64 v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > qint64(2147483648LL)) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = int(v);
  return true;
}

TqvRequestOutcome TqvRequestHandler::Handle(const QByteArray& line) {
  QString text = QString::fromUtf8(line);
  if (qvTrimText(text).isEmpty()) text.clear();
  QString request;
  try {
    request = DecryptString(text, m_ctx.DesKey, 128);
  } catch (const std::exception&) {
    return close();  // not hexadecimal, or not whole blocks
  }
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
      body += name + RecordEnd;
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
    for (const QString& f : fields) body += f + FieldEnd;
    body += RecordEnd;
  }
  q.finish();
  return body;
}

TqvRequestOutcome TqvRequestHandler::HandleText(const QString& requestText) {
  const QString request = qvTrimText(requestText);
  const qsizetype colon = request.indexOf(QLatin1Char(':'));
  const QString codeText = colon < 0 ? QString() : request.left(colon);
  const QString payload = colon < 0 ? QString() : request.mid(colon + 1);
  TqvRequestOutcome out;
  int code = 0;
  if (qvTrimText(codeText).isEmpty() || !qvParseDecimal(codeText, code)) return out;  // no reply, stay

  TqvFieldReader fields(payload);
  QString reply;
  switch (code) {
    case 21:
      reply = QStringLiteral("121:") + activeSets(false);
      break;
    case 22:
      reply = QStringLiteral("122:") + activeSets(true);
      break;
    case 61: {
      QMutexLocker lock(&m_ctx.ServerLock);
      reply = QStringLiteral("161:") + QString::number(m_ctx.MyUser ? m_ctx.MyUser->AddUser() : 0);
      break;
    }
    case 62: {
      int seq = 0;
      if (!qvParseDecimal(fields.Next(), seq)) return close();
      const QString ip = qvTrimText(fields.Next());
      const QString host = qvTrimText(fields.Next());
      {
        QMutexLocker lock(&m_ctx.ServerLock);
        if (m_ctx.MyUser) m_ctx.MyUser->DelUser(seq, ip, host);
      }
      m_ctx.QueueGrid([seq, ip, host](TqvUserGrid& g) { g.RemoveUserRow(seq, ip, host); });
      return out;
    }
    case 63:
      reply = QStringLiteral("163:1");
      break;
    case 64:
      reply = QStringLiteral("64:1");
      break;
    case 65: {
      int seq = 0;
      if (!qvParseDecimal(fields.Next(), seq)) return close();
      const QString ip = qvTrimText(fields.Next());
      const QString host = qvTrimText(fields.Next());
      int state = 3;
      {
        QMutexLocker lock(&m_ctx.ServerLock);
        if (m_ctx.MyUser) state = m_ctx.MyUser->SetUpdateUserTime(seq, ip, host);
      }
      m_ctx.QueueGrid([seq, ip, host](TqvUserGrid& g) { g.TouchUserRow(seq, ip, host); });
      reply = QStringLiteral("163:") + QString::number(state);
      break;
    }
    case 74: {
      int seq = 0, userID = 0, serverID = 0;
      if (!qvParseDecimal(fields.Next(), seq)) return close();
      if (!qvParseDecimal(fields.Next(), userID)) return close();
      if (!qvParseDecimal(fields.Next(), serverID)) return close();
      const QString ip = qvTrimText(fields.Next());
      const QString host = qvTrimText(fields.Next());
      {
        QMutexLocker lock(&m_ctx.ServerLock);
        if (m_ctx.MyUser) m_ctx.MyUser->UserReg(seq, serverID, userID, ip, host);
      }
      reply = QStringLiteral("174:1");
      break;
    }
    case 214: {
      TqvUserRowFields row;
      if (!TqvUserGrid::ParseUserRow(payload, row)) return close();
      m_ctx.QueueGrid([row](TqvUserGrid& g) { g.ShowUserRow(row); });
      return out;
    }
    default:
      return out;  // unknown code: no reply, stay
  }
  out.Kind = TqvRequestOutcome::Reply;
  out.ReplyText = reply;
  try {
    out.Line = EncryptString(reply, m_ctx.DesKey, 128).toUtf8() + "\r\n";
  } catch (const std::exception&) {
    return close();
  }
  return out;
}
