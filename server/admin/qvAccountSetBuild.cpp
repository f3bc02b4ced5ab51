/*
 * Drives one account set from an empty or adopted database to a registered row, and takes it back
 * when a step fails. run() chains create(), the loader and finish(), which goes on to complete();
 * callers that run the tool themselves use the same steps in that order. A non-empty m_password
 * means the set's account exists, and m_ownsDatabase that the database may be dropped. undo()
 * reads both and clears them, so a failed build is not undone again by the destructor.
 */
#include "qvAccountSetBuild.h"

// Keeps only a reference to the admin, which must outlive the build because the destructor may
// still call it.
TqvAccountSetBuild::TqvAccountSetBuild(TqvAccountSetAdmin& admin, const QString& dataName, const QString& action)
    : m_admin(admin), m_dataName(dataName), m_action(action) {}

TqvAccountSetBuild::~TqvAccountSetBuild() {
  if (!m_registered && (m_ownsDatabase || !m_password.isEmpty())) undo(QStringLiteral("given up"));
}

// The set's account carries the database's name. Until adopt() has succeeded the password in it is
// empty.
TqvMySqlAccount TqvAccountSetBuild::account() const {
  const TqvAdminSettings& s = m_admin.context().settings;
  return {s.host, s.port, m_dataName, m_password};
}

bool TqvAccountSetBuild::create(QString* why) {
  if (!m_admin.createDatabase(m_dataName, why)) return false;
  m_ownsDatabase = true;
  return adopt(why);
}

bool TqvAccountSetBuild::adopt(QString* why) {
  QString reason;
  // The branches are noted before the account exists, so nothing the load prepares can be mistaken
  // for an older one. If the reading fails, no account is made and the empty password leads into
  // the failure path below.
  if (m_admin.readXaBefore(&m_xaBefore, &reason)) m_password = m_admin.createSetAccount(m_dataName, &reason);
  else reason = QStringLiteral("prepared XA branches: ") + reason;
  if (m_password.isEmpty()) {
    if (reason.isEmpty()) reason = QStringLiteral("account not created");
    if (why) *why = reason;
    undo(reason);
    return false;
  }
  return true;
}

std::unique_ptr<TqvMySqlTool> TqvAccountSetBuild::loader(const QString& file) const {
  return m_admin.loader(m_dataName, file, account());
}

QString TqvAccountSetBuild::endSessions() {
  // A later call answers empty even if the first found branches, so only the first answer can fail
  // a load; m_leftXa and m_xaHeld keep the outcome.
  if (m_sessionsEnded || m_password.isEmpty()) return {};
  m_sessionsEnded = true;
  const TqvXaCleanup xa = m_admin.endLoadSessions(m_dataName, m_xaBefore);
  for (const QString& xid : xa.rolledBack)
    m_admin.store().writeLog(m_action + QLatin1Char(' ') + m_dataName + QStringLiteral(": prepared XA rolled back: ") + xid);
  m_leftXa = xa.held;
  m_xaHeld = !xa.left.isEmpty();
  if (!xa.error.isEmpty()) return QStringLiteral("prepared XA transactions left: ") + xa.error;
  if (m_leftXa) return QStringLiteral("the load left %1 prepared XA transaction(s), rolled back").arg(xa.rolledBack.size());
  return {};
}

bool TqvAccountSetBuild::finish(const TqvToolResult& load, const TqvServerListRow& row, QString* why) {
  // Whatever the load did, none of it goes on running or holding locks.
  const QString leftXa = endSessions();
  QString reason;
  // The tool's own failure takes precedence as the reason; branches left behind decide only when
  // the load itself succeeded.
  if (!load.ok()) {
    reason = load.timedOut ? QStringLiteral("load timed out") : load.errorText;
    if (reason.isEmpty()) reason = QStringLiteral("the load failed");
  } else {
    reason = leftXa;
  }
  if (reason.isEmpty()) return complete(row, why);
  if (why) *why = reason;
  undo(reason);
  return false;
}

bool TqvAccountSetBuild::complete(TqvServerListRow row, QString* why) {
  QString reason;
  if (!m_admin.isReady(m_dataName, &reason)) {
    if (reason.isEmpty()) reason = QStringLiteral("载入后没有结束标记(表zzzz)：文件不完整，可能在备份或复制时被截断");
  } else if (const QString password = m_admin.renewSetPassword(m_dataName, &reason); !password.isEmpty()) {
    // Stored before the registration, so the row gets the renewed password. If renewal fails, the
    // old one stays here and undo() still drops the account.
    m_password = password;
    row.DataName = m_dataName;
    row.UserName = m_dataName;
    row.Password = m_password;
    if (m_admin.store().insertServer(row)) {
      m_registered = true;
      return true;
    }
    m_registrationFailed = true;
    reason = QStringLiteral("registration in t_ServerList failed");
  } else if (reason.isEmpty()) {
    reason = QStringLiteral("the account's password could not be renewed");
  }
  if (why) *why = reason;
  undo(reason);
  return false;
}

void TqvAccountSetBuild::undo(const QString& reason) {
  if (m_registered) return;
  if (!m_password.isEmpty()) {
    // Must come before the database is considered: it sets m_xaHeld, which decides below whether a
    // drop is tried.
    endSessions();
    m_admin.dropSetAccount(m_dataName);
  }
  if (m_ownsDatabase && m_xaHeld) {
    m_admin.store().writeLog(m_action + QLatin1Char(' ') + m_dataName +
                             QStringLiteral(": database not dropped: prepared XA branches hold its tables"));
  } else if (m_ownsDatabase) {
    QString why;
    if (!m_admin.dropDatabase(m_dataName, &why))
      m_admin.store().writeLog(m_action + QLatin1Char(' ') + m_dataName + QStringLiteral(": database not dropped: ") + why);
  }
  m_password.clear();
  m_ownsDatabase = false;
  m_admin.store().writeLog(m_action + QLatin1Char(' ') + m_dataName + QStringLiteral(" failed: ") + reason);
}

TqvAdminResult TqvAccountSetBuild::run(const QString& file, int timeoutMs, const TqvServerListRow& row,
                                       const TqvBuildTexts& texts) {
  QString why;
  if (!create(&why)) return TqvAdminResult::failure(texts.createError, TqvAdminField::None, why);
  const std::unique_ptr<TqvMySqlTool> tool = loader(file);
  // A tool that does not start is not waited for; its result goes through finish() like a failed
  // load, so the new database and account are undone.
  const TqvToolResult result = tool->start(timeoutMs) ? tool->waitForFinished() : tool->result();
  if (finish(result, row, &why)) return TqvAdminResult::success(texts.succeeded);
  // What the file holds is the file's fault: the operator is pointed at it.
  auto refused = [&](const QString& text) {
    return text.isEmpty() ? TqvAdminResult::failure(texts.failed, TqvAdminField::None, why)
                          : TqvAdminResult::failure(text, TqvAdminField::BackupFile, why);
  };
  if (result.refusal == TqvDumpStream::Refusal::OtherDatabase) return refused(texts.otherDatabase);
  if (result.refusal == TqvDumpStream::Refusal::Disguise) return refused(texts.disguise);
  // A load that ended well but left branches gets the same message as a file refused for its
  // content.
  if (result.refusal == TqvDumpStream::Refusal::AccountOrXa || (result.ok() && m_leftXa)) return refused(texts.accountOrXa);
  const QString& message = result.timedOut ? texts.timedOut : m_registrationFailed ? texts.saveFailed : texts.failed;
  // The dialog names the reason: the tool's own error lines, else why the build failed.
  TqvAdminResult failed = TqvAdminResult::failure(message, TqvAdminField::None, why);
  // A limit of 180000 ms is shown as 180 seconds.
  if (result.timedOut) failed.reason = QStringLiteral("载入未在%1秒内完成").arg(timeoutMs / 1000.0);
  else if (!result.ok() && !result.reason.isEmpty()) failed.reason = result.reason;
  else failed.reason = why;
  return failed;
}
