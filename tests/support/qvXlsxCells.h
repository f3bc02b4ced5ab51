#pragma once
// Reads back a spreadsheet the program wrote (.xlsx, its first sheet) as a spreadsheet program
// would see its cells: the kind of each cell, its value (shared strings resolved) and its number
// format. Unzips with the system's unzip.
#include <QMap>
#include <QString>

struct TqvXlsxCell {
  enum Kind { Number, Text, Boolean } kind = Text;
  QString value;   // the number as written, the text, or "1"/"0"
  QString format;  // the number format's code ("#,##0.00", "yyyy-mm-dd"); empty for General
};

// Cells by reference ("A1", "C12"); empty when the file cannot be read.
QMap<QString, TqvXlsxCell> ReadXlsxCells(const QString& path);
