#include "windows/qvSaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {
TqvSaveFileHandler& handler() {
  static TqvSaveFileHandler h;
  return h;
}
}  // namespace

void SetSaveFileHandler(TqvSaveFileHandler h) { handler() = std::move(h); }

QString AskSaveFileName(QWidget* parent, const QString& proposedName, const QString& filter, const QString& extension) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  const QString proposed = QDir(folder).filePath(proposedName);
  QString chosen = handler() ? handler()(proposed, filter)
                             : QFileDialog::getSaveFileName(parent, QStringLiteral("保存为"), proposed, filter);
  if (chosen.isEmpty()) return QString();
  if (!extension.isEmpty() && !chosen.endsWith(extension, Qt::CaseInsensitive)) chosen += extension;
  return chosen;
}
