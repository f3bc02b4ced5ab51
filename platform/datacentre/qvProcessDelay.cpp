/*
 * Measures a wait on one monotonic clock while running queued events, sleeping a millisecond
 * between rounds so that the loop does not occupy a processor.
 */
#include "qvProcessDelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

quint32 qvTickCount() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return quint32(clock.elapsed());
}

void ProcessDelay(unsigned int ms, const TqvTickCount& tick) {
  const quint32 start = tick();
  while (quint32(tick() - start) < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}
