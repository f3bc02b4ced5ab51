/*
 * Compares a text with its stored file as a whole, or overwrites the file when the update switch
 * is set, and reports through GoogleTest failures.
 */
#include "qvGolden.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

QString GoldenFileText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no golden file " << path.toStdString() << " (QUORVEL_UPDATE_GOLDEN=1 writes it)";
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

void ExpectGoldenFile(const QString& path, const QString& actual) {
  if (qEnvironmentVariableIsSet("QUORVEL_UPDATE_GOLDEN")) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(actual.toUtf8());
    return;
  }
  const QString expected = GoldenFileText(path);
  if (expected == actual) return;
  const QStringList want = expected.split(QLatin1Char('\n')), got = actual.split(QLatin1Char('\n'));
  int line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  ADD_FAILURE() << path.toStdString() << " differs at line " << line + 1 << "\n  expected: "
                << want.value(line, QStringLiteral("(end of file)")).toStdString()
                << "\n  actual:   " << got.value(line, QStringLiteral("(end of text)")).toStdString();
}
