// The wait that keeps the windows responsive: measured on a tick count that wraps, with the
// thread's events processed meanwhile.
#include "qvProcessDelay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

TEST(ProcessDelay, AWrapOfTheTickCountNeitherEndsTheWaitEarlyNorLetsItRunOn) {
  struct Case {
    const char* name;
    quint32 first;
  } cases[] = {{"no wrap", 1000}, {"wraps in the middle", 0xFFFFFFFFu - 25}, {"starts at the last tick", 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each reading of the count is 10 ms later than the one before.
    quint32 now = c.first;
    int readings = 0;
    const TqvTickCount tick = [&] {
      ++readings;
      const quint32 read = now;
      now += 10;
      return read;
    };
    ProcessDelay(100, tick);
    // The start, then the readings at +10 … +100: the first that shows 100 ms ends the wait.
    EXPECT_EQ(readings, 11);
    EXPECT_EQ(quint32(now - c.first), 110u);
  }
}

TEST(ProcessDelay, TheThreadsEventsRunDuringTheWait) {
  // A chain of posted events, each posting the next: only a wait that processes the events again and
  // again runs it to its end.
  int ran = 0;
  std::function<void()> next = [&] {
    if (++ran < 5) QTimer::singleShot(0, next);
  };
  QTimer::singleShot(0, next);
  quint32 now = 0;
  ProcessDelay(100, [&] { return now += 10; });
  EXPECT_EQ(ran, 5);
}

TEST(ProcessDelay, OnTheSystemsCountItWaitsAtLeastThatLong) {
  QElapsedTimer clock;
  clock.start();
  ProcessDelay(120);
  EXPECT_GE(clock.elapsed(), 120);
}
