/*
 * Connection threads hand grid changes over as closures that the event loop of the grid's thread
 * runs later; with no grid set, the change is dropped.
 */
#include "qvServerContext.h"

#include "qvUserGrid.h"

#include <QMetaObject>

void TqvServerContext::queueGrid(std::function<void(TqvUserGrid&)> op) {
  TqvUserGrid* grid = Grid.data();
  if (!grid) return;
  // The grid may be destroyed before the queued call runs; the guard then reads null.
  QPointer<TqvUserGrid> guard(grid);
  QMetaObject::invokeMethod(
      grid,
      [guard, op = std::move(op)]() {
        if (guard) op(*guard);
      },
      Qt::QueuedConnection);
}

void TqvServerContext::QueueShowUserRow(const TqvUserRowFields& row) {
  queueGrid([row](TqvUserGrid& g) { g.ShowUserRow(row); });
}

void TqvServerContext::QueueRemoveUserRow(const TqvUserKey& key) {
  queueGrid([key](TqvUserGrid& g) { g.RemoveUserRow(key.SeqID, key.HostIP, key.HostName); });
}

void TqvServerContext::QueueTouchUserRow(const TqvUserKey& key) {
  queueGrid([key](TqvUserGrid& g) { g.TouchUserRow(key.SeqID, key.HostIP, key.HostName); });
}
