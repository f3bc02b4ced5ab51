#pragma once
// For the tests that load module libraries: links the built libraries into the test's program
// folder, where the loader looks for them.
#include "qvSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// A file of the build tree ("bin/libSorvanta.so"); test programs live in <build>/tests.
inline QString qvBuiltFile(const QString& relative) {
  return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(relative);
}

inline void qvLinkIntoProgramFolder(const QString& built, const QString& fileName) {
  const QString target = qvProgramPath(fileName);
  QFile::remove(target);
  ASSERT_TRUE(QFileInfo::exists(built)) << built.toStdString();
  ASSERT_TRUE(QFile::link(built, target)) << target.toStdString();
}
