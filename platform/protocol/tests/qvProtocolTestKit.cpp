/*
 * Runs an outside program to its end and turns a failed start, time-out, crash or non-zero exit
 * code into a test failure with an empty answer.
 */
#include "qvProtocolTestKit.h"

#include <QProcess>

#include <gtest/gtest.h>

QByteArray RunTool(const QString& program, const QStringList& args, const QByteArray& input) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "cannot start " << program.toStdString();
    return {};
  }
  p.write(input);
  // Gives the program its end of input; one that reads to the end would otherwise wait until the
  // time-out.
  p.closeWriteChannel();
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput();
}
