#pragma once
// The lines of one stored form (a document's or a voucher's) written in one pass. The n-th row
// given is stored as line n of the form (FSID n) on the n-th stored line in the order the windows
// show them (by FSID, then FID), which keeps its key (FID) and is updated where its values changed
// (TqvQuery::Post writes only those, and only while the row still holds what was read); the rows
// past the stored lines get keys drawn in one block and are inserted together (TqvInsertBatch).
// A stored form keeps no other line: every line not written is deleted by its key, whatever its
// FSID (a number stored twice, NULL or 0 included). Every statement runs on the dataset's
// connection, inside the caller's transaction guard, so a failure rolls the whole save back.
#include "qvQuery.h"

#include <QList>
#include <QString>
#include <functional>

struct TqvFormLines {
  QString table;       // the line table (keys FID, line numbers FSID); a plain identifier
  QString formColumn;  // the column naming the form its lines belong to, a plain identifier
  int formID = 0;
  // A form stored before: its lines not written are deleted.
  bool dropOthers = false;
};

// Sets the columns of one row on the line the writer made current in `lines` (in edit or insert
// state, its FID, FSID and form column already set). False refuses the row, and with it the save.
using TqvLineFill = std::function<bool(int row, TqvQuery& lines)>;

// Writes `rows` (the caller's row numbers, in line order) through `lines`, which the writer opens
// on the form's stored lines and closes again. False when the fill refused a row (nothing more is
// written); throws std::runtime_error ("line table", "no line key", "stale lines") or
// EDatabaseError when a name is no plain identifier, no keys can be drawn or a statement fails.
// `changed`, when given, tells whether any line was written, added or deleted.
bool WriteFormLines(TqvQuery& lines, const TqvFormLines& form, const QList<int>& rows, const TqvLineFill& fill,
                    bool* changed = nullptr);
