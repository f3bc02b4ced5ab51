#include "qvServerHelp.h"

namespace {
const QString kServerHelpFolder = QStringLiteral("Help/ServerHelp");
}

QString HelpTopicPath(const QString& topic) { return qvHelpPagePath(kServerHelpFolder, topic); }

bool ShowHelpTopic(const QString& topic) { return qvShowHelpPage(kServerHelpFolder, topic); }
