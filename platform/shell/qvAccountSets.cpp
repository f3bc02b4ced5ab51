/*
 * Asks the server for its account sets over one connection, then parses the answer and keeps the
 * records that pass the checks. Reading the reply is separate from fetching it, so a reply text
 * can be handled without a server. A bad record is only counted, while a failed connection, a
 * missing answer or a wrong reply code ends with ok false and an error text.
 */
#include "qvAccountSets.h"

#include "qvLineClient.h"
#include "qvLineFraming.h"

#include <QRegularExpression>

QString qvAccountSetProblem(const TqvAccountSetData& set) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
  if (!identifier.match(set.DataName).hasMatch()) return QStringLiteral("数据库名无效");
  if (set.Host.trimmed().isEmpty()) return QStringLiteral("没有数据库服务器地址");
  if (set.UserName.isEmpty() || set.UserName.size() > 80) return QStringLiteral("数据库帐号无效");
  int port = 0;
  // Text that is no decimal number fails first, then the range: 0 and 65536 are refused, 1 and
  // 65535 pass.
  if (!qvParseDecimal(set.Port.trimmed(), port) || port <= 0 || port > 65535) return QStringLiteral("数据库端口无效");
  return QString();
}

TqvAccountSetReply qvReadAccountSetReply(const QString& replyText) {
  TqvAccountSetReply reply;
  const TqvLineText line = qvSplitLineText(replyText);
  if (line.Code != QString::number(qvReply::AccountSetData)) {
    reply.error = QStringLiteral("服务器的应答无法识别");
    return reply;
  }
  for (const TqvAccountSetData& set : qvParseAccountSetData(line.Payload)) {
    if (qvAccountSetProblem(set).isEmpty())
      reply.sets << set;
    else
      ++reply.refused;
  }
  // The reply counts as good even when no record was usable; callers must look at sets and
  // refused.
  reply.ok = true;
  return reply;
}

TqvAccountSetReply qvFetchAccountSets(const TqvClientSettings& settings, int timeoutMs) {
  TqvLineClient client(settings.protocolKey);
  TqvAccountSetReply reply;
  if (!client.Connect(settings.serverHost, settings.serverPort, timeoutMs)) {
    reply.error = QStringLiteral("无法连接服务器 %1:%2 (%3)").arg(settings.serverHost).arg(settings.serverPort).arg(client.ErrorText());
    return reply;
  }
  reply.reached = true;
  const std::optional<QString> answer = client.Ask(qvRequestText(qvRequest::AccountSetData), timeoutMs);
  if (!answer) {
    reply.error = QStringLiteral("服务器没有应答帐套列表 (%1)").arg(client.ErrorText());
    return reply;
  }
  // This replaces the whole structure, including the reached flag set above, so the flag is set
  // again.
  reply = qvReadAccountSetReply(*answer);
  reply.reached = true;
  return reply;
}
