#pragma once
// The request handler of the line protocol: one enciphered request line in, at most one
// enciphered reply line out. The framing, the request codes and their payloads are the protocol
// library's (qvLineFraming.h, qvProtocolRequests.h); this is what the server does with them.
//
// Unknown, empty or non-numeric codes and blank lines: no reply, the connection stays (but they
// are no request: TqvRequestOutcome::Served stays false). A line that cannot be deciphered (not
// hexadecimal, not whole cipher blocks, or no text once deciphered: nothing, control characters,
// bytes that are no GBK) or a bad numeric field: the connection ends without a reply.
#include <QByteArray>
#include <QString>

#include <functional>

struct TqvServerContext;

struct TqvRequestOutcome {
  enum Kind { NoReply, Reply, Close } Kind = NoReply;
  bool Served = false;  // a request of a known code was served (only those keep a connection)
  QString ReplyText;   // plain reply, for Reply
  QByteArray Line;     // enciphered reply line with CR LF, for Reply
};

class TqvRequestHandler {
public:
  // `peer` is the connection's peer address (the registry's share per peer).
  explicit TqvRequestHandler(TqvServerContext& context, const QString& peer = QString()) : m_ctx(context), m_peer(peer) {}
  // Handles one received line (without its line end).
  TqvRequestOutcome Handle(const QByteArray& line);
  // Handles a deciphered request text.
  TqvRequestOutcome HandleText(const QString& request);

  // Asked with the request's code before each request of a known code is served; false ends the
  // connection without a reply and without the request's effect (the listener's served slots).
  std::function<bool(int code)> MayServe;

private:
  QString activeSets(bool details);
  // The database name of the active set at that place (from 1) of request 22's list; empty when
  // no set has it. The caller holds the server lock.
  QString setAtPlace(int serverID);

  TqvServerContext& m_ctx;
  QString m_peer;
};
