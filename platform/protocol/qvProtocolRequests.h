#pragma once
// The requests of the line protocol and their payloads, read by the server and written by the
// clients, so that both sides share one reading of every field.
//
//   21 -> 121 names of the active account sets      61 -> 161 next sequence number
//   22 -> 122 connection data of the active sets     62    sign-off (no reply)
//   63 -> 163 "1"     64 -> 64 "1"                   65 -> 163 "0" registered / "3" not (heartbeat)
//   74 -> 174 "1" registration                       214   grid row of the online user (no reply)
//
// A text field a peer sends may hold at most qvMaxFieldChars characters; a longer one is read
// like a field that is not a number: the request is refused.
#include <QList>
#include <QString>

namespace qvRequest {
constexpr int AccountSetNames = 21;
constexpr int AccountSetData = 22;
constexpr int NewSequence = 61;
constexpr int SignOff = 62;
constexpr int Probe = 63;
constexpr int Probe64 = 64;
constexpr int Heartbeat = 65;
constexpr int Register = 74;
constexpr int DescribeUser = 214;
}  // namespace qvRequest

namespace qvReply {
constexpr int AccountSetNames = 121;
constexpr int AccountSetData = 122;
constexpr int NewSequence = 161;
constexpr int Probe = 163;      // also the heartbeat's reply
constexpr int Probe64 = 64;
constexpr int Register = 174;
constexpr int HeartbeatKnown = 0;    // body of the heartbeat reply
constexpr int HeartbeatUnknown = 3;
}  // namespace qvReply

constexpr qsizetype qvMaxFieldChars = 256;

// The text "code:" followed by the fields, each ended by "@***@".
QString qvRequestText(int code, const QStringList& fields = {});

// Requests 62 and 65: the online user's identity (IP text and host name trimmed).
struct TqvUserKey {
  int SeqID = 0;
  QString HostIP;
  QString HostName;
};
bool qvParseUserKey(const QString& payload, TqvUserKey& key);
QString qvUserKeyRequest(int code, const TqvUserKey& key);

// Request 74.
struct TqvUserRegistration {
  TqvUserKey Key;
  int UserID = 0;
  int ServerID = 0;
};
bool qvParseRegistration(const QString& payload, TqvUserRegistration& registration);
QString qvRegistrationRequest(const TqvUserRegistration& registration);

// Request 214: what the operator's grid shows of an online user. The payload is trimmed and read
// field by field (SplitField); only the sequence number must be a number.
struct TqvUserRowFields {
  int SeqID = 0;
  QString ServerID;
  QString UserID;
  QString IP;
  QString Machine;
  QString Software;
  QString UserName;
};
bool qvParseUserRow(const QString& payload, TqvUserRowFields& fields);
QString qvUserRowRequest(const TqvUserRowFields& fields);

// One record of reply 122.
struct TqvAccountSetData {
  QString DataCNName;
  QString DataName;
  QString Host;
  QString UserName;
  QString Password;
  QString Port;
  QString ServerName;
};
// The records of a reply 122 body; a record with fewer than seven fields is left out.
QList<TqvAccountSetData> qvParseAccountSetData(const QString& body);
// The names of a reply 121 body.
QStringList qvParseAccountSetNames(const QString& body);
