/*
 * Maps a topic to a page below the program folder and opens it through one shared opener, falling
 * back to the desktop when none is set.
 */
#include "qvHelpPages.h"

#include "qvMessageDlg.h"
#include "qvSettings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {
TqvHelpOpener& opener() {
  static TqvHelpOpener o;
  return o;
}

QString safeTopic(const QString& topic) {
  QString out;
  for (const QChar c : topic.trimmed())
    out += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
               ? QLatin1Char('_')
               : c;
  // Turns .. into _.., an ordinary file name. An empty topic stays empty, which qvShowHelpPage
  // relies on.
  if (out.startsWith(QLatin1Char('.'))) out.prepend(QLatin1Char('_'));
  return out;
}
}  // namespace

void SetHelpOpener(TqvHelpOpener o) { opener() = std::move(o); }

bool qvOpenUrl(const QUrl& url) { return opener() ? opener()(url) : QDesktopServices::openUrl(url); }

QString qvHelpPagePath(const QString& folder, const QString& topic) {
  return QDir(qvProgramPath(folder)).filePath(safeTopic(topic) + QStringLiteral(".htm"));
}

bool qvShowHelpPage(const QString& folder, const QString& topic) {
  const QString path = qvHelpPagePath(folder, topic);
  bool opened = false;
  // The topic is tested separately because a blank one would still give a path, to a file named
  // just .htm.
  if (!safeTopic(topic).isEmpty() && QFileInfo(path).isFile()) {
    const QUrl url = QUrl::fromLocalFile(path);
    opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
  }
  if (!opened) MessageDlg(QStringLiteral("没有找到对应的帮助文档"), mtCustom, mbOK);
  return opened;
}
