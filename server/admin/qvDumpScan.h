#pragma once
// Looks through an SQL dump without loading it (TqvDumpStream's refusals), and tells whether a dump
// the dump tool wrote is complete.
#include "qvDumpStream.h"

#include <QString>

struct TqvDumpScanResult {
  bool safe = false;
  TqvDumpStream::Refusal refusal = TqvDumpStream::Refusal::None;
  QString offending;  // the start of the statement that was refused
};

TqvDumpScanResult qvScanDumpFile(const QString& path);
TqvDumpScanResult qvScanDumpText(const QByteArray& text);

// Whether a dump written by the dump tool is complete: its last line is the tool's
// "-- Dump completed" line.
bool qvDumpIsComplete(const QString& path);

// Whether the file can be a dump at all: text that is not empty. The dump tool writes a NUL byte
// of a value as "\0", so a file with one in its first 64 KiB (a picture, an archive, a compressed
// dump) is no backup; the client tool would stop at it with its own raw message.
bool qvIsSqlText(const QString& path);
