/*
 * Works out when account sets are due for automatic backup and runs those that are. load() fills
 * m_entries from the rows; tick() hands each entry whose moment has passed to the caller's runner
 * and moves it by the runner's answer. The free functions turn stored settings into days, times
 * and delays.
 */
#include "qvAutoBackSchedule.h"

QTime qvAutoBackTimeOfDay(const QString& text) {
  const QString t = text.trimmed();
  for (const char* format : {"h:mm:ss", "hh:mm:ss", "h:mm", "hh:mm"}) {
    const QTime time = QTime::fromString(t, QLatin1String(format));
    if (time.isValid()) return time;
  }
  return QTime(2, 0);
}

int qvAutoBackDays(const QVariant& autoBackDay) {
  bool ok = false;
  const int days = autoBackDay.toInt(&ok);
  if (!ok || days < 1) return 1;
  return qMin(days, 100);
}

QDateTime qvFirstAutoBackDue(const QDateTime& lastAutoBack, int days, const QString& timeOfDay, const QDateTime& now) {
  if (!lastAutoBack.isValid()) return now;
  // A last backup on 2 March at 02:10 with 1 day and "2:00:00" gives 3 March 02:00, not 02:10.
  return QDateTime(lastAutoBack.date().addDays(days), qvAutoBackTimeOfDay(timeOfDay), now.timeSpec());
}

QDateTime qvNextAutoBackDue(const QDateTime& now, int days, const QString& timeOfDay) {
  return QDateTime(now.date().addDays(days), qvAutoBackTimeOfDay(timeOfDay), now.timeSpec());
}

int qvAutoBackRetryDelayMinutes(int failures) {
  if (failures < 1) return 2;
  // Five failures give 1 << 5 = 32 minutes; from six on, 60 replaces 64 and larger shifts.
  return failures >= 6 ? 60 : 1 << failures;
}

void TqvAutoBackSchedule::load(const QVector<TqvServerListRow>& rows, const QDateTime& now) {
  m_entries.clear();
  for (const TqvServerListRow& row : rows) {
    if (!row.IsAutoBak) continue;
    m_entries.push_back({row.DataName, qvFirstAutoBackDue(row.AutoBackDateTime, qvAutoBackDays(row.AutoBackDay),
                                                          row.AutoBackTime.toString(), now)});
  }
}

int TqvAutoBackSchedule::tick(const QDateTime& now, const Runner& run) {
  int done = 0;
  for (Entry& entry : m_entries) {
    // Strict: an entry due exactly at `now`, such as a never backed-up set at load, waits for a
    // later tick.
    if (!(entry.due < now)) continue;
    const TqvAutoBackRun result = run(entry.dataName, now);
    if (result.done) {
      entry.due = result.nextDue;
      ++done;
    } else if (result.retryAt.isValid()) {
      entry.due = result.retryAt;
    }
  }
  return done;
}
