#pragma once
// Qt's own texts (the file dialog, the context menus of editors, the standard buttons) in Chinese:
// the simplified-Chinese translations the distribution installs with Qt (qt6-translations-l10n).
#include <QString>

// Installs them into the application once; false when they are not installed (the texts then stay
// English). Called by the application object of every program.
bool qvInstallQtTranslations();
// The folder they are read from.
QString qvQtTranslationsFolder();
