#pragma once
// How many connections a set's MySQL account may hold at once, and the connections the server
// keeps for its own administration beside them.
//
// Any holder of the protocol key learns every set's account (reply 122), so one account could
// otherwise take every connection MySQL allows: the workstations of every other set and the
// server's own administration (a delete asks for its tables' holders over up to 33 connections)
// would then be refused. So each set's account gets MAX_USER_CONNECTIONS kqvSetAccountConnections
// when it is created or registered, and the registered sets' accounts again at the server's
// start (sets made before the limit), and MySQL's max_connections is raised where needed to
// kqvAdminConnections above the sum of the limits of all limited accounts: all of them together
// never take the administrator's share.
//
// 128 is one address's share of the served slots: an office behind one NAT router, every
// workstation of it signed in to one set with its own connection (or 64 that also open the
// second, autocommit connection). The server serves 256 workstations at most, so a set rarely
// comes near it.
#include <QString>
#include <QStringList>

class TqvMySqlAdmin;

inline constexpr int kqvSetAccountConnections = 128;
inline constexpr int kqvAdminConnections = 64;

// " WITH MAX_USER_CONNECTIONS 128", for CREATE USER and ALTER USER of a set's account.
QString qvSetAccountLimit();

// Gives the existing accounts among `dataNames` their limit, then raises max_connections to
// kqvAdminConnections above the sum of every limited account's limit when it is below that, over
// `mysql`, an administrator's connection. False and `error` when a statement fails; `raised`
// tells the new max_connections when it was raised, else 0.
bool qvLimitSetConnections(TqvMySqlAdmin& mysql, const QStringList& dataNames, QString* error, int* raised = nullptr);
