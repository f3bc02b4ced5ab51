#pragma once
// Exports what a grid view shows into a spreadsheet file (.xlsx): one header row of the visible
// columns' captions, then every record; numbers stay numbers, everything else is text.
#include <QString>

class TqvGridView;

// False when the file could not be written.
bool ExportGridToXlsx(const TqvGridView* view, const QString& fileName);
