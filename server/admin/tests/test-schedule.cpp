// The due times of automatic backups, with a clock the test moves.
#include "qvAutoBackSchedule.h"
#include "qvAutoBackState.h"

#include <gtest/gtest.h>

namespace {
QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

TqvServerListRow autoRow(const QString& dataName, const QDateTime& last, int days = 1,
                         const QString& time = QStringLiteral("2:00:00")) {
  TqvServerListRow row;
  row.DataName = dataName;
  row.IsAutoBak = true;
  row.AutoBackDay = days;
  row.AutoBackTime = time;
  row.AutoBackDateTime = last;
  return row;
}

// Runs like the server: a backup is done unless its set's folder is "missing" (then it fails and
// backs off) or its set is "deleted" (then it is simply not done).
struct FakeRunner {
  QStringList missingFolders, deleted;
  QStringList runs;
  int failures = 0;
  TqvAutoBackRun operator()(const QString& dataName, const QDateTime& now) {
    runs << dataName + QStringLiteral("@") + now.toString(QStringLiteral("dd hh:mm"));
    if (deleted.contains(dataName)) return {};
    if (missingFolders.contains(dataName)) return {false, {}, now.addSecs(60 * qvAutoBackRetryDelayMinutes(++failures))};
    failures = 0;
    return {true, qvNextAutoBackDue(now, 1, QStringLiteral("2:00:00")), {}};
  }
};
}  // namespace

TEST(AutoBackSchedule, DueTimeRules) {
  struct Case {
    const char* what;
    QDateTime last;
    int days;
    QString time;
    QDateTime expected;
  } cases[] = {
      {"backed up at 02:00, daily", at(1, 2, 0), 1, QStringLiteral("2:00:00"), at(2, 2, 0)},
      {"late run at 02:10 keeps 02:00", at(1, 2, 10), 1, QStringLiteral("2:00:00"), at(2, 2, 0)},
      {"every 7 days at 23:30", at(1, 23, 45), 7, QStringLiteral("23:30:00"), at(8, 23, 30)},
      {"unreadable time falls back to 02:00", at(1, 2, 0), 1, QStringLiteral("soon"), at(2, 2, 0)},
      {"time without seconds", at(1, 9, 0), 2, QStringLiteral("8:15"), at(3, 8, 15)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvFirstAutoBackDue(c.last, c.days, c.time, at(20, 12, 0)), c.expected) << c.what;
    EXPECT_EQ(qvNextAutoBackDue(c.last, c.days, c.time), c.expected) << c.what;
  }
  EXPECT_EQ(qvFirstAutoBackDue(QDateTime(), 1, QStringLiteral("2:00:00"), at(5, 10, 0)), at(5, 10, 0));
  EXPECT_EQ(qvAutoBackDays(QVariant()), 1);
  EXPECT_EQ(qvAutoBackDays(0), 1);
  EXPECT_EQ(qvAutoBackDays(250), 100);
}

TEST(AutoBackSchedule, TicksFollowTheClock) {
  TqvAutoBackSchedule schedule;
  TqvServerListRow off = autoRow(QStringLiteral("qv_000000000003"), QDateTime());
  off.IsAutoBak = false;
  schedule.load({autoRow(QStringLiteral("qv_000000000001"), at(1, 2, 0)),    // due on the 2nd at 02:00
                 autoRow(QStringLiteral("qv_000000000002"), QDateTime()),    // never backed up: due at once
                 off},
                at(1, 15, 0));
  ASSERT_EQ(schedule.entries().size(), 2);
  FakeRunner runner;
  auto run = [&](const QString& n, const QDateTime& t) { return runner(n, t); };

  // First tick, two minutes after the start: only the never-backed-up set runs.
  EXPECT_EQ(schedule.tick(at(1, 15, 2), run), 1);
  EXPECT_EQ(runner.runs, QStringList{QStringLiteral("qv_000000000002@01 15:02")});
  // Nothing more before 02:00 on the 2nd.
  runner.runs.clear();
  EXPECT_EQ(schedule.tick(at(2, 1, 59), run), 0);
  EXPECT_TRUE(runner.runs.isEmpty());
  // The tick after 02:00 runs both (late, at 02:10); both are next due at 02:00 on the 3rd.
  EXPECT_EQ(schedule.tick(at(2, 2, 10), run), 2);
  for (const auto& e : schedule.entries()) EXPECT_EQ(e.due, at(3, 2, 0)) << e.dataName.toStdString();
}

TEST(AutoBackSchedule, FailingBackupBacksOffUpToAnHour) {
  EXPECT_EQ(qvAutoBackRetryDelayMinutes(1), 2);
  EXPECT_EQ(qvAutoBackRetryDelayMinutes(2), 4);
  EXPECT_EQ(qvAutoBackRetryDelayMinutes(5), 32);
  EXPECT_EQ(qvAutoBackRetryDelayMinutes(6), 60);
  EXPECT_EQ(qvAutoBackRetryDelayMinutes(40), 60);

  TqvAutoBackSchedule schedule;
  schedule.load({autoRow(QStringLiteral("qv_000000000001"), QDateTime())}, at(1, 10, 0));
  FakeRunner runner;
  runner.missingFolders << QStringLiteral("qv_000000000001");
  auto run = [&](const QString& n, const QDateTime& t) { return runner(n, t); };
  // Three hours of ticks every two minutes: the tries come ever further apart, never more than
  // an hour (and one tick) apart, instead of 90 tries.
  QList<QDateTime> tries;
  for (QDateTime t = at(1, 10, 2); t <= at(1, 13, 2); t = t.addSecs(120)) {
    const qsizetype before = runner.runs.size();
    EXPECT_EQ(schedule.tick(t, run), 0);
    if (runner.runs.size() > before) tries << t;
  }
  ASSERT_GE(tries.size(), 5);
  EXPECT_LE(tries.size(), 10);
  qint64 previousGap = 0;
  for (qsizetype i = 1; i < tries.size(); ++i) {
    const qint64 gap = tries[i - 1].secsTo(tries[i]) / 60;
    EXPECT_GE(gap, previousGap) << i;
    EXPECT_LE(gap, 62) << i;
    previousGap = gap;
  }
  EXPECT_GE(previousGap, 60);

  // The folder is back: the next try makes the backup and the usual time of day follows.
  runner.missingFolders.clear();
  const QDateTime retry = schedule.entries().first().due;
  EXPECT_EQ(schedule.tick(retry.addSecs(60), run), 1);
  EXPECT_EQ(schedule.entries().first().due, QDateTime(retry.addSecs(60).date().addDays(1), QTime(2, 0)));
}

TEST(AutoBackSchedule, DeletedSetIsLookedUpAtEveryTick) {
  TqvAutoBackSchedule schedule;
  schedule.load({autoRow(QStringLiteral("qv_000000000001"), QDateTime())}, at(1, 10, 0));
  FakeRunner runner;
  runner.deleted << QStringLiteral("qv_000000000001");
  auto run = [&](const QString& n, const QDateTime& t) { return runner(n, t); };
  EXPECT_EQ(schedule.tick(at(1, 10, 2), run), 0);
  EXPECT_EQ(schedule.tick(at(1, 10, 4), run), 0);
  EXPECT_EQ(runner.runs.size(), 2);
  EXPECT_EQ(schedule.entries().first().due, at(1, 10, 0));
}

TEST(AutoBackState, StatusBarNamesTheSetAndSkipsSetsNoLongerBackedUp) {
  TqvServerListRow on = autoRow(QStringLiteral("qv_1"), {});
  on.DataCNName = QStringLiteral("甲公司");
  TqvServerListRow off = autoRow(QStringLiteral("qv_2"), {});
  off.DataCNName = QStringLiteral("乙公司");
  off.IsAutoBak = false;
  auto result = [](const char* dataName, int day, bool ok, const char* message) {
    return TqvAutoBackResult{QString::fromLatin1(dataName), at(day, 2, 0), ok, QString::fromUtf8(message), ok ? 0 : 1};
  };
  struct Case {
    const char* what;
    QVector<TqvAutoBackResult> results;
    QString text;
  } cases[] = {
      {"nothing yet", {}, QString()},
      {"a success names set, time and file",
       {result("qv_1", 1, true, "/b/B甲公司_202603010200.qdb"), result("qv_1", 2, true, "/b/B甲公司_202603020200.qdb")},
       QStringLiteral("自动备份成功：甲公司 2026-03-02 02:00 /b/B甲公司_202603020200.qdb")},
      {"a failure of a set switched off is not shown", {result("qv_2", 3, false, "拒绝访问")}, QString()},
      {"failures of sets switched off or gone do not hide a success",
       {result("qv_1", 3, true, "/b/x.qdb"), result("qv_2", 3, false, "x"), result("qv_3", 3, false, "y")},
       QStringLiteral("自动备份成功：甲公司 2026-03-03 02:00 /b/x.qdb")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvAutoBackStateText({on, off}, c.results), c.text) << c.what;
  EXPECT_EQ(qvAutoBackStateText({on, off}, {result("qv_1", 4, false, "拒绝访问")}),
            QStringLiteral("自动备份失败：甲公司 2026-03-04 02:00 拒绝访问"));
}
