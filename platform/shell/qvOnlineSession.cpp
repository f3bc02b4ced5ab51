/*
 * Keeps one registration alive through a single-shot timer that re-arms itself: a beat either
 * registers or sends a heartbeat, then sets the time of the next. The public methods hand their
 * work to m_context, so the plain members are used by one thread and need no lock; only the
 * atomics are read from outside. Requests that need an answer go through ask(), which connects on
 * demand and clears m_registered when a reply is lost, so recovery is simply the next beat.
 */
#include "qvOnlineSession.h"

#include "qvDMBase.h"
#include "qvLineClient.h"
#include "qvLineFraming.h"
#include "qvProtocolRequests.h"

#include <QTimer>

TqvOnlineIdentity qvOnlineIdentityOf(const TqvDMBase& dm, int serverID, const QString& dataName) {
  TqvOnlineIdentity who;
  who.userID = dm.FUserID;
  who.serverID = serverID;
  who.dataName = dataName;
  who.hostIP = dm.FIpAddr;
  who.hostName = dm.FHostName;
  who.userName = dm.FUserName;
  return who;
}

TqvOnlineSession::TqvOnlineSession(const TqvClientSettings& settings, const TqvOnlineIdentity& identity, QObject* parent)
    : QObject(parent), m_settings(settings), m_identity(identity) {
  // The server trims the address and the name it files; the session keys by the same texts.
  m_identity.hostIP = m_identity.hostIP.trimmed();
  m_identity.hostName = m_identity.hostName.trimmed();
  // Made without a parent, because Qt does not move an object that has one to another thread; the
  // finished signal disposes of it, and the timer goes with it as its child.
  m_context = new QObject;
  m_context->moveToThread(&m_thread);
  connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
  m_thread.setObjectName(QStringLiteral("qvOnlineSession"));
  m_thread.start();
  // A QTimer has to be started on the thread it lives on, so it is made there. The blocking call
  // means that m_timer is set when the constructor returns.
  QMetaObject::invokeMethod(m_context, [this] {
    m_timer = new QTimer(m_context);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, m_context, [this] { beat(); });
  }, Qt::BlockingQueuedConnection);
}

// The order matters: SignOff() needs the thread's event loop still running, and the wait keeps
// queued lambdas that hold `this` from outliving the object.
TqvOnlineSession::~TqvOnlineSession() {
  SignOff();
  m_thread.quit();
  m_thread.wait();
}

void TqvOnlineSession::Start() {
  // Clearing m_signedOff lets a session that signed off start again; it then registers under a new
  // number, since SignOff() cleared m_registered.
  QMetaObject::invokeMethod(m_context, [this] {
    m_signedOff = false;
    beat();
  });
}

// The extra beat restarts the same timer, so it postpones the pending beat and does not start a
// second chain of beats.
void TqvOnlineSession::BeatNow() {
  QMetaObject::invokeMethod(m_context, [this] { beat(); });
}

void TqvOnlineSession::SignOff() {
  // A blocking call to a thread that has ended would never return. For the same reason SignOff()
  // must not be called on the session's own thread.
  if (!m_thread.isRunning()) return;
  QMetaObject::invokeMethod(m_context, [this] {
    if (m_signedOff) return;
    m_signedOff = true;
    m_timer->stop();
    // Nothing is sent when no number is filed or the connection is down: no new connection is made
    // just to sign off.
    if (m_registered && m_client && m_client->Connected())
      m_client->Send(qvUserKeyRequest(qvRequest::SignOff, {m_seq, m_identity.hostIP, m_identity.hostName}), RequestTimeoutMs);
    m_registered = false;
    m_client.reset();
    setState(false, QStringLiteral("已退出登录"));
  }, Qt::BlockingQueuedConnection);
}

// When the heartbeat gets no reply neither branch runs: ask() has already reported the state and
// cleared m_registered, so the next beat registers with a new number.
void TqvOnlineSession::beat() {
  if (m_signedOff) return;
  if (!m_registered) {
    registerSession(true);
  } else if (const std::optional<QString> reply = ask(qvUserKeyRequest(qvRequest::Heartbeat, {m_seq, m_identity.hostIP, m_identity.hostName}))) {
    const QString known = QStringLiteral("%1:%2").arg(qvReply::Probe).arg(qvReply::HeartbeatKnown);
    if (*reply == known) {
      checkSet();
      ++m_answeredBeats;
      // checkSet() may just have found the set deleted; the test keeps that message from being
      // replaced.
      if (!m_setGone) setState(true, QStringLiteral("在线"));
    } else {
      // The server dropped the session (time-out) or never knew it: file it again under the
      // same number, as the server expects.
      ++m_answeredBeats;
      registerSession(false);
    }
  }
  scheduleNext();
}

bool TqvOnlineSession::registerSession(bool newNumber) {
  // The place is read just before the registration: the server files the workstation under the
  // set that place names when the registration arrives. A set that is gone is never registered.
  if (!placeSet()) return false;
  if (newNumber) {
    const std::optional<QString> reply = ask(qvRequestText(qvRequest::NewSequence));
    if (!reply) return false;
    const TqvLineText line = qvSplitLineText(*reply);
    int seq = 0;
    // Only the expected reply code with a decimal number above zero is taken; m_seq keeps its old
    // value otherwise.
    if (line.Code != QString::number(qvReply::NewSequence) || !qvParseDecimal(line.Payload.trimmed(), seq) || seq <= 0) {
      setState(false, QStringLiteral("应答无法识别,正在重试"));
      return false;
    }
    m_seq = seq;
  }
  TqvUserRegistration reg;
  reg.Key = {m_seq, m_identity.hostIP, m_identity.hostName};
  reg.UserID = m_identity.userID;
  reg.ServerID = m_identity.serverID;
  const std::optional<QString> reply = ask(qvRegistrationRequest(reg));
  if (!reply) return false;
  if (*reply != QStringLiteral("%1:1").arg(qvReply::Register)) {
    setState(false, QStringLiteral("拒绝了登记,正在重试"));
    return false;
  }
  TqvUserRowFields row;
  row.SeqID = m_seq;
  row.ServerID = QString::number(m_identity.serverID);
  row.UserID = QString::number(m_identity.userID);
  row.IP = m_identity.hostIP;
  row.Machine = m_identity.hostName;
  row.Software = m_identity.software;
  row.UserName = m_identity.userName;
  if (!m_client->Send(qvUserRowRequest(row), RequestTimeoutMs)) {
    m_client.reset();
    setState(false, QStringLiteral("未应答,正在重试"));
    return false;
  }
  // Set only after the registration was accepted and the row sent; the number is published to
  // other threads at the same point.
  m_registered = true;
  m_publicSeq = m_seq;
  setState(true, QStringLiteral("在线"));
  return true;
}

bool TqvOnlineSession::ensureConnected() {
  if (m_client && m_client->Connected()) return true;
  m_client = std::make_unique<TqvLineClient>(m_settings.protocolKey);
  if (m_client->Connect(m_settings.serverHost, m_settings.serverPort, RequestTimeoutMs)) return true;
  setState(false, QStringLiteral("无法连接,正在重试: %1").arg(m_client->ErrorText()));
  m_client.reset();
  return false;
}

// Without a value the reason has already been reported through setState(), so callers just return.
std::optional<QString> TqvOnlineSession::ask(const QString& request) {
  if (!ensureConnected()) return std::nullopt;
  std::optional<QString> reply = m_client->Ask(request, RequestTimeoutMs);
  if (!reply) {
    // A connection that lost a reply is out of step: the next try starts on a new one, under a
    // new number (a server that restarted hands out its numbers afresh).
    setState(false, QStringLiteral("未应答,正在重试: %1").arg(m_client->ErrorText()));
    m_client.reset();
    m_registered = false;
  }
  return reply;
}

void TqvOnlineSession::setState(bool online, const QString& text) {
  m_online = online;
  emit StateChanged(online, text);
}

void TqvOnlineSession::scheduleNext() {
  if (m_signedOff) return;
  // A deleted set keeps the slow 30-second pace although it is offline, since quick retries could
  // not bring it back.
  m_timer->start(m_online.load() || m_setGone ? HeartbeatMs : RetryMs);
}

// The place counts from 1: a database found at index 2 gives 3. A lost or foreign reply gives
// nullopt, not 0, because 0 is taken as a deletion and ends registration for good.
std::optional<int> TqvOnlineSession::placeOfSet() {
  const std::optional<QString> reply = ask(qvRequestText(qvRequest::AccountSetData));
  if (!reply) return std::nullopt;
  const TqvLineText line = qvSplitLineText(*reply);
  if (line.Code != QString::number(qvReply::AccountSetData)) return std::nullopt;
  const QList<TqvAccountSetData> sets = qvParseAccountSetData(line.Payload);
  for (int i = 0; i < sets.size(); ++i)
    if (sets.at(i).DataName.compare(m_identity.dataName, Qt::CaseInsensitive) == 0) return i + 1;
  return 0;
}

void TqvOnlineSession::setGone() {
  setState(false, QStringLiteral("帐套已被删除"));
  if (m_setGone) return;
  m_setGone = true;
  emit SetRemoved();
}

bool TqvOnlineSession::placeSet() {
  if (m_setGone) return false;
  if (m_identity.dataName.isEmpty()) return true;
  const std::optional<int> place = placeOfSet();
  if (!place) return false;
  if (*place == 0) {
    setGone();
    return false;
  }
  m_identity.serverID = *place;
  return true;
}

void TqvOnlineSession::checkSet() {
  if (m_identity.dataName.isEmpty()) return;
  const std::optional<int> place = placeOfSet();
  if (!place) return;
  if (*place == 0) {
    setGone();
    return;
  }
  // If the session was filed under place 3 and an earlier set was deleted, the place is now 2, and
  // the same number is registered again with it.
  if (*place != m_identity.serverID) registerSession(false);
}
