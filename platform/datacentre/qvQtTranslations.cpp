#include "qvQtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString qvQtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool qvInstallQtTranslations() {
  static bool installed = false;
  if (installed) return true;
  if (!QCoreApplication::instance()) return false;
  // qtbase carries the widgets' texts; the translator lives as long as the application.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), qvQtTranslationsFolder())) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = true;
  return true;
}
