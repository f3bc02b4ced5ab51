#pragma once
// The account sets the server offers (request 22, reply 122) and the checks a record must pass
// before its account opens a connection: what comes from the peer never reaches SQL text, so the
// database name must be a plain identifier and the port a number.
#include "qvClientSettings.h"
#include "qvProtocolRequests.h"

#include <QList>
#include <QString>

struct TqvAccountSetReply {
  bool ok = false;
  QList<TqvAccountSetData> sets;  // the usable records, in the server's order
  int refused = 0;                // records left out because they failed the checks
  QString error;                  // why the reply was refused, in Chinese
  bool reached = false;           // the server took the connection (one still starting does not)
};

// Empty when the record may be used, else why not.
QString qvAccountSetProblem(const TqvAccountSetData& set);
// Reads a reply text ("122:..."): a text with another code is refused.
TqvAccountSetReply qvReadAccountSetReply(const QString& replyText);
// Asks the server (blocking, up to `timeoutMs` per step): for a worker thread.
TqvAccountSetReply qvFetchAccountSets(const TqvClientSettings& settings, int timeoutMs = 5000);
