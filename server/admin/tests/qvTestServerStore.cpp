/*
 * Gives a test a settings store of its own by pointing QUORVEL_HOME at a temporary folder while
 * the object lives, and puts the former value back afterwards.
 */
#include "qvTestServerStore.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

TqvTestStoreHome::TqvTestStoreHome() {
  // qgetenv() reads empty for an unset variable as for an empty one, so this flag tells the
  // destructor which to restore.
  hadHome = qEnvironmentVariableIsSet("QUORVEL_HOME");
  previousHome = qgetenv("QUORVEL_HOME");
  qputenv("QUORVEL_HOME", dir.path().toUtf8());
  QDir(dir.path()).mkpath(QStringLiteral("log"));
  module.IsWriteLog = true;
  module.InitLocalStore(QStringLiteral("testhost"));
}

TqvTestStoreHome::~TqvTestStoreHome() {
  module.CloseThreadConnection();
  if (hadHome) qputenv("QUORVEL_HOME", previousHome);
  else qunsetenv("QUORVEL_HOME");
}

// The home is the first base: its module is ready before the store is built over it, and outlives
// the store.
TqvTestServerStore::TqvTestServerStore() : TqvTestStoreHome(), TqvServerDataStore(module, &lock) {}

QStringList TqvTestServerStore::log() const {
  QStringList lines;
  const QDir logDir(QDir(dir.path()).filePath(QStringLiteral("log")));
  for (const QString& name : logDir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    QFile file(logDir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const qsizetype sep = line.indexOf(QStringLiteral(" : "));
      // Cuts at the first " : " and skips its three characters; a line without it is kept whole.
      lines << (sep < 0 ? line : line.mid(sep + 3));
    }
  }
  return lines;
}
