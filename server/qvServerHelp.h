#pragma once
// The server's help: HTML pages under Help/ServerHelp/ in the program folder, one per topic
// (topic + ".htm"), opened by the desktop's browser. Every help request goes through
// ShowHelpTopic; tests replace the opener to see what would be opened.
#include <QString>
#include <QUrl>

#include <functional>

using TqvHelpOpener = std::function<bool(const QUrl&)>;
// Replaces the opener (an empty one restores QDesktopServices).
void SetHelpOpener(TqvHelpOpener opener);
// The page of a topic.
QString HelpTopicPath(const QString& topic);
// Opens the topic's page; when it is missing or cannot be opened shows "没有找到对应的帮助文档".
bool ShowHelpTopic(const QString& topic);
