#pragma once
// SIGTERM and SIGINT (scripts/stop, a service manager, Ctrl+C) end the server as its 退出 does:
// the signal only asks the event loop to stop, so the server's own ending runs (the listener
// stops and the status file says it stopped, with port 0) instead of the process just vanishing.
#include <QObject>

class QSocketNotifier;

class TqvStopSignal : public QObject {
  Q_OBJECT
public:
  // One object per process; while it lives the two signals come to stopRequested.
  explicit TqvStopSignal(QObject* parent = nullptr);
  ~TqvStopSignal() override;

signals:
  // On the thread that made the object, once per signal.
  void stopRequested();

private:
  QSocketNotifier* m_notifier = nullptr;
};
