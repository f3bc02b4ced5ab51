#include "qvAutoBackService.h"

TqvAutoBackService::TqvAutoBackService(TqvBackup& backup, std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), m_backup(backup), m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }) {
  m_timer.setInterval(120000);
  connect(&m_timer, &QTimer::timeout, this, &TqvAutoBackService::tick);
}

void TqvAutoBackService::reload() {
  m_timer.stop();
  bool ok = false;
  const QVector<TqvServerListRow> rows = m_backup.admin().store().autoBackupServers(&ok);
  m_schedule.load(ok ? rows : QVector<TqvServerListRow>{}, m_clock());
  if (!m_schedule.isEmpty()) m_timer.start();
}

void TqvAutoBackService::tick() {
  m_timer.stop();
  m_schedule.tick(m_clock(), [this](const QString& dataName, const QDateTime& now) {
    return m_backup.runAutoBack(dataName, now);
  });
  m_timer.start();
}
