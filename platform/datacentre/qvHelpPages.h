#pragma once
// Help pages: HTML files in a help folder below the program folder (the client's "Help/", the
// server's "Help/ServerHelp/"), one per topic, opened in the desktop's viewer through one opener
// that tests can replace to see what would be opened.
#include <QString>
#include <QUrl>

#include <functional>

// Opens a URL and answers whether it could; by default the desktop's viewer.
using TqvHelpOpener = std::function<bool(const QUrl&)>;
// Replaces the opener (an empty one restores the desktop's viewer).
void SetHelpOpener(TqvHelpOpener opener);
// Opens a URL (a help page, an exported file) in its desktop program through that opener.
bool qvOpenUrl(const QUrl& url);

// The page of `topic` in `folder` (relative to the program folder): the trimmed topic made one
// plain file name (separators and control characters become "_", a leading "." is guarded) plus
// ".htm", so that no topic reaches outside the folder.
QString qvHelpPagePath(const QString& folder, const QString& topic);
// Opens the topic's page; when it is missing or cannot be opened shows "没有找到对应的帮助文档"
// (plain message box) and answers false.
bool qvShowHelpPage(const QString& folder, const QString& topic);
