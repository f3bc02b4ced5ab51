#include "qvServerHelp.h"

#include "KWEncry.h"
#include "qvMessageDlg.h"
#include "qvSettings.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
TqvHelpOpener& opener() {
  static TqvHelpOpener o;
  return o;
}
}  // namespace

void SetHelpOpener(TqvHelpOpener o) { opener() = std::move(o); }

QString HelpTopicPath(const QString& topic) {
  return qvProgramPath(QStringLiteral("Help/ServerHelp/") + qvTrimText(topic) + QStringLiteral(".htm"));
}

bool ShowHelpTopic(const QString& topic) {
  const QString path = HelpTopicPath(topic);
  bool shown = false;
  if (QFileInfo(path).isFile()) {
    const QUrl url = QUrl::fromLocalFile(path);
    shown = opener() ? opener()(url) : QDesktopServices::openUrl(url);
  }
  if (!shown) MessageDlg(QStringLiteral("没有找到对应的帮助文档"), mtCustom, mbOK);
  return shown;
}
