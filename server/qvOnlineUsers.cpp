/*
 * Holds the signed-on workstations in memory and removes those that fall silent. Registration
 * files an entry, heartbeats renew its refresh moment, and a timer pass compares that moment with
 * the clock and reports what it drops to the main window. Entries are appended only after a search
 * for their triple fails, so a triple occurs at most once. The moments all come from one
 * adjustable clock, so moving it ages every entry together.
 */
#include "qvOnlineUsers.h"

#include "qvGBK.h"
#include "qvLineFraming.h"

#include <QTimer>

#include <algorithm>

#include <atomic>
#include <limits>

namespace {
std::atomic<qint64> clockOffsetMs{0};
}

QDateTime TqvServerClock::Now() { return QDateTime::currentDateTime().addMSecs(clockOffsetMs.load()); }
// Calls add up: 40 and then 30 put the clock 70 seconds ahead until Reset.
void TqvServerClock::Advance(qint64 seconds) { clockOffsetMs += seconds * 1000; }
void TqvServerClock::Reset() { clockOffsetMs = 0; }

TqvUser::TqvUser(QMutex* serverLock, HWND mainHandle, QObject* parent)
    : QObject(parent), FMainHandle(mainHandle), m_lock(serverLock) {
  FUserTimer = new QTimer(this);
  FUserTimer->setInterval(TimeoutCheckMs);
  connect(FUserTimer, &QTimer::timeout, this, &TqvUser::RefreshOverTimeUser);
  FUserTimer->start();
}

TqvUser::~TqvUser() {
  FUserTimer->stop();
  FUserList.clear();
}

qsizetype TqvUser::find(int seqID, const QString& hostIP, const QString& hostName) const {
  for (qsizetype i = 0; i < FUserList.size(); ++i) {
    const TUser& u = FUserList.at(i);
    if (u.SeqID == seqID && u.HostIP == hostIP && u.HostName == hostName) return i;
  }
  return -1;
}

int TqvUser::AddUser() {
  // After the last 32-bit number (two thousand million requests) the count starts again at 1.
  SequenceID = SequenceID >= std::numeric_limits<qint32>::max() || SequenceID < 0 ? 1 : SequenceID + 1;
  return SequenceID;
}

bool TqvUser::UserReg(int seqID, int serverID, int userID, const QString& hostIP, const QString& hostName,
                      const QString& peer, const QString& dataName) {
  // The search comes before the limits, so a known workstation can register again even when the
  // registry is full. Its peer and both moments stay as they were; registering again does not
  // count as a heartbeat.
  const qsizetype i = find(seqID, hostIP, hostName);
  if (i >= 0) {
    FUserList[i].ServerID = serverID;
    FUserList[i].UserID = userID;
    FUserList[i].DataName = dataName;
    return true;
  }
  if (FUserList.size() >= MaxUsers) return false;
  const auto fromPeer = std::count_if(FUserList.cbegin(), FUserList.cend(), [&](const TUser& u) { return u.Peer == peer; });
  if (fromPeer >= MaxUsersPerPeer) return false;
  TUser u;
  u.SeqID = seqID;
  u.ServerID = serverID;
  u.UserID = userID;
  u.HostIP = hostIP;
  u.HostName = hostName;
  u.Peer = peer;
  u.DataName = dataName;
  // Setting the refresh moment here gives a new entry the full time limit before its first
  // heartbeat is due.
  u.LoginDate = u.RefreshDate = TqvServerClock::Now();
  FUserList.append(u);
  return true;
}

int TqvUser::SetUpdateUserTime(int seqID, const QString& hostIP, const QString& hostName) {
  const qsizetype i = find(seqID, hostIP, hostName);
  if (i < 0) return 3;
  FUserList[i].RefreshDate = TqvServerClock::Now();
  return 0;
}

bool TqvUser::DelUser(int seqID, const QString& hostIP, const QString& hostName) {
  const qsizetype i = find(seqID, hostIP, hostName);
  if (i >= 0) FUserList.removeAt(i);
  return true;
}

// Host name comes before IP here, the reverse of the other methods; both are strings, so a swapped
// call compiles and simply finds nobody.
void TqvUser::LoginUser(int seqID, int userID, const QString& hostName, const QString& hostIP) {
  const qsizetype i = find(seqID, hostIP, hostName);
  if (i < 0) return;
  FUserList[i].UserID = userID;
  FUserList[i].LoginDate = FUserList[i].RefreshDate = TqvServerClock::Now();
}

int TqvUser::UsersOfSet(const QString& dataName) const {
  // Entries registered without a set name hold an empty one, and an empty argument would match
  // them all.
  if (dataName.isEmpty()) return 0;
  return int(std::count_if(FUserList.cbegin(), FUserList.cend(), [&](const TUser& u) {
    return u.DataName.compare(dataName, Qt::CaseInsensitive) == 0;
  }));
}

QList<TUser> TqvUser::DropUsersOfSet(const QString& dataName) {
  QList<TUser> dropped;
  if (dataName.isEmpty()) return dropped;
  FUserList.removeIf([&](const TUser& u) {
    if (u.DataName.compare(dataName, Qt::CaseInsensitive) != 0) return false;
    dropped << u;
    return true;
  });
  return dropped;
}

QByteArray TqvUser::DropNotification(const TUser& user) {
  return qvToGBK(qvJoinFields({QString::number(user.SeqID), user.HostIP, user.HostName}));
}

bool TqvUser::RefreshOverTimeUser() {
  QMutexLocker lock(m_lock);
  // Stopping and restarting makes the next interval count from the end of this pass.
  FUserTimer->stop();
  const QDateTime now = TqvServerClock::Now();
  // Going backwards keeps the indexes still to be visited valid after a removal.
  for (qsizetype i = FUserList.size() - 1; i >= 0; --i) {
    const TUser& u = FUserList.at(i);
    // Exactly 60 s of silence still passes. With a check every 30 s, a silent workstation normally
    // goes between 60 and 90 s after its last heartbeat.
    if (u.RefreshDate.msecsTo(now) <= HeartbeatLimitMs) continue;
    // The main window removes the grid row at once (it does not take the lock for that).
    QByteArray data = DropNotification(u);
    data.append('\0');
    SendCopyDataMessage(FMainHandle, NullHWND, 0, data);
    FUserList.removeAt(i);
  }
  FUserTimer->start();
  return true;
}
