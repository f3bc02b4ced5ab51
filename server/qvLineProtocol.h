#pragma once
// The request handler of the line protocol: one enciphered request line in, at most one
// enciphered reply line out. The framing, the request codes and their payloads are the protocol
// library's (qvLineFraming.h, qvProtocolRequests.h); this is what the server does with them.
//
// Unknown, empty or non-numeric codes: no reply, the connection stays. An undecipherable line or
// a bad numeric field: the connection ends without a reply.
#include <QByteArray>
#include <QString>

struct TqvServerContext;

struct TqvRequestOutcome {
  enum Kind { NoReply, Reply, Close } Kind = NoReply;
  QString ReplyText;   // plain reply, for Reply
  QByteArray Line;     // enciphered reply line with CR LF, for Reply
};

class TqvRequestHandler {
public:
  explicit TqvRequestHandler(TqvServerContext& context) : m_ctx(context) {}
  // Handles one received line (without its line end).
  TqvRequestOutcome Handle(const QByteArray& line);
  // Handles a deciphered request text.
  TqvRequestOutcome HandleText(const QString& request);

private:
  QString activeSets(bool details);

  TqvServerContext& m_ctx;
};
