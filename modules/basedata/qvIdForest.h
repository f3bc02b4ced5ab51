#pragma once
// Hangs records under their parents by id: each record's parent is the record whose id equals
// its parent id. A record whose parent is missing, or whose chain of parents runs into a cycle,
// becomes a root; building never loops.
#include <QVector>

struct TqvIdLink {
  int ID;
  int ParentID;
};

// For each record (same order), the index of its parent record, -1 for a root.
QVector<int> BuildIdForest(const QVector<TqvIdLink>& records);
