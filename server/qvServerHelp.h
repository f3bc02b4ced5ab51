#pragma once
// The server's help: pages under Help/ServerHelp/ in the program folder, one per topic, opened
// through the help opener of the form kit (tests replace it with SetHelpOpener).
#include "qvHelpPages.h"

// The page of a topic.
QString HelpTopicPath(const QString& topic);
// Opens the topic's page; when it is missing shows "没有找到对应的帮助文档", when no program opens it
// says that.
bool ShowHelpTopic(const QString& topic);
