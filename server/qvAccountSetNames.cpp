/*
 * Builds and recognises the names under which account sets and their backups are stored. A moment
 * becomes a twelve-digit stamp that ends both database names and backup names, and free text
 * passes one character filter before it becomes part of a path. Proposing a restore name undoes
 * the backup naming. The default backup folder is sought under a fixed order of roots and created
 * on the way.
 */
#include "qvAccountSetNames.h"

#include "qvPrivateFolder.h"
#include "qvSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

QString PadZero2(const QString& text) {
  QString s = text.trimmed();
  while (s.size() < 2) s.prepend(QLatin1Char('0'));
  return s;
}

// 5 March 2024, 14:07 gives 202403051407. Seconds are dropped, so two calls within one minute give
// the same stamp, and with it the same name.
QString qvStamp12(const QDateTime& moment) {
  const QDate d = moment.date();
  const QTime t = moment.time();
  return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + PadZero2(QString::number(d.month())) +
         PadZero2(QString::number(d.day())) + PadZero2(QString::number(t.hour())) +
         PadZero2(QString::number(t.minute()));
}

QString qvNewDataName(const QDateTime& moment) { return QStringLiteral("qv_") + qvStamp12(moment); }

bool qvIsAccountSetDataName(const QString& name) {
  // The pattern must match the whole name, so a thirteenth digit or a trailing character is
  // refused. Whether the digits form a real date is not checked.
  static const QRegularExpression generated(QRegularExpression::anchoredPattern(QStringLiteral("qv_[0-9]{12}")));
  return name == kqvWorkDataName || generated.match(name).hasMatch();
}

QString qvPlainFileName(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
      out += QLatin1Char('_');
    else
      out += c;
  }
  return out;
}

QString qvBackupFileBase(const QString& dataCNName, const QDateTime& moment) {
  return qvPlainFileName(QStringLiteral("B") + dataCNName + QStringLiteral("_") + qvStamp12(moment));
}

QString qvBackupFileName(const QString& dataCNName, const QDateTime& moment) {
  return qvBackupFileBase(dataCNName, moment) + QStringLiteral(".qdb");
}

QString qvBackupTargetPath(const QString& folder, const QString& fileBase) {
  // ".qdb" is appended to a name without separators, so neither ".." nor "." can come out of it.
  const QString name = qvPlainFileName(fileBase.trimmed()) + QStringLiteral(".qdb");
  return QDir(folder.trimmed()).filePath(name);
}

QString qvProposedRestoreName(const QString& filePath) {
  QString name = QFileInfo(filePath).fileName();
  // The backup's extension is no part of a set's name.
  if (name.endsWith(QStringLiteral(".qdb"), Qt::CaseInsensitive)) name.chop(4);
  const qsizetype b = name.indexOf(QLatin1Char('B'));
  if (b < 0) return name;
  const qsizetype underscore = name.indexOf(QLatin1Char('_'), b + 1);
  if (underscore < 0) return name;
  // For "BMain_202403051407" b is 0 and underscore is 5, so mid(1, 4) gives "Main".
  return name.mid(b + 1, underscore - b - 1);
}

namespace {
QString makeFolder(const QString& root) {
  if (root.isEmpty()) return QString();
  const QString folder = QDir(root).filePath(QStringLiteral("Quorvel软件帐套备份"));
  if (!qvMakePrivateFolder(folder)) return QString();
  // A folder that already existed may still refuse writing, hence the second test; the empty
  // answer sends the caller to its next root.
  return QFileInfo(folder).isDir() && QFileInfo(folder).isWritable() ? QDir(folder).absolutePath() : QString();
}
}  // namespace

QString qvDefaultBackupFolder(const QString& preferredRoot) {
  QString root = preferredRoot;
  if (root.isEmpty()) {
    const QString settingsPath = qvSettingsPath();
    if (QFileInfo::exists(settingsPath))
      root = QSettings(settingsPath, QSettings::IniFormat).value(QStringLiteral("Backup/Root")).toString();
  }
  if (root.isEmpty()) root = QDir::homePath();
  QString folder = makeFolder(root);
  // A given or configured root that fails leads straight here; the home folder is not tried in
  // between.
  if (folder.isEmpty()) folder = makeFolder(qvProgramFolder());
  return folder;
}
