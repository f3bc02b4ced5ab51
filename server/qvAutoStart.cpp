/*
 * Maintains the desktop entry that starts the server at login. Registration reads the program back
 * out of an existing entry and writes the file anew only when its file name differs from the
 * running program's. Quoting on writing and unquoting on reading mirror each other, so a path with
 * spaces survives the round trip.
 */
#include "qvAutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Quotes a path for the Exec key of a desktop entry.
QString quoteExec(const QString& path) {
  QString escaped = path;
  // Backslashes must be doubled first; done later, this would also double the ones put before
  // quotes, backticks and dollar signs.
  escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('"'), QStringLiteral("\\\""))
      .replace(QLatin1Char('`'), QStringLiteral("\\`"))
      .replace(QLatin1Char('$'), QStringLiteral("\\$"));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString unquoteFirstWord(const QString& exec) {
  const QString s = exec.trimmed();
  if (!s.startsWith(QLatin1Char('"'))) return s.section(QLatin1Char(' '), 0, 0);
  QString out;
  for (qsizetype i = 1; i < s.size(); ++i) {
    const QChar c = s.at(i);
    // The character after a backslash is taken as it is, so an escaped quote does not end the
    // word.
    if (c == QLatin1Char('\\') && i + 1 < s.size()) {
      out += s.at(++i);
    } else if (c == QLatin1Char('"')) {
      break;
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

QString AutoStartEntryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/quorvelServer.desktop");
}

QString AutoStartProgram(const QString& entryPath) {
  QFile f(entryPath);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QStringLiteral("Exec="))) return unquoteFirstWord(line.mid(5));
  }
  return QString();
}

bool RegisterAutoStart(const QString& programPath) {
  const QString entry = AutoStartEntryPath();
  if (QFileInfo::exists(entry)) {
    // An entry that cannot be read or has no Exec line gives an empty name here, which matches no
    // program, so it is rewritten.
    const QString stored = AutoStartProgram(entry);
    const QString storedName = stored.section(QLatin1Char('/'), -1);
    if (storedName.compare(QFileInfo(programPath).fileName(), Qt::CaseInsensitive) == 0) return false;
  }
  QDir().mkpath(QFileInfo(entry).absolutePath());
  // The text goes to a temporary file that replaces the entry at commit, so a failed write leaves
  // the old entry intact.
  QSaveFile f(entry);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=quorvelServer\n"
                           "Comment=Quorvel服务端\n"
                           "Exec=%1\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n")
                           .arg(quoteExec(programPath));
  f.write(text.toUtf8());
  return f.commit();
}
