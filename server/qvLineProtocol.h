#pragma once
// The request handler of the line protocol: one enciphered request line in, at most one
// enciphered reply line out. Request text: a decimal code, ":", the payload; payload fields each
// end with "@***@". Replies: the code, ":", the body; records end with "@###@".
//
//   21 -> 121 names of the active account sets      61 -> 161 next sequence number
//   22 -> 122 connection data of the active sets     62    sign-off (no reply)
//   63 -> 163 "1"     64 -> 64 "1"                   65 -> 163 "0" registered / "3" not (heartbeat)
//   74 -> 174 "1" registration                       214   grid row of the online user (no reply)
//
// Unknown, empty or non-numeric codes: no reply, the connection stays. An undecipherable line or
// a bad numeric field: the connection ends without a reply.
#include <QByteArray>
#include <QString>

struct TqvServerContext;

// Reads the payload fields: a field is the text before the first "@***@" of what remains, and
// reading goes on after it. When no "@***@" remains the field is empty and the first four
// characters of what remains are dropped.
class TqvFieldReader {
public:
  explicit TqvFieldReader(QString payload) : m_rest(std::move(payload)) {}
  QString Next();
  QString Rest() const { return m_rest; }

private:
  QString m_rest;
};

// A decimal integer: optional sign and digits, nothing else, within 32 bits.
bool qvParseDecimal(const QString& text, int& value);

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
