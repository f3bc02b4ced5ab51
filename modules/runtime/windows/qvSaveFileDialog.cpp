/*
 * Works out a starting path for an export, takes the answer from the dialog or an installed
 * handler, and completes the file extension.
 */
#include "windows/qvSaveFileDialog.h"

#include "qvMessageDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {
// The static inside the function is made on first use, so a handler can be set at any point of
// start-up.
TqvSaveFileHandler& handler() {
  static TqvSaveFileHandler h;
  return h;
}
}  // namespace

void SetSaveFileHandler(TqvSaveFileHandler h) { handler() = std::move(h); }

QString AskSaveFileName(QWidget* parent, const QString& proposedName, const QString& filter, const QString& extension) {
  // A documents folder that was never made would leave the dialog in the program's working folder.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const QString proposed = QDir(folder).filePath(proposedName);
  QString chosen = handler() ? handler()(proposed, filter)
                             : QFileDialog::getSaveFileName(parent, QStringLiteral("保存为"), proposed, filter);
  if (chosen.isEmpty()) return QString();
  // With ".xls" passed, "stock" becomes "stock.xls", while "STOCK.XLS" stays as typed.
  if (!extension.isEmpty() && !chosen.endsWith(extension, Qt::CaseInsensitive)) chosen += extension;
  return chosen;
}

void SayExportedTo(const QString& path) {
  MessageDlg(QStringLiteral("已导出至：") + QDir::toNativeSeparators(path), mtInformation, mbOK);
}
