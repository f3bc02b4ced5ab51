#pragma once
// What the shell reads from the chosen account set: its users, the signed-in user's data and the
// option switches that go into qvDMBase, and the open accounting period.
#include "qvDMBase.h"
#include "qvProtocolRequests.h"

#include <QList>
#include <QString>

// Opens UniConnection1 with the set's own account from reply 122 (the one place the client
// opens an account-set connection). Throws EDatabaseError when it cannot.
void qvOpenAccountSet(TqvDMBase& dm, const TqvAccountSetData& set);

struct TqvSetUser {
  int id = 0;
  QString name;
  int rightType = 0;  // t_comUser.FRightType: 1 checks the user's list rights
};
// The active users of the set (t_comUser), in key order.
QList<TqvSetUser> qvLoadSetUsers(TqvDMBase& dm);

// The workstation as the server and the operation log know it.
struct TqvWorkstation {
  QString hostName;  // full name (with the domain when there is one)
  QString ipAddr;
};
TqvWorkstation qvThisWorkstation();

// Fills the signed-in user, the workstation and the switches of t_comParameters into qvDMBase.
// Throws EDatabaseError when the parameters cannot be read.
void qvFillSession(TqvDMBase& dm, const TqvSetUser& user, const TqvWorkstation& station);
// Reads the switches and the closing date again (t_comParameters).
void qvLoadSwitches(TqvDMBase& dm);

// The open accounting period ("2026年 第1期") from FVoucherAccDate; empty when not set.
QString qvOpenPeriodText(TqvDMBase& dm);
