#pragma once
// The online-user registry. A client takes a sequence number (AddUser), registers with its user
// and server id (UserReg), sends heartbeats (SetUpdateUserTime) and signs off (DelUser). An online
// user is identified by the exact triple sequence number, IP text and host name. Every 30 s the
// time-out check drops online users that sent no heartbeat for more than 60 s (those without a
// user id too: nothing else would ever end them), telling the main window by a copy-data message
// so that it removes the grid row. The registry holds at most MaxUsers online users, and at most
// MaxUsersPerPeer registered from one peer address, so that one peer cannot fill it; a
// registration beyond that is not filed (its heartbeats answer 3).
//
// Locking: the server has one lock (TqvServerContext::ServerLock). Callers hold it around every
// operation here; RefreshOverTimeUser, run by the registry's own timer on the main thread, takes it
// itself for its whole run.
#include "qvWindows.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

class QTimer;

// The server's clock. Tests move it forward instead of waiting.
class TqvServerClock {
public:
  static QDateTime Now();
  static void Advance(qint64 seconds);
  static void Reset();
};

struct TUser {
  qint32 SeqID = 0;
  qint32 ServerID = 0;
  qint32 UserID = 0;
  QString HostIP;
  QString HostName;
  // The set the server id named when the user registered (its database name): a set keeps it
  // while the places of the sets in the list move.
  QString DataName;
  QDateTime LoginDate;
  QDateTime RefreshDate;
  QString Peer;  // the address the registration came from (the connection's, not the one sent)
};

class TqvUser : public QObject {
  Q_OBJECT

public:
  // The registry lives on the main thread; `serverLock` is the server lock, `mainHandle` the window
  // that receives the drop notifications. The time-out timer starts at once.
  TqvUser(QMutex* serverLock, HWND mainHandle, QObject* parent = nullptr);
  ~TqvUser() override;

  static constexpr int TimeoutCheckMs = 30000;
  static constexpr qint64 HeartbeatLimitMs = 60000;
  int MaxUsers = 4096;
  int MaxUsersPerPeer = 128;

  qint32 SequenceID = 0;
  HWND FMainHandle = NullHWND;
  QTimer* FUserTimer = nullptr;

  // The next sequence number: 1 after the start, never reused during a run.
  int AddUser();
  // Registers the online user, or sets the server and user id (and the set they name) of the one
  // with that triple; false when a new one finds the registry, or its peer's share of it, full.
  bool UserReg(int seqID, int serverID, int userID, const QString& hostIP, const QString& hostName,
               const QString& peer = QString(), const QString& dataName = QString());
  // Heartbeat: 0 when the online user is registered, 3 when not.
  int SetUpdateUserTime(int seqID, const QString& hostIP, const QString& hostName);
  // Removes the first matching online user; no match changes nothing.
  bool DelUser(int seqID, const QString& hostIP, const QString& hostName);
  // Sets the user id and both moments of the first matching online user.
  void LoginUser(int seqID, int userID, const QString& hostName, const QString& hostIP);
  // The time-out check (takes the server lock).
  bool RefreshOverTimeUser();

  // How many registered online users work in the set with that database name (caller holds the lock).
  int UsersOfSet(const QString& dataName) const;
  // Removes the online users of that set (it was deleted) and answers them (caller holds the lock).
  QList<TUser> DropUsersOfSet(const QString& dataName);
  // The registered online users in order of registration (caller holds the lock).
  const QList<TUser>& Users() const { return FUserList; }

  // The drop notification's text: number, IP and host name, each followed by "@***@".
  static QByteArray DropNotification(const TUser& user);

private:
  qsizetype find(int seqID, const QString& hostIP, const QString& hostName) const;

  QMutex* m_lock;
  QList<TUser> FUserList;
};
