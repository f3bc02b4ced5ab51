/*
 * Turns exceptions into error messages, with notify as the net around Qt's event delivery, where a
 * throwing handler loses just its own event.
 */
#include "qvExceptionGuard.h"

#include "qvChineseFonts.h"
#include "qvMessageDlg.h"
#include "qvQtTranslations.h"

#include <stdexcept>

void ShowExceptionMessage(const QString& text) {
  // A failing dialog must not start a second exception inside a guard.
  try {
    MessageDlg(text, mtError, mbOK);
  } catch (...) {
  }
}

// Rethrowing recovers the exception's type; a null pointer or a type outside std::exception gets
// the fixed text at the end.
QString ExceptionText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("未知错误");
}

TqvApplication::TqvApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallChineseFonts();
  qvInstallQtTranslations();
}

bool TqvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowExceptionMessage(ExceptionText(std::current_exception()));
    return false;
  }
}
