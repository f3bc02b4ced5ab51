#pragma once
// Keeps exceptions from leaving an event handler or crossing a library boundary: the exception
// becomes an error message shown through the dialog routine, as the platform would show it.
#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

// Shows the text of an exception that reached a guard.
void ShowExceptionMessage(const QString& text);
QString ExceptionText(std::exception_ptr error);

// Runs f; an exception is shown and answered false.
template <class F>
bool qvGuard(F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    ShowExceptionMessage(ExceptionText(std::current_exception()));
    return false;
  }
}

// For exported entry points: runs f and answers its result, or `fallback` after showing the error.
template <class R, class F>
R qvGuardCall(R fallback, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    ShowExceptionMessage(ExceptionText(std::current_exception()));
    return fallback;
  }
}

// The application object of every program: an exception thrown by an event handler is shown,
// and the event loop goes on. It sets up the Chinese fonts (qvChineseFonts.h) and Qt's own Chinese
// texts (qvQtTranslations.h) when made.
class TqvApplication : public QApplication {
public:
  TqvApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
