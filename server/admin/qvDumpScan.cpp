/*
 * Runs a dump, from memory or from disk, through one TqvDumpStream, drops the filtered text that
 * comes back and keeps only the verdict; two further checks look just at the end or the start of a
 * file.
 */
#include "qvDumpScan.h"

#include <QFile>

namespace {
TqvDumpScanResult resultOf(const TqvDumpStream& stream) {
  TqvDumpScanResult result;
  result.safe = !stream.refused();
  result.refusal = stream.refusal();
  result.offending = stream.offending();
  return result;
}
}  // namespace

TqvDumpScanResult qvScanDumpText(const QByteArray& text) {
  TqvDumpStream stream;
  stream.feed(text);
  stream.finish();
  return resultOf(stream);
}

TqvDumpScanResult qvScanDumpFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Piece by piece, never the whole file in memory.
  TqvDumpStream stream;
  for (;;) {
    const QByteArray piece = file.read(1 << 20);
    // A failed read also gives an empty piece, so the error is checked before the end; the result
    // is then safe = false with refusal None, unlike that of a refused dump.
    if (file.error() != QFileDevice::NoError) return {};
    if (piece.isEmpty()) break;
    stream.feed(piece);
    if (stream.refused()) return resultOf(stream);
  }
  stream.finish();
  return resultOf(stream);
}

bool qvDumpIsComplete(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size <= 0) return false;
  file.seek(qMax<qint64>(0, size - 4096));
  const QByteArray tail = file.readAll().trimmed();
  // In a tail of a single line no '\n' is found, and -1 + 1 starts at 0.
  const qsizetype lineStart = tail.lastIndexOf('\n') + 1;
  return tail.mid(lineStart).startsWith("-- Dump completed");
}

bool qvIsSqlText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(64 * 1024);
  return !head.isEmpty() && !head.contains('\0');
}
