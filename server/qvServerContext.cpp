#include "qvServerContext.h"

#include "qvUserGrid.h"

#include <QMetaObject>

void TqvServerContext::QueueGrid(std::function<void(TqvUserGrid&)> op) {
  TqvUserGrid* grid = Grid.data();
  if (!grid) return;
  QPointer<TqvUserGrid> guard(grid);
  QMetaObject::invokeMethod(
      grid,
      [guard, op = std::move(op)]() {
        if (guard) op(*guard);
      },
      Qt::QueuedConnection);
}
