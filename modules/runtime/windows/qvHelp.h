#pragma once
// Help pages of the modules: HTML files under Help/ in the program folder, opened through the help
// opener of the form kit (tests replace it with SetHelpOpener).
#include "qvHelpPages.h"

// The page file of a topic: Help/<trimmed topic>.htm, the topic made one plain file name.
QString HelpPagePath(const QString& topic);
// Opens the topic's page; when the page is missing or cannot be opened, shows
// "没有找到对应的帮助文档".
void ShowHelp(const QString& topic);
