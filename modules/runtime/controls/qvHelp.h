#pragma once
// Help pages: HTML files under Help/ in the program folder, opened in the desktop's viewer
// through one routine that tests can observe.
#include <QString>
#include <QUrl>
#include <functional>

// The page file of a topic: Help/<trimmed topic>.htm (separators in the topic stay in the name).
QString HelpPagePath(const QString& topic);
// Opens the topic's page; when the page is missing or cannot be opened, shows
// "没有找到对应的帮助文档".
void ShowHelp(const QString& topic);

// Opens a URL for ShowHelp and answers whether it could; by default the desktop's viewer. An
// empty function restores the default.
using TqvHelpOpener = std::function<bool(const QUrl&)>;
void SetHelpOpener(TqvHelpOpener opener);
