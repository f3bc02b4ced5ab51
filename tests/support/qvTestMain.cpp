// main() of every test program: an offscreen application with the system's fonts and exception
// guard in a program folder of its own, then GoogleTest.
#include "qvExceptionGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Grid layouts, logs, quor.ini and report templates go to a program folder made for this run and
  // removed when it ends, so nothing a test program leaves behind reaches another one or a later
  // run, in whatever order they run. Made under QUORVEL_TEST_HOMES (the build's test-home/, set by
  // ctest) when given, so that a crashed run's folder is found and cleared with the build's. A run
  // that a test of the program starts (and may kill) works in its parent's folder.
  std::optional<QTemporaryDir> own;
  QString home = qEnvironmentVariable("QUORVEL_TEST_RUN_HOME");
  if (home.isEmpty()) {
    const QString homes = qEnvironmentVariable("QUORVEL_TEST_HOMES", QDir::tempPath());
    QDir().mkpath(homes);
    own.emplace(QDir(homes).filePath(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() + QStringLiteral("-XXXXXX")));
    if (!own->isValid()) {
      std::fprintf(stderr, "no program folder for the test run under %s\n", qPrintable(homes));
      return EXIT_FAILURE;
    }
    home = own->path();
    qputenv("QUORVEL_TEST_RUN_HOME", QFile::encodeName(home));
  }
  qputenv("QUORVEL_HOME", QFile::encodeName(home));
  TqvApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
