#pragma once
// The schedule of automatic backups: one entry per account set with automatic backup on, each with
// the moment at which its next backup is due. Every moment comes from the caller's clock, so the
// rules can be tried with any time.
#include "qvBackup.h"
#include "qvServerStore.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>
#include <functional>

// The time of day of an AutoBackTime text ("2:00:00", "02:00:00", "2:00"); 02:00 when unreadable.
QTime qvAutoBackTimeOfDay(const QString& text);
// Days between automatic backups, 1 to 100 (1 when not set).
int qvAutoBackDays(const QVariant& autoBackDay);
// The moment a set is due at load: the date of its last automatic backup plus `days` at the time
// of day; `now` when it was never backed up automatically.
QDateTime qvFirstAutoBackDue(const QDateTime& lastAutoBack, int days, const QString& timeOfDay, const QDateTime& now);
// The moment that follows a backup made at `now`: today plus `days` at the time of day, so that a
// late run keeps the set's usual time.
QDateTime qvNextAutoBackDue(const QDateTime& now, int days, const QString& timeOfDay);

// Minutes until the next try after `failures` failed automatic backups in a row: 2, 4, 8 … up to
// an hour, so that a backup that keeps failing is not hammered every two minutes.
int qvAutoBackRetryDelayMinutes(int failures);

class TqvAutoBackSchedule {
public:
  struct Entry {
    QString dataName;
    QDateTime due;
  };
  using Runner = std::function<TqvAutoBackRun(const QString& dataName, const QDateTime& now)>;

  // Rebuilds the schedule from the rows with automatic backup on, in their order.
  void load(const QVector<TqvServerListRow>& rows, const QDateTime& now);
  const QVector<Entry>& entries() const { return m_entries; }
  bool isEmpty() const { return m_entries.isEmpty(); }
  // One tick at `now`: every entry due before `now` is run, in order; an entry whose run is done
  // moves to the next due moment, a failed one to its retry moment, any other stays due and is
  // tried again at the next tick.
  // Answers how many backups were made.
  int tick(const QDateTime& now, const Runner& run);

private:
  QVector<Entry> m_entries;
};
