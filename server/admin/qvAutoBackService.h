#pragma once
// The automatic backups of a running server: the schedule rebuilt from t_ServerList (at start-up
// and whenever the settings change, message 9790) and a timer that looks for due sets every
// 120 seconds. The timer stays stopped while no set has automatic backup on.
//
// A backup run keeps the thread's events going (the tool runs in a process of its own), so a
// reload or a stop may arrive in the middle of a tick: the schedule is then rebuilt, or the timer
// left stopped, once the tick has ended, and a second tick never starts inside the first.
#include "qvAutoBackSchedule.h"
#include "qvBackup.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

class TqvAutoBackService : public QObject {
  Q_OBJECT
public:
  explicit TqvAutoBackService(TqvBackup& backup, std::function<QDateTime()> clock = {}, QObject* parent = nullptr);

  // LoadAutoBackList: rebuilds the schedule; the timer stops when no set has automatic backup on,
  // starts when it was stopped, and otherwise keeps its beat (a reload never puts the next tick
  // off). Inside a tick: done when the tick ends.
  void reload();
  // Milliseconds to the next tick; -1 when the timer is stopped.
  int remainingTime() const { return m_timer.remainingTime(); }
  // The timer's handler: every set due before now is backed up; the timer starts again.
  void tick();
  void stop();
  int interval() const { return m_timer.interval(); }
  bool isActive() const { return m_timer.isActive(); }
  const TqvAutoBackSchedule& schedule() const { return m_schedule; }

signals:
  // A tick has run backups: their results are in the store.
  void backupsRan();

private:
  TqvBackup& m_backup;
  std::function<QDateTime()> m_clock;
  TqvAutoBackSchedule m_schedule;
  QTimer m_timer;
  bool m_ticking = false;
  bool m_reloadWanted = false;
  bool m_stopWanted = false;
};
