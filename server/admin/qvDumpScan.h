#pragma once
// Looks through an SQL dump before it is loaded into a new account set: a file that creates or
// drops a database, or switches to another one (USE, CONNECT, the client's \u and \r), would act
// outside the set it is restored into and is refused.
#include <QString>

struct TqvDumpScanResult {
  bool readable = false;
  bool safe = false;
  QString offending;  // the start of the statement that was refused
};

TqvDumpScanResult qvScanDumpFile(const QString& path);
TqvDumpScanResult qvScanDumpText(const QByteArray& text);

// Whether a dump written by the dump tool is complete: its last line is the tool's
// "-- Dump completed" line.
bool qvDumpIsComplete(const QString& path);
