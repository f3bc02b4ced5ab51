#pragma once
// What the listener's connection threads share with the main thread: the server lock, the
// online-user registry, the settings store, the protocol key, the remote access address and the
// online-user grid. The registry and the remote address are read and changed under ServerLock;
// the grid only on the main thread, connection threads queue their changes with QueueGrid.
#include <QMutex>
#include <QPointer>
#include <QString>

#include <functional>

class TqvUser;
class TqvUserGrid;
class TServerDataModule;

struct TqvServerContext {
  QMutex ServerLock;
  TqvUser* MyUser = nullptr;
  TServerDataModule* DataModule = nullptr;
  QPointer<TqvUserGrid> Grid;
  QString DesKey;                // protocol key, from the settings file
  int FIsActiveRemoteAddr = 0;   // under ServerLock
  QString FRemoteAddr;           // under ServerLock

  // Runs `op` on the grid's (main) thread, after the grid changes queued before it.
  void QueueGrid(std::function<void(TqvUserGrid&)> op);
};
