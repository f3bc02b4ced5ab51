#pragma once
// The workstation's online-user session with the server: a sequence number (61), the
// registration with the user (74) and the row of the server's online grid (214), a heartbeat (65)
// every 30 seconds, and the sign-off (62). The protocol runs on a thread of its own, so a server
// that stops answering never blocks the user interface: the state shows through StateChanged and
// the session tries again, registering anew when the server has dropped or forgotten it.
//
// The server id of a registration is the set's place in the list of sets (22), read just before
// each registration; the server files the workstation under the set that place names then. With
// each answered heartbeat the session asks for the sets again: a set no longer offered was deleted
// (SetRemoved, once; the session never registers again), and a set that moved to another place in
// the list is registered again under its new place.
#include "qvClientSettings.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

class QTimer;
class TqvLineClient;

struct TqvOnlineIdentity {
  int userID = 0;
  int serverID = 0;
  QString dataName;  // the set's database; empty: the set is not looked after
  QString hostIP;
  QString hostName;
  QString userName;
  QString software = QStringLiteral("QuorvelClient");
};

class TqvDMBase;
// The signed-in user and workstation of the shared data module; `serverID` and `dataName` name the set.
TqvOnlineIdentity qvOnlineIdentityOf(const TqvDMBase& dm, int serverID, const QString& dataName = QString());

class TqvOnlineSession : public QObject {
  Q_OBJECT
public:
  TqvOnlineSession(const TqvClientSettings& settings, const TqvOnlineIdentity& identity, QObject* parent = nullptr);
  // Signs off first.
  ~TqvOnlineSession() override;

  static constexpr int HeartbeatMs = 30000;
  static constexpr int RetryMs = 10000;
  static constexpr int RequestTimeoutMs = 3000;

  // Registers on the session's thread and starts the heartbeat; returns at once.
  void Start();
  // A heartbeat now (on the session's thread); returns at once.
  void BeatNow();
  // Sends 62 and stops; waits for the session's thread, which gives up within its time-outs.
  void SignOff();

  bool Online() const { return m_online.load(); }
  int SequenceID() const { return m_publicSeq.load(); }
  // Heartbeats the server answered since the start.
  int AnsweredBeats() const { return m_answeredBeats.load(); }

signals:
  void StateChanged(bool online, const QString& text);
  // The set signed in to is no longer offered by the server.
  void SetRemoved();

private:
  // These run on the session's thread only.
  void beat();
  bool registerSession(bool newNumber);
  bool ensureConnected();
  std::optional<QString> ask(const QString& request);
  void setState(bool online, const QString& text);
  void scheduleNext();
  void checkSet();
  // The set's place in reply 22 (from 1), 0 when it is not offered, nullopt without an answer.
  std::optional<int> placeOfSet();
  // Takes the set's current place as the server id (kept when no set is looked after); false when
  // the set is gone or no answer came.
  bool placeSet();
  void setGone();

  TqvClientSettings m_settings;
  TqvOnlineIdentity m_identity;
  QThread m_thread;
  QObject* m_context = nullptr;  // lives on m_thread; the timer and the queued calls hang on it
  QTimer* m_timer = nullptr;
  std::unique_ptr<TqvLineClient> m_client;
  int m_seq = 0;
  bool m_registered = false;
  bool m_signedOff = false;
  bool m_setGone = false;

  std::atomic<bool> m_online{false};
  std::atomic<int> m_publicSeq{0};
  std::atomic<int> m_answeredBeats{0};
};
