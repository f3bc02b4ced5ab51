#include "qvExceptionGuard.h"

#include "qvMessageDlg.h"

#include <QFont>
#include <QFontDatabase>
#include <stdexcept>

void ShowExceptionMessage(const QString& text) {
  // A failing dialog must not start a second exception inside a guard.
  try {
    MessageDlg(text, mtError, mbOK);
  } catch (...) {
  }
}

QString ExceptionText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("未知错误");
}

TqvApplication::TqvApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallChineseFonts(); }

bool TqvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowExceptionMessage(ExceptionText(std::current_exception()));
    return false;
  }
}

void InstallChineseFonts() {
  // Under a C locale fontconfig would pick the Japanese variant; name the Simplified one first.
  const QStringList cjk = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                           QStringLiteral("WenQuanYi Zen Hei")};
  QFont::insertSubstitutions(QStringLiteral("宋体"), cjk);
  QFont::insertSubstitutions(QStringLiteral("SimSun"), cjk);
  QFont font = QApplication::font();
  QStringList families = cjk;
  families << font.families();
  font.setFamilies(families);
  QApplication::setFont(font);
}
