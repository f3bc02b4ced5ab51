#include "qvPrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool qvMakePrivateFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QString absolute = QDir(path).absolutePath();
  if (QFileInfo(absolute).isDir()) return true;
  const QString parent = QFileInfo(absolute).path();
  if (parent != absolute && !qvMakePrivateFolder(parent)) return false;
  // mkdir takes the mode at once (within the umask, which never widens it).
  if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && !QFileInfo(absolute).isDir()) return false;
  return QFileInfo(absolute).isDir();
}
