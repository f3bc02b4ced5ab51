#pragma once
// The one save dialog of the exports: asks where a file goes, starting in the user's documents
// folder with the name the export proposes. Tests answer it as they answer the message dialogs.
#include <QString>
#include <functional>

class QWidget;

// The path chosen, with the filter's extension added when the name has none; empty when the
// user cancelled.
QString AskSaveFileName(QWidget* parent, const QString& proposedName, const QString& filter, const QString& extension);

// Tells the user where an export wrote its file ("已导出至：" and the path).
void SayExportedTo(const QString& path);

// Answers the dialog in place of a person: called with the proposed path (in the documents
// folder) and the filter. An empty handler restores the dialog.
using TqvSaveFileHandler = std::function<QString(const QString& proposedPath, const QString& filter)>;
void SetSaveFileHandler(TqvSaveFileHandler handler);
