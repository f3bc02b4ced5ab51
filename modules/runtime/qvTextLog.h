#pragma once
// The daily text log "log/yyyymmdd.txt" (or "log/<name>.txt") under the program folder: failed
// statements, failed document saves and, while the statement-log switch is on, every statement.
// One line per entry: the local time as "yyyy-mm-dd hh:nn:ss", " : ", the text, ";". UTF-8.
#include <QString>
#include <stdexcept>

// Raised when the log folder or file cannot be written.
class EInOutError : public std::runtime_error {
public:
  explicit EInOutError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The statement-log switch of this module library (off when the library loads) and the name of
// its log file: while on, OpenQuery and ExecQuery append every statement to "log/<name>.txt".
extern bool GSqlLog;
extern QString GSqlLogName;

// Appends one line to "log/" + fileName + ".txt" when fileName is not blank (the name is used
// untrimmed), else to "log/" + today as yyyymmdd + ".txt"; creates the "log" folder when missing.
// Throws EInOutError when the folder or the file cannot be written.
void WriteLogFile(const QString& text, const QString& fileName = QString());

// The file WriteLogFile writes to for that name (for callers and tests that read the log).
QString LogFilePath(const QString& fileName = QString());
