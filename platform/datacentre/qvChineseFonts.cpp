#include "qvChineseFonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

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
