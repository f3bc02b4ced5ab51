#include "qvHelp.h"

QString HelpPagePath(const QString& topic) { return qvHelpPagePath(QStringLiteral("Help"), topic); }

void ShowHelp(const QString& topic) { qvShowHelpPage(QStringLiteral("Help"), topic); }
