/*
 * Appends time-stamped lines to text files in the log folder below the program folder. LogFilePath
 * picks the file, one per day unless the caller names another. WriteLogFile makes the folder when
 * needed, opens the file anew on each call and throws EInOutError when a step fails.
 */
#include "qvTextLog.h"

#include "qvSettings.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

bool GSqlLog = false;
QString GSqlLogName;

QString LogFilePath(const QString& fileName) {
  const QString base = fileName.trimmed().isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) : fileName;
  return QDir(qvProgramFolder()).filePath(QStringLiteral("log/") + base + QStringLiteral(".txt"));
}

void WriteLogFile(const QString& text, const QString& fileName) {
  QDir program(qvProgramFolder());
  if (!program.exists(QStringLiteral("log")) && !program.mkdir(QStringLiteral("log")))
    throw EInOutError(QStringLiteral("cannot create the log folder in %1").arg(program.absolutePath()));
  QFile file(LogFilePath(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
    throw EInOutError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
  const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                       QStringLiteral(" : ") + text + QStringLiteral(";\n");
  const QByteArray bytes = line.toUtf8();
  // A short write or a failed flush throws as well, so a normal return means the whole line was
  // handed to the system.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw EInOutError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
}
