#pragma once
// What the listener's connection threads share with the main thread: the server lock, the
// online-user registry, the settings store, the protocol key, the remote access address and the
// online-user grid. The registry and the remote address are read and changed under ServerLock;
// the grid only on the main thread: connection threads queue their changes (Queue...Row), so the
// request handler never touches the widget.
#include "qvProtocolRequests.h"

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

  // Grid changes of the requests 214, 62 and 65, run on the grid's (main) thread in the order
  // they were queued.
  void QueueShowUserRow(const TqvUserRowFields& row);
  void QueueRemoveUserRow(const TqvUserKey& key);
  void QueueTouchUserRow(const TqvUserKey& key);

private:
  void queueGrid(std::function<void(TqvUserGrid&)> op);
};
