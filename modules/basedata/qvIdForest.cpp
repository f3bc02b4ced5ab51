#include "qvIdForest.h"

#include <QHash>

QVector<int> BuildIdForest(const QVector<TqvIdLink>& records) {
  // Never below 0: the compiler then sees no negative size in the vectors made from it.
  const int n = qMax(0, int(records.size()));
  QHash<int, int> indexOf;
  indexOf.reserve(n);
  for (int i = 0; i < n; ++i)
    if (!indexOf.contains(records[i].ID)) indexOf.insert(records[i].ID, i);

  QVector<int> parent(n, -1);
  for (int i = 0; i < n; ++i) {
    const auto it = indexOf.constFind(records[i].ParentID);
    if (it != indexOf.constEnd() && *it != i) parent[i] = *it;
  }
  // Cut every cycle: 0 unvisited, 1 on the current walk, 2 settled. A walk that meets a record
  // of its own walk has found a cycle; the record it started the cycle at becomes a root.
  QVector<char> state(n, 0);
  QVector<int> walk;
  for (int start = 0; start < n; ++start) {
    walk.clear();
    int i = start;
    while (i >= 0 && state[i] == 0) {
      state[i] = 1;
      walk.append(i);
      i = parent[i];
    }
    if (i >= 0 && state[i] == 1) parent[i] = -1;
    for (int w : walk) state[w] = 2;
  }
  return parent;
}
