#include "qvServerHelp.h"

#include "qvMessageDlg.h"

#include <QFileInfo>
#include <QUrl>

namespace {
const QString kServerHelpFolder = QStringLiteral("Help/ServerHelp");
}

QString HelpTopicPath(const QString& topic) { return qvHelpPagePath(kServerHelpFolder, topic); }

bool ShowHelpTopic(const QString& topic) {
  const QString path = HelpTopicPath(topic);
  if (topic.trimmed().isEmpty() || !QFileInfo(path).isFile()) return qvShowHelpPage(kServerHelpFolder, topic);
  if (qvOpenUrl(QUrl::fromLocalFile(path))) return true;
  // The page is there: what is missing is a program that shows it.
  MessageDlg(QStringLiteral("帮助文档 %1 已找到,但本机没有可以打开它的程序(请安装网页浏览器)").arg(path), mtCustom, mbOK);
  return false;
}
