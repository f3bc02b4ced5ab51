#include "qvProcessDelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

void ProcessDelay(unsigned int ms) {
  QElapsedTimer timer;
  timer.start();
  // The monotonic clock cannot wrap, so the wait never ends early.
  while (quint64(timer.elapsed()) < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}
