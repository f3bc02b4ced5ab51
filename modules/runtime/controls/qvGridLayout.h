#pragma once
// A grid view's layout (column order and widths) kept per window in
// KWIniFile/<name>.ini under the program folder. Captions and visibility are never stored, so a
// restore changes neither. Path separators and dots in the name never lead out of that folder.
#include <QString>

class TqvGridView;

// The file that holds the layout stored under the name.
QString GridLayoutPath(const QString& name);
// True when stored; false (nothing shown) when the folder or file cannot be written.
bool SaveGridLayout(TqvGridView* view, const QString& name);
// Restores order and widths; columns the file names but the view lacks are created. A missing
// file restores nothing and is no error. False only when the restore failed.
bool LoadGridLayout(TqvGridView* view, const QString& name);
