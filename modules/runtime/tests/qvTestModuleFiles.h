#pragma once
// For the tests that load module libraries.
#include <QFile>
#include <QString>

// Whether a library of that file name is mapped into this process.
inline bool qvLibraryMapped(const QString& fileName) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName.toUtf8());
}
