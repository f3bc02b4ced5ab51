#pragma once
// The per-table key counters of t_KeyCounter. A key is drawn by raising the counter row of a
// table and key column to at least a given floor and taking its value, in statements that commit
// at once on a connection that holds no transaction: the counter row is locked for one statement
// only, so concurrent allocators never deadlock and never draw the same key.
#include "qvConnection.h"

#include <QString>

enum class TqvKeyDraw { Drawn, TableNotShared, Failed };

// Draws the next `count` keys of table.keyColumn on `autocommit` (a connection outside any
// transaction), key to key + count - 1: key at least `floor` and at least the largest committed
// key plus one. TableNotShared when that connection cannot see the table (another session's
// temporary table). Failed for names that are no plain identifiers and a count below 1.
TqvKeyDraw DrawCountedKey(TqvConnection& autocommit, const QString& table, const QString& keyColumn, qint64 floor,
                          qint64& key, int count = 1);
