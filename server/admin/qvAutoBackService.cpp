#include "qvAutoBackService.h"

TqvAutoBackService::TqvAutoBackService(TqvBackup& backup, std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), m_backup(backup), m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }) {
  m_timer.setInterval(120000);
  // On the beat it was started with (a coarse timer of this length may drift by seconds).
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &TqvAutoBackService::tick);
}

void TqvAutoBackService::reload() {
  if (m_ticking) {
    m_timer.stop();
    // The running tick walks the schedule: it is rebuilt when the tick is over.
    m_reloadWanted = true;
    m_stopWanted = false;
    return;
  }
  bool ok = false;
  const QVector<TqvServerListRow> rows = m_backup.admin().store().autoBackupServers(&ok);
  m_schedule.load(ok ? rows : QVector<TqvServerListRow>{}, m_clock());
  // A running timer keeps its beat: a new or restored set, due at once, is backed up at the next
  // tick (within 2 minutes), however often the settings change meanwhile.
  if (m_schedule.isEmpty()) m_timer.stop();
  else if (!m_timer.isActive()) m_timer.start();
}

void TqvAutoBackService::stop() {
  m_timer.stop();
  if (m_ticking) {
    m_stopWanted = true;
    m_reloadWanted = false;
  }
}

void TqvAutoBackService::tick() {
  if (m_ticking) return;
  m_timer.stop();
  m_ticking = true;
  m_reloadWanted = m_stopWanted = false;
  bool ran = false;
  m_schedule.tick(m_clock(), [this, &ran](const QString& dataName, const QDateTime& now) {
    ran = true;
    return m_backup.runAutoBack(dataName, now);
  });
  m_ticking = false;
  if (ran) emit backupsRan();
  if (m_stopWanted) return;
  if (m_reloadWanted) {
    reload();
    return;
  }
  m_timer.start();
}
