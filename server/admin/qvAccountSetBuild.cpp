#include "qvAccountSetBuild.h"

TqvAccountSetBuild::TqvAccountSetBuild(TqvAccountSetAdmin& admin, const QString& dataName, const QString& action)
    : m_admin(admin), m_dataName(dataName), m_action(action) {}

TqvAccountSetBuild::~TqvAccountSetBuild() {
  if (!m_registered && (m_ownsDatabase || !m_password.isEmpty())) undo(QStringLiteral("given up"));
}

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
  m_password = m_admin.createSetAccount(m_dataName, why);
  if (m_password.isEmpty()) {
    undo(why ? *why : QStringLiteral("account not created"));
    return false;
  }
  return true;
}

std::unique_ptr<TqvMySqlTool> TqvAccountSetBuild::loader(const QString& file) const {
  return m_admin.loader(m_dataName, file, account());
}

bool TqvAccountSetBuild::finish(const TqvToolResult& load, const TqvServerListRow& row, QString* why) {
  if (load.ok()) return complete(row, why);
  QString reason = load.timedOut ? QStringLiteral("load timed out") : load.errorText;
  if (reason.isEmpty()) reason = QStringLiteral("the load failed");
  if (why) *why = reason;
  undo(reason);
  return false;
}

bool TqvAccountSetBuild::complete(TqvServerListRow row, QString* why) {
  QString reason;
  if (!m_admin.isReady(m_dataName, &reason)) {
    if (reason.isEmpty()) reason = QStringLiteral("table zzzz missing after the load");
  } else {
    row.DataName = m_dataName;
    row.UserName = m_dataName;
    row.Password = m_password;
    if (m_admin.store().insertServer(row)) {
      m_registered = true;
      return true;
    }
    m_registrationFailed = true;
    reason = QStringLiteral("registration in t_ServerList failed");
  }
  if (why) *why = reason;
  undo(reason);
  return false;
}

void TqvAccountSetBuild::undo(const QString& reason) {
  if (m_registered) return;
  if (!m_password.isEmpty()) m_admin.dropSetAccount(m_dataName);
  if (m_ownsDatabase) m_admin.dropDatabase(m_dataName);
  m_password.clear();
  m_ownsDatabase = false;
  m_admin.store().writeLog(m_action + QLatin1Char(' ') + m_dataName + QStringLiteral(" failed: ") + reason);
}

TqvAdminResult TqvAccountSetBuild::run(const QString& file, int timeoutMs, const TqvServerListRow& row,
                                       const TqvBuildTexts& texts) {
  QString why;
  if (!create(&why)) return TqvAdminResult::failure(texts.createError, TqvAdminField::None, why);
  const std::unique_ptr<TqvMySqlTool> tool = loader(file);
  const TqvToolResult result = tool->start(timeoutMs) ? tool->waitForFinished() : tool->result();
  if (finish(result, row, &why)) return TqvAdminResult::success(texts.succeeded);
  const QString& message = result.timedOut ? texts.timedOut : m_registrationFailed ? texts.saveFailed : texts.failed;
  return TqvAdminResult::failure(message, TqvAdminField::None, why);
}
